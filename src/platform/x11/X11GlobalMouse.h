#pragma once

#include "platform/GlobalMouse.h"

#include <map>

namespace tilvane {

class X11Connection;

// Mouse-downs from XInput 2 raw button events on the root window: seen
// whatever window or grab takes the click, and never consumed. Clicks on our
// own windows (those that take input) are left out.
class X11GlobalMouse final : public GlobalMouse
{
public:
    explicit X11GlobalMouse(X11Connection &connection);
    ~X11GlobalMouse() override;

    int addMouseDownMonitor(Handler handler) override;
    void removeMonitor(int id) override;

private:
    void select(bool on);
    void handleEvent(const void *event);
    bool pointerOverOwnWindow();

    X11Connection &m_x;
    int m_listener = 0;
    std::map<int, Handler> m_monitors;
    int m_nextId = 1;
};

} // namespace tilvane
