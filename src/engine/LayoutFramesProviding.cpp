/*
 * Turns window records, given as two opposite corners, into origin-and-size rectangles, and fits a
 * layout into the unit square by moving and scaling all its rectangles together, so their
 * arrangement survives.
 */
#include "engine/LayoutFramesProviding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tilvane {

namespace {

// The difference, or 0 when it is negative or not a number.
double nonNegativeExtent(double from, double to)
{
    const double extent = to - from;
    return extent >= 0.0 ? extent : 0.0;
}

bool insideUnitSquare(const QRectF &rect)
{
    // A NaN fails these comparisons, so such a rectangle counts as outside.
    return rect.x() >= 0.0 && rect.y() >= 0.0 && rect.x() + rect.width() <= 1.0 &&
           rect.y() + rect.height() <= 1.0;
}

} // namespace

QList<QRectF> LayoutFramesProviding::unitSquareFrames(const QList<WindowModel> &windows)
{
    QList<QRectF> rects;
    rects.reserve(windows.size());
    for (const WindowModel &window : windows) {
        rects.append(QRectF(window.bottom_left_x, window.bottom_left_y,
                            nonNegativeExtent(window.bottom_left_x, window.top_right_x),
                            nonNegativeExtent(window.bottom_left_y, window.top_right_y)));
    }
    // An empty list passes this test too, so the infinities below always meet at least one
    // rectangle.
    if (std::all_of(rects.cbegin(), rects.cend(), insideUnitSquare))
        return rects;

    // The bounding box; fmin/fmax skip a NaN rather than let it decide.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    double minX = infinity, minY = infinity, maxX = -infinity, maxY = -infinity;
    for (const QRectF &rect : std::as_const(rects)) {
        minX = std::fmin(minX, rect.x());
        minY = std::fmin(minY, rect.y());
        maxX = std::fmax(maxX, rect.x() + rect.width());
        maxY = std::fmax(maxY, rect.y() + rect.height());
    }
    double boxWidth = maxX - minX;
    double boxHeight = maxY - minY;
    // Written as a negation so that a NaN length also becomes 1. An axis no longer than 1 is then
    // only shifted. With x running from 0.5 to 2.5 the box is 2 wide, and a rectangle at 1.5 of
    // width 1 ends at 0.5 with width 0.5.
    if (!(boxWidth > 1.0))
        boxWidth = 1.0;
    if (!(boxHeight > 1.0))
        boxHeight = 1.0;

    for (QRectF &rect : rects) {
        rect = QRectF((rect.x() - minX) / boxWidth, (rect.y() - minY) / boxHeight,
                      rect.width() / boxWidth, rect.height() / boxHeight);
    }
    return rects;
}

} // namespace tilvane
