#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace tilvane {

// The thirds-and-centre grid laid over a preview's sample window: six
// straight lines across the rectangle (its thirds and its middle, each way)
// and no border, stroked 1 point wide.
struct PreviewGrid final
{
    // The six lines as one path, in drawing order.
    static QPainterPath path(const QRectF &rect);
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color);
};

} // namespace tilvane
