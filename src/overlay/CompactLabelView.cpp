/*
 * Measures, lays out and paints a letter chip, going through shared pictures instead of drawing on
 * each paint. build() turns settings into a style, fonts and letter measurements, and must run
 * after the content changes because it measures the label. layoutFor() derives the geometry from
 * those, both for the real widget size and for the size hint. Painting and paintedRegion() build a
 * key from the content, style, size and pixel ratio, and picture() calls paintChip() only when
 * that key is not in the cache.
 */
#include "overlay/CompactLabelView.h"

#include "overlay/OverlayPainting.h"
#include "settings/ViewSettings.h"
#include "settings/WindowSwitcherAppearanceKeys.h"

#include <QBitmap>
#include <QCache>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {

constexpr double kChipPadding = 12.0;
constexpr double kStackSpacing = 4.0;
constexpr double kLineSpacing = 2.0;
constexpr double kPaddingX = 8.0;
constexpr double kPaddingY = 4.0;
constexpr double kChipShadowBlur = 8.0;
constexpr double kChipShadowOffset = 4.0;
constexpr double kTextShadowBlur = 2.0;
constexpr double kTextShadowOffset = 1.0;

} // namespace

CompactLabelView::CompactLabelView(const QString &label, const std::optional<QString> &appName,
                                   const std::optional<QString> &windowTitle, QWidget *parent)
    : QWidget(parent), m_label(label), m_appName(appName), m_windowTitle(windowTitle)
{
    build();
}

void CompactLabelView::reloadSettings()
{
    // A kept window shown again as it was keeps its pixels: no repaint on
    // the way to the screen.
    const Style before = m_style;
    // The letter is measured again even when the style turns out equal, since setContent() may
    // have changed the label.
    build();
    if (!(m_style == before))
        update();
}

void CompactLabelView::setContent(const QString &label, const std::optional<QString> &appName,
                                  const std::optional<QString> &windowTitle)
{
    // Compared before the members are overwritten. reloadSettings() repaints for a style change
    // only, so new content needs its own update(); two update() calls before the next paint still
    // give one paint event.
    const bool changed = label != m_label || appName != m_appName || windowTitle != m_windowTitle;
    m_label = label;
    m_appName = appName;
    m_windowTitle = windowTitle;
    reloadSettings();
    if (changed)
        update();
}

void CompactLabelView::build()
{
    using Keys = WindowSwitcherAppearanceKeys;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    Style s;
    s.textBorderColor = ViewSettings::color(Keys::textBorderColor, Keys::defaultTextBorderColor, white);
    // The invalid fallback colour tells a missing background from a real one. The badge and the
    // plate need different substitutes: solid black for the badge, black at 0.4 for the plate,
    // while a valid colour serves both, at 0.85 on the plate.
    const auto background = ViewSettings::color(Keys::textBackgroundColor, Keys::defaultTextBackgroundColor, QColor());
    s.textBackgroundColor = background.isValid() ? background : black;
    s.infoPlateColor = background.isValid() ? OverlayPainting::withOpacity(background, 0.85)
                                            : OverlayPainting::withOpacity(black, 0.4);
    s.textBorderWidth = ViewSettings::number(Keys::textBorderWidth, Keys::defaultTextBorderWidth);
    // Without a valid text colour the letter follows the palette, but the info lines turn white.
    const auto text = ViewSettings::color(Keys::textColor, Keys::defaultTextColor, QColor());
    s.textColor = text.isValid() ? text : QGuiApplication::palette().color(QPalette::WindowText);
    s.infoTextColor = text.isValid() ? text : white;
    s.textSize = ViewSettings::number(Keys::textSize, Keys::defaultTextSize);
    s.textBorderRadius = ViewSettings::number(Keys::textBorderRadius, Keys::defaultTextBorderRadius);
    s.isTextBold = ViewSettings::boolean(Keys::textBold, Keys::defaultTextBold);
    s.showWindowInfo = ViewSettings::boolean(Keys::showWindowInfo, Keys::defaultShowWindowInfo);
    m_style = s;

    // The info fonts take their size from m_style, so it must be assigned before they are made.
    m_letterFont = OverlayPainting::font(s.textSize, s.isTextBold ? QFont::Bold : QFont::Normal);
    m_appNameFont = OverlayPainting::font(appNameFontSize(), QFont::DemiBold);
    m_titleFont = OverlayPainting::font(titleFontSize(), QFont::Normal);
    const QFontMetricsF metrics(m_letterFont, this);
    // Advance width and full line height, not the ink of the glyph, so the badge height is the
    // same for every letter in one font.
    m_letterSize = QSizeF(metrics.horizontalAdvance(m_label), metrics.height());
    m_letterAscent = metrics.ascent();
}

