#include "overlay/OverlayView.h"

#include "overlay/OverlayPainting.h"
#include "overlay/ViewSettings.h"
#include "platform/Log.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace tilvane {

namespace {

constexpr double kBadgeMargin = 16.0;
constexpr double kBadgePaddingX = 8.0;
constexpr double kBadgePaddingY = 4.0;

} // namespace

OverlayView::OverlayView(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    build();
}

void OverlayView::reloadSettings()
{
    build();
    update();
}

void OverlayView::setLabel(const QString &label)
{
    m_label = label;
    reloadSettings();
}

void OverlayView::build()
{
    const QColor yellow(255, 255, 0);
    Style s;
    s.borderColor = ViewSettings::color(QStringLiteral("overlayBorderColor"), QStringLiteral("#FFFF00"), yellow);
    s.backgroundColor = ViewSettings::color(QStringLiteral("overlayBackgroundColor"),
                                            QStringLiteral("#FFFF0088"),
                                            OverlayPainting::withOpacity(yellow, 0.5));
    s.borderWidth = ViewSettings::number(QStringLiteral("overlayBorderWidth"), 2.0);
    s.borderRadius = ViewSettings::number(QStringLiteral("overlayBorderRadius"), 2.0);
    s.textBorderColor = ViewSettings::color(QStringLiteral("textBorderColor"), QStringLiteral("#FFFF00"),
                                            QColor(Qt::black));
    s.textBackgroundColor = ViewSettings::color(QStringLiteral("textBackgroundColor"),
                                                QStringLiteral("#FFFF0088"), yellow);
    s.textBorderWidth = ViewSettings::number(QStringLiteral("textBorderWidth"), 2.0);
    s.textColor = ViewSettings::color(QStringLiteral("textColor"), QStringLiteral("#FFFF00"),
                                      QGuiApplication::palette().color(QPalette::WindowText));
    s.textSize = ViewSettings::number(QStringLiteral("textSize"), 28.0);
    s.textBorderRadius = ViewSettings::number(QStringLiteral("textBorderRadius"), 6.0);
    s.labelPosition = ViewSettings::position(QStringLiteral("labelPosition"), LabelPosition::center);
    s.isTextBold = ViewSettings::boolean(QStringLiteral("isTextBold"), true);
    m_style = s;

    m_font = OverlayPainting::font(s.textSize, s.isTextBold ? QFont::Bold : QFont::Normal);
    const QFontMetricsF metrics(m_font, this);
    m_textSize = QSizeF(metrics.horizontalAdvance(m_label), metrics.height());
    m_ascent = metrics.ascent();

    printLine(QStringLiteral("📊 OverlayView: label=") + m_label +
              QStringLiteral(", appName=nil, title=nil, shouldShow=false"));
}

QRectF OverlayView::badgeRect() const
{
    const double w = m_textSize.width() + 2 * kBadgePaddingX;
    const double h = m_textSize.height() + 2 * kBadgePaddingY;
    const double areaW = width();
    const double areaH = height();
    double x = (areaW - w) / 2.0;
    double y = (areaH - h) / 2.0;
    switch (m_style.labelPosition) {
    case LabelPosition::topLeft:
    case LabelPosition::leading:
    case LabelPosition::bottomLeft:
        x = kBadgeMargin;
        break;
    case LabelPosition::topRight:
    case LabelPosition::trailing:
    case LabelPosition::bottomRight:
        x = areaW - kBadgeMargin - w;
        break;
    default:
        break;
    }
    switch (m_style.labelPosition) {
    case LabelPosition::topLeft:
    case LabelPosition::top:
    case LabelPosition::topRight:
        y = kBadgeMargin;
        break;
    case LabelPosition::bottomLeft:
    case LabelPosition::bottom:
    case LabelPosition::bottomRight:
        y = areaH - kBadgeMargin - h;
        break;
    default:
        break;
    }
    return QRectF(x, y, w, h);
}

void OverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    const Style &s = m_style;

    OverlayPainting::beginBaseLayer(painter, this);
    OverlayPainting::fillRounded(painter, area, s.borderRadius, s.backgroundColor);
    OverlayPainting::endBaseLayer(painter);

    const QRectF badge = badgeRect();
    OverlayPainting::fillRounded(painter, badge, s.textBorderRadius, s.textBackgroundColor);
    painter.setFont(m_font);
    painter.setPen(s.textColor);
    painter.drawText(QPointF(badge.x() + kBadgePaddingX, badge.y() + kBadgePaddingY + m_ascent), m_label);
    OverlayPainting::strokeOnEdge(painter, badge, s.textBorderRadius, s.textBorderWidth,
                                  s.textBorderColor);

    OverlayPainting::strokeInside(painter, area, s.borderRadius, s.borderWidth, s.borderColor);
}

} // namespace tilvane
