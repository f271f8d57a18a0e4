#pragma once

#include "platform/Screens.h"

#include <QList>
#include <QRectF>

namespace tilvane {

// The frame arithmetic of move/resize mode: one step of a move or resize,
// and the stop at screen edges beyond which no other screen lies. Pure
// functions of frames and screens.
class MoveResizeGeometry final
{
public:
    enum class Direction
    {
        left,
        right,
        up,
        down
    };

    // No resize makes a window narrower or lower than this.
    static constexpr double minimumSize = 100.0;

    // The frame after one press (Accessibility coordinates). A move shifts
    // `current` by `step`; a resize keeps the top-left corner and moves the
    // right edge (left, right) or the bottom edge (up, down), never below the
    // minimum size.
    static QRectF proposedFrame(const QRectF &current, Direction direction, bool resize,
                                double step);

    // Keeps `proposed` inside the visible frame of `screen` at every edge
    // beyond which no screen of `screens` lies. A move shifts the frame back
    // (the bottom and right rules win over the top and left ones for a frame
    // larger than the visible area); a resize cuts the right and bottom edges,
    // never below the minimum size.
    static QRectF clampedFrame(const QRectF &proposed, bool resize, const ScreenInfo &screen,
                               const QList<ScreenInfo> &screens);

    // A screen's visible frame in Accessibility coordinates; the primary
    // display is the first of `screens`.
    static QRectF visibleFrameInAXCoordinates(const ScreenInfo &screen,
                                              const QList<ScreenInfo> &screens);

    // Whether another screen lies beyond an edge of `screen`: (-1, 0) left,
    // (+1, 0) right, (0, -1) above, (0, +1) below. Screens with the very
    // frame of `screen` (itself, or a mirror of it) lie beyond no edge.
    static bool hasAdjacentScreen(const ScreenInfo &screen, const QList<ScreenInfo> &screens,
                                  int dx, int dy);
};

} // namespace tilvane
