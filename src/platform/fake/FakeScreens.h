#pragma once

#include "platform/Screens.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

class FakeScreens final : public Screens
{
public:
    explicit FakeScreens(FakeDesktop &desktop) : m_desktop(desktop) {}
    QList<ScreenInfo> screens() override { return m_desktop.screens; }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
