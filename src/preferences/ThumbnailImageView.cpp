/*
 * Draws an image scaled to fit and centred inside a rounded frame; setImage() stores it and
 * requests the repaint that shows it.
 */
#include "preferences/ThumbnailImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace tilvane {

ThumbnailImageView::ThumbnailImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThumbnailImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ThumbnailImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = QRectF(rect());
    QPainterPath frame;
    frame.addRoundedRect(bounds, cornerRadius, cornerRadius);

    if (!m_image.isNull()) {
        painter.save();
        // The clip rounds the picture's corners; restore() lifts it again so that the border below
        // is stroked unclipped.
        painter.setClipPath(frame);
        const QSizeF imageSize = m_image.deviceIndependentSize();
        // A 200x100 image in a 100x100 widget becomes 100x50, with 25 left free above and below.
        QSizeF fitted = imageSize.scaled(bounds.size(), Qt::KeepAspectRatio);
        if (fitted.isEmpty())
            fitted = bounds.size();
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(bounds.center());
        painter.drawImage(target, m_image);
        painter.restore();
    }

    QColor separator = palette().color(QPalette::WindowText);
    separator.setAlphaF(0.1f);
    painter.setPen(QPen(separator, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a unit of inset keeps the 1-wide pen wholly inside the widget.
    const QRectF inner = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, cornerRadius - 0.5, cornerRadius - 0.5);
}

} // namespace tilvane
