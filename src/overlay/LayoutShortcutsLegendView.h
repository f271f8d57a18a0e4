#pragma once

#include "overlay/OverlayShaped.h"

#include "overlay/LegendRow.h"

#include <QFont>
#include <QList>
#include <QWidget>

namespace tilvane {

// The "Jump to layout" legend: a dark rounded plate listing, under its
// heading, one key cap and layout name per row. Its ideal size fits every
// row without wrapping or cutting; the legend window takes that size.
class LayoutShortcutsLegendView final : public QWidget, public OverlayShaped
{
    Q_OBJECT

public:
    // Where one row's parts sit, in this view's coordinates.
    struct RowLayout
    {
        QRectF keyCap; // the 20 x 20 box behind the digit
        QRectF name;   // the name's text box
    };

    explicit LayoutShortcutsLegendView(const QList<LegendRow> &entries, QWidget *parent = nullptr);

    const QList<LegendRow> &entries() const { return m_entries; }
    // Lists other rows; the ideal size follows them.
    void setEntries(const QList<LegendRow> &entries);
    // The size that shows everything; sizeHint() is this size rounded up.
    QSizeF idealSize() const { return m_idealSize; }
    QSize sizeHint() const override;
    QRectF headingRect() const { return m_heading; }
    const QList<RowLayout> &rowLayouts() const { return m_rows; }
    // The fill of an active key cap: the desktop's accent colour.
    static QColor accentColor();

    QRegion paintedRegion() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layOut();

    QList<LegendRow> m_entries;
    QFont m_headingFont;
    QFont m_digitFont;
    QFont m_activeNameFont;
    QFont m_nameFont;
    QRectF m_heading;
    double m_headingAscent = 0;
    QList<RowLayout> m_rows;
    QSizeF m_idealSize;
};

} // namespace tilvane
