#pragma once

#include "engine/WindowInfo.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace tilvane {

// Pulls one edge of a moved or resized window onto a nearby edge of a
// neighbour window. A pure computation over frames: it changes no window.
//
// Along x the candidates of a neighbour N are, in order: P's left edge on
// N's right edge, the left edges aligned, P's right edge on N's left edge,
// the right edges aligned; along y the same with top and bottom. The nearest
// candidate within the threshold wins; ties go to the neighbour nearer the
// front and then to the earlier candidate. A candidate that would put the
// window back within a point of where it was before the step is never taken,
// so a window that leaves an edge is not pulled back onto it. Snapping moves
// the frame; it never changes its size.
class SnapCalculator final
{
public:
    struct Result
    {
        QRectF frame;
        bool snapped = false;
        // The bounds of the neighbour snapped to (Accessibility coordinates).
        std::optional<QRectF> target;
    };

    // `proposed`: the frame after the step (Accessibility coordinates);
    // `alongX`/`alongY`: the axis of the press; `anchor`: the window's origin
    // before the step; `windowList`: the snapshot, front to back;
    // `currentFrame`: the moving window's recorded frame (its own entry);
    // `threshold`: the snap distance in points; `screenFrames`: every
    // screen's frame in AppKit coordinates, the primary display first.
    // Neighbours whose centre lies off the screen that holds most of the
    // proposed frame are ignored.
    static Result snappedFrame(const QRectF &proposed, bool alongX, bool alongY,
                               const QPointF &anchor, const QList<WindowInfo> &windowList,
                               const QRectF &currentFrame, double threshold,
                               const QList<QRectF> &screenFrames);

    // The screen frame (Accessibility coordinates) that overlaps `frame`
    // most; the first of equal overlaps; none without a positive overlap.
    static std::optional<QRectF> homeRectangle(const QRectF &frame,
                                               const QList<QRectF> &screenFrames);
};

} // namespace tilvane
