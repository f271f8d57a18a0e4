#include "platform/x11/X11WindowAccess.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Screens.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace tilvane {

namespace {

constexpr quint32 kSourcePager = 2; // requests on the user's behalf, honoured by window managers
constexpr quint32 kNorthWestGravity = 1;
constexpr quint32 kIconicState = 3;
constexpr quint32 kStateRemove = 0;
constexpr int kRestoreWaitMs = 250;
constexpr int kExtentsWaitMs = 60;

// One process's observer: a handle on its registrations in X11WindowAccess.
class X11Observer final : public AXObserver
{
public:
    X11Observer(X11WindowAccess &access, int id) : m_access(access), m_id(id) {}
    ~X11Observer() override { m_access.dropObserver(m_id); }
    int addNotification(const AXElement &element, const QString &notification) override
    {
        return m_access.watch(m_id, element, notification);
    }
    int removeNotification(const AXElement &element, const QString &notification) override
    {
        return m_access.unwatch(m_id, element, notification);
    }

private:
    X11WindowAccess &m_access;
    int m_id;
};

// A requested coordinate, rounded; far beyond any screen (or not a number)
// it stays far beyond.
qint64 rounded(double v)
{
    if (!(v == v))
        return 0;
    return qRound64(std::clamp(v, -1e9, 1e9));
}

// X coordinates and sizes are 16-bit; a request outside them would wrap.
int clampedCoordinate(qint64 v)
{
    return int(std::clamp<qint64>(v, -32768, 32767));
}

int clampedLength(qint64 v)
{
    return int(std::clamp<qint64>(v, 1, 32767));
}

} // namespace

X11WindowAccess::X11WindowAccess(X11Connection &connection, X11Screens &screens)
    : m_x(connection), m_screens(screens)
{
    m_moveResizeMessage = m_x.wmSupports(m_x.atoms()._NET_MOVERESIZE_WINDOW);
    m_restackMessage = m_x.wmSupports(m_x.atoms()._NET_RESTACK_WINDOW);
    m_listener = m_x.addListener([this](const xcb_generic_event_t *event) { handleEvent(event); });
}

X11WindowAccess::~X11WindowAccess()
{
    m_x.removeListener(m_listener);
}

AXElement X11WindowAccess::applicationElement(qint64 pid)
{
    return {AXElement::Kind::Application, pid, 0};
}

QList<quint32> X11WindowAccess::windowsOf(qint64 pid)
{
    QList<quint32> out;
    const auto infos = m_x.clientInfoViews(m_x.clientStacking());
    const X11Atoms &a = m_x.atoms();
    for (auto it = infos.rbegin(); it != infos.rend(); ++it)
        if ((*it)->pid == pid && !(*it)->isDesktopElement(a))
            out.append((*it)->window);
    return out;
}

int X11WindowAccess::readApplication(const AXElement &element, const QString &attribute, AXValue &value)
{
    const qint64 pid = element.pid;
    const X11Atoms &a = m_x.atoms();
    if (attribute == AXName::FocusedWindow || attribute == AXName::Windows) {
        const std::optional<xcb_window_t> active =
            attribute == AXName::FocusedWindow ? m_x.activeWindow() : std::nullopt;
        // The mirror's records, looked at before anything else is asked of the connection.
        const auto infos = m_x.clientInfoViews(m_x.clientStacking());
        QList<AXElement> windows;
        std::optional<quint32> topmostShown;
        std::optional<quint32> activeOfOurs;
        for (auto it = infos.rbegin(); it != infos.rend(); ++it) {
            const X11ClientInfo &info = **it;
            if (info.pid != pid)
                continue;
            if (active && info.window == *active)
                activeOfOurs = info.window;
            if (info.isDesktopElement(a))
                continue;
            windows.append({AXElement::Kind::Window, pid, info.window});
            if (!topmostShown && !info.hidden)
                topmostShown = info.window;
        }
        if (windows.isEmpty() && !X11Connection::processExists(pid))
            return AXError::InvalidUIElement;
        if (attribute == AXName::Windows) {
            value = windows;
            return AXError::Success;
        }
        if (activeOfOurs) {
            value = AXElement{AXElement::Kind::Window, pid, *activeOfOurs};
            return AXError::Success;
        }
        if (!topmostShown)
            return AXError::NoValue;
        value = AXElement{AXElement::Kind::Window, pid, *topmostShown};
        return AXError::Success;
    }
    if (attribute == AXName::Title || attribute == AXName::Role) {
        if (!X11Connection::processExists(pid) && windowsOf(pid).isEmpty())
            return AXError::InvalidUIElement;
        value = attribute == AXName::Role ? QStringLiteral("AXApplication") : m_x.processName(pid);
        return AXError::Success;
    }
    return AXError::AttributeUnsupported;
}

