#pragma once

#include <QRect>

class QWindow;

namespace tilvane {

// Window levels of our own windows, as the engine computes them (a window
// of a higher level is kept above one of a lower level).
namespace WindowLevel {
constexpr int Normal = 0;
constexpr int Floating = 3;
constexpr int StatusBar = 25;
constexpr int PopUpMenu = 101;
constexpr int ScreenSaver = 1000;
} // namespace WindowLevel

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
    // `acceptsFocus` is false for click-through overlays and true for the
    // key-capture panel, which must take the keyboard.
    virtual void prepareOverlay(QWindow *window, int level, bool acceptsFocus = false) = 0;

    // Puts a window on `pixels`, device pixels of the desktop (see
    // DevicePixels), created or not, shown or not. Qt gets the nearest
    // device-independent geometry; where that misses some of the pixels (a
    // device pixel ratio other than 1), the native window is put on exactly
    // these, now and whenever Qt shows the window again. Give the QWidget of
    // a widget's window its DevicePixels::toDeviceIndependent() geometry first.
    virtual void setGeometry(QWindow *window, const QRect &pixels) = 0;

    // Puts a prepared overlay on screen above the overlays of its level and
    // lower ones, or back on screen after hideOverlay(). Both are meant for
    // windows kept and shown again and again: after the first showing they
    // cost the desktop no more than mapping and unmapping a window.
    virtual void showOverlay(QWindow *window) = 0;
    // Takes an overlay off the screen and keeps it, native window and all,
    // for showOverlay() to bring back.
    virtual void hideOverlay(QWindow *window) = 0;

    // Whether the desktop blends translucent windows over what lies beneath
    // them (a compositing manager runs). Where it does not, a translucent
    // window shows black where it is clear, and costs the display server
    // an off-screen copy of its whole area: overlays are then made opaque
    // and shaped to what they paint. Cheap: asked on every overlay shown.
    virtual bool blendsTranslucentWindows() const = 0;
};

} // namespace tilvane
