/*
 * Finds the one shift that brings an edge of a proposed frame onto a neighbour's edge.
 * snappedFrame() asks homeRectangle() for the screen the frame mostly lies on, drops the
 * neighbours centred elsewhere, and offers the edge pairs of the rest to a single running best.
 * That best is shared by both axes and all neighbours, so at most one shift along one axis is
 * applied. Nothing is kept between calls.
 */
#include "engine/SnapCalculator.h"

#include "system/ScreensModel.h"
#include "system/WindowElementModel.h"

#include <cmath>

namespace tilvane {

namespace {

double area(const QRectF &r)
{
    return r.isEmpty() ? 0.0 : r.width() * r.height();
}

// Half-open containment: a point on the shared edge of two screens belongs
// to one of them only.
bool contains(const QRectF &rect, const QPointF &point)
{
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() &&
           point.y() < rect.bottom();
}

// One possible alignment: target - edge is the signed shift that puts the moving frame's edge on
// the neighbour's.
struct Candidate
{
    double edge;
    double target;
};

} // namespace

std::optional<QRectF> SnapCalculator::homeRectangle(const QRectF &frame,
                                                    const QList<QRectF> &screenFrames)
{
    if (screenFrames.isEmpty())
        return std::nullopt;
    const double primaryHeight = screenFrames.first().height();
    // Screens come in AppKit coordinates and the frame in Accessibility ones, so the frame is
    // flipped about the primary display's height before overlaps are measured, and the winning
    // screen is flipped back at the end.
    const QRectF flipped = ScreensModel::flipped(frame, primaryHeight).normalized();
    std::optional<QRectF> best;
    double bestArea = 0;
    for (const QRectF &screen : screenFrames) {
        const double a = area(flipped.intersected(screen.normalized()));
        if (a > bestArea) {
            bestArea = a;
            best = screen;
        }
    }
    if (!best)
        return std::nullopt;
    return ScreensModel::flipped(*best, primaryHeight);
}

SnapCalculator::Result SnapCalculator::snappedFrame(const QRectF &proposed, bool alongX,
                                                    bool alongY, const QPointF &anchor,
                                                    const QList<WindowInfo> &windowList,
                                                    const QRectF &currentFrame, double threshold,
                                                    const QList<QRectF> &screenFrames)
{
    const QRectF &p = proposed;
    if (windowList.isEmpty())
        return {p, false, std::nullopt};
    const std::optional<QRectF> home = homeRectangle(p, screenFrames);

    // Starts above any distance that can be accepted. The strict comparison with best below then
    // keeps the first of equal distances, which makes the order of the windows and of the
    // candidates matter.
    double best = threshold + 1;
    bool taken = false;
    bool takenAlongX = false;
    double takenOrigin = 0;
    QRectF takenTarget;

    // Offers the four candidates of one axis of neighbour `n`.
    auto consider = [&](const Candidate(&candidates)[4], bool xAxis, const QRectF &n) {
        const double origin = xAxis ? p.x() : p.y();
        const double anchorCoordinate = xAxis ? anchor.x() : anchor.y();
        for (const Candidate &candidate : candidates) {
            const double distance = std::abs(candidate.target - candidate.edge);
            const double c = origin + (candidate.target - candidate.edge);
            // Example: with threshold 10, a left edge at 105 and a neighbour's right edge at 100,
            // the distance is 5 and c is 100. It is taken if the window came from x = 110, but
            // refused if it came from 100, since the step would then be undone.
            if (distance <= threshold && distance < best && std::abs(anchorCoordinate - c) >= 1.0) {
                best = distance;
                taken = true;
                takenAlongX = xAxis;
                takenOrigin = c;
                takenTarget = n;
            }
        }
    };

    for (const WindowInfo &entry : windowList) {
        const QRectF &n = entry.bounds;
        // The snapshot also holds the moving window itself, which would otherwise offer its own
        // old edges.
        if (WindowElementModel::framesMatch(n, currentFrame))
            continue;
        // When no screen overlaps the frame there is no home, and neighbours on every screen are
        // considered.
        if (home && !contains(*home, n.center()))
            continue;
        // A side can only meet a neighbour that shares some height with the frame; windows that
        // merely touch at top or bottom do not count.
        if (alongX && n.top() < p.bottom() && p.top() < n.bottom()) {
            const Candidate candidates[4] = {{p.left(), n.right()},
                                             {p.left(), n.left()},
                                             {p.right(), n.left()},
                                             {p.right(), n.right()}};
            consider(candidates, true, n);
        }
        if (alongY && n.left() < p.right() && p.left() < n.right()) {
            const Candidate candidates[4] = {{p.top(), n.bottom()},
                                             {p.top(), n.top()},
                                             {p.bottom(), n.top()},
                                             {p.bottom(), n.bottom()}};
            consider(candidates, false, n);
        }
    }

    if (!taken)
        return {p, false, std::nullopt};
    // moveLeft() and moveTop() shift the whole rectangle, where setLeft() or setTop() would change
    // its size.
    QRectF frame = p;
    if (takenAlongX)
        frame.moveLeft(takenOrigin);
    else
        frame.moveTop(takenOrigin);
    return {frame, true, takenTarget};
}

} // namespace tilvane
