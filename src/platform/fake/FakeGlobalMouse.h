/*
 * Keeps mouse-down handlers in the desktop's `mouseMonitors` map, where FakeDesktop::clickMouse()
 * calls them in id order. Ids count up from the desktop's counter and are not reused after
 * removal.
 */
#pragma once

#include "platform/GlobalMouse.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

class FakeGlobalMouse final : public GlobalMouse
{
public:
    explicit FakeGlobalMouse(FakeDesktop &desktop) : m_desktop(desktop) {}
    int addMouseDownMonitor(Handler handler) override
    {
        const int id = m_desktop.nextMouseMonitor++;
        m_desktop.mouseMonitors[id] = std::move(handler);
        return id;
    }
    void removeMonitor(int id) override { m_desktop.mouseMonitors.erase(id); }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
