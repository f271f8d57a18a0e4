/*
 * Paints a rounded frame in two layers, the glow first so that the line lies on top of it. Both
 * layers use the same width and radius after drawableLength(). A width of zero or less or an empty
 * rectangle draws nothing, not even the glow.
 */
#include "appearance/GlowingFrame.h"

#include "overlay/OverlayPainting.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace tilvane {

void GlowingFrame::paint(QPainter &painter, const QRectF &rect, const Style &style)
{
    const double width = OverlayPainting::drawableLength(style.lineWidth);
    const double radius = OverlayPainting::drawableLength(style.cornerRadius);
    if (width <= 0 || rect.isEmpty())
        return;
    if (style.glow && style.glowBlur > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::MiterJoin);
        stroker.setMiterLimit(10);
        // The stroke is turned into an outline path, so the shadow is cast by the line alone and
        // not by the area inside the frame.
        const QPainterPath line = stroker.createStroke(OverlayPainting::roundedRect(rect, radius));
        QRectF target;
        // The device's pixel ratio is handed over for the image, and target receives the rectangle
        // to draw it into.
        const QImage shadow =
            OverlayPainting::shadow(line, OverlayPainting::withOpacity(style.color, style.glowOpacity),
                                    style.glowBlur, painter.device()->devicePixelRatioF(), &target);
        if (!shadow.isNull())
            painter.drawImage(target, shadow);
    }
    OverlayPainting::strokeOnEdge(painter, rect, radius, width, style.color);
}

} // namespace tilvane
