/*
 * Draws a mock screen with two framed windows from a Look, a copy of the settings taken in the
 * constructor and again on each reload. Painting uses that copy and does not read the settings.
 * The rectangles are worked out from the size of the drawing area alone and then moved to its
 * corner, so the picture scales with the box.
 */
#include "appearance/MoveResizePreviewBox.h"

#include "settings/AppearanceSettings.h"
#include "appearance/AppearanceStyle.h"
#include "appearance/GlowingFrame.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "overlay/OverlayPainting.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tilvane {

namespace {

using K = MoveResizeAppearanceKeys;

// Gray tints the screen and the title bars. Blue and green are the fallbacks passed along with the
// selection and snap-target colour settings.
const QColor kGray(142, 142, 147);
const QColor kBlue(0, 122, 255);
const QColor kGreen(52, 199, 89);

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// A mock window's bar and title, centred in its rectangle.
void paintMockWindow(QPainter &painter, const QString &title, const QRectF &rect)
{
    // Bar, gap and text are centred as one block. With a text height of 14 the block is 10 + 4 +
    // 14 = 28 high, so in a rectangle centred at y 140 it starts at 126. The bar leaves 6 free on
    // each side.
    const QFont font = AppearanceStyle::caption2();
    const QFontMetricsF metrics(font);
    const double barH = 10, spacing = 4;
    const double stackH = barH + spacing + metrics.height();
    const double top = rect.center().y() - stackH / 2;
    const QRectF bar(rect.center().x() - (rect.width() - 12) / 2, top, rect.width() - 12, barH);
    OverlayPainting::fillRounded(painter, bar, 3, OverlayPainting::withOpacity(kGray, 0.15));
    painter.setFont(font);
    painter.setPen(AppearanceStyle::tertiary());
    const double textW = metrics.horizontalAdvance(title);
    // The point given to drawText is the baseline, hence the added ascent.
    painter.drawText(QPointF(rect.center().x() - textW / 2, top + barH + spacing + metrics.ascent()), title);
}

} // namespace

MoveResizePreviewBox::MoveResizePreviewBox(QWidget *parent) : PreviewBox(parent)
{
    setObjectName(QStringLiteral("previewBox"));
    setFixedHeight(kHeight);
    m_look = readLook();
}

MoveResizePreviewBox::Look MoveResizePreviewBox::readLook()
{
    Look l;
    l.selectionColor = AppearanceSettings::color(key(K::selectionColor), key(K::defaultSelectionColor), kBlue);
    l.selectionBorderWidth = AppearanceSettings::number(key(K::selectionBorderWidth), K::defaultSelectionBorderWidth);
    l.selectionGlow = AppearanceSettings::flag(key(K::selectionGlow), K::defaultSelectionGlow);
    l.snapTargetColor = AppearanceSettings::color(key(K::snapTargetColor), key(K::defaultSnapTargetColor), kGreen);
    l.snapTargetBorderWidth =
        AppearanceSettings::number(key(K::snapTargetBorderWidth), K::defaultSnapTargetBorderWidth);
    l.snapTargetGlow = AppearanceSettings::flag(key(K::snapTargetGlow), K::defaultSnapTargetGlow);
    l.cornerRadius = double(AppearanceSettings::integer(key(K::cornerRadius), K::defaultCornerRadius));
    return l;
}

QRectF MoveResizePreviewBox::screenRect(const QSizeF &size)
{
    return QRectF(12, 12, size.width() - 24, size.height() - 24);
}

QRectF MoveResizePreviewBox::windowB(const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    return QRectF(0.52 * w, 0.15 * h, 0.38 * w, 0.70 * h);
}

// Placed from B's left edge, so the two windows touch at any size. In an area of 400 by 280, B
// starts at 208 and A runs from 208 - 144 = 64 to 208. Both are centred on half the height.
QRectF MoveResizePreviewBox::windowA(const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    const QRectF b = windowB(size);
    return QRectF(b.left() - 0.36 * w, 0.20 * h, 0.36 * w, 0.60 * h);
}

void MoveResizePreviewBox::reload()
{
    m_look = readLook();
    update();
}

void MoveResizePreviewBox::paintCanvas(QPainter &painter, const QRectF &area)
{
    const Look &l = m_look;
    const QSizeF size = area.size();
    const QPointF origin = area.topLeft();
    // The order matters: the screen lies beneath everything, A's frame is painted over B's where
    // they meet, and the bars and titles come last so that neither frame covers them.
    OverlayPainting::fillRounded(painter, screenRect(size).translated(origin), 6,
                                 OverlayPainting::withOpacity(kGray, 0.08));
    const QRectF a = windowA(size).translated(origin);
    const QRectF b = windowB(size).translated(origin);
    GlowingFrame::paint(painter, b,
                        {l.snapTargetColor, l.snapTargetBorderWidth, l.cornerRadius, l.snapTargetGlow, 0.6, 12});
    GlowingFrame::paint(painter, a,
                        {l.selectionColor, l.selectionBorderWidth, l.cornerRadius, l.selectionGlow, 0.6, 12});
    paintMockWindow(painter, QStringLiteral("Window B"), b);
    paintMockWindow(painter, QStringLiteral("Window A"), a);
}

} // namespace tilvane
