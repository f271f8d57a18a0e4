/*
 * Runs a small window manager on its own xcb connection and worker thread. start() does the setup
 * on the caller's thread: it claims the root window, publishes the EWMH properties and makes a
 * wake pipe, then hands the Loop to the thread, which does the X work from there on. The thread
 * acts on map and configure requests as they arrive, but queues move/resize messages with a due
 * time and applies them when that time has passed. The destructor sets the stop flag, writes to
 * the pipe to end the wait, and joins before the Loop is freed.
 */
#include "desktop/LateWindowManager.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tilvane::test {

namespace {

using Clock = std::chrono::steady_clock;

// Creates the atom if the server does not know it yet. Each call waits for a reply, so the calls
// are kept to setup.
xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// WM_NORMAL_HINTS fields, as ICCCM numbers them.
constexpr uint32_t kMinSize = 1u << 4;
constexpr uint32_t kResizeInc = 1u << 6;
constexpr uint32_t kBaseSize = 1u << 8;

} // namespace

// Everything the thread works on. Apart from `stop`, which the destructor sets from another
// thread, nothing here is locked or atomic, so after the thread starts these fields belong to it
// alone.
struct LateWindowManager::Loop
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_window_t check = 0;
    int wake[2] = {-1, -1};
    std::atomic<bool> stop{false};
    xcb_atom_t moveResize = 0, clientList = 0, stacking = 0, active = 0, extents = 0, wmState = 0;
    // Managed windows in the order they were mapped, without duplicates; the last one is published
    // as active.
    std::vector<xcb_window_t> clients;
    struct Answer
    {
        Clock::time_point due;
        xcb_window_t window;
        uint32_t flags, x, y, width, height;
    };
    std::vector<Answer> answers;

    // Also runs when start() gives up halfway, so pipe ends still at -1 are skipped.
    ~Loop()
    {
        if (c)
            xcb_disconnect(c);
        for (int fd : wake)
            if (fd >= 0)
                ::close(fd);
    }

    void setWindows(xcb_window_t window, xcb_atom_t property, const std::vector<xcb_window_t> &values)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_WINDOW, 32, uint32_t(values.size()),
                            values.data());
    }

    void publishClients()
    {
        // The one list serves as both mapping order and stacking order. With no clients the active
        // window is published as None rather than left naming a window that has gone.
        setWindows(root, clientList, clients);
        setWindows(root, stacking, clients);
        setWindows(root, active, {clients.empty() ? xcb_window_t(XCB_WINDOW_NONE) : clients.back()});
    }

    void manage(xcb_window_t window)
    {
        // Four zero extents tell clients that the window has no frame on any side.
        const uint32_t none[4] = {0, 0, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, extents, XCB_ATOM_CARDINAL, 32, 4, none);
        // WM_STATE holds two values: 1 for NormalState, then the icon window, here none.
        const uint32_t normal[2] = {1, XCB_WINDOW_NONE};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, normal);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Event masks are kept per connection, so this does not disturb what the client itself
        // selected on its window.
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
        // As window managers that draw frames do: the client's own border goes.
        const uint32_t noBorder = 0;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_BORDER_WIDTH, &noBorder);
        xcb_map_window(c, window);
        if (std::find(clients.begin(), clients.end(), window) == clients.end())
            clients.push_back(window);
        publishClients();
        // Focus comes after the map request because the server refuses focus to a window that is
        // not viewable.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }

    // One unmapping can be reported twice, through the root's mask and through the window's own,
    // and a destroy may follow. A window no longer listed is therefore ignored.
    void forget(xcb_window_t window)
    {
        const auto it = std::find(clients.begin(), clients.end(), window);
        if (it == clients.end())
            return;
        clients.erase(it);
        publishClients();
    }

    // A length cut down to whole increments up from the base size (or the
    // minimum size, which stands in for a missing base).
    void constrain(xcb_window_t window, uint32_t &width, uint32_t &height)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
        // Needs the full 18-word form of the hints, since the base size sits in words 15 and 16. A
        // shorter or absent property leaves the size as requested.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(18 * 4)) {
            const auto *h = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            if (h[0] & kResizeInc) {
                int baseW = 0, baseH = 0;
                if (h[0] & kBaseSize) {
                    baseW = int(h[15]);
                    baseH = int(h[16]);
                } else if (h[0] & kMinSize) {
                    baseW = int(h[5]);
                    baseH = int(h[6]);
                }
                // An increment of 0 would divide by zero below, so it counts as 1.
                const int incW = std::max(1, int(h[9]));
                const int incH = std::max(1, int(h[10]));
                // With base 4 and increment 6, a width of 103 gives 99 / 6 = 16 steps, so 4 + 96 =
                // 100. A width below the base gives 0 steps and ends at the base itself.
                width = uint32_t(baseW + std::max(0, (int(width) - baseW) / incW) * incW);
                height = uint32_t(baseH + std::max(0, (int(height) - baseH) / incH) * incH);
            }
        }
        std::free(reply);
    }

    void carryOut(const Answer &a)
    {
        uint16_t mask = 0;
        std::vector<uint32_t> values;
        uint32_t width = a.width, height = a.height;
        // Bits 8 to 11 of the flags say which of x, y, width and height the request carries. If
        // just one dimension is given, the other is read from the window because constrain() takes
        // both; it is not sent back below.
        if ((a.flags & (1u << 10)) || (a.flags & (1u << 11))) {
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, a.window), nullptr);
            if (!geometry)
                return; // gone
            if (!(a.flags & (1u << 10)))
                width = geometry->width;
            if (!(a.flags & (1u << 11)))
                height = geometry->height;
            std::free(geometry);
            constrain(a.window, width, height);
        }
        // The server reads the values in ascending order of the mask bits, so they must be pushed
        // as x, y, width, height. Flags 0x500, for example, give the mask X|WIDTH and the values
        // {x, width}.
        if (a.flags & (1u << 8)) {
            mask |= XCB_CONFIG_WINDOW_X;
            values.push_back(a.x);
        }
        if (a.flags & (1u << 9)) {
            mask |= XCB_CONFIG_WINDOW_Y;
            values.push_back(a.y);
        }
        if (a.flags & (1u << 10)) {
            mask |= XCB_CONFIG_WINDOW_WIDTH;
            values.push_back(width);
        }
        if (a.flags & (1u << 11)) {
            mask |= XCB_CONFIG_WINDOW_HEIGHT;
            values.push_back(height);
        }
        xcb_configure_window(c, a.window, mask, values.data());
    }

    void handle(const xcb_generic_event_t *event, int answerAfterMs)
    {
        // The top bit marks events sent by another client, as move/resize messages are; masking it
        // off lets them match. Errors from unchecked requests arrive as type 0 and fall through to
        // the default.
        switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST:
            manage(reinterpret_cast<const xcb_map_request_event_t *>(event)->window);
            break;
        case XCB_CONFIGURE_REQUEST: {
            // A client's own request is granted at once, as asked.
            const auto *e = reinterpret_cast<const xcb_configure_request_event_t *>(event);
            std::vector<uint32_t> values;
            // Border width, sibling and stack mode are dropped from the request, so the mask
            // matches exactly the values pushed below.
            const uint16_t mask = e->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                   XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
            if (mask & XCB_CONFIG_WINDOW_X)
                values.push_back(uint32_t(e->x));
            if (mask & XCB_CONFIG_WINDOW_Y)
                values.push_back(uint32_t(e->y));
            if (mask & XCB_CONFIG_WINDOW_WIDTH)
                values.push_back(e->width);
            if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                values.push_back(e->height);
            xcb_configure_window(c, e->window, mask, values.data());
            break;
        }
        case XCB_UNMAP_NOTIFY:
            forget(reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            forget(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto *e = reinterpret_cast<const xcb_client_message_event_t *>(event);
            // The delay is read as each message arrives, so changing it affects later requests and
            // not those already queued.
            if (e->type != moveResize || e->format != 32 || answerAfterMs < 0)
                break;
            const uint32_t *d = e->data.data32;
            answers.push_back({Clock::now() + std::chrono::milliseconds(answerAfterMs), e->window, d[0], d[1], d[2],
                               d[3], d[4]});
            break;
        }
        default:
            break;
        }
    }
};

