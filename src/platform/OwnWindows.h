#pragma once

class QWindow;

namespace tilvane {

// Window levels of our own windows, lowest first.
enum class WindowLevel { Normal = 0, Floating = 3, StatusBar = 25, PopUpMenu = 101, ScreenSaver = 1000 };

// What the desktop must be told about our own overlay windows beyond Qt's
// window flags: that they sit above other windows at a level, appear on every
// virtual desktop and stay out of task bars and window cycling.
class OwnWindows
{
public:
    OwnWindows() = default;
    virtual ~OwnWindows() = default;
    OwnWindows(const OwnWindows &) = delete;
    OwnWindows &operator=(const OwnWindows &) = delete;

    // Call after the window is created (winId()) and before or after showing.
    virtual void prepareOverlay(QWindow *window, WindowLevel level) = 0;
};

} // namespace tilvane
