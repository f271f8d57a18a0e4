// A small X client for the desktop tests: one top-level window with a title,
// a class, a pid and a geometry, reporting what it receives on standard output.
//
//   tilvane_test_client --title T [--class C] [--geometry WxH+X+Y] [--type normal|dialog|dock|utility]
//                       [--strut top] [--strut-left width] [--no-pid] [--no-input] [--min-size WxH]
//                       [--max-size WxH] [--above] [--second] [--background RRGGBB]
//
// --strut-left reserves columns from the root's left edge up to `width`,
// over the window's own rows (a dock on an inner monitor edge). --no-input
// tells the window manager that the window takes no keyboard focus.
// --claim-pid sets _NET_WM_PID to another number than its own; --no-class
// leaves WM_CLASS unset.
//
// --background fills the window with a colour of its own (white by default;
// the value is the pixel of the screen's 24-bit true-colour visual).
//
// --second adds a second window of the same process, 60 pixels right and
// below, titled "<title> 2", reported as "second <window id>" once mapped.
// Prints "ready <window id>" once the window is mapped, then "key <keycode> <state>"
// for every key press, "button <n>" for every button press and "focus in" / "focus out".
// Reads commands on standard input: "destroy" (destroys the window, keeps running),
// "quit". Ends at the end of its input.

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Creates the atom when it does not exist yet, and returns None if no reply comes.
xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Standard output is fully buffered when it is a pipe, so each line is flushed for the reader to
// see it at once.
void say(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

// Reads the options, creates the window and sets its properties before mapping it, then serves X
// events and commands until told to end. Returns 0 after "quit", a close request or the end of
// input, and 1 when the X server cannot be reached or the connection is lost.
int main(int argc, char **argv)
{
    std::string title = "Tilvane test client";
    std::string wmClass = "TilvaneTestClient";
    std::string type = "normal";
    int x = 100, y = 100, width = 400, height = 300;
    int strutTop = 0;
    int minWidth = 0, minHeight = 0;
    int maxWidth = 0, maxHeight = 0;
    int strutLeft = 0;
    bool takesFocus = true;
    // -1 means not given, so that 0 can still be claimed.
    long claimedPid = -1;
    bool setClass = true;
    bool setPid = true;
    bool above = false;
    bool second = false;
    // -1 means not given, which keeps 0 usable as a pixel value.
    long background = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument and moves `i` past it, so the loop does not read it as an
        // option. At the end of the list it returns an empty string and leaves `i` alone.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--title")
            title = next();
        else if (arg == "--class")
            wmClass = next();
        else if (arg == "--geometry")
            std::sscanf(next().c_str(), "%dx%d+%d+%d", &width, &height, &x, &y);
        else if (arg == "--type")
            type = next();
        else if (arg == "--strut")
            strutTop = std::atoi(next().c_str());
        else if (arg == "--no-pid")
            setPid = false;
        else if (arg == "--min-size")
            std::sscanf(next().c_str(), "%dx%d", &minWidth, &minHeight);
        else if (arg == "--max-size")
            std::sscanf(next().c_str(), "%dx%d", &maxWidth, &maxHeight);
        else if (arg == "--strut-left")
            strutLeft = std::atoi(next().c_str());
        else if (arg == "--no-input")
            takesFocus = false;
        else if (arg == "--claim-pid")
            claimedPid = std::atol(next().c_str());
        else if (arg == "--no-class")
            setClass = false;
        else if (arg == "--above")
            above = true;
        else if (arg == "--second")
            second = true;
        else if (arg == "--background")
            background = std::strtol(next().c_str(), nullptr, 16);
    }

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        say("error: no X server");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // In the order of the mask bits, as the server expects: background pixel first, then the event
    // mask. Structure notification matters most here, because the "ready" line depends on the map
    // event it brings. The second window uses the same values.
    const uint32_t values[] = {background >= 0 ? uint32_t(background) : screen->white_pixel,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    const xcb_atom_t utf8 = intern(c, "UTF8_STRING");
    // The title is set twice: in the EWMH property as UTF-8, and in the older WM_NAME for readers
    // that know just that one.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_NAME"), utf8, 8,
                        uint32_t(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(title.size()), title.data());
    // WM_CLASS is two strings, instance and class, each ended by a zero byte. Both are the same
    // here, so "Foo" becomes 8 bytes. The zeros are appended as characters, so size() counts them.
    std::string classValue = wmClass + '\0' + wmClass + '\0';
    if (setClass)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(classValue.size()), classValue.data());
    if (setPid) {
        const uint32_t pid = claimedPid >= 0 ? uint32_t(claimedPid) : uint32_t(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
    }
    xcb_size_hints_t hints{};
    // The 1 marks the position as chosen by the user, which window managers generally respect
    // instead of placing the window themselves.
    xcb_icccm_size_hints_set_position(&hints, 1, x, y);
    xcb_icccm_size_hints_set_size(&hints, 1, width, height);
    if (minWidth || minHeight)
        xcb_icccm_size_hints_set_min_size(&hints, minWidth, minHeight);
    if (maxWidth || maxHeight)
        xcb_icccm_size_hints_set_max_size(&hints, maxWidth, maxHeight);
    xcb_icccm_set_wm_normal_hints(c, window, &hints);
    xcb_icccm_wm_hints_t wmHints{};
    // An input hint of 0 is how a client says that it does not want keyboard focus from the window
    // manager.
    xcb_icccm_wm_hints_set_input(&wmHints, takesFocus ? 1 : 0);
    xcb_icccm_wm_hints_set_normal(&wmHints);
    xcb_icccm_set_wm_hints(c, window, &wmHints);
    // Announcing WM_DELETE_WINDOW makes a close request arrive as a client message, which the
    // event loop answers by exiting. Without it a window manager would typically cut the client's
    // connection.
    const xcb_atom_t protocols = intern(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = intern(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);

    // Any type other than the three named here falls back to NORMAL.
    const std::string typeName = "_NET_WM_WINDOW_TYPE_" + std::string(type == "dialog"    ? "DIALOG"
                                                                      : type == "dock"    ? "DOCK"
                                                                      : type == "utility" ? "UTILITY"
                                                                                          : "NORMAL");
    const xcb_atom_t typeAtom = intern(c, typeName.c_str());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &typeAtom);
    // The partial strut lists left, right, top and bottom widths, then a start and end for each
    // edge. Entries 8 and 9 are the columns the top strut covers, both inclusive: x 100 and width
    // 400 give 100 to 499.
    if (strutTop > 0) {
        const uint32_t partial[12] = {0, 0, uint32_t(strutTop), 0, 0, 0, 0, 0, uint32_t(x),
                                      uint32_t(x + width - 1), 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                            32, 12, partial);
        // The older form has the four widths alone, for window managers that do not read the
        // partial one.
        const uint32_t strut[4] = {0, 0, uint32_t(strutTop), 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                            strut);
    }
    // Entries 4 and 5 are the rows covered, both inclusive: y 100 and height 300 give 100 to 399.
    // The older strut property has no room for such a range.
    if (strutLeft > 0) {
        const uint32_t partial[12] = {uint32_t(strutLeft), 0, 0, 0, uint32_t(y), uint32_t(y + height - 1), 0, 0,
                                      0, 0, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                            32, 12, partial);
    }
    // A client may write its state directly only before the window is mapped; afterwards it has to
    // ask the window manager through a message to the root.
    if (above) {
        const xcb_atom_t state = intern(c, "_NET_WM_STATE_ABOVE");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1,
                            &state);
    }
    xcb_window_t secondWindow = XCB_WINDOW_NONE;
    if (second) {
        secondWindow = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, secondWindow, screen->root, int16_t(x + 60), int16_t(y + 60),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string secondTitle = title + " 2";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, secondWindow, intern(c, "_NET_WM_NAME"), utf8, 8,
                            uint32_t(secondTitle.size()), secondTitle.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, secondWindow, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(classValue.size()), classValue.data());
        // The real process id and the class are set here regardless of --no-pid, --claim-pid and
        // --no-class, which affect the first window alone.
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, secondWindow, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        xcb_size_hints_t secondHints{};
        xcb_icccm_size_hints_set_position(&secondHints, 1, x + 60, y + 60);
        xcb_icccm_size_hints_set_size(&secondHints, 1, width, height);
        xcb_icccm_set_wm_normal_hints(c, secondWindow, &secondHints);
        xcb_icccm_set_wm_hints(c, secondWindow, &wmHints);
    }
    // Comes after all the properties, because window managers read them when the window asks to be
    // mapped. The second window is not mapped yet.
    xcb_map_window(c, window);
    xcb_flush(c);

    // Set at the first map event, so mapping the first window again later does not print "ready" a
    // second time.
    bool ready = false;
    bool alive = true;
    std::string input;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (true) {
        // Empties xcb's own queue before waiting. Events may already have been read from the
        // socket along with other data, and poll() would not report those.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            // The masked bit marks events sent by another client, such as the close request.
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY: {
                const xcb_window_t mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                if (!ready && mapped == window) {
                    ready = true;
                    // The second window comes after the first is up, so that it is in front.
                    if (secondWindow != XCB_WINDOW_NONE) {
                        xcb_map_window(c, secondWindow);
                        xcb_flush(c);
                    } else {
                        say("ready " + std::to_string(window));
                    }
                } else if (mapped == secondWindow) {
                    // With --second the "ready" line is held back until both windows are up, so
                    // the two lines come out together.
                    say("ready " + std::to_string(window));
                    say("second " + std::to_string(secondWindow));
                }
                break;
            }
            case XCB_KEY_PRESS: {
                const auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
                // The state is the modifier mask from just before the press: key code 38 with
                // Shift held prints "key 38 1".
                say("key " + std::to_string(key->detail) + " " + std::to_string(key->state));
                break;
            }
            case XCB_BUTTON_PRESS:
                say("button " + std::to_string(reinterpret_cast<xcb_button_press_event_t *>(event)->detail));
                break;
            case XCB_FOCUS_IN:
                say("focus in");
                break;
            case XCB_FOCUS_OUT:
                say("focus out");
                break;
            case XCB_CLIENT_MESSAGE: {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                // The message type says that it concerns WM_PROTOCOLS, and the first data word
                // names the protocol.
                if (message->type == protocols && message->data.data32[0] == deleteWindow) {
                    // Returning from here skips the free() after the switch, so the event is
                    // released first.
                    free(event);
                    xcb_disconnect(c);
                    return 0;
                }
                break;
            }
            default:
                break;
            }
            free(event);
        }
        // Checked once the queue is empty, since a lost connection would otherwise make poll()
        // return at once over and over.
        if (xcb_connection_has_error(c))
            return 1;
        // A signal can interrupt the wait, in which case it simply starts again.
        if (poll(fds, 2, -1) < 0)
            continue;
        // When the other end of the pipe closes, poll() may report a hang-up without readable
        // data. The read then returns 0 and the client ends, so it does not outlive its input.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // A read may bring part of a command or several at once. After "dest" and then
            // "roy\nquit\n", the loop finds "destroy" first and "quit" next; an unfinished line
            // waits for the next read.
            input.append(buffer, size_t(n));
            size_t end;
            while ((end = input.find('\n')) != std::string::npos) {
                const std::string command = input.substr(0, end);
                input.erase(0, end + 1);
                if (command == "quit") {
                    xcb_disconnect(c);
                    return 0;
                }
                // Destroys the first window and leaves a second one in place. A repeated command
                // is ignored without a reply, as the window id is no longer valid. The "destroyed"
                // line means that the request was sent, not that the server has carried it out.
                if (command == "destroy" && alive) {
                    xcb_destroy_window(c, window);
                    xcb_flush(c);
                    alive = false;
                    say("destroyed");
                }
            }
        }
    }
    xcb_disconnect(c);
    return 0;
}
