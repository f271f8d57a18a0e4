/*
 * Measures and paints the legend of digits and layout names. layOut() turns the entries into
 * rectangles, one RowLayout per entry and the ideal size; sizeHint() and paintEvent() then work
 * from those results, so every change of entries has to pass through layOut() before the next
 * paint. The constructor makes the fonts once, and the same ones measure and draw, which keeps the
 * text in step with its boxes.
 */
#include "overlay/LayoutShortcutsLegendView.h"

#include "overlay/OverlayPainting.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {

constexpr double kInset = 12.0;
constexpr double kSpacing = 6.0;
constexpr double kRowSpacing = 8.0;
constexpr double kKeyCap = 20.0;
constexpr double kKeyCapRadius = 5.0;
constexpr double kPlateRadius = 10.0;

} // namespace

LayoutShortcutsLegendView::LayoutShortcutsLegendView(const QList<LegendRow> &entries, QWidget *parent)
    : QWidget(parent),
      m_entries(entries),
      m_headingFont(OverlayPainting::font(11, QFont::DemiBold)),
      m_digitFont(OverlayPainting::font(12, QFont::Bold, true)),
      m_activeNameFont(OverlayPainting::font(12, QFont::DemiBold)),
      m_nameFont(OverlayPainting::font(12, QFont::Normal))
{
    // Needs the four fonts, so it runs after the initialiser list has made them.
    layOut();
}

void LayoutShortcutsLegendView::setEntries(const QList<LegendRow> &entries)
{
    m_entries = entries;
    // Rebuilds m_rows before the repaint, which reads one row for every entry. The widget keeps
    // its present size here; the new one is read through idealSize() or sizeHint().
    layOut();
    update();
}

void LayoutShortcutsLegendView::layOut()
{
    m_rows.clear();
    const QFontMetricsF heading(m_headingFont, this);
    const QFontMetricsF active(m_activeNameFont, this);
    const QFontMetricsF regular(m_nameFont, this);

    const QString title = QCoreApplication::translate("LayoutShortcutsLegendView", "Jump to layout");
    m_heading = QRectF(kInset, kInset, heading.horizontalAdvance(title), heading.height());
    // Kept because drawing text at a point takes the baseline, while m_heading holds the top of
    // the box.
    m_headingAscent = heading.ascent();

    double contentWidth = m_heading.width();
    // y is the bottom of what has been placed so far. Spacing is added before a row, not after it,
    // so no gap trails the last row, and an empty list leaves just the heading between its insets.
    double y = m_heading.bottom();
    for (const LegendRow &entry : m_entries) {
        const QFontMetricsF &metrics = entry.isActive ? active : regular;
        const QSizeF name(metrics.horizontalAdvance(entry.name), metrics.height());
        // The taller part sets the row height and the other is centred in it: a name 16 high gives
        // a row of 20, with the cap at offset 0 and the name at 2.
        const double rowHeight = std::max(kKeyCap, name.height());
        y += kSpacing;
        RowLayout row;
        row.keyCap = QRectF(kInset, y + (rowHeight - kKeyCap) / 2.0, kKeyCap, kKeyCap);
        row.name = QRectF(kInset + kKeyCap + kRowSpacing, y + (rowHeight - name.height()) / 2.0,
                          name.width(), name.height());
        m_rows.append(row);
        contentWidth = std::max(contentWidth, kKeyCap + kRowSpacing + name.width());
        y += rowHeight;
    }
    // A widest name of 100 gives 20 + 8 + 100 = 128 of content and a width of 152 with both
    // insets.
    m_idealSize = QSizeF(contentWidth + 2 * kInset, y + kInset);
}

QSize LayoutShortcutsLegendView::sizeHint() const
{
    // Rounded up, as a width of 152.3 cut to 152 would clip the end of the longest name.
    return QSize(int(std::ceil(m_idealSize.width())), int(std::ceil(m_idealSize.height())));
}

QColor LayoutShortcutsLegendView::accentColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QRegion LayoutShortcutsLegendView::paintedRegion() const
{
    return OverlayPainting::roundedRegion(rect(), kPlateRadius);
}

void LayoutShortcutsLegendView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF plate = rect();
    // The plate alone is painted as base layer; the text, caps and outline after it have to blend
    // over it.
    OverlayPainting::beginBaseLayer(painter, this);
    OverlayPainting::fillRounded(painter, plate, kPlateRadius, QColor(0, 0, 0, qRound(0.78 * 255)));
    OverlayPainting::endBaseLayer(painter);

    const QColor white(Qt::white);
    painter.setFont(m_headingFont);
    painter.setPen(OverlayPainting::withOpacity(white, 0.6));
    painter.drawText(QPointF(m_heading.x(), m_heading.y() + m_headingAscent),
                     QCoreApplication::translate("LayoutShortcutsLegendView", "Jump to layout"));

    const QColor accent = accentColor();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const LegendRow &entry = m_entries[i];
        // Safe to index alike, since layOut() appends exactly one row per entry, in order.
        const RowLayout &row = m_rows[i];
        OverlayPainting::fillRounded(painter, row.keyCap, kKeyCapRadius,
                                     entry.isActive ? accent : OverlayPainting::withOpacity(white, 0.15));
        painter.setPen(white);
        painter.setFont(m_digitFont);
        painter.drawText(row.keyCap, Qt::AlignCenter | Qt::TextSingleLine, entry.digit);
        painter.setFont(entry.isActive ? m_activeNameFont : m_nameFont);
        // Active and other names differ in weight, so the ascent is taken from the font just set,
        // the one layOut() measured this name with.
        const QFontMetricsF metrics(painter.font(), this);
        painter.drawText(QPointF(row.name.x(), row.name.y() + metrics.ascent()), entry.name);
    }

    OverlayPainting::strokeInside(painter, plate, kPlateRadius, 1.0, OverlayPainting::withOpacity(white, 0.12));
}

} // namespace tilvane
