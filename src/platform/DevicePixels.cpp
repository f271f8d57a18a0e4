/*
 * Converts window rectangles between desktop pixels and Qt's units, scaling around a screen's
 * top-left corner. Pixel rectangles first go through screenFor(), which tests them against
 * screenPixels(); toPixels() is handed its screen instead.
 */
#include "platform/DevicePixels.h"

#include <QGuiApplication>
#include <QScreen>

namespace tilvane {

QRect DevicePixels::screenPixels(const QScreen *screen)
{
    if (!screen)
        return QRect();
    const QRect geometry = screen->geometry();
    return QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio());
}

QScreen *DevicePixels::screenFor(const QRect &pixels)
{
    if (!qGuiApp)
        return nullptr;
    const QPoint point = pixels.isEmpty() ? pixels.topLeft() : pixels.center();
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect geometry = screenPixels(screen);
        if (geometry.contains(point))
            return screen;
        const QRect overlap = geometry.intersected(pixels);
        // Widened before multiplying, so a large overlap cannot overflow int.
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // Strictly greater: a screen without overlap is never chosen, and on a tie the earlier one
        // stays.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

double DevicePixels::ratioFor(const QRect &pixels)
{
    const QScreen *screen = screenFor(pixels);
    return screen ? screen->devicePixelRatio() : 1.0;
}

QRect DevicePixels::toDeviceIndependent(const QRect &pixels)
{
    const QScreen *screen = screenFor(pixels);
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (ratio == 1.0)
        return pixels;
    // As Qt scales: by the inverse, each coordinate rounded half up.
    const double factor = 1.0 / ratio;
    // A null screen gave ratio 1 and returned above. With ratio 2 and origin (1920, 0), pixel
    // (2120, 100) becomes (2020, 50).
    const QPoint origin = screen->geometry().topLeft();
    return QRect((pixels.topLeft() - origin) * factor + origin, pixels.size() * factor);
}

QRect DevicePixels::toPixels(const QRect &geometry, const QScreen *screen)
{
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (ratio == 1.0)
        return geometry;
    const QPoint origin = screen->geometry().topLeft();
    // Rounding can keep this from undoing toDeviceIndependent(): at ratio 2 and origin 0, pixel
    // 101 becomes 51, which comes back as 102.
    return QRect((geometry.topLeft() - origin) * ratio + origin, geometry.size() * ratio);
}

} // namespace tilvane
