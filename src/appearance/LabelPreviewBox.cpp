/*
 * Turns the geometry now held by the motion object into rectangles, guides and a widget height.
 * Subclasses give the motion a target; each moved signal then updates the height and asks for a
 * repaint. The rectangles are computed from current() at each call, so painting in mid-move shows
 * the state in between.
 */
#include "appearance/LabelPreviewBox.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/PreviewGrid.h"
#include "appearance/PreviewPositionTable.h"
#include "overlay/OverlayPainting.h"

#include <QPainter>

#include <cmath>

namespace tilvane {

LabelPreviewBox::LabelPreviewBox(QWidget *parent) : PreviewBox(parent)
{
    m_motion = new PreviewMotion(this);
    connect(m_motion, &PreviewMotion::moved, this, [this] {
        applyCurrentHeight();
        update();
    });
}

PreviewMotion::Geometry LabelPreviewBox::positionGeometry(LabelPosition position, double textSize)
{
    const PreviewPositionTable::Entry e = PreviewPositionTable::entry(position);
    PreviewMotion::Geometry g;
    g.inset = e.windowInset;
    g.margin = e.labelMargin;
    g.alignX = e.alignX;
    g.alignY = e.alignY;
    g.textSize = textSize;
    return g;
}

QRectF LabelPreviewBox::windowRect() const
{
    const double inset = m_motion->current().inset;
    return drawingArea().adjusted(inset, inset, -inset, -inset);
}

QRectF LabelPreviewBox::placedLabel(const QSizeF &size) const
{
    const PreviewMotion::Geometry &g = m_motion->current();
    // The margin is added to the window's own inset, so the label is placed within the sample
    // window and not within the whole drawing area.
    const double inset = g.inset + g.margin;
    const QRectF l = drawingArea().adjusted(inset, inset, -inset, -inset);
    // The alignment is the share of the free space put before the label: 0 is left or top, 0.5 the
    // centre, 1 right or bottom. A label 100 wide in a space of 300 with alignX 0.5 starts 100
    // from the left.
    return QRectF(l.x() + (l.width() - size.width()) * g.alignX, l.y() + (l.height() - size.height()) * g.alignY,
                  size.width(), size.height());
}

void LabelPreviewBox::paintWindowGuides(QPainter &painter, const QRectF &window) const
{
    const double gridOpacity = m_motion->current().gridOpacity;
    if (gridOpacity > 0) {
        painter.save();
        // Set between save() and restore(), so the grid's opacity does not carry over to the
        // outline.
        painter.setOpacity(gridOpacity);
        PreviewGrid::paint(painter, window, AppearanceStyle::quaternary());
        painter.restore();
    }

    QPen dashed(AppearanceStyle::tertiary(), 1.0, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({6.0, 4.0}); // in units of the 1-point width
    dashed.setMiterLimit(10);
    painter.save();
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(OverlayPainting::roundedRect(window, 8));
    painter.restore();
}

void LabelPreviewBox::applyCurrentHeight()
{
    // Widget heights are whole pixels while the geometry is fractional: 220.6 becomes 221.
    setFixedHeight(int(std::lround(m_motion->current().height)));
}

} // namespace tilvane