double CompactLabelView::appNameFontSize() const
{
    // A fifth of the letter's drawn size, but at least 12: a drawn size of 72 gives 14.4, while 40
    // gives 8 and is raised to 12.
    return std::max(OverlayPainting::drawableFontSize(m_style.textSize) * 0.2, 12.0);
}

double CompactLabelView::titleFontSize() const
{
    return std::max(OverlayPainting::drawableFontSize(m_style.textSize) * 0.17, 10.0);
}

CompactLabelView::Layout CompactLabelView::layout() const
{
    return layoutFor(size());
}

QSizeF CompactLabelView::chipSize() const
{
    // The huge area keeps the info lines from being shortened, so this is the natural size. The
    // chip's position in that area means nothing and is dropped.
    return layoutFor(QSizeF(1e9, 1e9)).chip.size();
}

QSize CompactLabelView::sizeHint() const
{
    const QSizeF chip = chipSize();
    return QSize(int(std::ceil(chip.width())), int(std::ceil(chip.height())));
}

// Works from the inside out: text sizes, then badge and plate, then the chip around them, then
// positions. A 40 by 60 letter gives a badge of 56 by 68 and, without a plate, a chip of 80 by 92.
// In a 200 by 200 area that chip starts at (60, 54). If the area is smaller than the chip, the
// origin turns negative and the chip overhangs equally on both sides.
CompactLabelView::Layout CompactLabelView::layoutFor(const QSizeF &area) const
{
    Layout l;
    const QSizeF badge(m_letterSize.width() + 2 * kPaddingX, m_letterSize.height() + 2 * kPaddingY);
    // The plate depends on a name or title being present, the lines on their being non-empty, so
    // an empty string alone still gives a plate of just its padding.
    l.hasInfoPlate = m_style.showWindowInfo && (m_appName.has_value() || m_windowTitle.has_value());

    // Each info line gets at most the width left inside the chip and plate.
    const double available = std::max(0.0, area.width() - 2 * kChipPadding - 2 * kPaddingX);
    QSizeF appName(0, 0), title(0, 0);
    const bool hasAppName = l.hasInfoPlate && m_appName && !m_appName->isEmpty();
    const bool hasTitle = l.hasInfoPlate && m_windowTitle && !m_windowTitle->isEmpty();
    if (hasAppName) {
        const QFontMetricsF metrics(m_appNameFont, this);
        const double natural = metrics.horizontalAdvance(*m_appName);
        l.appNameText = natural > available ? metrics.elidedText(*m_appName, Qt::ElideRight, available)
                                            : *m_appName;
        // A shortened line reserves the whole available width, even where the cut text comes out a
        // little narrower.
        appName = QSizeF(std::min(natural, available), metrics.height());
    }
    if (hasTitle) {
        const QFontMetricsF metrics(m_titleFont, this);
        const double natural = metrics.horizontalAdvance(*m_windowTitle);
        l.titleText = natural > available
                          ? metrics.elidedText(*m_windowTitle, Qt::ElideRight, available)
                          : *m_windowTitle;
        title = QSizeF(std::min(natural, available), metrics.height());
    }
    QSizeF plate(0, 0);
    if (l.hasInfoPlate) {
        // Line spacing is added only between two lines, so a single line sits evenly within the
        // plate's padding.
        const double gap = (hasAppName && hasTitle) ? kLineSpacing : 0.0;
        plate = QSizeF(std::max(appName.width(), title.width()) + 2 * kPaddingX,
                       appName.height() + gap + title.height() + 2 * kPaddingY);
    }

    const double stackWidth = std::max(badge.width(), plate.width());
    const double stackHeight = badge.height() + (l.hasInfoPlate ? kStackSpacing + plate.height() : 0.0);
    const QSizeF chip(stackWidth + 2 * kChipPadding, stackHeight + 2 * kChipPadding);
    l.chip = QRectF(QPointF((area.width() - chip.width()) / 2.0, (area.height() - chip.height()) / 2.0), chip);

    const double midX = l.chip.center().x();
    l.badge = QRectF(QPointF(midX - badge.width() / 2.0, l.chip.top() + kChipPadding), badge);
    if (l.hasInfoPlate) {
        l.infoPlate = QRectF(QPointF(midX - plate.width() / 2.0, l.badge.bottom() + kStackSpacing), plate);
        double y = l.infoPlate.top() + kPaddingY;
        if (hasAppName) {
            l.appNameLine = QRectF(QPointF(midX - appName.width() / 2.0, y), appName);
            y += appName.height() + kLineSpacing;
        }
        if (hasTitle)
            l.titleLine = QRectF(QPointF(midX - title.width() / 2.0, y), title);
    }
    return l;
}

