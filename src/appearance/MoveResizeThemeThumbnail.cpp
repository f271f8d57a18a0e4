/*
 * Paints a small picture of one theme from a copy taken at construction, so later edits to the
 * caller's theme do not show. Each paint lays down the backdrop, the snap target and then the
 * selection, an order that keeps the selection on top where the frames overlap.
 */
#include "appearance/MoveResizeThemeThumbnail.h"

#include "appearance/GlowingFrame.h"
#include "overlay/OverlayPainting.h"
#include "settings/HexColor.h"

#include <QPainter>

namespace tilvane {

namespace {

const QColor kGray(142, 142, 147);
const QColor kBlue(0, 122, 255);
const QColor kGreen(52, 199, 89);

} // namespace

MoveResizeThemeThumbnail::MoveResizeThemeThumbnail(const MoveResizeTheme &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setFixedSize(100, 80);
}

QRectF MoveResizeThemeThumbnail::selectionRect()
{
    // The right edge is at 12 + 40 = 52, past the snap target's left edge at 48.
    return QRectF(12, 10, 40, 50);
}

QRectF MoveResizeThemeThumbnail::snapTargetRect()
{
    return QRectF(48, 20, 40, 50);
}

void MoveResizeThemeThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const MoveResizeTheme &t = m_theme;
    OverlayPainting::fillRounded(painter, rect(), 4, OverlayPainting::withOpacity(kGray, 0.05));

    const double radius = double(t.cornerRadius) * 0.5;
    GlowingFrame::paint(painter, snapTargetRect(),
                        {HexColor::fromHex(t.snapTargetColorHex, kGreen), t.snapTargetBorderWidth * 0.8, radius,
                         t.snapTargetGlow, 0.5, 4});
    GlowingFrame::paint(painter, selectionRect(),
                        {HexColor::fromHex(t.selectionColorHex, kBlue), t.selectionBorderWidth * 0.8, radius,
                         t.selectionGlow, 0.5, 4});
}

} // namespace tilvane
