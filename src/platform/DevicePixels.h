#pragma once

#include <QRect>

class QScreen;

namespace tilvane {

// Our own windows' geometry in the desktop's device pixels (the coordinates
// of the X root window, in which the engine works) and in the
// device-independent units in which Qt takes a window's geometry.
//
// On a screen whose device pixel ratio d is not 1 (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, or the Xft.dpi resource from which Qt derives a
// ratio), Qt keeps the screen's top-left corner o where it is in pixels and
// scales what lies on the screen around it: a pixel position p is the
// device-independent o + (p - o) / d, and a size n is n / d. A window takes
// the ratio of the screen its centre is on. Whole device-independent units
// reach only every d-th pixel, which is why OwnWindows::setGeometry places
// the native window itself.
struct DevicePixels final
{
    // The screen a window on `pixels` belongs to: the one its centre (its
    // top-left when it is empty) is on, else the one it overlaps most, else
    // the primary screen; null without screens.
    static QScreen *screenFor(const QRect &pixels);
    // A screen's geometry in pixels.
    static QRect screenPixels(const QScreen *screen);
    // Device pixels per device-independent unit for a window on `pixels`
    // (1 without screens).
    static double ratioFor(const QRect &pixels);
    // The device-independent geometry for a window on `pixels`, rounded as
    // Qt rounds the geometry it hears from the window system, so that the
    // geometry Qt reports once the window is there is this one.
    static QRect toDeviceIndependent(const QRect &pixels);
    // The pixels Qt gives a window of device-independent `geometry` on
    // `screen` (as they are without a screen).
    static QRect toPixels(const QRect &geometry, const QScreen *screen);
};

} // namespace tilvane
