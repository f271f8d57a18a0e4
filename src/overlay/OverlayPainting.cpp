#include "overlay/OverlayPainting.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tilvane {

namespace {

// font() divides by this, so a missing screen or a value that is not positive falls back to 96.
double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

// One pass of a box blur of radius r over the rows (or the columns) of an
// 8-bit coverage buffer; outside the buffer counts as 0.
void boxBlurPass(std::vector<quint8> &data, int width, int height, int r, bool horizontal)
{
    // Rows and columns share the code: neighbours in a row are 1 apart, those in a column a whole
    // width apart. Each line is copied out first, because results are written in place and the
    // running sum still needs the old values.
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const size_t step = horizontal ? 1 : size_t(width);
    const int window = 2 * r + 1;
    std::vector<quint8> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        quint8 *base = data.data() + (horizontal ? size_t(l) * size_t(width) : size_t(l));
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = base[size_t(i) * step];
        // sum / window as a multiplication: exact enough for 8-bit values.
        const quint32 reciprocal = (1u << 16) / quint32(window) + 1;
        // The sum starts with pixels 0 to r, the window around pixel 0. Each step then drops pixel
        // i - r and adds i + r + 1, so the cost does not grow with the radius.
        quint32 sum = 0;
        for (int i = 0; i <= std::min(r, length - 1); ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            // The reciprocal is rounded up so that full coverage stays full: with r = 1 it is
            // 21846, and 765 * 21846 >> 16 is 255, where 21845 would give 254. The cap catches the
            // excess this adds for wide windows.
            base[size_t(i) * step] = quint8(std::min<quint32>(255, (sum * reciprocal) >> 16));
            if (i - r >= 0)
                sum -= line[size_t(i - r)];
            if (i + r + 1 < length)
                sum += line[size_t(i + r + 1)];
        }
    }
}

} // namespace

double OverlayPainting::drawableFontSize(double size)
{
    // std::clamp would hand NaN back unchanged, since every comparison with it is false;
    // infinities are clamped as usual.
    if (std::isnan(size))
        return 1.0;
    return std::clamp(size, 1.0, kMaxFontSize);
}

double OverlayPainting::drawableLength(double length)
{
    if (std::isnan(length))
        return 0.0;
    return std::clamp(length, 0.0, kMaxLength);
}

QFont OverlayPainting::font(double size, QFont::Weight weight, bool monospaced)
{
    QFont f = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    // Converts logical pixels to points: at 96 dpi a size of 12 becomes 9 points, which Qt draws
    // 12 pixels high.
    f.setPointSizeF(drawableFontSize(size) * 72.0 / logicalDpi());
    f.setWeight(weight);
    return f;
}

void OverlayPainting::warmUp()
{
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ Jump to layout 0123456789");
    const struct
    {
        double size;
        QFont::Weight weight;
        bool monospaced;
    } fonts[] = {{28, QFont::Bold, false},     {64, QFont::Bold, false},
                 {11, QFont::DemiBold, false}, {12, QFont::DemiBold, false},
                 {12, QFont::Normal, false},   {12, QFont::Bold, true},
                 {12.8, QFont::DemiBold, false}, {10.88, QFont::Normal, false}};
    // The width is not used; measuring makes Qt load the font. An entry helps only if its size,
    // weight and family match a later font() call, as the sizes 11 and 12 do for the legend.
    for (const auto &f : fonts)
        QFontMetricsF(font(f.size, f.weight, f.monospaced)).horizontalAdvance(sample);
}

void OverlayPainting::beginBaseLayer(QPainter &painter, const QWidget *widget)
{
    // A child widget shares its window's surface, where replacing pixels would wipe out what lies
    // beneath, so it keeps normal blending.
    if (!widget->isWindow())
        return;
    if (!widget->testAttribute(Qt::WA_TranslucentBackground)) {
        // An opaque window (no compositing manager to blend a translucent
        // one): the colours come out as a translucent window's do there,
        // over black, which replacing pixels gives on an opaque surface;
        // its shape leaves out what is not painted.
        painter.fillRect(widget->rect(), Qt::black);
    }
    // Source mode writes colour and alpha as they are, so a translucent plate does not build up on
    // earlier pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
}

