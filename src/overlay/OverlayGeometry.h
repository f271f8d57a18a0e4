#pragma once

#include <QRect>
#include <QRectF>

namespace tilvane {

// Conversions between the engine's AppKit rectangles (origin at the primary
// screen's bottom-left, y up) and Qt's global widget coordinates (origin at
// the primary screen's top-left, y down). Only x and y of the origin differ:
// y_qt = H - y - height, H the primary screen's frame height (0 without
// screens).
struct OverlayGeometry final
{
    // The height of the first screen's frame, or 0 when there is none.
    static double primaryScreenHeight();
    // `appKit` in Qt global coordinates; the same flip turns a Qt rectangle
    // back into AppKit coordinates.
    static QRectF toQtGlobal(const QRectF &appKit);
    // The widget geometry for a window over `appKit`: edges rounded to whole
    // pixels, at least 1 x 1, and kept within the range a window system
    // accepts, so that absurd rectangles still give a window.
    static QRect windowGeometry(const QRectF &appKit);
};

} // namespace tilvane
