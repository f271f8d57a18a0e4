#include "platform/x11/X11OwnWindows.h"

#include "platform/DevicePixels.h"
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <utility>

namespace tilvane {

namespace {
constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kStateAdd = 1;
constexpr quint32 kSourcePager = 2;
// How long hidden overlays stay mapped at most while a window they were
// shown for is being moved.
constexpr int kMoveLandingWaitMs = 40;

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

X11OwnWindows::X11OwnWindows(X11Connection &connection) : m_x(connection)
{
    m_listener = m_x.addListener([this](const xcb_generic_event_t *event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return;
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (e->window == m_x.root() && e->atom == m_x.atoms()._NET_CLIENT_LIST_STACKING)
            raiseOverlays();
    });
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

X11OwnWindows::~X11OwnWindows()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    m_x.removeListener(m_listener);
}

bool X11OwnWindows::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
        return false;
    // Only the window's own notice (StructureNotify on itself), which Qt
    // selects on its own windows alone; its parent is the root.
    auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
    if (configure->override_redirect && configure->event == configure->window)
        configure->response_type |= 0x80; // as if sent: Qt takes the position as it stands
    return false;
}

X11OwnWindows::Prepared *X11OwnWindows::find(QWindow *window)
{
    for (Prepared &p : m_prepared)
        if (p.window == window)
            return &p;
    return nullptr;
}

void X11OwnWindows::prepareOverlay(QWindow *window, int level, bool acceptsFocus)
{
    if (!window)
        return;
    const bool above = level > WindowLevel::Normal;
    Qt::WindowFlags flags = window->flags() | Qt::FramelessWindowHint;
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    // The key-capture panel takes input; Qt gives no keyboard to a window transparent for it.
    flags.setFlag(Qt::WindowTransparentForInput, !acceptsFocus);
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, !acceptsFocus);
    // Only a window that takes the keyboard needs the window manager.
    flags.setFlag(Qt::BypassWindowManagerHint, !acceptsFocus);
    if (flags != window->flags())
        window->setFlags(flags);
    window->winId(); // creates the native window

    const bool known = find(window) != nullptr;
    // A window prepared again keeps what the desktop already knows of it.
    const Prepared before = known ? *find(window) : Prepared{window, level};
    m_prepared.removeIf([window](const Prepared &p) { return !p.window || p.window == window; });
    m_prepared.append({window, level, acceptsFocus, before.confirmed, before.parked});
    std::stable_sort(m_prepared.begin(), m_prepared.end(),
                     [](const Prepared &a, const Prepared &b) { return a.level < b.level; });
    if (!known) {
        window->installEventFilter(this);
        // Qt reports a window visible just before it maps it.
        connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
            const Prepared *p = find(window);
            if (visible && p && p->managed)
                setProperties(window);
        });
    }
    if (!acceptsFocus) {
        if (window->isExposed())
            restackAbove(window);
    } else if (window->isExposed()) {
        sendStates(window);
        restackAbove(window);
        find(window)->confirmed = true;
    } else {
        setProperties(window);
    }
}

void X11OwnWindows::setGeometry(QWindow *window, const QRect &pixels)
{
    if (!window)
        return;
    const QRect geometry = DevicePixels::toDeviceIndependent(pixels);
    window->setGeometry(geometry);
    const auto placed =
        std::find_if(m_placed.begin(), m_placed.end(), [window](const Placed &p) { return p.window == window; });
    // Once placed here, always: Qt skips a geometry equal to the one it
    // reports, which may not be where the native window is.
    if (placed == m_placed.end() && geometry == pixels)
        return;
    if (placed != m_placed.end()) {
        placed->pixels = pixels;
    } else {
        m_placed.removeIf([](const Placed &p) { return !p.window; });
        m_placed.append({window, pixels});
        window->installEventFilter(this);
    }
    placeNatively(window, pixels);
}

void X11OwnWindows::placeNatively(QWindow *window, const QRect &pixels)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !window->handle())
        return;
    constexpr int kMaxSize = 32767; // X keeps sizes in 16 bits
    const quint32 values[] = {quint32(pixels.x()), quint32(pixels.y()),
                              quint32(std::clamp(pixels.width(), 1, kMaxSize)),
                              quint32(std::clamp(pixels.height(), 1, kMaxSize))};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

void X11OwnWindows::showOverlay(QWindow *window)
{
    if (!window)
        return;
    Prepared *p = find(window);
    xcb_connection_t *c = qtConnection();
    if (!p || p->managed || !c) {
        window->show();
        return;
    }
    stackInLevel(window, p->level);
    // Hidden and shown again within one turn of the loop, it never left the screen.
    if (p->parked && !m_pendingUnmaps.removeAll(window))
        xcb_map_window(c, xcb_window_t(window->winId()));
    p->parked = false;
    xcb_flush(c);
    // The first time: Qt maps it, in the place just set.
    if (!window->isVisible())
        window->show();
}

void X11OwnWindows::hideOverlay(QWindow *window)
{
    if (!window)
        return;
    m_stack.removeIf([window](const Stacked &s) { return !s.window || s.window == window; });
    Prepared *p = find(window);
    xcb_connection_t *c = qtConnection();
    if (!p || p->managed || !c) {
        window->hide();
        return;
    }
    if (p->parked || !window->isVisible() || !window->handle())
        return;
    p->parked = true;
    // Unmapped once the work of this turn is done and the window manager has
    // carried out the moves it asked for: a window uncovered makes the server
    // and the window manager repaint what lay beneath, and the move of the
    // window a cell was chosen for should not wait behind that.
    m_pendingUnmaps.append(window);
    if (!m_unmapPosted) {
        m_unmapPosted = true;
        QMetaObject::invokeMethod(this, &X11OwnWindows::unmapHidden, Qt::QueuedConnection);
    }
}