void OverlayPainting::endBaseLayer(QPainter &painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool OverlayPainting::isOpaqueWindow(const QWidget *widget)
{
    return widget->isWindow() && !widget->testAttribute(Qt::WA_TranslucentBackground);
}

double OverlayPainting::ringWidth(double borderWidth, const QColor &borderColor, const QColor &fillColor)
{
    const double border = borderColor.alpha() > 0 ? drawableLength(borderWidth) : 0.0;
    if (border <= 0.0 && fillColor.alpha() == 0)
        return 0.0;
    return std::max(drawableLength(borderWidth), kMinimumRingWidth);
}

QPainterPath OverlayPainting::roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    const double limit = std::min(r.width(), r.height()) / 2.0;
    // The radius is at most half the shorter side: a 40 x 20 rectangle asked for 15 gets 10. NaN
    // and negative values give square corners.
    const double clamped = std::clamp(std::isnan(radius) ? 0.0 : radius, 0.0, std::max(0.0, limit));
    if (clamped <= 0.0)
        path.addRect(r);
    else
        path.addRoundedRect(r, clamped, clamped);
    return path;
}

QRegion OverlayPainting::roundedRegion(const QRectF &rect, double radius)
{
    // The pixels whose centre lies inside the shape, row by row: those that
    // the antialiased fill covers at least half. (A region made from the
    // outline's polygon is off by up to a pixel along the corners, its
    // points rounded to whole pixels.)
    const QRectF r = rect.normalized();
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right()) ||
        !std::isfinite(r.bottom()) || r.width() <= 0 || r.height() <= 0)
        return QRegion();
    const double limit = std::min(r.width(), r.height()) / 2.0;
    const double corner = std::clamp(std::isnan(radius) ? 0.0 : radius, 0.0, limit);
    constexpr double kFar = 1 << 29; // within int, with room for the arithmetic
    const auto firstPixel = [kFar](double edge) { return int(std::clamp(std::ceil(edge - 0.5), -kFar, kFar)); };
    std::vector<QRect> rows;
    const int top = firstPixel(r.top());
    const int bottom = firstPixel(r.bottom()); // one past the last row
    for (int y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        // How far the row is into a corner's band, above or below.
        const double into = std::max(r.top() + corner - centre, centre - (r.bottom() - corner));
        double inset = 0.0;
        if (into > 0.0)
            inset = corner - std::sqrt(std::max(0.0, corner * corner - into * into));
        const int left = firstPixel(r.left() + inset);
        const int right = firstPixel(r.right() - inset);
        if (right <= left)
            continue;
        // Rows of the same span make one rectangle.
        if (!rows.empty() && rows.back().left() == left && rows.back().right() == right - 1 &&
            rows.back().bottom() == y - 1)
            rows.back().setBottom(y);
        else
            rows.emplace_back(QPoint(left, y), QPoint(right - 1, y));
    }
    QRegion region;
    region.setRects(rows.data(), int(rows.size()));
    return region;
}

QRegion OverlayPainting::insideRingRegion(const QRectF &rect, double radius, double width)
{
    const QRectF r = rect.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return QRegion();
    const double w = std::min(drawableLength(width), std::min(r.width(), r.height()) / 2.0);
    if (w <= 0.0)
        return QRegion();
    // As strokeInside() draws it: the line's middle runs half its width
    // inside the edge, around corners of the radius less that half; the
    // outer edge is rounded by that radius plus the half (square where the
    // middle's corners are), the inner one by it less the half.
    const double half = w / 2.0;
    const QRectF middle = r.adjusted(half, half, -half, -half);
    const double middleRadius =
        std::min(std::max(0.0, drawableLength(radius) - half), std::min(middle.width(), middle.height()) / 2.0);
    const QRegion outer = roundedRegion(r, middleRadius > 0.0 ? middleRadius + half : 0.0);
    const QRectF inside = r.adjusted(w, w, -w, -w);
    if (inside.width() <= 0 || inside.height() <= 0)
        return outer;
    return outer.subtracted(roundedRegion(inside, std::max(0.0, middleRadius - half)));
}

void OverlayPainting::fillRounded(QPainter &painter, const QRectF &rect, double radius,
                                  const QColor &color)
{
    // roundedRect() normalises its input, so a negative size would be drawn as a real shape if it
    // were not stopped here.
    if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0)
        return;
    painter.fillPath(roundedRect(rect, radius), color);
}

