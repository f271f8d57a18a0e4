/*
 * Drives an X server for the benchmark over one xcb connection: it injects keys, sends window
 * manager messages and logs what the server reports. open() selects the root's events and records
 * what is viewable already. After that, events are read only inside waitUntil(), which gives each
 * one to handle() with the moment of reading, so pause(), awaitQuiet() and the other waits build
 * on it. handle() keeps the lists, the viewable set and the last damage time that the waiting
 * conditions look at. Damage and configure events are recorded only once watchDamage() and
 * watchConfigure() have asked for them.
 */
#include "BenchDisplay.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tilvane::bench {

namespace {

// Owns one reply that xcb allocated with malloc and frees it on every way out of the scope.
// Copying is deleted because two owners would free it twice. The pointer is null when the request
// failed, so it has to be tested before `->` is used.
template <class T>
struct Reply
{
    T *p;
    explicit Reply(T *value) : p(value) {}
    ~Reply() { std::free(p); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The virtual key codes of the modifier keys, with their Carbon bits.
constexpr std::pair<quint32, int> kModifierKeys[] = {
    {CarbonModifier::Command, 55},
    {CarbonModifier::Control, 59},
    {CarbonModifier::Option, 58},
    {CarbonModifier::Shift, 56},
};

} // namespace

std::unique_ptr<BenchDisplay> BenchDisplay::open(QString &error)
{
    // The constructor is private, so make_unique cannot be used. An early return destroys the
    // object, and its destructor disconnects; that also covers a failed connection, for which xcb
    // still hands out an object to be released.
    std::unique_ptr<BenchDisplay> display(new BenchDisplay);
    display->m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display->m_connection)) {
        error = QStringLiteral("cannot connect to the X server (DISPLAY=%1)").arg(qEnvironmentVariable("DISPLAY"));
        return nullptr;
    }
    xcb_connection_t *c = display->m_connection;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    display->m_root = screen->root;
    display->m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);

    Reply<xcb_test_get_version_reply_t> xtest(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr));
    if (!xtest) {
        error = QStringLiteral("the X server has no XTEST extension");
        return nullptr;
    }
    // Selected before the tree is read: a window mapped in between then shows up in the tree, in
    // an event or in both, and the set takes duplicates. The other way round it could be missed.
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, display->m_root, XCB_CW_EVENT_MASK, &mask);
    // What is viewable already.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, display->m_root), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.p);
        const int n = xcb_query_tree_children_length(tree.p);
        // All requests go out before the first reply is read, so the whole list costs about one
        // round trip instead of one for each window. A window destroyed meanwhile gives a null
        // reply and is skipped.
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (int i = 0; i < n; ++i)
            cookies.push_back(xcb_get_window_attributes(c, children[i]));
        for (int i = 0; i < n; ++i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, cookies[size_t(i)], nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                display->m_viewable.insert(children[i]);
        }
    }
    display->sync();
    return display;
}

BenchDisplay::~BenchDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

TimePoint BenchDisplay::pressKey(int virtualKey, quint32 carbonModifiers)
{
    return pressKeys({{virtualKey, carbonModifiers}});
}

// The modifiers are pressed in table order around each key and released before the next key, so a
// plain letter can follow a hot key. For Command and Shift with O the server gets 55 down, 56
// down, O down, O up, 55 up, 56 up.
TimePoint BenchDisplay::pressKeys(const std::vector<std::pair<int, quint32>> &keys)
{
    xcb_connection_t *c = m_connection;
    auto fake = [c](quint8 type, int virtualCode) {
        // The time field of an XTEST request is a delay in milliseconds; XCB_CURRENT_TIME is 0, so
        // the key goes in at once.
        xcb_test_fake_input(c, type, quint8(X11KeyMap::xKeyCode(virtualCode)), XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
    };
    for (const auto &[virtualKey, carbonModifiers] : keys) {
        for (const auto &[bit, key] : kModifierKeys)
            if (carbonModifiers & bit)
                fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_PRESS, virtualKey);
        fake(XCB_KEY_RELEASE, virtualKey);
        for (const auto &[bit, key] : kModifierKeys)
            if (carbonModifiers & bit)
                fake(XCB_KEY_RELEASE, key);
    }
    // Taken before the flush, so that handing over the requests counts as part of the measured
    // latency.
    const TimePoint sent = Clock::now();
    xcb_flush(c);
    return sent;
}

TimePoint BenchDisplay::holdKey(int virtualKey, bool down)
{
    xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE,
                        quint8(X11KeyMap::xKeyCode(virtualKey)), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    const TimePoint sent = Clock::now();
    xcb_flush(m_connection);
    return sent;
}

