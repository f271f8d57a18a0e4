#include "platform/x11/X11Screens.h"

#include "platform/x11/X11Connection.h"

#include <xcb/randr.h>

namespace tilvane {

X11Screens::X11Screens(X11Connection &connection) : m_x(connection)
{
    m_listener = m_x.addListener([this](const xcb_generic_event_t *event) {
        const quint8 type = event->response_type & 0x7f;
        const quint8 randr = m_x.randrEventBase();
        if (randr && (type == randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randr + XCB_RANDR_NOTIFY)) {
            m_valid = false;
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            if (reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_x.root())
                m_valid = false;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            const X11Atoms &a = m_x.atoms();
            if (p->window == m_x.root() &&
                (p->atom == a._NET_WORKAREA || p->atom == a._NET_CLIENT_LIST || p->atom == a._NET_CURRENT_DESKTOP))
                m_valid = false;
        }
    });
}

X11Screens::~X11Screens()
{
    m_x.removeListener(m_listener);
}

QList<ScreenInfo> X11Screens::screens()
{
    // Events that invalidate the cache may be waiting.
    m_x.dispatchPending();
    if (!m_valid)
        reload();
    return m_screens;
}

QPoint X11Screens::axOrigin()
{
    m_x.dispatchPending();
    if (!m_valid)
        reload();
    return m_origin;
}

QList<QRect> X11Screens::monitorRects()
{
    m_x.dispatchPending();
    if (!m_valid)
        reload();
    return m_rects;
}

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

QList<QRect> X11Screens::visibleRects(const QList<Monitor> &monitors)
{
    xcb_connection_t *c = m_x.xcb();
    const X11Atoms &a = m_x.atoms();
    XcbPtr<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, m_x.root()), nullptr));
    const int rootWidth = rootGeometry ? rootGeometry->width : m_x.screen()->width_in_pixels;
    const int rootHeight = rootGeometry ? rootGeometry->height : m_x.screen()->height_in_pixels;

    // The work area of the current desktop.
    std::optional<QRect> workArea;
    bool ok = false;
    const auto areas = m_x.cardinals(m_x.root(), a._NET_WORKAREA, XCB_ATOM_CARDINAL, 4096, &ok);
    if (ok && areas.size() >= 4) {
        const auto desktop = m_x.cardinals(m_x.root(), a._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
        size_t index = desktop.empty() ? 0 : desktop.front();
        if (index * 4 + 3 >= areas.size())
            index = 0;
        workArea = QRect(int(areas[index * 4]), int(areas[index * 4 + 1]), int(areas[index * 4 + 2]),
                         int(areas[index * 4 + 3]));
    }

    // Struts of every client, read in one batch.
    const auto clients = m_x.cardinals(m_x.root(), a._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 8192);
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    for (quint32 w : clients)
        cookies.emplace_back(xcb_get_property(c, 0, w, a._NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL, 0, 12),
                             xcb_get_property(c, 0, w, a._NET_WM_STRUT, XCB_ATOM_CARDINAL, 0, 4));
    struct Strut
    {
        quint32 left, right, top, bottom;
        quint32 leftStart, leftEnd, rightStart, rightEnd, topStart, topEnd, bottomStart, bottomEnd;
    };
    std::vector<Strut> struts;
    for (auto &[partialCookie, plainCookie] : cookies) {
        xcb_generic_error_t *e = nullptr;
        XcbPtr<xcb_get_property_reply_t> partial(xcb_get_property_reply(c, partialCookie, &e));
        XcbError partialError(e);
        e = nullptr;
        XcbPtr<xcb_get_property_reply_t> plain(xcb_get_property_reply(c, plainCookie, &e));
        XcbError plainError(e);
        auto values = [](const xcb_get_property_reply_t *r) {
            std::vector<quint32> v;
            if (r && r->format == 32) {
                const auto *d = static_cast<const quint32 *>(xcb_get_property_value(r));
                v.assign(d, d + xcb_get_property_value_length(r) / 4);
            }
            return v;
        };
        const auto p = values(partial.get());
        const auto s = values(plain.get());
        const quint32 maxY = quint32(rootHeight - 1), maxX = quint32(rootWidth - 1);
        if (p.size() == 12)
            struts.push_back({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]});
        else if (s.size() == 4)
            struts.push_back({s[0], s[1], s[2], s[3], 0, maxY, 0, maxY, 0, maxX, 0, maxX});
    }

    QList<QRect> out;
    for (const Monitor &m : monitors) {
        QRect visible = m.rect;
        // The work area is one rectangle for all monitors together; it
        // describes a single monitor exactly, several only through the struts.
        if (monitors.size() == 1 && workArea && workArea->intersects(visible))
            visible &= *workArea;
        const QRect r = m.rect;
        auto spans = [](int a0, int a1, quint32 b0, quint32 b1) { return int(b0) <= a1 && int(b1) >= a0; };
        for (const Strut &s : struts) {
            if (s.left && int(s.left) > r.left() && spans(r.top(), r.bottom(), s.leftStart, s.leftEnd))
                visible.setLeft(std::max(visible.left(), int(s.left)));
            if (s.right && rootWidth - int(s.right) <= r.right() &&
                spans(r.top(), r.bottom(), s.rightStart, s.rightEnd))
                visible.setRight(std::min(visible.right(), rootWidth - int(s.right) - 1));
            if (s.top && int(s.top) > r.top() && spans(r.left(), r.right(), s.topStart, s.topEnd))
                visible.setTop(std::max(visible.top(), int(s.top)));
            if (s.bottom && rootHeight - int(s.bottom) <= r.bottom() &&
                spans(r.left(), r.right(), s.bottomStart, s.bottomEnd))
                visible.setBottom(std::min(visible.bottom(), rootHeight - int(s.bottom) - 1));
        }
        if (!visible.isValid())
            visible = m.rect;
        out.append(visible);
    }
    return out;
}

void X11Screens::reload()
{
    const QList<Monitor> monitors = readMonitors();
    const QList<QRect> visible = visibleRects(monitors);
    m_origin = monitors.first().rect.topLeft();
    const double primaryHeight = monitors.first().rect.height();
    auto toAppKit = [this, primaryHeight](const QRect &root) {
        const QRect ax = root.translated(-m_origin);
        return QRectF(ax.x(), primaryHeight - ax.y() - ax.height(), ax.width(), ax.height());
    };
    m_screens.clear();
    m_rects.clear();
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        m_screens.append({monitors[i].name, toAppKit(monitors[i].rect), toAppKit(visible[i])});
        m_rects.append(monitors[i].rect);
    }
    m_valid = true;
}

} // namespace tilvane
