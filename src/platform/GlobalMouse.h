#pragma once

#include <functional>

namespace tilvane {

// Mouse-downs anywhere outside our own windows, observed without consuming them.
class GlobalMouse
{
public:
    using Handler = std::function<void()>;
    GlobalMouse() = default;
    virtual ~GlobalMouse() = default;
    GlobalMouse(const GlobalMouse &) = delete;
    GlobalMouse &operator=(const GlobalMouse &) = delete;

    // Starts a monitor; returns its id (> 0), or 0 when monitoring is unavailable.
    virtual int addMouseDownMonitor(Handler handler) = 0;
    virtual void removeMonitor(int id) = 0;
};

} // namespace tilvane
