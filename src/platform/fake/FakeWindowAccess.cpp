/*
 * Answers accessibility calls from the state of a FakeDesktop, so that code written against
 * WindowAccess can run with no real windows. An element is only a kind, a pid and a window id;
 * copyAttribute(), setAttribute() and performAction() look it up anew at each call, so a window
 * that has gone shows as an error and not as stale data. Accepted writes and raises first append a
 * line to the desktop's ops log and then change its state. Observers are entries in the desktop's
 * observers map, reached through FakeObserver handles.
 */
#include "platform/fake/FakeWindowAccess.h"

#include "platform/fake/FakeDesktop.h"

#include <cmath>

namespace tilvane {

namespace {

QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// A handle that holds only the desktop and an id; the registrations live in the desktop's entry
// with that id. The desktop must outlive it, because the destructor reaches back to erase the
// entry.
class FakeObserver final : public AXObserver
{
public:
    FakeObserver(FakeDesktop &desktop, int id) : m_desktop(desktop), m_id(id) {}
    ~FakeObserver() override { m_desktop.observers.erase(m_id); }

    int addNotification(const AXElement &element, const QString &notification) override
    {
        auto it = m_desktop.observers.find(m_id);
        if (it == m_desktop.observers.end() || element.kind != AXElement::Kind::Window ||
            !m_desktop.window(element.window))
            return AXError::InvalidUIElement;
        // A pair registered twice is stored twice; one removeNotification() call takes out all
        // copies.
        it->second.notifications.append(qMakePair(element.window, notification));
        return AXError::Success;
    }
    int removeNotification(const AXElement &element, const QString &notification) override
    {
        auto it = m_desktop.observers.find(m_id);
        if (it == m_desktop.observers.end())
            return AXError::InvalidUIElement;
        const int removed = it->second.notifications.removeAll(qMakePair(element.window, notification));
        return removed ? AXError::Success : AXError::NotificationUnsupported;
    }

private:
    FakeDesktop &m_desktop;
    int m_id;
};

} // namespace

AXElement FakeWindowAccess::applicationElement(qint64 pid)
{
    return {AXElement::Kind::Application, pid, 0};
}

int FakeWindowAccess::copyAttribute(const AXElement &element, const QString &attribute, AXValue &value)
{
    // Cleared first, so that an error return leaves no value from an earlier call behind. The read
    // is counted before any check, so failed reads count too.
    value = std::monostate{};
    ++m_desktop.attributeReads[attribute];
    if (element.kind == AXElement::Kind::Application) {
        FakeDesktop::App *app = m_desktop.app(element.pid);
        if (!app || app->terminated)
            return AXError::InvalidUIElement;
        if (app->readErrors.contains(attribute))
            return app->readErrors.value(attribute);
        if (attribute == AXName::FocusedWindow) {
            const auto id = m_desktop.focusedWindowOf(element.pid);
            if (!id)
                return AXError::NoValue;
            value = AXElement{AXElement::Kind::Window, element.pid, *id};
            return AXError::Success;
        }
        if (attribute == AXName::Windows) {
            QList<AXElement> list;
            for (quint64 id : m_desktop.stacking)
                if (m_desktop.windows[id].pid == element.pid)
                    list.append({AXElement::Kind::Window, element.pid, id});
            value = list;
            return AXError::Success;
        }
        if (attribute == AXName::Title) {
            value = app->name;
            return AXError::Success;
        }
        return AXError::AttributeUnsupported;
    }
    if (element.kind != AXElement::Kind::Window)
        return AXError::IllegalArgument;
    FakeDesktop::Window *w = m_desktop.window(element.window);
    if (!w)
        return AXError::InvalidUIElement;
    if (w->readErrors.contains(attribute))
        return w->readErrors.value(attribute);
    if (attribute == AXName::Role)
        value = w->role;
    else if (attribute == AXName::Position)
        value = w->frame.topLeft();
    else if (attribute == AXName::Size)
        value = w->frame.size();
    else if (attribute == AXName::Minimized)
        value = w->minimized;
    else if (attribute == AXName::Title)
        value = w->title;
    else
        return AXError::AttributeUnsupported;
    return AXError::Success;
}

int FakeWindowAccess::setAttribute(const AXElement &element, const QString &attribute, const AXValue &value)
{
    if (element.kind != AXElement::Kind::Window)
        return AXError::IllegalArgument;
    FakeDesktop::Window *w = m_desktop.window(element.window);
    if (!w)
        return AXError::InvalidUIElement;
    // A scripted error returns before the log and the window are touched, so a refused write
    // leaves no trace in ops.
    if (w->writeErrors.contains(attribute))
        return w->writeErrors.value(attribute);
    const QString id = QString::number(w->id);
    if (attribute == AXName::Position) {
        const QPointF *p = std::get_if<QPointF>(&value);
        if (!p)
            return AXError::IllegalArgument;
        m_desktop.ops << QStringLiteral("setPosition %1 %2,%3").arg(id, number(p->x()), number(p->y()));
        m_desktop.moveWindowExternally(w->id, QRectF(*p, w->frame.size()));
        return AXError::Success;
    }
    if (attribute == AXName::Size) {
        const QSizeF *s = std::get_if<QSizeF>(&value);
        if (!s)
            return AXError::IllegalArgument;
        // The log keeps the size as asked, while the window gets the size after the minimum and
        // the steps below.
        m_desktop.ops << QStringLiteral("setSize %1 %2,%3").arg(id, number(s->width()), number(s->height()));
        QSizeF size(qMax(s->width(), w->minimumSize.width()), qMax(s->height(), w->minimumSize.height()));
        // Rounds down to whole steps counted from the minimum: with a minimum of 100 and a step of
        // 10, 137 becomes 100 + 3 * 10 = 130. The minimum was applied before, so the number of
        // steps is not negative. A step of 0 keeps the length.
        const auto stepped = [](double length, double base, double step) {
            return step > 0 ? base + std::floor((length - base) / step) * step : length;
        };
        size = QSizeF(stepped(size.width(), w->minimumSize.width(), w->sizeStep.width()),
                      stepped(size.height(), w->minimumSize.height(), w->sizeStep.height()));
        m_desktop.moveWindowExternally(w->id, QRectF(w->frame.topLeft(), size));
        return AXError::Success;
    }
    if (attribute == AXName::Minimized) {
        const bool *b = std::get_if<bool>(&value);
        if (!b)
            return AXError::IllegalArgument;
        m_desktop.ops << QStringLiteral("setMinimized %1 %2").arg(id, *b ? "true" : "false");
        w->minimized = *b;
        return AXError::Success;
    }
    return AXError::AttributeUnsupported;
}

int FakeWindowAccess::performAction(const AXElement &element, const QString &action)
{
    if (element.kind != AXElement::Kind::Window || !m_desktop.window(element.window))
        return AXError::InvalidUIElement;
    if (action != AXName::Raise)
        return AXError::ActionUnsupported;
    m_desktop.ops << QStringLiteral("raise %1").arg(element.window);
    m_desktop.raise(element.window);
    return AXError::Success;
}

// Reads the pid out of the element without asking the desktop, so it also succeeds for a window
// that has gone.
int FakeWindowAccess::pid(const AXElement &element, qint64 &pid)
{
    if (element.kind == AXElement::Kind::Other)
        return AXError::IllegalArgument;
    pid = element.pid;
    return AXError::Success;
}

std::unique_ptr<AXObserver> FakeWindowAccess::createObserver(qint64 pid, ObserverCallback callback, int &error)
{
    if (m_desktop.observerCreateError != 0) {
        error = m_desktop.observerCreateError;
        return nullptr;
    }
    error = AXError::Success;
    const int id = m_desktop.nextObserverId++;
    // The entry must exist before the handle is used, since addNotification() fails when it finds
    // none for its id.
    m_desktop.observers[id] = {id, pid, std::make_shared<ObserverCallback>(std::move(callback)), {}};
    return std::make_unique<FakeObserver>(m_desktop, id);
}

} // namespace tilvane
