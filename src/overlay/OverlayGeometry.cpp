/*
 * Turns AppKit rectangles into device-pixel window rectangles and moves overlay widgets onto them.
 */
#include "overlay/OverlayGeometry.h"

#include "platform/DevicePixels.h"
#include "platform/Platform.h"
#include "system/ScreensModel.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tilvane {

QRect OverlayGeometry::windowGeometry(const QRectF &appKit)
{
    const QRect geometry = ScreensModel::cocoaToPixels(ScreensModel::clippedToScreens(appKit));
    // Each side is raised on its own and the top left corner stays: 0 x 40 pixels become 1 x 40.
    return QRect(geometry.topLeft(), QSize(std::max(1, geometry.width()), std::max(1, geometry.height())));
}

void OverlayGeometry::place(QWidget &window, const QRect &pixels)
{
    window.setGeometry(DevicePixels::toDeviceIndependent(pixels));
    if (window.windowHandle() && Platform::hasCurrent())
        Platform::current().ownWindows().setGeometry(window.windowHandle(), pixels);
}

} // namespace tilvane
