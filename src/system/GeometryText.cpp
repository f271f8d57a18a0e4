/*
 * Formats doubles as the shortest decimal text that reads back as the same value, without an
 * exponent, and builds the point, size and rectangle texts from it.
 */
#include "system/GeometryText.h"

#include <QLocale>

#include <cmath>

namespace tilvane {

QString GeometryText::number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // 100 comes out as "100" and becomes "100.0"; 1.5 already has its point.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString GeometryText::point(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(number(point.x()), number(point.y()));
}

QString GeometryText::size(const QSizeF &size)
{
    return QStringLiteral("(%1, %2)").arg(number(size.width()), number(size.height()));
}

QString GeometryText::rect(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

} // namespace tilvane
