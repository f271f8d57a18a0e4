#pragma once

#include <QRect>
#include <QRectF>

class QWidget;

namespace tilvane {

// Where the overlay windows go.
struct OverlayGeometry final
{
    // The pixels of a window over `appKit`: the rectangle clipped to the
    // screens (ScreensModel::clippedToScreens) in the desktop's device pixels
    // as ScreensModel::cocoaToPixels gives them, at least 1 x 1, so that
    // absurd rectangles still give a window.
    static QRect windowGeometry(const QRectF &appKit);
    // Puts an overlay window on `pixels` (a windowGeometry()): the widget
    // takes the device-independent geometry Qt can give it, its native
    // window, once it has one, exactly these pixels (OwnWindows::setGeometry).
    static void place(QWidget &window, const QRect &pixels);
};

} // namespace tilvane
