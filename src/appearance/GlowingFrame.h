#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tilvane {

// An unfilled rounded frame as the move/resize mode draws it, for the
// previews: the line centred on the outline and, when it glows, a soft
// shadow of the line in its own colour under it.
struct GlowingFrame final
{
    struct Style
    {
        QColor color;
        double lineWidth = 0;
        double cornerRadius = 0;
        bool glow = false;
        double glowOpacity = 0; // times the colour's own opacity
        double glowBlur = 0;
    };

    static void paint(QPainter &painter, const QRectF &rect, const Style &style);
};

} // namespace tilvane
