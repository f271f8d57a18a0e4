/*
 * Builds the grid as one path in the rectangle's own coordinates and strokes it without a fill,
 * leaving the caller's painter state unchanged.
 */
#include "appearance/PreviewGrid.h"

#include <QPainter>

namespace tilvane {

QPainterPath PreviewGrid::path(const QRectF &rect)
{
    const double w = rect.width(), h = rect.height();
    const double x = rect.x(), y = rect.y();
    QPainterPath p;
    auto line = [&](double x1, double y1, double x2, double y2) {
        // Each line starts with its own move, so the lines stay unconnected.
        p.moveTo(x + x1, y + y1);
        p.lineTo(x + x2, y + y2);
    };
    // For a width of 300 these stand at 100 and 200.
    line(w / 3, 0, w / 3, h);
    line((w + w) / 3, 0, (w + w) / 3, h);
    line(0, h / 3, w, h / 3);
    line(0, (h + h) / 3, w, (h + h) / 3);
    line(w / 2, 0, w / 2, h);
    line(0, h / 2, w, h / 2);
    return p;
}

void PreviewGrid::paint(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QPen pen(color, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(rect));
    painter.restore();
}

} // namespace tilvane