LateWindowManager::LateWindowManager() = default;

LateWindowManager::~LateWindowManager()
{
    // There is a thread to stop only if start() succeeded. The byte is never read back, so the
    // pipe stays readable and poll() cannot block again before the flag is seen.
    if (m_thread.joinable()) {
        m_loop->stop = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_loop->wake[1], &byte, 1);
        m_thread.join();
    }
}

bool LateWindowManager::start(QString &error)
{
    auto loop = std::make_unique<Loop>();
    loop->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(loop->c)) {
        error = QStringLiteral("cannot connect to the X server");
        return false;
    }
    xcb_connection_t *c = loop->c;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    loop->root = screen->root;
    // The server grants substructure redirection on a window to one client at a time. The checked
    // request waits for the verdict, so a running window manager shows up here as an error.
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t *e =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, loop->root, XCB_CW_EVENT_MASK, &rootEvents))) {
        std::free(e);
        error = QStringLiteral("another window manager runs on this display");
        return false;
    }
    loop->moveResize = intern(c, "_NET_MOVERESIZE_WINDOW");
    loop->clientList = intern(c, "_NET_CLIENT_LIST");
    loop->stacking = intern(c, "_NET_CLIENT_LIST_STACKING");
    loop->active = intern(c, "_NET_ACTIVE_WINDOW");
    loop->extents = intern(c, "_NET_FRAME_EXTENTS");
    loop->wmState = intern(c, "WM_STATE");
    // Entry 0 doubles as the name of the property that holds this list, and entry 6 is used again
    // for the check window, so the order matters.
    const xcb_atom_t supported[] = {intern(c, "_NET_SUPPORTED"), loop->moveResize,     loop->clientList,
                                    loop->stacking,              loop->active,         loop->extents,
                                    intern(c, "_NET_SUPPORTING_WM_CHECK")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, loop->root, supported[0], XCB_ATOM_ATOM, 32,
                        uint32_t(std::size(supported)), supported);
    // EWMH clients recognise a live window manager by a root property naming a window that carries
    // the same property pointing to itself.
    loop->check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, loop->check, loop->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t checkAtom = supported[6];
    loop->setWindows(loop->root, checkAtom, {loop->check});
    loop->setWindows(loop->check, checkAtom, {loop->check});
    const char name[] = "late";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, loop->check, intern(c, "_NET_WM_NAME"), intern(c, "UTF8_STRING"), 8,
                        uint32_t(std::strlen(name)), name);
    loop->publishClients();
    // The thread waits in poll() before its first flush, so unsent requests would otherwise stay
    // in the buffer.
    xcb_flush(c);
    if (::pipe(loop->wake) != 0) {
        error = QStringLiteral("cannot make a pipe");
        return false;
    }
    // Must be in place before the thread starts, since the thread dereferences m_loop at once.
    m_loop = std::move(loop);
    m_thread = std::thread([this] {
        Loop &l = *m_loop;
        const int fd = xcb_get_file_descriptor(l.c);
        while (!l.stop) {
            // With nothing queued, wait without limit for an X event or the wake byte.
            int timeout = -1;
            if (!l.answers.empty()) {
                const auto next = std::min_element(l.answers.begin(), l.answers.end(),
                                                   [](const auto &a, const auto &b) { return a.due < b.due; });
                // The cast drops the fraction, so 1 is added to avoid waking just too early: 10.4
                // ms left becomes 11. An overdue answer gives 0, which does not wait.
                timeout = int(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(next->due - Clock::now()).count() + 1));
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {l.wake[0], POLLIN, 0}};
            ::poll(fds, 2, timeout);
            while (xcb_generic_event_t *event = xcb_poll_for_event(l.c)) {
                l.handle(event, m_answerAfterMs);
                std::free(event);
            }
            const auto now = Clock::now();
            for (auto it = l.answers.begin(); it != l.answers.end();) {
                if (it->due > now) {
                    ++it;
                    continue;
                }
                l.carryOut(*it);
                ++m_answered;
                it = l.answers.erase(it);
            }
            xcb_flush(l.c);
            // A dead connection would keep poll() returning at once, so the thread ends here; the
            // destructor still joins it.
            if (xcb_connection_has_error(l.c))
                break;
        }
    });
    return true;
}

} // namespace tilvane::test
