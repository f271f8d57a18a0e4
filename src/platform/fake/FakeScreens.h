/*
 * Serves the desktop's screen list and picks the main screen by `mainScreenIndex`.
 */
#pragma once

#include "platform/Screens.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

class FakeScreens final : public Screens
{
public:
    explicit FakeScreens(FakeDesktop &desktop) : m_desktop(desktop) {}
    QList<ScreenInfo> screens() override { return m_desktop.screens; }
    ScreenInfo mainScreen() override
    {
        const int index = m_desktop.mainScreenIndex;
        // clearScreens() does not reset the index, so it can point past the list; the base class
        // then chooses.
        if (index >= 0 && index < m_desktop.screens.size())
            return m_desktop.screens.at(index);
        return Screens::mainScreen();
    }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
