/*
 * Keeps the monitor layout and each monitor's visible frame cached, turning root coordinates (y
 * down) into coordinates with y up from the primary monitor's bottom edge. Every public getter
 * first calls update(), which reads waiting events so that the listener can clear m_valid. It then
 * reloads from the server, lays out again from kept data, or does nothing. reload() must fill
 * m_monitors, m_reserved and m_clients before layOut(), which derives the origin, screens and
 * rectangles from them.
 */
#include "platform/x11/X11Screens.h"

#include "platform/x11/X11Connection.h"

#include <xcb/randr.h>

#include <algorithm>

namespace tilvane {

namespace {
// x, y, width, height as a property gives them.
QRect rectFrom(const quint32 *v)
{
    // Capped before the conversion, so a huge value cannot turn negative as an int: 0xFFFFFFFF
    // becomes 65535.
    auto bounded = [](quint32 n) { return int(std::min<quint32>(n, 65535)); };
    return QRect(bounded(v[0]), bounded(v[1]), bounded(v[2]), bounded(v[3]));
}
} // namespace

X11Screens::X11Screens(X11Connection &connection) : m_x(connection)
{
    // The listener only clears the flag, so a burst of events costs one reload, at the next getter
    // call.
    m_listener = m_x.addReadListener([this](const xcb_generic_event_t *event) {
        // The top bit marks an event sent by another client; masked off, such events compare by
        // type too.
        const quint8 type = event->response_type & 0x7f;
        const quint8 randr = m_x.randrEventBase();
        // With a base of 0 the sums would be 0 and 1, the types of X errors and replies, hence the
        // test of randr first.
        if (randr && (type == randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randr + XCB_RANDR_NOTIFY)) {
            m_valid = false;
        } else if (type == XCB_CONFIGURE_NOTIFY &&
                   reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_x.root()) {
            m_valid = false;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            const X11Atoms &a = m_x.atoms();
            if (p->window == m_x.root() &&
                (p->atom == a._NET_WORKAREA || p->atom == a._NET_CLIENT_LIST || p->atom == a._NET_CURRENT_DESKTOP ||
                 (m_monitorWorkAreasAtom && p->atom == m_monitorWorkAreasAtom)))
                m_valid = false;
        }
    });
}

X11Screens::~X11Screens()
{
    // The listener captures this, so it must not outlive the object.
    m_x.removeListener(m_listener);
}

QList<ScreenInfo> X11Screens::screens()
{
    update();
    return m_screens;
}

QPoint X11Screens::axOrigin()
{
    update();
    return m_origin;
}

QList<QRect> X11Screens::monitorRects()
{
    update();
    return m_rects;
}

void X11Screens::update()
{
    // Events that invalidate the cache may be waiting. Read, not handled:
    // the screens are asked for in the middle of a key's work.
    m_x.readPending();
    if (!m_valid)
        reload();
    else if (m_x.rootChildrenChanges() != m_rootChildrenLaidOut)
        layOut();
}

// Never returns an empty list, which layOut() relies on when it takes the first monitor.
QList<X11Screens::Monitor> X11Screens::readMonitors()
{
    QList<Monitor> monitors;
    xcb_connection_t *c = m_x.xcb();
    if (m_x.hasRandr15()) {
        XcbPtr<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, m_x.root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t *m = it.data;
                if (m->width == 0 || m->height == 0)
                    continue;
                monitors.append({m_x.atomName(m->name), QRect(m->x, m->y, m->width, m->height), bool(m->primary)});
            }
        }
    }
    // Reached without RandR 1.5, after a failed request, or when every monitor had a zero side:
    // the whole root then counts as one primary monitor.
    if (monitors.isEmpty()) {
        XcbPtr<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_x.root()), nullptr));
        const int w = root ? root->width : m_x.screen()->width_in_pixels;
        const int h = root ? root->height : m_x.screen()->height_in_pixels;
        monitors.append({QStringLiteral("screen"), QRect(0, 0, w, h), true});
    }
    // The primary first; the rest keep the server's order.
    std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor &m) { return m.primary; });
    return monitors;
}