bool BenchDisplay::watchDamage()
{
    xcb_connection_t *c = m_connection;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        return false;
    Reply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (!version)
        return false;
    // The server assigns an extension's event numbers at run time; handle() needs this base to
    // recognise a DamageNotify. The raw level below reports every drawing without the damage
    // having to be subtracted first.
    m_damageEventBase = damage->first_event;
    // Drawing into any window shows as damage of the root, which holds them all.
    xcb_damage_create(c, xcb_generate_id(c), m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    sync();
    return true;
}

// Counts from the later of the call and the last drawing, so at least `quietMs` pass even if
// nothing was drawn for long. With 15 ms and a last drawing 8 ms after the call, it returns about
// 23 ms after the call. A time-out is not reported.
void BenchDisplay::awaitQuiet(int quietMs, int timeoutMs)
{
    const TimePoint start = Clock::now();
    waitUntil(
        [&] {
            const TimePoint last = m_lastDamage ? std::max(*m_lastDamage, start) : start;
            return Clock::now() - last >= std::chrono::milliseconds(quietMs);
        },
        timeoutMs);
}

bool BenchDisplay::createCrowd(int count, const QRect &area)
{
    xcb_connection_t *c = m_connection;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const quint32 name = atom("_NET_WM_NAME");
    const quint32 utf8 = atom("UTF8_STRING");
    const quint32 pidAtom = atom("_NET_WM_PID");
    // Two strings, each with its closing null: 5 + 1 + 10 + 1 = 17 bytes. The length is given
    // because the first null would otherwise end the text.
    const QByteArray wmClass("crowd\0BenchCrowd\0", 17);
    const quint32 pid = quint32(::getpid());
    const int width = 90, height = 60;
    // With an area 1000 wide this is 1000 / 94 = 10 windows in a row; a narrow area still gets
    // one.
    const int perRow = std::max(1, area.width() / (width + 4));
    const size_t before = m_mapped.size();
    std::set<quint32> made;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        const int x = area.x() + (i % perRow) * (width + 4);
        // Rows are 24 pixels apart, so they overlap, and they wrap to stay inside the area: at
        // height 560 row 20 lies at 480, and row 21 at 504 % 500 = 4.
        const int y = area.y() + (i / perRow) * 24 % std::max(1, area.height() - height);
        const quint32 values[] = {screen->black_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, m_root, qint16(x), qint16(y), width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const QByteArray title = QStringLiteral("Crowd window %1").arg(i + 1).toUtf8();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, utf8, 8, quint32(title.size()), title.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            quint32(wmClass.size()), wmClass.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c, w);
        m_crowd.push_back(w);
        made.insert(w);
    }
    xcb_flush(c);
    // Counts only windows made here, by client, since the window manager maps its frame and not
    // the window itself. Entries before `before` are older and need no look. A count of 0 succeeds
    // at once.
    return waitUntil(
        [&] {
            size_t mapped = 0;
            for (size_t i = before; i < m_mapped.size(); ++i)
                mapped += made.count(m_mapped[i].client);
            return mapped >= made.size();
        },
        60000);
}

void BenchDisplay::handle(const void *raw, TimePoint at)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    // The top bit marks an event that a client sent with SendEvent, rather than one the server
    // made itself.
    const bool synthetic = event->response_type & 0x80;
    switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        // A window leaving the root for a frame. It is noted here so that the frame's later
        // MapNotify can be traced back to its client.
        if (e->event == m_root && e->parent != m_root)
            m_clientOfFrame[e->parent] = e->window;
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (e->event != m_root || synthetic)
            break;
        m_viewable.insert(e->window);
        const auto client = m_clientOfFrame.find(e->window);
        m_mapped.push_back({e->window, client == m_clientOfFrame.end() ? e->window : client->second, at});
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        // A client withdrawing its window also sends the root a synthetic UnmapNotify; that one
        // does not say that a top-level window has gone.
        if (e->event == m_root && !synthetic)
            m_viewable.erase(e->window);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        // The server may hand out a window number again, so nothing may stay behind under the old
        // one.
        if (e->event == m_root) {
            m_viewable.erase(e->window);
            m_clientOfFrame.erase(e->window);
        }
        m_watched.erase(e->window);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        // The root's own selection reports its children's configure events too, with `event` set
        // to the root. Only the copy addressed to the watched window is kept, so no change is
        // listed twice.
        if (e->event == e->window && m_watched.count(e->window))
            m_configured.push_back({e->window, QRect(e->x, e->y, e->width, e->height), synthetic, at});
        break;
    }
    default:
        // A base of 0 means that damage is not watched. Without that test an X error, whose type
        // is 0, would pass for a drawing, as XCB_DAMAGE_NOTIFY is 0 too.
        if (m_damageEventBase && (event->response_type & 0x7f) == m_damageEventBase + XCB_DAMAGE_NOTIFY)
            m_lastDamage = at;
        break;
    }
}

// Drains the queue first and then asks `done`, so the condition sees everything that has arrived
// and is asked at least once, even with a time-out of 0. A broken connection ends the wait with
// false. `done` may make round trips, but handle() never runs during it, so references to the
// event lists stay valid there.
bool BenchDisplay::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const TimePoint deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (true) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handle(event, Clock::now());
            std::free(event);
        }
        if (done())
            return true;
        if (xcb_connection_has_error(m_connection))
            return false;
        // A round trip inside `done` can move events into xcb's own queue, where poll() no longer
        // sees them; the short slice also bounds how long those wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // Short slices: `done` may wait on more than the X server.
        poll(&fd, 1, int(std::min<qint64>(left, 2)));
    }
}