void OverlayPainting::strokeOnEdge(QPainter &painter, const QRectF &rect, double radius,
                                   double width, const QColor &color)
{
    const double w = drawableLength(width);
    if (w <= 0.0 || rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0)
        return;
    QPen pen(color, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    // The pen is centred on the path, so half the width falls outside the rectangle.
    painter.strokePath(roundedRect(rect, radius), pen);
}

void OverlayPainting::strokeInside(QPainter &painter, const QRectF &rect, double radius,
                                   double width, const QColor &color)
{
    if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0)
        return;
    // A line wider than half the shorter side would fold over itself: it then
    // simply covers the whole shape.
    const double w = std::min(drawableLength(width), std::min(rect.width(), rect.height()) / 2.0);
    if (w <= 0.0)
        return;
    const double half = w / 2.0;
    // Moving the path in by half the width puts the line's outer edge on the rectangle. For width
    // 1 and radius 10 the path is inset by 0.5 and has radius 9.5, so the outer curve keeps radius
    // 10.
    const QRectF inset = rect.adjusted(half, half, -half, -half);
    const double r = std::max(0.0, drawableLength(radius) - half);
    QPen pen(color, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    painter.strokePath(roundedRect(inset, r), pen);
}

QImage OverlayPainting::shadow(const QPainterPath &shape, const QColor &color, double blurRadius,
                               qreal devicePixelRatio, QRectF *target)
{
    const double blur = drawableLength(blurRadius);
    // Sigma is half the blur radius, so a margin of twice the radius is four sigmas, where the
    // shadow has all but faded.
    const QRectF bounds = shape.boundingRect().adjusted(-2 * blur, -2 * blur, 2 * blur, 2 * blur);
    const QRect region = bounds.toAlignedRect();
    // Returns a null image and leaves the target untouched, so callers must check the image first.
    if (region.isEmpty() || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return {};
    // A blurred shape has no fine detail: it is blurred at a lower resolution
    // (down to half, and for large shapes to about 512 x 512 pixels) and
    // drawn scaled up.
    const double pixelArea = double(region.width()) * region.height() * devicePixelRatio * devicePixelRatio;
    const double sigmaPixels = blur * devicePixelRatio / 2.0;
    // 1 << 18 is 512 * 512. A 1024 x 1024 region at ratio 1 has four times that area, so the scale
    // is the square root of a quarter, 0.5.
    double scale = devicePixelRatio * std::min(1.0, std::sqrt(double(1 << 18) / pixelArea));
    // With a blur of 20 at ratio 1 sigma is 10 pixels, so half resolution is enough; a small blur
    // keeps more pixels.
    if (sigmaPixels >= 3.0)
        scale = std::min(scale, devicePixelRatio / 2.0);
    const QSize pixels(std::max(1, int(std::ceil(region.width() * scale))),
                       std::max(1, int(std::ceil(region.height() * scale))));
    // The shape's coverage is blurred alone, then tinted with the colour.
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-region.topLeft());
        p.fillPath(shape, Qt::black);
    }
    // Computed from the pixel count, which was rounded up, so the scale stays exact: 101 units at
    // 0.5 take 51 pixels and cover 102 units.
    if (target)
        *target = QRectF(region.topLeft(), QSizeF(pixels) / scale);
    const int w = coverage.width();
    const int h = coverage.height();
    std::vector<quint8> data(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(coverage.constScanLine(y));
        quint8 *out = data.data() + ptrdiff_t(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = quint8(qAlpha(in[x]));
    }
    // Three box passes approximate a Gaussian of sigma = blurRadius / 2.
    const double sigma = blur * scale / 2.0;
    // Three boxes of width n have a variance of (n * n - 1) / 4 together. Setting that to sigma
    // squared gives n = sqrt(4 * sigma * sigma + 1) and r = (n - 1) / 2; a sigma of 5 gives 4.52,
    // rounded to 5.
    const int r = int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    if (r > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurPass(data, w, h, r, true);
            boxBlurPass(data, w, h, r, false);
        }
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The format holds premultiplied colour, so coverage has to scale all four channels; scaling
    // alpha alone would leave colours larger than their alpha.
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        const quint8 *in = data.data() + ptrdiff_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint c = in[x];
            out[x] = qRgba(qRed(premultiplied) * c / 255, qGreen(premultiplied) * c / 255,
                           qBlue(premultiplied) * c / 255, qAlpha(premultiplied) * c / 255);
        }
    }
    return image;
}

QColor OverlayPainting::withOpacity(QColor color, double factor)
{
    // Scales the opacity the colour already has: 0.5 with a factor of 0.6 becomes 0.3.
    color.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

} // namespace tilvane
