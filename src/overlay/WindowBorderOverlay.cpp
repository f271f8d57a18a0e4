#include "overlay/WindowBorderOverlay.h"

#include "overlay/OverlayPainting.h"
#include "overlay/ViewSettings.h"

#include <QPainter>

namespace tilvane {

WindowBorderOverlay::WindowBorderOverlay(QWidget *parent) : QWidget(parent)
{
    build();
}

void WindowBorderOverlay::reloadSettings()
{
    build();
    update();
}

void WindowBorderOverlay::build()
{
    const QColor blue(Qt::blue);
    m_style.borderColor = ViewSettings::color(QStringLiteral("wsBorderColor"), QStringLiteral("#00D4FF"), blue);
    m_style.backgroundColor = ViewSettings::color(QStringLiteral("wsBackgroundColor"),
                                                  QStringLiteral("#00D4FF88"),
                                                  OverlayPainting::withOpacity(blue, 0.5));
    m_style.borderWidth = ViewSettings::number(QStringLiteral("wsBorderWidth"), 3.0);
    m_style.borderRadius = ViewSettings::number(QStringLiteral("wsBorderRadius"), 8.0);
}

void WindowBorderOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    OverlayPainting::beginBaseLayer(painter, this);
    if (m_style.backgroundColor.alpha() > 0)
        painter.fillRect(area, m_style.backgroundColor);
    OverlayPainting::endBaseLayer(painter);
    OverlayPainting::strokeInside(painter, area, m_style.borderRadius, m_style.borderWidth,
                                  m_style.borderColor);
}

} // namespace tilvane
