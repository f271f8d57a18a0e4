/*
 * Draws a sample window with a "Sample" label in the colours, widths and sizes of the layout
 * settings. readLook() takes one snapshot of the settings into m_look, geometryFor() derives the
 * part that can move, and the motion object supplies the geometry to paint. Painting thus mixes
 * two sources: colours, borders and boldness from m_look, but position and text size from
 * motion().current(). A changed setting shows up only after reload().
 */
#include "appearance/LayoutPreviewBox.h"

#include "settings/AppearanceSettings.h"
#include "settings/LayoutAppearanceKeys.h"
#include "appearance/PreviewPositionTable.h"
#include "overlay/OverlayPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tilvane {

namespace {

using K = LayoutAppearanceKeys;

const QString kSample = QStringLiteral("Sample");
constexpr double kPaddingX = 10;
constexpr double kPaddingY = 6;

QColor yellow(double opacity = 1.0)
{
    QColor c(255, 255, 0);
    c.setAlphaF(float(opacity));
    return c;
}

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// Used both for measuring in labelRect() and for drawing in paintCanvas(); the two must agree or
// the text would not fit its badge.
QFont labelFont(double size, bool bold)
{
    return OverlayPainting::font(OverlayPainting::drawableFontSize(size), bold ? QFont::Bold : QFont::Normal);
}

} // namespace

LayoutPreviewBox::LayoutPreviewBox(QWidget *parent) : LabelPreviewBox(parent)
{
    setObjectName(QStringLiteral("previewBox"));
    m_look = readLook();
    // There is no earlier geometry to move from, so the first one is set without motion. The
    // height comes after it, because applyCurrentHeight() reads the motion's current state.
    motion().setTarget(geometryFor(m_look), false);
    applyCurrentHeight();
}

double LayoutPreviewBox::previewHeight(double textSize, LabelPosition position)
{
    const double extra = PreviewPositionTable::entry(position).extraHeight;
    // Grows by 3 for each point above 28 and is held between 220 and 420. With no extra height,
    // size 28 gives 220, size 40 gives 220 + 12 * 3 = 256, and size 100 would give 436 and is cut
    // to 420.
    return std::min(420.0, std::max(220.0, 220.0 + std::max(0.0, textSize - 28.0) * 3.0 + extra));
}

LayoutPreviewBox::Look LayoutPreviewBox::readLook()
{
    Look l;
    l.borderColor = AppearanceSettings::color(key(K::overlayBorderColor), key(K::defaultOverlayBorderColor), yellow());
    l.backgroundColor = AppearanceSettings::color(key(K::overlayBackgroundColor),
                                                  key(K::defaultOverlayBackgroundColor), yellow(0.2));
    l.borderWidth = AppearanceSettings::number(key(K::overlayBorderWidth), K::defaultOverlayBorderWidth);
    l.borderRadius = AppearanceSettings::number(key(K::overlayBorderRadius), K::defaultOverlayBorderRadius);
    l.textColor = AppearanceSettings::color(key(K::textColor), key(K::defaultTextColor), yellow());
    l.textBackgroundColor = AppearanceSettings::color(key(K::textBackgroundColor),
                                                      key(K::defaultTextBackgroundColor), yellow(0.2));
    l.textBorderColor = AppearanceSettings::color(key(K::textBorderColor), key(K::defaultTextBorderColor), yellow());
    l.textBorderWidth = AppearanceSettings::number(key(K::textBorderWidth), K::defaultTextBorderWidth);
    l.textBorderRadius = AppearanceSettings::number(key(K::textBorderRadius), K::defaultTextBorderRadius);
    l.isTextBold = AppearanceSettings::flag(key(K::isTextBold), K::defaultIsTextBold);
    l.textSize = AppearanceSettings::number(key(K::textSize), K::defaultTextSize);
    l.labelPosition = AppearanceSettings::labelPosition(key(K::labelPosition), K::defaultLabelPosition);
    l.showGrid = AppearanceSettings::flag(key(K::showPreviewGrid), K::defaultShowPreviewGrid);
    return l;
}

// Holds everything that is moved smoothly. A setting newly used here also belongs in the
// comparison in reload(), or its change would be shown without motion.
PreviewMotion::Geometry LayoutPreviewBox::geometryFor(const Look &look) const
{
    PreviewMotion::Geometry g = positionGeometry(look.labelPosition, look.textSize);
    g.height = previewHeight(look.textSize, look.labelPosition);
    g.gridOpacity = look.showGrid ? 1.0 : 0.0;
    return g;
}

void LayoutPreviewBox::reload()
{
    // Copied before m_look is overwritten, since the comparison below needs both states.
    const Look old = m_look;
    m_look = readLook();
    // Only these three settings feed geometryFor(). A new colour, border or boldness changes no
    // geometry and appears at once with the repaint.
    const bool moves = old.textSize != m_look.textSize || old.labelPosition != m_look.labelPosition ||
                       old.showGrid != m_look.showGrid;
    // A hidden box takes the new geometry without motion, as nobody would see it move.
    motion().setTarget(geometryFor(m_look), moves && isVisible());
    applyCurrentHeight();
    // Needed for changes that leave the geometry alone, for which no movement would bring a
    // repaint.
    update();
}

QRectF LayoutPreviewBox::labelRect() const
{
    // Measured with the text size of the moment and not the stored one, so the badge grows along
    // with its text during a move.
    const QFontMetricsF metrics(labelFont(motion().current().textSize, m_look.isTextBold));
    // The padding counts on both sides: text 60 wide and 20 high gives a badge of 80 by 32.
    return placedLabel(QSizeF(metrics.horizontalAdvance(kSample) + 2 * kPaddingX,
                              metrics.height() + 2 * kPaddingY));
}

void LayoutPreviewBox::paintCanvas(QPainter &painter, const QRectF &)
{
    const Look &l = m_look;
    const PreviewMotion::Geometry &g = motion().current();
    const QRectF window = windowRect();
    // The guides go first, so the window's fill and border are painted over them.
    paintWindowGuides(painter, window);

    const double radius = OverlayPainting::drawableLength(l.borderRadius);
    OverlayPainting::fillRounded(painter, window, radius, l.backgroundColor);
    // Stroked after the fill, because the line is centred on the edge and its inner half would
    // otherwise be covered.
    OverlayPainting::strokeOnEdge(painter, window, radius, OverlayPainting::drawableLength(l.borderWidth),
                                  l.borderColor);

    const QRectF badge = labelRect();
    const double badgeRadius = OverlayPainting::drawableLength(l.textBorderRadius);
    OverlayPainting::fillRounded(painter, badge, badgeRadius, l.textBackgroundColor);
    OverlayPainting::strokeOnEdge(painter, badge, badgeRadius, OverlayPainting::drawableLength(l.textBorderWidth),
                                  l.textBorderColor);
    // The size comes from the moving geometry, as in labelRect(), and not from l.textSize, which
    // already holds the final value.
    const QFont font = labelFont(g.textSize, l.isTextBold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(l.textColor);
    // drawText() at a point takes the baseline, so the ascent is added to the top padding: a badge
    // at y 100 with an ascent of 15 puts the baseline at 100 + 6 + 15 = 121.
    painter.drawText(QPointF(badge.x() + kPaddingX, badge.y() + kPaddingY + metrics.ascent()), kSample);
}

} // namespace tilvane
