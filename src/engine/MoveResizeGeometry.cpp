/*
 * Works out where a window goes after one key press of move/resize mode. proposedFrame applies the
 * step without looking at the screens; clampedFrame then pulls the result back to the visible
 * frame, asking hasAdjacentScreen about each edge so that a window can still pass to a
 * neighbouring screen. Window frames are in Accessibility coordinates and screens in AppKit ones,
 * so the visible frame is flipped before the two are compared.
 */
#include "engine/MoveResizeGeometry.h"

#include "system/ScreensModel.h"

#include <algorithm>

namespace tilvane {

QRectF MoveResizeGeometry::proposedFrame(const QRectF &current, Direction direction, bool resize,
                                         double step)
{
    const double x = current.x(), y = current.y(), w = current.width(), h = current.height();
    if (!resize) {
        switch (direction) {
        case Direction::left:
            return {x - step, y, w, h};
        case Direction::right:
            return {x + step, y, w, h};
        case Direction::up:
            return {x, y - step, w, h};
        case Direction::down:
            return {x, y + step, w, h};
        }
    }
    switch (direction) {
    case Direction::left:
        // A width of 120 with a step of 50 gives 100, not 70. The side that the key does not
        // change is raised to the minimum too.
        return {x, y, std::max(w - step, minimumSize), std::max(h, minimumSize)};
    case Direction::right:
        return {x, y, std::max(w + step, minimumSize), std::max(h, minimumSize)};
    case Direction::up:
        return {x, y, std::max(w, minimumSize), std::max(h - step, minimumSize)};
    case Direction::down:
        return {x, y, std::max(w, minimumSize), std::max(h + step, minimumSize)};
    }
    return current;
}

QRectF MoveResizeGeometry::clampedFrame(const QRectF &proposed, bool resize,
                                        const ScreenInfo &screen, const QList<ScreenInfo> &screens)
{
    const QRectF s = visibleFrameInAXCoordinates(screen, screens);
    QRectF p = proposed;
    auto none = [&](int dx, int dy) { return !hasAdjacentScreen(screen, screens, dx, dy); };
    if (!resize) {
        if (p.left() < s.left() && none(-1, 0))
            p.moveLeft(s.left());
        // With the visible right edge at 1440, a frame at x 1000 and 500 wide ends at 1500, so it
        // moves back to x 940.
        if (p.right() > s.right() && none(+1, 0))
            p.moveLeft(s.right() - p.width());
        if (p.top() < s.top() && none(0, -1))
            p.moveTop(s.top());
        if (p.bottom() > s.bottom() && none(0, +1))
            p.moveTop(s.bottom() - p.height());
        return p;
    }
    if (p.right() > s.right() && none(+1, 0))
        p.setWidth(s.right() - p.x());
    if (p.bottom() > s.bottom() && none(0, +1))
        p.setHeight(s.bottom() - p.y());
    // Runs after the cuts, so the minimum wins over the edge: at x 1400 with the edge at 1440 the
    // cut leaves 40, which becomes 100.
    p.setWidth(std::max(p.width(), minimumSize));
    p.setHeight(std::max(p.height(), minimumSize));
    return p;
}

QRectF MoveResizeGeometry::visibleFrameInAXCoordinates(const ScreenInfo &screen,
                                                       const QList<ScreenInfo> &screens)
{
    const double primaryHeight = screens.isEmpty() ? 0.0 : screens.first().frame.height();
    return ScreensModel::flipped(screen.visibleFrame, primaryHeight);
}

bool MoveResizeGeometry::hasAdjacentScreen(const ScreenInfo &screen,
                                           const QList<ScreenInfo> &screens, int dx, int dy)
{
    // AppKit coordinates: y grows upwards, so "above" is towards maxY.
    const QRectF f = screen.frame;
    for (const ScreenInfo &other : screens) {
        const QRectF o = other.frame;
        if (o == f)
            continue;
        // The comparisons are strict, so screens that meet only at a corner do not overlap.
        const bool verticalOverlap = f.top() < o.bottom() && o.top() < f.bottom();
        const bool horizontalOverlap = f.left() < o.right() && o.left() < f.right();
        // One point of slack: with this left edge at 1440, a screen ending at 1441 still counts as
        // beyond it.
        if (dx < 0 && o.right() <= f.left() + 1 && verticalOverlap)
            return true;
        if (dx > 0 && f.right() - 1 <= o.left() && verticalOverlap)
            return true;
        if (dy < 0 && f.bottom() - 1 <= o.bottom() && horizontalOverlap)
            return true;
        if (dy > 0 && o.top() <= f.top() + 1 && horizontalOverlap)
            return true;
    }
    return false;
}

} // namespace tilvane
