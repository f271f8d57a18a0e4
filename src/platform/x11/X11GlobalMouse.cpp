/*
 * Turns raw XInput 2 button presses into calls to the registered handlers. The event selection on
 * the root window follows the monitor map: adding the first monitor turns it on and removing the
 * last turns it off. In between, handleEvent() filters what the connection's listener passes in,
 * dropping wheel steps and presses over the application's own visible, input-taking windows, and
 * then runs the handlers.
 */
#include "platform/x11/X11GlobalMouse.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xinput.h>

namespace tilvane {

X11GlobalMouse::X11GlobalMouse(X11Connection &connection) : m_x(connection)
{
    m_listener = m_x.addListener([this](const xcb_generic_event_t *event) { handleEvent(event); });
}

X11GlobalMouse::~X11GlobalMouse()
{
    m_x.removeListener(m_listener);
    if (!m_monitors.empty())
        select(false);
}

int X11GlobalMouse::addMouseDownMonitor(Handler handler)
{
    // Ids count up from 1, so 0 tells the caller that no monitor was added.
    if (!m_x.hasXInput2() || !handler)
        return 0;
    if (m_monitors.empty())
        select(true);
    const int id = m_nextId++;
    m_monitors.emplace(id, std::move(handler));
    return id;
}

void X11GlobalMouse::removeMonitor(int id)
{
    if (m_monitors.erase(id) && m_monitors.empty())
        select(false);
}

void X11GlobalMouse::select(bool on)
{
    struct
    {
        xcb_input_event_mask_t head;
        quint32 mask;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0;
    xcb_input_xi_select_events(m_x.xcb(), m_x.root(), 1, &mask.head);
    m_x.flush();
}

bool X11GlobalMouse::pointerOverOwnWindow()
{
    xcb_connection_t *c = m_x.xcb();
    XcbPtr<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, m_x.root()), nullptr));
    if (!pointer || pointer->child == XCB_WINDOW_NONE)
        return false;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->flags() & Qt::WindowTransparentForInput) || !window->handle())
            continue;
        // The query names only the root's direct child, often a window manager's frame, so the
        // window's ancestor is compared rather than its own id.
        if (m_x.topLevelAncestor(xcb_window_t(window->winId())) == pointer->child)
            return true;
    }
    return false;
}

void X11GlobalMouse::handleEvent(const void *raw)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || m_monitors.empty())
        return;
    const auto *ge = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (ge->extension != m_x.xinputOpcode() || ge->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return;
    const auto *press = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
    if (press->detail >= 4 && press->detail <= 7)
        return; // wheel steps are not clicks
    if (pointerOverOwnWindow())
        return;
    // A handler may add or remove monitors, so the loop walks a copy of the ids: one removed
    // meanwhile is skipped, one added waits for the next press.
    std::vector<int> ids;
    for (const auto &entry : m_monitors)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = m_monitors.find(id);
        if (it == m_monitors.end())
            continue;
        // The copy outlives the map entry if the handler removes its own monitor.
        Handler handler = it->second;
        handler();
    }
}

} // namespace tilvane
