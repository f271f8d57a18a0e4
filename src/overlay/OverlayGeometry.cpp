/*
 * Clips a rectangle to the screens, then converts it to Qt's global coordinates, keeping its top
 * left and raising empty sides to 1.
 */
#include "overlay/OverlayGeometry.h"

#include "system/ScreensModel.h"

#include <algorithm>

namespace tilvane {

QRect OverlayGeometry::windowGeometry(const QRectF &appKit)
{
    const QRect geometry = ScreensModel::cocoaToQtGlobal(ScreensModel::clippedToScreens(appKit));
    return QRect(geometry.topLeft(), QSize(std::max(1, geometry.width()), std::max(1, geometry.height())));
}

} // namespace tilvane
