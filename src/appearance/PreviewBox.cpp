/*
 * Draws the card around a preview and leaves its content to the subclass. Each paint fills the
 * card, strokes its border and then calls paintCanvas(), so the subclass draws on top.
 */
#include "appearance/PreviewBox.h"

#include "appearance/AppearanceStyle.h"
#include "overlay/OverlayPainting.h"

#include <QPainter>

namespace tilvane {

namespace {
constexpr double kCardRadius = 14.0;
constexpr double kInset = 12.0;
} // namespace

PreviewBox::PreviewBox(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF PreviewBox::drawingArea() const
{
    // A 300 by 220 widget gives a 276 by 196 area at (12, 12).
    return QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
}

void PreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = rect();
    OverlayPainting::fillRounded(painter, card, kCardRadius, AppearanceStyle::windowBackground());
    OverlayPainting::strokeInside(painter, card, kCardRadius, 1.0, AppearanceStyle::separator());
    paintCanvas(painter, drawingArea());
}

} // namespace tilvane