namespace {

// Chip pictures by key; the cost is in kilobytes.
QCache<QString, QImage> &pictureCache()
{
    // The maximum cost, in kilobytes, comes to 24 MB of pixels. The cache owns its images and may
    // delete them on any insert, so callers copy what they find instead of keeping the pointer.
    static QCache<QString, QImage> cache(24 * 1024);
    return cache;
}

// The shapes of those pictures, for windows that cannot be translucent.
QCache<QString, QRegion> &regionCache()
{
    static QCache<QString, QRegion> cache(2 * 1024);
    return cache;
}

int g_picturesDrawn = 0;

QString colorKey(const QColor &color)
{
    // Eight bits for each channel, alpha included: opaque black gives ff000000, so the same colour
    // at another opacity has another key.
    return QString::number(color.rgba64().toArgb32(), 16);
}

} // namespace

int CompactLabelView::picturesDrawn()
{
    return g_picturesDrawn;
}

// Anything new that paintChip() draws from must be added here, or a chip could be shown with
// another chip's picture.
QString CompactLabelView::pictureKey(qreal devicePixelRatio) const
{
    const Style &s = m_style;
    const QChar sep(0x1f);
    QStringList parts{m_label,
                      m_appName ? QLatin1Char('+') + *m_appName : QStringLiteral("-"),
                      m_windowTitle ? QLatin1Char('+') + *m_windowTitle : QStringLiteral("-"),
                      colorKey(s.textBorderColor),
                      colorKey(s.textBackgroundColor),
                      colorKey(s.textColor),
                      colorKey(s.infoTextColor),
                      colorKey(s.infoPlateColor),
                      QString::number(s.textBorderWidth, 'g', 17),
                      QString::number(s.textSize, 'g', 17),
                      QString::number(s.textBorderRadius, 'g', 17),
                      QString::number(int(s.isTextBold) * 2 + int(s.showWindowInfo)),
                      m_letterFont.key(),
                      QString::number(width()),
                      QString::number(height()),
                      QString::number(devicePixelRatio, 'g', 17)};
    return parts.join(sep);
}

QImage CompactLabelView::picture(const QString &key, qreal dpr) const
{
    QImage picture;
    if (const QImage *kept = pictureCache().object(key)) {
        // QImage shares its pixels, so this copy is cheap and stays valid if the cache later drops
        // its own entry.
        picture = *kept;
    } else {
        // Allocated in device pixels: a 100 by 100 widget at ratio 2 gets a 200 by 200 image,
        // which costs 156 in the cache. Setting the ratio on the image lets paintChip() go on
        // working in widget coordinates. New image memory is uninitialised, hence the fill.
        picture = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            paintChip(painter);
        }
        ++g_picturesDrawn;
        // A picture larger than the whole cache is not kept (insert() drops it).
        pictureCache().insert(key, new QImage(picture), int(std::max<qint64>(1, picture.sizeInBytes() / 1024)));
    }
    return picture;
}

QRegion CompactLabelView::paintedRegion() const
{
    if (width() <= 0 || height() <= 0)
        return QRegion();
    const qreal dpr = devicePixelRatioF();
    const QString key = pictureKey(dpr);
    if (const QRegion *kept = regionCache().object(key))
        return *kept;
    // The chip and its texts, without the faint edge of their shadows.
    const QImage image = picture(key, dpr);
    // The threshold keeps pixels of about half opacity and more. The plate's own fill, at alpha
    // 191 of 255, passes it.
    QRegion region(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
    if (dpr != 1.0)
        region = QTransform::fromScale(1.0 / dpr, 1.0 / dpr).map(region);
    // The cost grows with the region's rectangles: 100 of them at 16 bytes add 1 to the base of 1,
    // which keeps even the smallest region from being free.
    regionCache().insert(key, new QRegion(region), 1 + int(region.rectCount() * sizeof(QRect) / 1024));
    return region;
}

void CompactLabelView::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    const QImage picture = this->picture(pictureKey(dpr), dpr);
    QPainter painter(this);
    OverlayPainting::beginBaseLayer(painter, this);
    painter.drawImage(QPointF(0, 0), picture);
}