int X11WindowAccess::copyAttribute(const AXElement &element, const QString &attribute, AXValue &value)
{
    value = std::monostate{};
    if (element.kind == AXElement::Kind::Application)
        return readApplication(element, attribute, value);
    if (element.kind != AXElement::Kind::Window || element.window == 0)
        return AXError::IllegalArgument;
    const auto info = m_x.clientInfo(static_cast<xcb_window_t>(element.window));
    if (!info || !m_x.isClient(info->window))
        return AXError::InvalidUIElement;
    const X11Atoms &a = m_x.atoms();
    if (attribute == AXName::Role) {
        value = info->isAppWindow(a) ? AXName::WindowRole : QStringLiteral("AXUnknown");
    } else if (attribute == AXName::Position) {
        value = QPointF(m_x.expectedFrame(*info).topLeft() - m_screens.axOrigin());
    } else if (attribute == AXName::Size) {
        value = QSizeF(m_x.expectedFrame(*info).size());
    } else if (attribute == AXName::Minimized) {
        value = info->hidden;
    } else if (attribute == AXName::Title) {
        value = info->title;
    } else {
        return AXError::AttributeUnsupported;
    }
    return AXError::Success;
}

int X11WindowAccess::setAttribute(const AXElement &element, const QString &attribute, const AXValue &value)
{
    if (element.kind != AXElement::Kind::Window || element.window == 0)
        return AXError::IllegalArgument;
    const auto window = static_cast<xcb_window_t>(element.window);
    const auto info = m_x.clientInfo(window);
    if (!info || !m_x.isClient(window))
        return AXError::InvalidUIElement;
    const X11Atoms &a = m_x.atoms();
    xcb_connection_t *c = m_x.xcb();

    if (attribute == AXName::Position || attribute == AXName::Size) {
        const QPointF *point = std::get_if<QPointF>(&value);
        const QSizeF *size = std::get_if<QSizeF>(&value);
        if ((attribute == AXName::Position && !point) || (attribute == AXName::Size && !size))
            return AXError::IllegalArgument;
        // A maximized or full-screen window would not move: give it back its
        // own geometry first, and wait (briefly) until the window manager has,
        // or its restoring would undo the move. Its decorations may change
        // with it; the size below needs the new ones.
        std::optional<X11ClientInfo> restored;
        if (info->maximized || info->fullscreen) {
            if (info->maximized)
                m_x.sendRootMessage(window, a._NET_WM_STATE, kStateRemove, a._NET_WM_STATE_MAXIMIZED_VERT,
                                    a._NET_WM_STATE_MAXIMIZED_HORZ, kSourcePager);
            if (info->fullscreen)
                m_x.sendRootMessage(window, a._NET_WM_STATE, kStateRemove, a._NET_WM_STATE_FULLSCREEN, 0,
                                    kSourcePager);
            QElapsedTimer waited;
            waited.start();
            qint64 clearedAt = -1;
            // The decorations of the maximized window, as last seen: a window
            // manager may still be changing them for the maximization.
            std::array<int, 4> maximizedExtents = info->extents;
            while (waited.elapsed() < kRestoreWaitMs) {
                m_x.forgetClient(window); // no event is read while it waits
                restored = m_x.clientInfo(window);
                if (!restored)
                    return AXError::InvalidUIElement;
                if (restored->maximized || restored->fullscreen) {
                    maximizedExtents = restored->extents;
                } else {
                    if (clearedAt < 0)
                        clearedAt = waited.elapsed();
                    if (restored->extents != maximizedExtents || waited.elapsed() - clearedAt >= kExtentsWaitMs)
                        break;
                }
                QThread::usleep(500);
            }
        }
        const X11ClientInfo &current = restored ? *restored : *info;
        const auto [left, right, top, bottom] = current.extents;
        const auto [shadowLeft, shadowRight, shadowTop, shadowBottom] = current.gtkExtents;
        if (point) {
            // North-west gravity: x and y are where the frame's outer
            // top-left corner goes (for a window manager that adds no frame,
            // the window's own); a client's shadow lies outside the visible
            // frame that the point places.
            const QPoint origin = m_screens.axOrigin();
            const int x = clampedCoordinate(rounded(point->x()) + origin.x() - shadowLeft);
            const int y = clampedCoordinate(rounded(point->y()) + origin.y() - shadowTop);
            if (m_x.noteMoveAsked(window, QPoint(x + shadowLeft, y + shadowTop), std::nullopt))
                expectFrame(window, true, false);
            if (m_moveResizeMessage) {
                m_x.sendRootMessage(window, a._NET_MOVERESIZE_WINDOW,
                                    kNorthWestGravity | (1u << 8) | (1u << 9) | (kSourcePager << 12), quint32(x),
                                    quint32(y));
            } else {
                const quint32 values[] = {quint32(x), quint32(y)};
                xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
                m_x.flush();
            }
        } else {
            // The client's share of the frame, within what its size hints allow.
            const qint64 aroundX = qint64(left) + right - shadowLeft - shadowRight + 2 * current.border;
            const qint64 aroundY = qint64(top) + bottom - shadowTop - shadowBottom + 2 * current.border;
            const QSize asked(clampedLength(rounded(size->width())), clampedLength(rounded(size->height())));
            const QSize wanted(clampedLength(asked.width() - aroundX), clampedLength(asked.height() - aroundY));
            const QSize granted = current.sizeHints.constrained(wanted);
            const int w = granted.width();
            const int h = granted.height();
            // What the window will take: a window that sizes in steps (a
            // terminal's character cells) takes less than was asked.
            const QSize expected(clampedLength(w + aroundX), clampedLength(h + aroundY));
            if (m_x.noteMoveAsked(window, std::nullopt, expected))
                expectFrame(window, false, true);
            if (m_moveResizeMessage) {
                m_x.sendRootMessage(window, a._NET_MOVERESIZE_WINDOW,
                                    kNorthWestGravity | (1u << 10) | (1u << 11) | (kSourcePager << 12), 0, 0,
                                    quint32(w), quint32(h));
            } else {
                const quint32 values[] = {quint32(w), quint32(h)};
                xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
                m_x.flush();
            }
        }
        return AXError::Success;
    }
    if (attribute == AXName::Minimized) {
        const bool *minimized = std::get_if<bool>(&value);
        if (!minimized)
            return AXError::IllegalArgument;
        if (*minimized) {
            m_x.sendRootMessage(window, a.WM_CHANGE_STATE, kIconicState);
        } else if (info->hidden) {
            // Restoring goes through activation, which every window manager
            // takes as "show this window": it un-minimizes, raises and focuses.
            m_x.sendRootMessage(window, a._NET_ACTIVE_WINDOW, kSourcePager, m_x.lastTime(), 0);
            m_x.noteRaised(info->pid, window);
        }
        return AXError::Success;
    }
    return AXError::AttributeUnsupported;
}

