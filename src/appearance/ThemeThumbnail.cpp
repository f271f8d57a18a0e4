/*
 * Draws a theme as a sample cell with a lettered badge on top. setTheme stores the theme, fixes
 * the widget's size from its text size and asks for a repaint; painting then works out the frame
 * and the badge afresh from the stored theme, so no geometry is cached that could go stale.
 */
#include "appearance/ThemeThumbnail.h"

#include "overlay/OverlayPainting.h"
#include "settings/HexColor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {

constexpr double kWidth = 120;
constexpr double kPaddingX = 8;
constexpr double kPaddingY = 4;
const QString kLetter = QStringLiteral("A");

// Shared by measuring and painting, so that the badge fits the letter actually drawn.
QFont letterFont(const Theme &t)
{
    return OverlayPainting::font(OverlayPainting::drawableFontSize(t.textSize),
                                 t.isTextBold ? QFont::Bold : QFont::Normal);
}

} // namespace

ThemeThumbnail::ThemeThumbnail(const Theme &theme, QWidget *parent) : QWidget(parent)
{
    setTheme(theme);
}

double ThemeThumbnail::rowHeight(double textSize)
{
    // Size 20 gives 68, size 10 is raised from 50 to 64, and sizes from 60 up stay at 140. NaN
    // gives 64, because std::max keeps its first argument when the comparison is false.
    return std::min(140.0, std::max(64.0, textSize * 1.8 + 32.0));
}

QSizeF ThemeThumbnail::thumbnailSize() const
{
    return QSizeF(kWidth, rowHeight(m_theme.textSize) - 16.0);
}

void ThemeThumbnail::setTheme(const Theme &theme)
{
    m_theme = theme;
    const QSizeF size = thumbnailSize();
    // Rounded up so that a fractional height is not cut off: size 21 gives 53.8, and the widget
    // becomes 54 high.
    setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    update();
}

QRectF ThemeThumbnail::badgeRect() const
{
    const QFontMetricsF metrics(letterFont(m_theme));
    const double w = metrics.horizontalAdvance(kLetter) + 2 * kPaddingX;
    const double h = metrics.height() + 2 * kPaddingY;
    const QSizeF frame = thumbnailSize();
    // Half the difference on each side centres the badge; one larger than the frame gets a
    // negative origin and overhangs evenly.
    return QRectF((frame.width() - w) / 2, (frame.height() - h) / 2, w, h);
}

void ThemeThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Theme &t = m_theme;
    const QColor clear(Qt::transparent);
    const QRectF frame(QPointF(0, 0), thumbnailSize());

    const double radius = OverlayPainting::drawableLength(t.overlayBorderRadius);
    OverlayPainting::fillRounded(painter, frame, radius, HexColor::fromHex(t.overlayBackgroundColorHex, clear));
    OverlayPainting::strokeOnEdge(painter, frame, radius, t.overlayBorderWidth,
                                  HexColor::fromHex(t.overlayBorderColorHex, clear));

    // Painted after the cell, since the cell's fill would otherwise cover it.
    const QRectF badge = badgeRect();
    const double badgeRadius = OverlayPainting::drawableLength(t.textBorderRadius);
    OverlayPainting::fillRounded(painter, badge, badgeRadius, HexColor::fromHex(t.textBackgroundColorHex, clear));
    OverlayPainting::strokeOnEdge(painter, badge, badgeRadius, t.textBorderWidth,
                                  HexColor::fromHex(t.textBorderColorHex, clear));
    const QFont font = letterFont(t);
    painter.setFont(font);
    painter.setPen(HexColor::fromHex(t.textColorHex, palette().color(QPalette::WindowText)));
    // drawText takes the baseline at this point, so the ascent is added to the top padding.
    painter.drawText(QPointF(badge.x() + kPaddingX, badge.y() + kPaddingY + QFontMetricsF(font).ascent()),
                     kLetter);
}

} // namespace tilvane
