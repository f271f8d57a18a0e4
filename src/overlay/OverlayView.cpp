/*
 * Draws one overlay cell: a tinted, framed rectangle with a letter in a badge. build() turns the
 * settings into m_style and derives the font and the letter's measurements from them, so it has to
 * run again whenever the settings or the label change. badgeRect() works from those stored
 * measurements and the widget's current size. paintEvent() and paintedRegion() both take the
 * badge's place from it, which keeps an opaque window's shape in step with what is drawn.
 */
#include "overlay/OverlayView.h"

#include "overlay/OverlayPainting.h"
#include "settings/ViewSettings.h"
#include "platform/Log.h"
#include "settings/LayoutAppearanceKeys.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace tilvane {

namespace {

// Gap between the badge and the view's edge; an axis on which the badge is centred does not use
// it.
constexpr double kBadgeMargin = 16.0;
constexpr double kBadgePaddingX = 8.0;
constexpr double kBadgePaddingY = 4.0;

} // namespace

OverlayView::OverlayView(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    build();
}

void OverlayView::reloadSettings()
{
    // A kept window shown again as it was keeps its pixels: no repaint on
    // the way to the screen.
    const Style before = m_style;
    build();
    if (!(m_style == before))
        update();
}

void OverlayView::setLabel(const QString &label)
{
    const bool changed = label != m_label;
    // Must be stored before reloadSettings(), because build() measures m_label for the badge's
    // size.
    m_label = label;
    reloadSettings();
    // Style does not hold the label, so under unchanged settings reloadSettings() asks for no
    // repaint when only the letter differs.
    if (changed)
        update();
}

void OverlayView::build()
{
    using Keys = LayoutAppearanceKeys;
    const QColor yellow(255, 255, 0);
    Style s;
    s.borderColor = ViewSettings::color(Keys::overlayBorderColor, Keys::defaultOverlayBorderColor, yellow);
    s.backgroundColor = ViewSettings::color(Keys::overlayBackgroundColor, Keys::defaultOverlayBackgroundColor,
                                            OverlayPainting::withOpacity(yellow, 0.5));
    s.borderWidth = ViewSettings::number(Keys::overlayBorderWidth, Keys::defaultOverlayBorderWidth);
    s.borderRadius = ViewSettings::number(Keys::overlayBorderRadius, Keys::defaultOverlayBorderRadius);
    s.textBorderColor = ViewSettings::color(Keys::textBorderColor, Keys::defaultTextBorderColor, QColor(Qt::black));
    s.textBackgroundColor = ViewSettings::color(Keys::textBackgroundColor, Keys::defaultTextBackgroundColor, yellow);
    s.textBorderWidth = ViewSettings::number(Keys::textBorderWidth, Keys::defaultTextBorderWidth);
    s.textColor = ViewSettings::color(Keys::textColor, Keys::defaultTextColor,
                                      QGuiApplication::palette().color(QPalette::WindowText));
    s.textSize = ViewSettings::number(Keys::textSize, Keys::defaultTextSize);
    s.textBorderRadius = ViewSettings::number(Keys::textBorderRadius, Keys::defaultTextBorderRadius);
    s.labelPosition = ViewSettings::position(Keys::labelPosition, Keys::defaultLabelPosition);
    s.isTextBold = ViewSettings::boolean(Keys::isTextBold, Keys::defaultIsTextBold);
    m_style = s;

    // The style keeps the size as stored; font() brings it into the drawable range, so 5000 is
    // drawn and measured at 1000.
    m_font = OverlayPainting::font(s.textSize, s.isTextBold ? QFont::Bold : QFont::Normal);
    const QFontMetricsF metrics(m_font, this);
    // The height is the font's line height, not the letter's own, so badges in one font are
    // equally tall whatever they show.
    m_textSize = QSizeF(metrics.horizontalAdvance(m_label), metrics.height());
    m_ascent = metrics.ascent();

    printLine(QStringLiteral("📊 OverlayView: label=") + m_label +
              QStringLiteral(", appName=nil, title=nil, shouldShow=false"));
}