int X11WindowAccess::performAction(const AXElement &element, const QString &action)
{
    if (element.kind != AXElement::Kind::Window || element.window == 0)
        return AXError::IllegalArgument;
    const auto window = static_cast<xcb_window_t>(element.window);
    const auto info = m_x.clientInfo(window);
    if (!info || !m_x.isClient(window))
        return AXError::InvalidUIElement;
    if (action != AXName::Raise)
        return AXError::ActionUnsupported;
    const X11Atoms &a = m_x.atoms();
    // A raise within the active application also makes the window the focused
    // one, as it does for the application's own windows.
    bool ownAppActive = m_x.recentlyActivated(info->pid);
    if (!ownAppActive) {
        if (const auto active = m_x.activeWindow(); active && *active != window)
            if (const auto activeInfo = m_x.clientInfo(*active))
                ownAppActive = activeInfo->pid == info->pid;
    }
    if (ownAppActive) {
        m_x.sendRootMessage(window, a._NET_ACTIVE_WINDOW, kSourcePager, m_x.lastTime(), 0);
    } else if (m_restackMessage) {
        m_x.sendRootMessage(window, a._NET_RESTACK_WINDOW, kSourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE);
    } else {
        // A window manager without restack messages still takes a stacking
        // request of the client window's own kind.
        const quint32 above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_x.xcb(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        m_x.flush();
    }
    m_x.noteRaised(info->pid, window);
    return AXError::Success;
}

int X11WindowAccess::pid(const AXElement &element, qint64 &pid)
{
    if (element.kind == AXElement::Kind::Other)
        return AXError::IllegalArgument;
    if (element.kind == AXElement::Kind::Window) {
        const auto info = m_x.clientInfo(static_cast<xcb_window_t>(element.window));
        if (!info)
            return AXError::InvalidUIElement;
        pid = info->pid;
        return AXError::Success;
    }
    pid = element.pid;
    return AXError::Success;
}

std::unique_ptr<AXObserver> X11WindowAccess::createObserver(qint64 pid, ObserverCallback callback, int &error)
{
    if (!callback) {
        error = AXError::IllegalArgument;
        return nullptr;
    }
    error = AXError::Success;
    const int id = m_nextObserver++;
    m_observers[id] = {pid, std::make_shared<ObserverCallback>(std::move(callback)), {}};
    return std::make_unique<X11Observer>(*this, id);
}

int X11WindowAccess::watch(int observerId, const AXElement &element, const QString &notification)
{
    auto it = m_observers.find(observerId);
    if (it == m_observers.end())
        return AXError::InvalidUIElement;
    if (element.kind != AXElement::Kind::Window || element.window == 0)
        return AXError::IllegalArgument;
    if (notification != AXName::Moved && notification != AXName::Resized && notification != AXName::Destroyed)
        return AXError::NotificationUnsupported;
    const auto client = static_cast<quint32>(element.window);
    if (!m_watches.count(client)) {
        const auto info = m_x.clientInfo(client);
        if (!info)
            return AXError::InvalidUIElement;
        // Moves of a reparented window show on its frame; destruction on the
        // window itself. Its property changes keep the connection's mirror current.
        const quint32 clientMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_x.xcb(), client, XCB_CW_EVENT_MASK, &clientMask);
        if (XcbError(xcb_request_check(m_x.xcb(), cookie)))
            return AXError::InvalidUIElement;
        Watch w;
        w.client = client;
        w.lastFrame = m_x.expectedFrame(*info);
        w.frame = m_x.topLevelAncestor(client);
        if (w.frame != client) {
            xcb_change_window_attributes(m_x.xcb(), w.frame, XCB_CW_EVENT_MASK, &mask);
            m_frameToClient.insert(w.frame, client);
        }
        m_watches[client] = w;
        m_x.flush();
    }
    it->second.notifications.insert(qMakePair(quint64(client), notification));
    return AXError::Success;
}

