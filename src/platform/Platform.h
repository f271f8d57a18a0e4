#pragma once

#include "platform/Alerts.h"
#include "platform/GlobalMouse.h"
#include "platform/HotKeys.h"
#include "platform/KeyTap.h"
#include "platform/KeyboardLayout.h"
#include "platform/LoginItems.h"
#include "platform/OwnWindows.h"
#include "platform/Permissions.h"
#include "platform/Screens.h"
#include "platform/WindowAccess.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <memory>

namespace tilvane {

// One implementation of every platform facility. Exactly one is current for
// the process; the engine reaches the facilities only through it.
class Platform
{
public:
    Platform() = default;
    virtual ~Platform() = default;
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    virtual WindowAccess &windowAccess() = 0;
    virtual WindowList &windowList() = 0;
    virtual Screens &screens() = 0;
    virtual HotKeys &hotKeys() = 0;
    virtual KeyTap &keyTap() = 0;
    virtual KeyboardLayout &keyboardLayout() = 0;
    virtual GlobalMouse &globalMouse() = 0;
    virtual Permissions &permissions() = 0;
    virtual Workspace &workspace() = 0;
    virtual LoginItems &loginItems() = 0;
    virtual Alerts &alerts() = 0;
    virtual OwnWindows &ownWindows() = 0;

    // The current platform; set once at start-up (or by a test fixture).
    static Platform &current();
    static bool hasCurrent();
    // Installs `platform` as current and returns the previous one.
    static std::unique_ptr<Platform> setCurrent(std::unique_ptr<Platform> platform);
    // Chooses by TILVANE_PLATFORM=fake|x11, else by the Qt platform name
    // ("xcb" -> x11, anything else -> fake). Needs a QGuiApplication.
    static std::unique_ptr<Platform> createDefault();
};

} // namespace tilvane