void X11OwnWindows::unmapHidden()
{
    m_x.whenMovesLanded(this, [this] { unmapNow(); }, kMoveLandingWaitMs);
}

void X11OwnWindows::unmapNow()
{
    m_unmapPosted = false;
    const QList<QPointer<QWindow>> pending = std::exchange(m_pendingUnmaps, {});
    xcb_connection_t *c = qtConnection();
    if (!c)
        return;
    for (const QPointer<QWindow> &window : pending) {
        const Prepared *p = window ? find(window) : nullptr;
        if (p && p->parked && window->handle())
            xcb_unmap_window(c, xcb_window_t(window->winId()));
    }
    xcb_flush(c);
}

void X11OwnWindows::stackInLevel(QWindow *window, int level)
{
    xcb_connection_t *c = qtConnection();
    m_stack.removeIf([window](const Stacked &s) { return !s.window || s.window == window; });
    qsizetype at = 0;
    while (at < m_stack.size() && m_stack[at].level <= level)
        ++at;
    const auto id = xcb_window_t(window->winId());
    if (at < m_stack.size()) {
        const quint32 values[] = {quint32(m_stack[at].window->winId()), XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const quint32 values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    m_stack.insert(at, {window, level});
}

bool X11OwnWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // Qt has just given the window its own geometry again; it maps it next.
        for (const Placed &p : std::as_const(m_placed))
            if (p.window == watched)
                placeNatively(p.window, p.pixels);
    }
    if (event->type() == QEvent::Expose || event->type() == QEvent::Hide) {
        auto *window = qobject_cast<QWindow *>(watched);
        Prepared *p = window ? find(window) : nullptr;
        if (p && event->type() == QEvent::Hide) {
            p->confirmed = false;
        } else if (p && !p->confirmed && window->isExposed()) {
            p->confirmed = true;
            // Mapped (and managed) now: make sure the window manager applied every state.
            if (p->managed)
                sendStates(window);
            restackAbove(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

static QList<xcb_atom_t> overlayStates(const X11Atoms &a, QWindow *window)
{
    QList<xcb_atom_t> states{a._NET_WM_STATE_STICKY, a._NET_WM_STATE_SKIP_TASKBAR, a._NET_WM_STATE_SKIP_PAGER};
    if (window->flags() & Qt::WindowStaysOnTopHint)
        states << a._NET_WM_STATE_ABOVE;
    return states;
}

void X11OwnWindows::setProperties(QWindow *window)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !window->handle())
        return;
    const X11Atoms &a = m_x.atoms();
    const auto id = xcb_window_t(window->winId());
    XcbPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, a._NET_WM_STATE, XCB_ATOM_ATOM, 0, 64), nullptr));
    QList<xcb_atom_t> current;
    if (reply && reply->format == 32) {
        const auto *d = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        current = QList<xcb_atom_t>(d, d + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (xcb_atom_t s : overlayStates(a, window))
        if (!current.contains(s))
            current << s;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a._NET_WM_STATE, XCB_ATOM_ATOM, 32, quint32(current.size()),
                        current.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    xcb_flush(c);
}

void X11OwnWindows::sendStates(QWindow *window)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !window->handle())
        return;
    const X11Atoms &a = m_x.atoms();
    const auto id = xcb_window_t(window->winId());
    auto send = [&](xcb_atom_t type, quint32 d0, quint32 d1, quint32 d2, quint32 d3) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = type;
        message.data.data32[0] = d0;
        message.data.data32[1] = d1;
        message.data.data32[2] = d2;
        message.data.data32[3] = d3;
        xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    };
    send(a._NET_WM_DESKTOP, kAllDesktops, kSourcePager, 0, 0);
    const QList<xcb_atom_t> states = overlayStates(a, window);
    for (qsizetype i = 0; i < states.size(); i += 2)
        send(a._NET_WM_STATE, kStateAdd, states[i], i + 1 < states.size() ? states[i + 1] : 0, kSourcePager);
    xcb_flush(c);
}

void X11OwnWindows::raiseOverlays()
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return;
    QList<QWindow *> shown; // in level order, as m_prepared is
    for (const Prepared &p : std::as_const(m_prepared))
        if (p.window && !p.managed && !p.parked && p.window->isVisible() && p.window->handle())
            shown.append(p.window);
    if (shown.isEmpty())
        return;
    // Raising our windows makes some window managers restack (and announce)
    // again: raise only when a window of theirs went above one of ours.
    XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr));
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    QList<xcb_window_t> ours;
    for (QWindow *window : std::as_const(shown))
        ours.append(xcb_window_t(window->winId()));
    int lowest = count;
    for (int i = 0; i < count; ++i) {
        if (ours.contains(children[i])) {
            lowest = i;
            break;
        }
    }
    bool covered = false;
    for (int i = lowest + 1; i < count && !covered; ++i)
        covered = !ours.contains(children[i]);
    if (!covered)
        return;
    for (QWindow *window : std::as_const(shown))
        window->raise();
}

void X11OwnWindows::restackAbove(QWindow *shown)
{
    // Keep every overlay of a higher level above the one just shown.
    int shownLevel = 0;
    for (const Prepared &p : std::as_const(m_prepared))
        if (p.window == shown)
            shownLevel = p.level;
    for (const Prepared &p : std::as_const(m_prepared))
        if (p.window && p.window != shown && p.level > shownLevel && !p.parked && p.window->isVisible())
            p.window->raise();
}

bool X11OwnWindows::blendsTranslucentWindows() const
{
    return m_x.compositing();
}

} // namespace tilvane