int X11WindowAccess::unwatch(int observerId, const AXElement &element, const QString &notification)
{
    auto it = m_observers.find(observerId);
    if (it == m_observers.end())
        return AXError::InvalidUIElement;
    if (!it->second.notifications.remove(qMakePair(element.window, notification)))
        return AXError::NotificationUnsupported;
    return AXError::Success;
}

void X11WindowAccess::dropObserver(int observerId)
{
    m_observers.erase(observerId);
}

void X11WindowAccess::handleEvent(const void *raw)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_CONFIGURE_NOTIFY) {
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (m_watches.count(e->window))
            postCheck(e->window);
        else if (const auto client = m_frameToClient.value(e->window))
            postCheck(client);
    } else if (type == XCB_REPARENT_NOTIFY) {
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (auto it = m_watches.find(e->window); it != m_watches.end()) {
            // A new frame (the window manager restarted or re-managed it).
            m_frameToClient.remove(it->second.frame);
            it->second.frame = 0;
            postCheck(e->window);
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (e->window != e->event)
            return; // a child's destruction seen on a frame
        auto it = m_watches.find(e->window);
        if (it == m_watches.end()) {
            m_frameToClient.remove(e->window);
            return;
        }
        m_frameToClient.remove(it->second.frame);
        m_watches.erase(it);
        const quint32 client = e->window;
        QTimer::singleShot(0, this, [this, client] { deliver(client, AXName::Destroyed); });
    }
}

