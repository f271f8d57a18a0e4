/*
 * Draws a small fixed-size preview of a theme from the copy taken at construction. badgeRect and
 * infoRect work out the layout from font metrics on each call, and paintEvent draws into the
 * rectangles they return, so fonts, padding and gaps must agree among the three. Painting goes
 * from back to front: the frame, the letter's badge, then the info box if there is one.
 */
#include "appearance/SwitcherThemeThumbnail.h"

#include "overlay/OverlayPainting.h"
#include "settings/HexColor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tilvane {

namespace {

const QString kLetter = QStringLiteral("A");
const QString kApp = QStringLiteral("App");
const QString kWindow = QStringLiteral("Window");
// Padding is per side: the size calculations add it twice, the text positions once.
constexpr double kPadX = 6, kPadY = 3;
constexpr double kInfoPadX = 4, kInfoPadY = 2;

QFont letterFont(const SwitcherTheme &t)
{
    return OverlayPainting::font(OverlayPainting::drawableFontSize(SwitcherThemeThumbnail::letterSize(t.textSize)),
                                 t.isTextBold ? QFont::Bold : QFont::Normal);
}

QFont appFont()
{
    return OverlayPainting::font(7, QFont::DemiBold);
}

QFont windowFont()
{
    return OverlayPainting::font(6, QFont::Normal);
}

QColor faded(QColor c, double opacity)
{
    return OverlayPainting::withOpacity(c, opacity);
}

} // namespace

SwitcherThemeThumbnail::SwitcherThemeThumbnail(const SwitcherTheme &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setFixedSize(100, 80);
}

double SwitcherThemeThumbnail::letterSize(double textSize)
{
    // A text size of 40 gives 16; from 70 upwards the result stays at 28. There is no lower limit
    // here.
    return std::min(0.4 * textSize, 28.0);
}

QRectF SwitcherThemeThumbnail::badgeRect() const
{
    const QFontMetricsF letter(letterFont(m_theme));
    const QSizeF badge(letter.horizontalAdvance(kLetter) + 2 * kPadX, letter.height() + 2 * kPadY);
    const QRectF info = infoRect();
    // Badge and info box are centred as one group, so a box moves the badge up by half of its
    // height plus the gap: a box 20 high lifts it by 11.
    const double groupH = badge.height() + (info.isEmpty() ? 0 : 2 + info.height());
    return QRectF((width() - badge.width()) / 2, (height() - groupH) / 2, badge.width(), badge.height());
}

QRectF SwitcherThemeThumbnail::infoRect() const
{
    if (!m_theme.showWindowInfo)
        return {};
    const QFontMetricsF app(appFont()), window(windowFont());
    const QSizeF info(std::max(app.horizontalAdvance(kApp), window.horizontalAdvance(kWindow)) + 2 * kInfoPadX,
                      app.height() + 1 + window.height() + 2 * kInfoPadY);
    const QFontMetricsF letter(letterFont(m_theme));
    // The badge height is worked out again here because badgeRect calls this method; calling it
    // back would recurse without end.
    const double badgeH = letter.height() + 2 * kPadY;
    const double groupH = badgeH + 2 + info.height();
    // With a badge 30 high and a box 20 high the group is 52 of the 80 pixels, so it starts at 14
    // and the box at 14 + 30 + 2 = 46.
    const double top = (height() - groupH) / 2 + badgeH + 2;
    return QRectF((width() - info.width()) / 2, top, info.width(), info.height());
}

void SwitcherThemeThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const SwitcherTheme &t = m_theme;
    const QColor clear(Qt::transparent);
    const QColor border = HexColor::fromHex(t.overlayBorderColorHex, QColor(0, 0, 255));
    const QColor background = HexColor::fromHex(t.overlayBackgroundColorHex, QColor(0, 0, 255, 128));
    const QColor text = HexColor::fromHex(t.textColorHex, QColor(255, 255, 255));

    const QRectF frame = rect();
    const double radius = OverlayPainting::drawableLength(t.overlayBorderRadius);
    OverlayPainting::fillRounded(painter, frame, radius, background);
    OverlayPainting::strokeOnEdge(painter, frame, radius, t.overlayBorderWidth, border);

    const QRectF badge = badgeRect();
    // The badge's radius and border are scaled down, while the frame uses the theme's own values:
    // a text radius of 10 becomes 6, and a text border of 5 becomes 4.
    const double badgeRadius = OverlayPainting::drawableLength(0.6 * t.textBorderRadius);
    OverlayPainting::fillRounded(painter, badge, badgeRadius, HexColor::fromHex(t.textBackgroundColorHex, clear));
    OverlayPainting::strokeOnEdge(painter, badge, badgeRadius, 0.8 * t.textBorderWidth,
                                  HexColor::fromHex(t.textBorderColorHex, clear));
    const QFont letter = letterFont(t);
    painter.setFont(letter);
    painter.setPen(text);
    // drawText at a point places the baseline, not the top, so the font's ascent is added below
    // the padding.
    painter.drawText(QPointF(badge.x() + kPadX, badge.y() + kPadY + QFontMetricsF(letter).ascent()), kLetter);

    const QRectF info = infoRect();
    if (info.isEmpty())
        return;
    const auto infoFill = HexColor::fromHex(t.textBackgroundColorHex);
    // The colour may be absent, so it is faded only after the test; without one the box is filled
    // with transparent.
    OverlayPainting::fillRounded(painter, info, 3, infoFill ? faded(*infoFill, 0.7) : clear);
    const QFontMetricsF app(appFont()), window(windowFont());
    painter.setFont(appFont());
    painter.setPen(faded(text, 0.9));
    painter.drawText(QPointF(info.x() + (info.width() - app.horizontalAdvance(kApp)) / 2,
                             info.y() + kInfoPadY + app.ascent()),
                     kApp);
    painter.setFont(windowFont());
    painter.setPen(faded(text, 0.7));
    // The baseline steps over the "App" line and the 1 pixel gap that infoRect counted in the
    // box's height.
    painter.drawText(QPointF(info.x() + (info.width() - window.horizontalAdvance(kWindow)) / 2,
                             info.y() + kInfoPadY + app.height() + 1 + window.ascent()),
                     kWindow);
}

} // namespace tilvane
