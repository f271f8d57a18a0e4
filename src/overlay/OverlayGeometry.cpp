#include "overlay/OverlayGeometry.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {

// X11 keeps window coordinates and sizes in 16 bits.
constexpr double kCoordinateLimit = 30000.0;

int roundedCoordinate(double value)
{
    if (!std::isfinite(value))
        return value > 0 ? int(kCoordinateLimit) : (value < 0 ? -int(kCoordinateLimit) : 0);
    return int(std::lround(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

} // namespace

double OverlayGeometry::primaryScreenHeight()
{
    if (!Platform::hasCurrent())
        return 0.0;
    const auto screens = Platform::current().screens().screens();
    return screens.isEmpty() ? 0.0 : screens.first().frame.height();
}

QRectF OverlayGeometry::toQtGlobal(const QRectF &appKit)
{
    const double h = primaryScreenHeight();
    return QRectF(appKit.x(), h - appKit.y() - appKit.height(), appKit.width(), appKit.height());
}

QRect OverlayGeometry::windowGeometry(const QRectF &appKit)
{
    const QRectF qt = toQtGlobal(appKit);
    const int left = roundedCoordinate(qt.left());
    const int top = roundedCoordinate(qt.top());
    const int right = roundedCoordinate(qt.left() + qt.width());
    const int bottom = roundedCoordinate(qt.top() + qt.height());
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

} // namespace tilvane
