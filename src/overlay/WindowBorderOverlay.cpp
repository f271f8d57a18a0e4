#include "overlay/WindowBorderOverlay.h"

#include "overlay/OverlayPainting.h"
#include "settings/ViewSettings.h"
#include "settings/WindowSwitcherAppearanceKeys.h"

#include <QPainter>

namespace tilvane {

WindowBorderOverlay::WindowBorderOverlay(QWidget *parent) : QWidget(parent)
{
    build();
}

void WindowBorderOverlay::reloadSettings()
{
    // A kept window shown again as it was keeps its pixels: no repaint on
    // the way to the screen.
    const Style before = m_style;
    build();
    // Style compares by value, so one changed field, such as a border width going from 4 to 6, is
    // enough to schedule a repaint.
    if (!(m_style == before))
        update();
}

void WindowBorderOverlay::build()
{
    using Keys = WindowSwitcherAppearanceKeys;
    const QColor blue(Qt::blue);
    m_style.borderColor = ViewSettings::color(Keys::borderColor, Keys::defaultBorderColor, blue);
    m_style.backgroundColor = ViewSettings::color(Keys::backgroundColor, Keys::defaultBackgroundColor,
                                                  OverlayPainting::withOpacity(blue, 0.5));
    m_style.borderWidth = ViewSettings::number(Keys::borderWidth, Keys::defaultBorderWidth);
    m_style.borderRadius = ViewSettings::number(Keys::borderRadius, Keys::defaultBorderRadius);
}

QRegion WindowBorderOverlay::paintedRegion() const
{
    // The border ring alone: the tint would hide the window it marks.
    const double ring = OverlayPainting::ringWidth(m_style.borderWidth, m_style.borderColor, m_style.backgroundColor);
    return OverlayPainting::insideRingRegion(rect(), m_style.borderRadius, ring);
}

void WindowBorderOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // Where nothing blends, only the ring is on screen.
    if (OverlayPainting::isOpaqueWindow(this))
        painter.setClipRegion(paintedRegion());
    OverlayPainting::beginBaseLayer(painter, this);
    if (m_style.backgroundColor.alpha() > 0)
        painter.fillRect(area, m_style.backgroundColor);
    OverlayPainting::endBaseLayer(painter);
    OverlayPainting::strokeInside(painter, area, m_style.borderRadius, m_style.borderWidth,
                                  m_style.borderColor);
}

} // namespace tilvane