// Besides returning the reserved areas, refreshes m_monitorWorkAreasAtom for the listener and
// m_clients for layOut().
X11WorkArea X11Screens::readReserved()
{
    xcb_connection_t *c = m_x.xcb();
    const X11Atoms &a = m_x.atoms();
    XcbPtr<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, m_x.root()), nullptr));
    X11WorkArea reserved;
    reserved.root = rootGeometry ? QSize(rootGeometry->width, rootGeometry->height)
                                 : QSize(m_x.screen()->width_in_pixels, m_x.screen()->height_in_pixels);

    // The work areas of the current desktop: one for all monitors, and one
    // per monitor where the window manager publishes them.
    const auto desktop = m_x.cardinals(m_x.root(), a._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    // The cap also bounds the desktop number that goes into the atom name below.
    const quint32 current = desktop.empty() ? 0 : std::min<quint32>(desktop.front(), 1024);
    bool ok = false;
    const auto areas = m_x.cardinals(m_x.root(), a._NET_WORKAREA, XCB_ATOM_CARDINAL, 4096, &ok);
    if (ok && areas.size() >= 4) {
        // Four values per desktop: desktop 2 needs values 8 to 11, so if only four are published,
        // the first area is used instead.
        size_t index = current;
        if (index * 4 + 3 >= areas.size())
            index = 0;
        reserved.workArea = rectFrom(&areas[index * 4]);
    }
    m_monitorWorkAreasAtom = m_x.atom(QStringLiteral("_GTK_WORKAREAS_D%1").arg(current).toLatin1().constData());
    const auto perMonitor = m_x.cardinals(m_x.root(), m_monitorWorkAreasAtom, XCB_ATOM_CARDINAL, 4096);
    // An incomplete group at the end is ignored: 10 values give two rectangles.
    for (size_t i = 0; i + 3 < perMonitor.size(); i += 4)
        reserved.monitorWorkAreas.append(rectFrom(&perMonitor[i]));

    // Struts of every client, read in one batch.
    const auto clients = m_x.cardinals(m_x.root(), a._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 8192);
    // All requests go out before the first reply is awaited, so many clients cost about one round
    // trip instead of two each.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    for (quint32 w : clients)
        cookies.emplace_back(xcb_get_property(c, 0, w, a._NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL, 0, 12),
                             xcb_get_property(c, 0, w, a._NET_WM_STRUT, XCB_ATOM_CARDINAL, 0, 4));
    auto values = [c](xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t *e = nullptr;
        XcbPtr<xcb_get_property_reply_t> r(xcb_get_property_reply(c, cookie, &e));
        XcbError error(e);
        std::vector<quint32> v;
        // A client may have closed since the list was read; its request then fails and the result
        // stays empty.
        if (r && r->format == 32) {
            const auto *d = static_cast<const quint32 *>(xcb_get_property_value(r.get()));
            v.assign(d, d + xcb_get_property_value_length(r.get()) / 4);
        }
        return v;
    };
    // Both replies are collected for each client, since xcb holds unclaimed ones in memory.
    for (auto &[partial, plain] : cookies) {
        const auto p = values(partial);
        const auto s = values(plain);
        if (const auto strut = X11WorkArea::strutFrom(p, s, reserved.root))
            reserved.struts.push_back(*strut);
    }

    m_clients.assign(clients.begin(), clients.end());
    // layOut() looks clients up by binary search, which needs this order.
    std::sort(m_clients.begin(), m_clients.end());
    return reserved;
}

void X11Screens::reload()
{
    m_monitors = readMonitors();
    m_reserved = readReserved();
    m_valid = true;
    layOut();
}

void X11Screens::layOut()
{
    m_rootChildrenLaidOut = m_x.rootChildrenChanges();
    // With one monitor the work area says it all; with several, the window
    // manager's panels say which monitors its insets belong to.
    m_reserved.topLevels.clear();
    if (m_monitors.size() > 1 && m_reserved.workArea) {
        for (const X11RootChild &child : m_x.rootChildren())
            if (child.mapped)
                m_reserved.topLevels.push_back(
                    {child.frame, true, std::binary_search(m_clients.begin(), m_clients.end(), child.window),
                     m_x.isOwnWindow(child.window)});
    }
    const QList<Monitor> &monitors = m_monitors;
    // If no monitor is flagged primary, the server's first one sets the origin.
    m_origin = monitors.first().rect.topLeft();
    const double primaryHeight = monitors.first().rect.height();
    // Needs m_origin set above. With a 1920x1080 primary at (1920, 0), a 1280x1024 monitor at (0,
    // 0) moves to x -1920, and its y becomes 1080 - 0 - 1024 = 56.
    auto toAppKit = [this, primaryHeight](const QRect &root) {
        const QRect ax = root.translated(-m_origin);
        return QRectF(ax.x(), primaryHeight - ax.y() - ax.height(), ax.width(), ax.height());
    };
    m_screens.clear();
    m_rects.clear();
    // Both lists are filled in one pass, so an index means the same monitor in each.
    for (const Monitor &m : monitors) {
        m_screens.append({m.name, toAppKit(m.rect), toAppKit(m_reserved.visibleFrame(m.rect, monitors.size()))});
        m_rects.append(m.rect);
    }
}

} // namespace tilvane
