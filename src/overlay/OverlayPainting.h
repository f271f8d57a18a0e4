#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

class QPainter;
class QWidget;

namespace tilvane {

// Drawing helpers shared by the overlay views: fonts in point sizes where one
// point is one logical pixel, rounded rectangles filled and stroked the three
// ways the views need, soft shadows, and the limits that keep stored numbers
// drawable.
struct OverlayPainting final
{
    // Largest font size drawn; larger stored sizes are drawn at this size.
    static constexpr double kMaxFontSize = 1000.0;
    // Largest line width or corner radius taken from a setting.
    static constexpr double kMaxLength = 10000.0;

    // A font size that can be drawn: within 1 ... kMaxFontSize (NaN gives 1).
    static double drawableFontSize(double size);
    // A width or radius that can be drawn: within 0 ... kMaxLength (NaN gives 0).
    static double drawableLength(double length);

    // The system font (or its monospaced companion) at `size` logical pixels.
    static QFont font(double size, QFont::Weight weight, bool monospaced = false);
    // Resolves the fonts the overlays use, so that the first overlay after
    // start-up does not pay for loading them.
    static void warmUp();

    // Starts the first layer of a view's drawing. A translucent top-level
    // window is cleared before it paints, so its first layer may replace
    // pixels instead of blending over them, which is many times faster for
    // large translucent fills. An opaque top-level window (where the desktop
    // does not blend) starts from black and replaces pixels too: on its
    // opaque surface a translucent colour comes out as over black, as a
    // translucent window shows there. Anywhere else it blends as usual.
    static void beginBaseLayer(QPainter &painter, const QWidget *widget);
    // Returns to blending for the layers above the first.
    static void endBaseLayer(QPainter &painter);
    // Whether `widget` is a top-level window made opaque (the desktop does
    // not blend translucent ones): it is then shaped to what it shows.
    static bool isOpaqueWindow(const QWidget *widget);

    // The narrowest ring a cell or a switcher frame is cut to where the
    // desktop does not blend: a border thinner than this, or none, still
    // shows where the window is.
    static constexpr double kMinimumRingWidth = 2.0;
    // The width of the ring a cell or a frame is cut to there: its border's
    // (within the drawable range), at least kMinimumRingWidth, where the ring
    // shows the fill inside a thinner border; 0 when neither the border nor
    // the fill paints anything.
    static double ringWidth(double borderWidth, const QColor &borderColor, const QColor &fillColor);

    // A rounded rectangle; the radius is kept within 0 and half the shorter side.
    static QPainterPath roundedRect(const QRectF &rect, double radius);
    // The pixels of roundedRect(), for shaping a window.
    static QRegion roundedRegion(const QRectF &rect, double radius);
    // The pixels of a line of `width` along roundedRect(rect, radius) that
    // lies wholly inside `rect`, with its corners as strokeInside() draws
    // them; the whole shape when the line is as wide as half the shorter side.
    static QRegion insideRingRegion(const QRectF &rect, double radius, double width);
    static void fillRounded(QPainter &painter, const QRectF &rect, double radius, const QColor &color);
    // Strokes the outline with the line centred on it (half of it outside).
    static void strokeOnEdge(QPainter &painter, const QRectF &rect, double radius, double width,
                             const QColor &color);
    // Strokes the outline so that the whole line lies inside `rect`.
    static void strokeInside(QPainter &painter, const QRectF &rect, double radius, double width,
                             const QColor &color);

    // A soft shadow: `shape` filled with `color` and blurred by `blurRadius`,
    // in an image covering the shape's bounds and its blur, possibly at a
    // lower resolution. `target` receives the rectangle to draw it into
    // (before the shadow's offset). A null image when the shape is empty.
    static QImage shadow(const QPainterPath &shape, const QColor &color, double blurRadius,
                         qreal devicePixelRatio, QRectF *target);

    // `color` with its opacity multiplied by `factor`.
    static QColor withOpacity(QColor color, double factor);
};

} // namespace tilvane