void BenchDisplay::pause(int ms)
{
    // Keeps reading instead of sleeping, so that events are stamped close to their arrival. The
    // extra millisecond lets the condition end the wait rather than the time-out.
    const TimePoint until = Clock::now() + std::chrono::milliseconds(ms);
    waitUntil([until] { return Clock::now() >= until; }, ms + 1);
}

// Clears the logs only. The viewable set, the frames' clients and the watched windows describe the
// present state and must outlive each try. Events not read yet are not dropped: they are logged by
// the next wait.
void BenchDisplay::forgetEvents()
{
    m_mapped.clear();
    m_configured.clear();
    m_lastDamage.reset();
}

void BenchDisplay::watchConfigure(quint32 window)
{
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    m_watched.insert(window);
    sync();
}

void BenchDisplay::sync()
{
    // The server answers requests in order, so once this reply is here, all earlier requests have
    // been handled. The focus itself is of no interest.
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

quint32 BenchDisplay::atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr));
    // 0 is the number of no atom.
    return reply ? reply->atom : 0;
}

bool BenchDisplay::activate(quint32 window)
{
    xcb_connection_t *c = m_connection;
    const quint32 active = atom("_NET_ACTIVE_WINDOW");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = active;
    message.data.data32[0] = 2; // from a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    // The message is only a request, so the root's property is read again on each turn until it
    // names the window, for at most 2 seconds.
    return waitUntil(
        [&] {
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                c, xcb_get_property(c, 0, m_root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
            return reply && reply->value_len == 1 &&
                   *static_cast<const quint32 *>(xcb_get_property_value(reply.p)) == window;
        },
        2000);
}

TimePoint BenchDisplay::moveResize(quint32 window, const QRect &frame)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_MOVERESIZE_WINDOW");
    // North-west gravity, x, y, width and height given, from a pager.
    message.data.data32[0] = 1 | (0xF << 8) | (2 << 12);
    // The flags above come to 0x2F01. A negative coordinate keeps its bits in the cast, as the
    // message carries 32-bit words.
    message.data.data32[1] = quint32(frame.x());
    message.data.data32[2] = quint32(frame.y());
    message.data.data32[3] = quint32(frame.width());
    message.data.data32[4] = quint32(frame.height());
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // The round trip for the atom is over by now, so it is not part of the latency.
    const TimePoint sent = Clock::now();
    xcb_flush(m_connection);
    return sent;
}

// GetGeometry gives a position relative to the parent, which is the frame for a managed window, so
// the origin is translated to the root separately. Both requests are sent before either reply is
// awaited. A window that is gone gives a null rectangle.
QRect BenchDisplay::clientGeometry(quint32 window)
{
    xcb_connection_t *c = m_connection;
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, m_root, 0, 0);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, originCookie, nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::array<int, 4> BenchDisplay::frameExtents(quint32 window)
{
    xcb_connection_t *c = m_connection;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Zeros also stand for a window not framed yet; startClient() waits for them to change.
    if (!reply || reply->value_len != 4)
        return {0, 0, 0, 0};
    const auto *d = static_cast<const quint32 *>(xcb_get_property_value(reply.p));
    return {int(d[0]), int(d[1]), int(d[2]), int(d[3])};
}

QRect BenchDisplay::workArea()
{
    xcb_connection_t *c = m_connection;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The property holds four numbers for each desktop; only the first four are asked for.
    if (!reply || reply->value_len < 4)
        return m_screen;
    const auto *d = static_cast<const quint32 *>(xcb_get_property_value(reply.p));
    return QRect(int(d[0]), int(d[1]), int(d[2]), int(d[3])).intersected(m_screen);
}

// The result has the length and order of `windows`; a window that is gone or has no class gives an
// empty string, so the indices still match.
std::vector<QString> BenchDisplay::wmClasses(const std::vector<quint32> &windows)
{
    xcb_connection_t *c = m_connection;
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (quint32 window : windows)
        cookies.push_back(xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256));
    std::vector<QString> classes;
    classes.reserve(windows.size());
    for (const auto &cookie : cookies) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
        QString name;
        if (reply && reply->format == 8) {
            // "instance\0class\0"
            const char *value = static_cast<const char *>(xcb_get_property_value(reply.p));
            const int length = xcb_get_property_value_length(reply.p);
            // "instance\0class\0" splits into "instance", "class" and an empty rest, so the class
            // is part 1.
            const QList<QByteArray> parts = QByteArray(value, length).split('\0');
            if (parts.size() >= 2)
                name = QString::fromUtf8(parts[1]);
        }
        classes.push_back(name);
    }
    return classes;
}

} // namespace tilvane::bench
