#include "system/WindowElementModel.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "system/GeometryText.h"
#include "settings/HexColor.h"
#include "system/OverlayFrameView.h"
#include "system/OverlayFrameWindowController.h"
#include "system/ScreensModel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cmath>

namespace tilvane {

namespace {

using Keys = MoveResizeAppearanceKeys;
// The setting names are converted to QString once, at static initialisation, instead of on each
// reading of the style.
const QString SelectionColorKey = QString::fromLatin1(Keys::selectionColor);
const QString SelectionBorderWidthKey = QString::fromLatin1(Keys::selectionBorderWidth);
const QString CornerRadiusKey = QString::fromLatin1(Keys::cornerRadius);
const QString SelectionGlowKey = QString::fromLatin1(Keys::selectionGlow);
const QString DefaultSelectionColor = QString::fromLatin1(Keys::defaultSelectionColor);
constexpr double DefaultBorderWidth = Keys::defaultSelectionBorderWidth;
constexpr double DefaultCornerRadius = double(Keys::defaultCornerRadius);

// Registration and removal both walk this list, so an entry added here is covered by both.
const QString ObservedNotifications[] = {AXName::Moved, AXName::Resized, AXName::Destroyed};

WindowAccess &access()
{
    return Platform::current().windowAccess();
}

// Reads an attribute; a failure prints one line and gives nothing.
std::optional<AXValue> copyAXAttribute(const AXElement &element, const QString &attribute)
{
    AXValue value;
    const int error = access().copyAttribute(element, attribute, value);
    // A call that succeeds but delivers no value counts as a failure too, so callers get either a
    // real value or nothing.
    if (error != AXError::Success || std::holds_alternative<std::monostate>(value)) {
        printLine(QStringLiteral("Hubo un problema al obtener el valor del atributo especificado: ") + attribute +
                  QStringLiteral(" (código de error ") + QString::number(error) + QStringLiteral(")"));
        return std::nullopt;
    }
    return value;
}

// Reads an attribute silently; nothing on any error.
template<typename T>
std::optional<T> readQuietly(const AXElement &element, const QString &attribute)
{
    AXValue value;
    if (access().copyAttribute(element, attribute, value) != AXError::Success)
        return std::nullopt;
    // A value of another type than the one asked for also gives nothing.
    if (const T *typed = std::get_if<T>(&value))
        return *typed;
    return std::nullopt;
}

} // namespace

bool WindowElementModel::framesMatch(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < frameTolerance && std::abs(a.y() - b.y()) < frameTolerance &&
           std::abs(a.width() - b.width()) < frameTolerance && std::abs(a.height() - b.height()) < frameTolerance;
}

std::shared_ptr<WindowElementModel> WindowElementModel::create()
{
    auto model = std::make_shared<WindowElementModel>(Token());
    // This cannot move into the constructor: setupObserver() takes weak_from_this(), which is
    // still empty until make_shared has finished.
    model->captureFocusedWindow();
    return model;
}

std::shared_ptr<WindowElementModel> WindowElementModel::find(qint64 pid, const QRectF &frame)
{
    WindowAccess &ax = access();
    const auto windows = readQuietly<QList<AXElement>>(ax.applicationElement(pid), AXName::Windows);
    if (!windows)
        return nullptr;
    // Only the sign of the size is dropped and the origin stays: a frame at x 100 with width -300
    // is looked for at x 100 with width 300.
    const QRectF wanted(frame.x(), frame.y(), std::abs(frame.width()), std::abs(frame.height()));
    for (const AXElement &window : *windows) {
        // An unreadable role is an empty optional, which compares unequal to the window role, so
        // such elements are skipped as well.
        if (readQuietly<QString>(window, AXName::Role) != AXName::WindowRole)
            continue;
        const auto position = readQuietly<QPointF>(window, AXName::Position);
        const auto size = readQuietly<QSizeF>(window, AXName::Size);
        if (!position || !size || !framesMatch(QRectF(*position, *size), wanted))
            continue;
        ax.performAction(window, AXName::Raise);
        auto model = std::make_shared<WindowElementModel>(Token());
        model->m_axWindowElement = window;
        // Both values were just read from the window, so they count as confirmed and a later
        // failed write can return to them.
        model->m_windowPosition = model->m_confirmedPosition = position;
        model->m_windowSize = model->m_confirmedSize = size;
        model->setupObserver();
        return model;
    }
    return nullptr;
}

WindowElementModel::WindowElementModel(Token) {}

// Defined here because the header only forward-declares the types behind the unique_ptr members.
// The notifications are removed while the element is still held, since removal needs it.
WindowElementModel::~WindowElementModel()
{
    removeObserver();
}

std::optional<QRectF> WindowElementModel::windowRect() const
{
    if (!m_windowPosition || !m_windowSize)
        return std::nullopt;
    return QRectF(*m_windowPosition, *m_windowSize);
}

void WindowElementModel::captureFocusedWindow()
{
    const auto app = Platform::current().workspace().frontmostApplication();
    if (!app)
        return;
    WindowAccess &ax = access();
    AXValue focused;
    ax.copyAttribute(ax.applicationElement(app->pid), AXName::FocusedWindow, focused);
    // The error code is not looked at; what decides is whether an element arrived.
    const AXElement *window = std::get_if<AXElement>(&focused);
    if (!window) {
        printLine(QStringLiteral("Window is nil or not a valid AXUIElement"));
        return;
    }
    if (readQuietly<QString>(*window, AXName::Role) != AXName::WindowRole) {
        printLine(QStringLiteral("Element is not an app window (AXWindow role)"));
        return;
    }
    // The old observer was registered on the old element, so it has to go before that element is
    // overwritten below.
    if (m_axWindowElement != *window)
        removeObserver();
    m_axWindowElement = *window;
    // Both attributes are read before either is stored, so a failed read leaves the reported and
    // confirmed rectangle alone.
    const auto position = copyAXAttribute(*window, AXName::Position);
    if (!position)
        return;
    const auto size = copyAXAttribute(*window, AXName::Size);
    if (!size)
        return;
    if (const QPointF *p = std::get_if<QPointF>(&*position))
        m_windowPosition = m_confirmedPosition = *p;
    if (const QSizeF *s = std::get_if<QSizeF>(&*size))
        m_windowSize = m_confirmedSize = *s;
    setupObserver();
}

void WindowElementModel::setWindowRect(const QRectF &rect)
{
    printLine(QStringLiteral("rect origin: ") + GeometryText::point(rect.topLeft()) + QStringLiteral(", rect size: ") +
              GeometryText::size(rect.size()));
    // The confirmed pair is left untouched here; it is what setPosition() and setSize() fall back
    // to.
    m_windowPosition = rect.topLeft();
    m_windowSize = rect.size();
    applyRectOnMain(rect);
}

void WindowElementModel::applyRectOnMain(const QRectF &rect)
{
    // The two writes are independent: if the move fails, the resize is still tried. The overlay
    // comes last so that it is drawn around what the writes left behind, including a value that
    // was put back.
    post([rect](WindowElementModel &model) {
        model.setPosition(rect.topLeft());
        model.setSize(rect.size());
        model.updateOverlay();
    });
}

void WindowElementModel::setPosition(const QPointF &position)
{
    if (!m_axWindowElement) {
        // The window went away between the request and this turn, or was never captured. In the
        // latter case the confirmed value is empty too, so windowRect() becomes absent again.
        m_windowPosition = m_confirmedPosition;
        return;
    }
    const int error = access().setAttribute(*m_axWindowElement, AXName::Position, position);
    if (error != AXError::Success) {
        printLine(QStringLiteral("Failed to set window position: ") + QString::number(error));
        m_windowPosition = m_confirmedPosition;
        return;
    }
    m_windowPosition = m_confirmedPosition = position;
    printLine(QStringLiteral("window position: ") + GeometryText::point(position));
}

void WindowElementModel::setSize(const QSizeF &size)
{
    if (!m_axWindowElement) {
        m_windowSize = m_confirmedSize;
        return;
    }
    const int error = access().setAttribute(*m_axWindowElement, AXName::Size, size);
    if (error != AXError::Success) {
        printLine(QStringLiteral("Failed to set window size: ") + QString::number(error));
        m_windowSize = m_confirmedSize;
        return;
    }
    // The window may take less than it was asked (size steps, a minimum):
    // what it takes is its size from now on.
    m_askedSize = size;
    m_sizeTakenForAsk = readQuietly<QSizeF>(*m_axWindowElement, AXName::Size).value_or(size);
    m_windowSize = m_confirmedSize = m_sizeTakenForAsk;
}

std::optional<QSizeF> WindowElementModel::sizeToResizeFrom() const
{
    if (m_windowSize && m_askedSize && m_sizeTakenForAsk && *m_windowSize == *m_sizeTakenForAsk)
        return m_askedSize;
    return m_windowSize;
}

void WindowElementModel::setupObserver()
{
    if (!m_axWindowElement)
        return;
    // Dropping the previous observer first means a repeated call never leaves two of them
    // reporting the same window.
    removeObserver();
    WindowAccess &ax = access();
    qint64 pid = 0;
    int error = ax.pid(*m_axWindowElement, pid);
    std::unique_ptr<AXObserver> observer;
    if (error == AXError::Success) {
        // A strong pointer here would form a cycle, model to observer to callback to model, and
        // neither would be destroyed.
        std::weak_ptr<WindowElementModel> weak = weak_from_this();
        observer = ax.createObserver(
            pid,
            [weak](const AXElement &, const QString &notification) {
                // The reaction is queued instead of run in place, so the observer is not torn down
                // from inside its own callback when the window is destroyed.
                if (auto model = weak.lock())
                    model->post([notification](WindowElementModel &m) { m.handleNotification(notification); });
            },
            error);
    }
    if (error != AXError::Success || !observer) {
        printLine(QStringLiteral("Failed to create AXObserver with error: ") + QString::number(error));
        return;
    }
    m_axObserver = std::move(observer);
    for (const QString &notification : ObservedNotifications)
        m_axObserver->addNotification(*m_axWindowElement, notification);
}

void WindowElementModel::handleNotification(const QString &notification)
{
    // A notification may still be queued when the window's destruction has already been handled.
    if (!m_axWindowElement)
        return;
    if (notification == AXName::Moved || notification == AXName::Resized) {
        // The notification carries no frame, so position and size are both read again for either
        // kind. Late notifications therefore settle on the window's present frame.
        const auto position = copyAXAttribute(*m_axWindowElement, AXName::Position);
        if (!position)
            return;
        const auto size = copyAXAttribute(*m_axWindowElement, AXName::Size);
        if (!size)
            return;
        if (const QPointF *p = std::get_if<QPointF>(&*position))
            m_windowPosition = m_confirmedPosition = *p;
        if (const QSizeF *s = std::get_if<QSizeF>(&*size))
            m_windowSize = m_confirmedSize = *s;
        post([](WindowElementModel &m) { m.updateOverlay(); });
    } else if (notification == AXName::Destroyed) {
        post([](WindowElementModel &m) { m.handleElementDestroyed(); });
    }
}

void WindowElementModel::handleElementDestroyed()
{
    hideOverlay();
    // Has to come before the element is reset, because removeObserver() deregisters only while it
    // has both.
    removeObserver();
    m_axWindowElement.reset();
}

void WindowElementModel::removeObserver()
{
    if (m_axObserver && m_axWindowElement)
        for (const QString &notification : ObservedNotifications)
            m_axObserver->removeNotification(*m_axWindowElement, notification);
    m_axObserver.reset();
}

void WindowElementModel::showOverlay()
{
    if (!windowRect())
        return;
    // With true a controller exists afterwards, so the next line can use it without a check.
    placeOverlay(true);
    m_overlayController->orderFrontRegardless();
}

void WindowElementModel::updateOverlay()
{
    // The rectangle is checked here because placeOverlay() dereferences it.
    if (!m_overlayController || !windowRect())
        return;
    placeOverlay(false);
}

void WindowElementModel::hideOverlay()
{
    if (m_overlayController)
        m_overlayController->hide();
}

void WindowElementModel::placeOverlay(bool create)
{
    // Read on each placement, so a changed setting shows up the next time the window moves or the
    // frame is shown.
    const SelectionStyle style = selectionStyle();
    if (m_overlayController)
        m_overlayController->overlayView()->setStyle(style.color, style.borderWidth, style.cornerRadius, style.glow);
    else if (create)
        m_overlayController = std::make_unique<OverlayFrameWindowController>(style.color, style.borderWidth,
                                                                             style.cornerRadius, style.glow);
    else
        return;
    m_overlayController->setFrame(axToCocoa(*windowRect()));
}

WindowElementModel::SelectionStyle WindowElementModel::selectionStyle()
{
    const UserDefaults &defaults = UserDefaults::standard();
    SelectionStyle style;
    style.color = HexColor::fromHex(defaults.string(SelectionColorKey).value_or(DefaultSelectionColor),
                                    OverlayFrameView::defaultBorderColor());
    const double width = defaults.doubleForKey(SelectionBorderWidthKey);
    // Zero and negative numbers select the default, so a border width of 0 cannot be set; the
    // corner radius below works the same way.
    style.borderWidth = width > 0 ? width : DefaultBorderWidth;
    const qint64 radius = defaults.integerForKey(CornerRadiusKey);
    style.cornerRadius = radius > 0 ? double(radius) : DefaultCornerRadius;
    // False is a valid choice here, so the stored type is tested instead of the value.
    style.glow = defaults.isBool(SelectionGlowKey) ? defaults.boolForKey(SelectionGlowKey) : Keys::defaultSelectionGlow;
    return style;
}

QRectF WindowElementModel::axToCocoa(const QRectF &rect)
{
    const QList<ScreenInfo> screens = Platform::current().screens().screens();
    // Without screens the rectangle stays as it is, unlike in ScreensModel::axToCocoa(), where a
    // height of 0 turns y 100 with height 200 into y -300.
    if (screens.isEmpty())
        return rect;
    return ScreensModel::flipped(rect, screens.first().frame.height());
}

// Needs a shared_ptr owner, so it cannot be called from the constructor or destructor. The queued
// connection defers the task even when the caller is already on the application's thread, and
// tasks run in the order they were posted.
void WindowElementModel::post(std::function<void(WindowElementModel &)> task)
{
    // The application is the context: the task itself keeps the model alive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = shared_from_this(), task = std::move(task)] { task(*self); },
        Qt::QueuedConnection);
}

} // namespace tilvane
