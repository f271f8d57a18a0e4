/*
 * Ties the fake facilities together over a single FakeDesktop, so that what one changes the others
 * see: a window raised through window access moves in the same stacking order the desktop keeps.
 * Code under test gets the facilities through the Platform interface, while a test reaches
 * `desktop` directly to set the scene and read the results.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeAlerts.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeGlobalMouse.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeKeyTap.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakeOwnWindows.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowAccess.h"
#include "platform/fake/FakeWindowList.h"
#include "platform/fake/FakeWorkspace.h"

namespace tilvane {

// Every facility over one in-memory desktop. Run the program with
// TILVANE_PLATFORM=fake to get one 1440x900 screen and no other windows.
class FakePlatform final : public Platform
{
public:
    FakePlatform();

    // Must stay declared before the facilities. Members are built in declaration order and
    // destroyed in reverse, so the desktop exists before they take a reference to it and outlives
    // them.
    FakeDesktop desktop;

    WindowAccess &windowAccess() override { return m_windowAccess; }
    WindowList &windowList() override { return m_windowList; }
    Screens &screens() override { return m_screens; }
    HotKeys &hotKeys() override { return m_hotKeys; }
    KeyTap &keyTap() override { return m_keyTap; }
    KeyboardLayout &keyboardLayout() override { return m_keyboardLayout; }
    GlobalMouse &globalMouse() override { return m_globalMouse; }
    Permissions &permissions() override { return m_permissions; }
    Workspace &workspace() override { return m_workspace; }
    LoginItems &loginItems() override { return m_loginItems; }
    Alerts &alerts() override { return m_alerts; }
    OwnWindows &ownWindows() override { return m_ownWindows; }
    // Gives the concrete type, because the recorded overlays are not part of the OwnWindows
    // interface.
    FakeOwnWindows &fakeOwnWindows() { return m_ownWindows; }

    // The fake platform installed as current (tests); nullptr when another is.
    static FakePlatform *current();

private:
    FakeWindowAccess m_windowAccess{desktop};
    FakeWindowList m_windowList{desktop};
    FakeScreens m_screens{desktop};
    FakeHotKeys m_hotKeys{desktop};
    FakeKeyTap m_keyTap{desktop};
    FakeKeyboardLayout m_keyboardLayout{desktop};
    FakeGlobalMouse m_globalMouse{desktop};
    FakePermissions m_permissions{desktop};
    FakeWorkspace m_workspace{desktop};
    FakeLoginItems m_loginItems{desktop};
    FakeAlerts m_alerts{desktop};
    // The one facility built without the desktop.
    FakeOwnWindows m_ownWindows;
};

} // namespace tilvane
