#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tilvane::test {

// Whether Qt gives the widget an opaque surface to paint on: an opaque
// window's translucent colours come out there as over black.
inline bool paintsOpaque(const QWidget &widget)
{
    if (widget.testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    if (widget.autoFillBackground() && widget.palette().brush(widget.backgroundRole()).isOpaque())
        return true;
    return widget.isWindow() && !widget.testAttribute(Qt::WA_NoSystemBackground) &&
           widget.palette().brush(QPalette::Window).isOpaque();
}

// The widget as it draws itself, unpremultiplied, for colour probes, as
// QWidget::grab() makes it but with one pixel per point whatever the
// screen's scale (QT_SCALE_FACTOR, QT_FONT_DPI), which the probes assume.
inline QImage rendered(QWidget &widget)
{
    const bool opaque = paintsOpaque(widget);
    QImage image(widget.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (!opaque)
        image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// `top` drawn over `bottom` (source-over), both unpremultiplied.
inline QColor over(const QColor &top, const QColor &bottom)
{
    const double at = top.alphaF(), ab = bottom.alphaF();
    const double a = at + ab * (1 - at);
    // Two fully transparent colours would divide by zero below.
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    // Each colour counts by its share of the final alpha: 200 at alpha 0.4 over an opaque 100
    // gives 200 * 0.4 + 100 * 0.6 = 140.
    auto mix = [&](double t, double b) { return int(std::lround((t * at + b * ab * (1 - at)) / a)); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()), int(std::lround(a * 255)));
}

inline ::testing::AssertionResult colorNear(const QImage &image, QPointF point, const QColor &expected,
                                            int tolerance = 3)
{
    // floor sends -0.5 to -1, which the bounds check rejects; a plain cast would give pixel 0.
    const QPoint p(int(std::floor(point.x())), int(std::floor(point.y())));
    if (!image.rect().contains(p))
        return ::testing::AssertionFailure() << "point (" << p.x() << ", " << p.y() << ") outside image";
    const QColor c = image.pixelColor(p);
    // A transparent expectation compares alpha alone, as such a pixel has no visible colour.
    const bool near = std::abs(c.alpha() - expected.alpha()) <= tolerance &&
                      (expected.alpha() == 0 ||
                       (std::abs(c.red() - expected.red()) <= tolerance &&
                        std::abs(c.green() - expected.green()) <= tolerance &&
                        std::abs(c.blue() - expected.blue()) <= tolerance));
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << p.x() << ", " << p.y() << ") got rgba(" << c.red() << ", " << c.green() << ", "
           << c.blue() << ", " << c.alpha() << "), expected rgba(" << expected.red() << ", "
           << expected.green() << ", " << expected.blue() << ", " << expected.alpha() << ")";
}

// Number of pixels in `area` within `tolerance` of `color` (alpha ignored).
inline int countNear(const QImage &image, const QRect &area, const QColor &color, int tolerance = 40)
{
    int count = 0;
    // Clipping keeps pixelColor in range; an empty intersection has bottom() below top(), so no
    // loop runs.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Fully transparent pixels are skipped, as their stored colour is never seen.
            if (c.alpha() > 0 && std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    return count;
}

} // namespace tilvane::test