void X11WindowAccess::postCheck(quint32 client)
{
    auto it = m_watches.find(client);
    if (it == m_watches.end() || it->second.checkPosted)
        return;
    it->second.checkPosted = true;
    // Coalesces a burst of configure events into one read per turn of the loop.
    QTimer::singleShot(0, this, [this, client] { check(client); });
}

void X11WindowAccess::check(quint32 client)
{
    auto it = m_watches.find(client);
    if (it == m_watches.end())
        return;
    it->second.checkPosted = false;
    const auto info = m_x.clientInfo(client);
    if (!info)
        return; // its DestroyNotify follows
    // A window that closes is unmanaged (and moved) before it is destroyed:
    // what happens to it then is no move of a window the user sees.
    if (!m_x.isClient(client))
        return;
    if (it->second.frame == 0) {
        it->second.frame = m_x.topLevelAncestor(client);
        if (it->second.frame != client) {
            const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_x.xcb(), it->second.frame, XCB_CW_EVENT_MASK, &mask);
            m_frameToClient.insert(it->second.frame, client);
            m_x.flush();
        }
    }
    Watch &watch = it->second;
    // Half carried out (moved but not yet resized, say): what the server
    // shows now is neither where it was nor where it goes, and reads give
    // where it goes. The look when the window manager has shown it all, or
    // at the deadline, tells.
    if (m_x.framePending(client))
        return;
    const QRect frame = m_x.expectedFrame(*info);
    const QRect old = watch.lastFrame;
    watch.lastFrame = frame;
    // A request carried out is told even where it ends as the frame was
    // before (the window manager refused it): readers took what was asked
    // meanwhile.
    const bool moved = std::exchange(watch.moveOwed, false) || old.topLeft() != frame.topLeft();
    const bool resized = std::exchange(watch.resizeOwed, false) || old.size() != frame.size();
    if (moved)
        deliver(client, AXName::Moved);
    if (resized)
        deliver(client, AXName::Resized);
}

void X11WindowAccess::expectFrame(quint32 client, bool move, bool resize)
{
    auto it = m_watches.find(client);
    if (it == m_watches.end())
        return;
    it->second.moveOwed = it->second.moveOwed || move;
    it->second.resizeOwed = it->second.resizeOwed || resize;
    // The look once the window manager has had its time; its notice, when
    // it comes earlier, posts one of its own.
    QTimer::singleShot(X11Connection::kAskedFrameWaitMs + 1, this, [this, client] { postCheck(client); });
}

void X11WindowAccess::deliver(quint32 client, const QString &notification)
{
    const auto key = qMakePair(quint64(client), notification);
    std::vector<std::pair<std::weak_ptr<ObserverCallback>, qint64>> targets;
    for (const auto &[id, entry] : m_observers)
        if (entry.notifications.contains(key))
            targets.emplace_back(entry.callback, entry.pid);
    for (const auto &[weak, pid] : targets)
        if (auto callback = weak.lock())
            (*callback)(AXElement{AXElement::Kind::Window, pid, client}, notification);
}

} // namespace tilvane