// Starts from the centred place, then each switch moves one axis, so top changes only y and
// leading only x. With a 200 x 100 view and a 20 x 30 text the badge is 36 x 38: centred it sits
// at (82, 31), at topRight at (148, 16). A badge larger than the view is not shrunk and can start
// at a negative coordinate.
QRectF OverlayView::badgeRect() const
{
    const double w = m_textSize.width() + 2 * kBadgePaddingX;
    const double h = m_textSize.height() + 2 * kBadgePaddingY;
    const double areaW = width();
    const double areaH = height();
    double x = (areaW - w) / 2.0;
    double y = (areaH - h) / 2.0;
    switch (m_style.labelPosition) {
    case LabelPosition::topLeft:
    case LabelPosition::leading:
    case LabelPosition::bottomLeft:
        x = kBadgeMargin;
        break;
    case LabelPosition::topRight:
    case LabelPosition::trailing:
    case LabelPosition::bottomRight:
        x = areaW - kBadgeMargin - w;
        break;
    default:
        break;
    }
    switch (m_style.labelPosition) {
    case LabelPosition::topLeft:
    case LabelPosition::top:
    case LabelPosition::topRight:
        y = kBadgeMargin;
        break;
    case LabelPosition::bottomLeft:
    case LabelPosition::bottom:
    case LabelPosition::bottomRight:
        y = areaH - kBadgeMargin - h;
        break;
    default:
        break;
    }
    return QRectF(x, y, w, h);
}

QRegion OverlayView::paintedRegion() const
{
    // The cell's border ring and the badge: the fill would hide the window
    // the cell is shown over.
    const Style &s = m_style;
    const double ring = OverlayPainting::ringWidth(s.borderWidth, s.borderColor, s.backgroundColor);
    QRegion region = OverlayPainting::insideRingRegion(rect(), s.borderRadius, ring);
    // The badge's outline lies half outside its box.
    const double outline =
        s.textBorderColor.alpha() > 0 ? OverlayPainting::drawableLength(s.textBorderWidth) / 2.0 : 0.0;
    const QRectF badge = badgeRect().adjusted(-outline, -outline, outline, outline);
    const double radius = OverlayPainting::drawableLength(s.textBorderRadius);
    // The corner radius grows with the box to follow the outline's outer edge: a 4 wide outline
    // and a radius of 6 give a box 2 larger on each side with a radius of 8. A square badge keeps
    // square corners.
    region += OverlayPainting::roundedRegion(badge, radius > 0.0 ? radius + outline : 0.0);
    // The badge or its outline can reach past the view, so the region is cut to the widget.
    return region & rect();
}

void OverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    const Style &s = m_style;
    // Where nothing blends, only the ring and the badge are on screen.
    if (OverlayPainting::isOpaqueWindow(this))
        painter.setClipRegion(paintedRegion());

    // Only the fill may replace pixels. The badge, letter and border come after endBaseLayer(),
    // since a translucent colour among them would otherwise wipe out the fill beneath instead of
    // blending with it.
    OverlayPainting::beginBaseLayer(painter, this);
    OverlayPainting::fillRounded(painter, area, s.borderRadius, s.backgroundColor);
    OverlayPainting::endBaseLayer(painter);

    const QRectF badge = badgeRect();
    OverlayPainting::fillRounded(painter, badge, s.textBorderRadius, s.textBackgroundColor);
    painter.setFont(m_font);
    painter.setPen(s.textColor);
    // drawText() takes the baseline's position, hence the ascent added below the top padding.
    painter.drawText(QPointF(badge.x() + kBadgePaddingX, badge.y() + kBadgePaddingY + m_ascent), m_label);
    OverlayPainting::strokeOnEdge(painter, badge, s.textBorderRadius, s.textBorderWidth,
                                  s.textBorderColor);

    // Drawn last, so the cell's border stays on top where the badge reaches it.
    OverlayPainting::strokeInside(painter, area, s.borderRadius, s.borderWidth, s.borderColor);
}

} // namespace tilvane
