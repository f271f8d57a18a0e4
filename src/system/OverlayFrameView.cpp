#include "system/OverlayFrameView.h"

#include "platform/DevicePixels.h"
#include "platform/Platform.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>

namespace tilvane {

QColor OverlayFrameView::defaultBorderColor()
{
    QColor blue(0, 122, 255);
    blue.setAlphaF(0.9f);
    return blue;
}

OverlayFrameView::OverlayFrameView() : m_borderColor(defaultBorderColor())
{
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus | Qt::Tool);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    updateMask(QSize());
}

OverlayFrameView::~OverlayFrameView() = default;

void OverlayFrameView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    restyled();
}

void OverlayFrameView::setBorderWidth(double width)
{
    m_borderWidth = width;
    restyled();
}

void OverlayFrameView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    restyled();
}

void OverlayFrameView::setGlow(bool glow)
{
    m_glow = glow;
    restyled();
}

void OverlayFrameView::setStyle(const QColor &color, double width, double radius, bool glow)
{
    m_borderColor = color;
    m_borderWidth = width;
    m_cornerRadius = radius;
    m_glow = glow;
    restyled();
}

double OverlayFrameView::effectiveWidth(const QSizeF &bounds) const
{
    const double side = std::max(0.0, std::min(bounds.width(), bounds.height()));
    if (std::isnan(m_borderWidth) || m_borderWidth <= 0)
        return 0.0;
    return std::min(m_borderWidth, side);
}

QRectF OverlayFrameView::strokeRect(const QSizeF &bounds) const
{
    const double half = effectiveWidth(bounds) / 2;
    return QRectF(QPointF(0, 0), bounds).adjusted(half, half, -half, -half);
}

double OverlayFrameView::effectiveCornerRadius(const QSizeF &bounds) const
{
    const QRectF r = strokeRect(bounds);
    const double limit = std::max(0.0, std::min(r.width(), r.height()) / 2);
    if (std::isnan(m_cornerRadius) || m_cornerRadius <= 0)
        return 0.0;
    return std::min(m_cornerRadius, limit);
}

void OverlayFrameView::paint(QPainter &painter, const QSizeF &bounds) const
{
    const double width = effectiveWidth(bounds);
    if (width <= 0 || !m_borderColor.isValid())
        return;
    const double radius = effectiveCornerRadius(bounds);
    QPainterPath path;
    path.addRoundedRect(strokeRect(bounds), radius, radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (m_glow) {
        // The halo is the stroke blurred with a Gaussian (sigma = half the
        // blur radius) in the border's colour at glowAlpha. It is built from
        // nested strokes, widest first, each one's alpha chosen so that the
        // accumulated alpha at its band's distance from the stroke's centre
        // line matches the blurred profile there.
        const double sigma = glowRadius / 2;
        const auto profile = [&](double t) {
            const double s = sigma * std::sqrt(2.0);
            return 0.5 * (std::erf((t + width / 2) / s) - std::erf((t - width / 2) / s));
        };
        const int rings = int(std::ceil(glowRadius));
        double below = 0;
        for (int k = rings; k >= 1; --k) {
            const double reach = width / 2 + k;
            const double target = glowAlpha * profile(reach - 0.5);
            if (target <= below)
                continue;
            QColor ring = m_borderColor;
            ring.setAlphaF(float((target - below) / (1 - below)));
            painter.strokePath(path, QPen(ring, 2 * reach, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            below = target;
        }
    }
    painter.strokePath(path, QPen(m_borderColor, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.restore();
}

void OverlayFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(painter, QSizeF(size()));
}

void OverlayFrameView::place(const QRect &pixels)
{
    const QRect geometry = DevicePixels::toDeviceIndependent(pixels);
    updateMask(geometry.size());
    if (Platform::hasCurrent())
        Platform::current().ownWindows().setGeometry(this, pixels);
    else
        setGeometry(geometry);
    update();
}

void OverlayFrameView::resizeEvent(QResizeEvent *)
{
    updateMask(size());
}

void OverlayFrameView::restyled()
{
    updateMask(geometry().size());
    update();
}

// Shapes the window to the band that the frame paints, so that the inside
// shows what lies beneath even where the desktop cannot blend translucent
// windows.
void OverlayFrameView::updateMask(const QSize &size)
{
    const QSizeF bounds(size);
    const double width = effectiveWidth(bounds);
    const double extra = (m_glow ? glowRadius : 0.0) + 1.0; // the halo, and a pixel for rounding
    const double inset = width + extra;
    const QRectF hole = QRectF(QPointF(0, 0), bounds).adjusted(inset, inset, -inset, -inset);
    if (width <= 0 || !m_borderColor.isValid()) {
        // Nothing is painted; an empty region would mean no shape at all.
        setMask(QRegion(0, 0, 1, 1));
        return;
    }
    if (hole.width() <= 0 || hole.height() <= 0) {
        setMask(QRegion()); // the frame covers the whole window
        return;
    }
    const double holeRadius = std::max(0.0, effectiveCornerRadius(bounds) - width / 2 - extra);
    QPainterPath holePath;
    holePath.addRoundedRect(hole, holeRadius, holeRadius);
    const QRegion full(QRect(QPoint(0, 0), size));
    setMask(full.subtracted(QRegion(holePath.toFillPolygon().toPolygon())));
}

} // namespace tilvane