// Paints from back to front, so the order of the calls decides what covers what. The shadows are
// rendered to images first and placed later, each just before the shape or text that lies on it.
void CompactLabelView::paintChip(QPainter &painter) const
{
    const Layout l = layout();
    const Style &s = m_style;
    const double radius = OverlayPainting::drawableLength(s.textBorderRadius);
    const QFontMetricsF appMetrics(m_appNameFont, this);
    const QFontMetricsF titleMetrics(m_titleFont, this);
    // This is the ratio picture() set on the image, so the shadows are rendered at the same
    // resolution as the rest.
    const qreal dpr = painter.device()->devicePixelRatioF();

    QRectF chipShadowTarget;
    const QImage chipShadow =
        OverlayPainting::shadow(OverlayPainting::roundedRect(l.chip, radius * 1.2),
                                QColor(0, 0, 0, qRound(0.6 * 255)), kChipShadowBlur, dpr, &chipShadowTarget);
    // Both info lines go into one path and so share one shadow image. Text is placed by its
    // baseline, which is the line's top plus the font's ascent; the drawText() calls below use the
    // same points, or text and shadow would drift apart.
    QPainterPath text;
    if (!l.appNameLine.isEmpty())
        text.addText(QPointF(l.appNameLine.x(), l.appNameLine.y() + appMetrics.ascent()), m_appNameFont,
                     l.appNameText);
    if (!l.titleLine.isEmpty())
        text.addText(QPointF(l.titleLine.x(), l.titleLine.y() + titleMetrics.ascent()), m_titleFont,
                     l.titleText);
    QRectF textShadowTarget;
    const QImage textShadow =
        text.isEmpty() ? QImage()
                       : OverlayPainting::shadow(text, QColor(0, 0, 0, qRound(0.5 * 255)), kTextShadowBlur, dpr,
                                                 &textShadowTarget);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (!chipShadow.isNull())
        painter.drawImage(chipShadowTarget.translated(0, kChipShadowOffset), chipShadow);
    // The corner radius follows the nesting: a drawable radius of 10 gives 12 on the outer chip,
    // 10 on the badge and 7 on the info plate.
    OverlayPainting::fillRounded(painter, l.chip, radius * 1.2, QColor(0, 0, 0, qRound(0.75 * 255)));

    OverlayPainting::fillRounded(painter, l.badge, radius, s.textBackgroundColor);
    painter.setFont(m_letterFont);
    painter.setPen(s.textColor);
    painter.drawText(QPointF(l.badge.x() + kPaddingX, l.badge.y() + kPaddingY + m_letterAscent), m_label);
    // Stroked after the fill and the letter, so that neither covers the border.
    OverlayPainting::strokeOnEdge(painter, l.badge, radius, s.textBorderWidth, s.textBorderColor);

    if (!l.hasInfoPlate)
        return;
    OverlayPainting::fillRounded(painter, l.infoPlate, radius * 0.7, s.infoPlateColor);
    // Has to come after the plate's fill, which would hide it, and before the text it belongs to.
    if (!textShadow.isNull())
        painter.drawImage(textShadowTarget.translated(0, kTextShadowOffset), textShadow);
    if (!l.appNameLine.isEmpty()) {
        painter.setFont(m_appNameFont);
        painter.setPen(OverlayPainting::withOpacity(s.infoTextColor, 0.95));
        painter.drawText(QPointF(l.appNameLine.x(), l.appNameLine.y() + appMetrics.ascent()), l.appNameText);
    }
    if (!l.titleLine.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.setPen(OverlayPainting::withOpacity(s.infoTextColor, 0.65));
        painter.drawText(QPointF(l.titleLine.x(), l.titleLine.y() + titleMetrics.ascent()), l.titleText);
    }
}

} // namespace tilvane
