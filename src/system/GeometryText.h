#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tilvane {

// The textual form of points, sizes and rectangles in printed lines:
// "(x, y)", "(width, height)" and "(x, y, width, height)", each number with
// at least one decimal ("100.0", "1.5").
struct GeometryText final
{
    static QString number(double value);
    static QString point(const QPointF &point);
    static QString size(const QSizeF &size);
    static QString rect(const QRectF &rect);
};

} // namespace tilvane
