#pragma once

#include <QRect>
#include <QRectF>

namespace tilvane {

// Where the overlay windows go.
struct OverlayGeometry final
{
    // The widget geometry for a window over `appKit`: the rectangle clipped
    // to the screens (ScreensModel::clippedToScreens) in Qt's global
    // coordinates as ScreensModel::cocoaToQtGlobal gives it, at least 1 x 1,
    // so that absurd rectangles still give a window.
    static QRect windowGeometry(const QRectF &appKit);
};

} // namespace tilvane
