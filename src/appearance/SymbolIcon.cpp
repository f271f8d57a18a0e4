/*
 * Turns SVG resources into one-colour pixmaps and icons. pixmap does the drawing, fromResource
 * calls it once for each icon size, and themed turns to fromResource when the desktop theme has no
 * icon of the given name.
 */
#include "appearance/SymbolIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace tilvane {

QString SymbolIcon::resource(const QString &name)
{
    return QStringLiteral(":/icons/symbols/") + name + QStringLiteral(".svg");
}

QIcon SymbolIcon::themed(const QString &themeName, const QString &resource)
{
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    // The colour is drawn into the pixmaps, so an icon made earlier does not follow a later
    // palette change.
    return fromResource(resource, QGuiApplication::palette().color(QPalette::WindowText));
}

QIcon SymbolIcon::fromResource(const QString &resource, const QColor &color)
{
    QIcon icon;
    // Drawn at each size rather than scaled, so that thin strokes stay sharp.
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        const QPixmap drawn = pixmap(resource, size, color);
        // One size that fails discards the whole icon, so callers never get a partial one.
        if (drawn.isNull())
            return {};
        icon.addPixmap(drawn);
    }
    return icon;
}

QPixmap SymbolIcon::pixmap(const QString &resource, int size, const QColor &color,
                           qreal devicePixelRatio)
{
    QSvgRenderer renderer(resource);
    if (!renderer.isValid() || size <= 0)
        return {};
    // Size 16 at ratio 1.25 gives 20 pixels; the minimum of 1 keeps a small ratio from making an
    // empty image.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // Only the shape's coverage is kept: every drawn pixel takes the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    QPixmap result = QPixmap::fromImage(image);
    // Makes 32 pixels drawn at ratio 2 take up 16 in a layout.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace tilvane
