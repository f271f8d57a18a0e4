#pragma once

#include "engine/WindowModel.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace tilvane {

// Gives a layout's windows as rectangles of the unit square, for thumbnails
// and for grouping layouts by window count.
class LayoutFramesProviding
{
public:
    virtual ~LayoutFramesProviding() = default;

    // The windows of the layout with `layoutID`, in window order, as
    // rectangles (x, y, width, height) of the unit square with the origin at
    // the bottom-left and y up. Empty when there is no such layout or no
    // layouts are loaded. Safe to call from any thread once loading is done.
    virtual QList<QRectF> frames(const QString &layoutID) const = 0;

    // Turns window records into rectangles. A negative (or NaN) width or
    // height becomes 0. When any rectangle leaves the unit square, all of them
    // are shifted so that their bounding box starts at (0, 0), and shrunk
    // along each axis on which the box is longer than 1.
    static QList<QRectF> unitSquareFrames(const QList<WindowModel> &windows);

protected:
    LayoutFramesProviding() = default;
    LayoutFramesProviding(const LayoutFramesProviding &) = default;
    LayoutFramesProviding &operator=(const LayoutFramesProviding &) = default;
};

} // namespace tilvane
