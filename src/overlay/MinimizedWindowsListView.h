#pragma once

#include "overlay/MinimizedWindowEntry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace tilvane {

// The content of the focus switcher's list panels: a heading and one row per
// entry (the letter in a small key cap, the application's name and, when
// there is one, the window's title) on a dark rounded plate with a thin
// outline and a soft shadow. It only draws; its fitting size is the size the
// panel is given.
class MinimizedWindowsListView final : public QWidget
{
    Q_OBJECT

public:
    // The plate, its outline and every text, as the view is made with them.
    struct Colors
    {
        QColor bgColor;
        QColor borderColor;
        QColor titleColor;
        QColor labelColor;
        QColor labelBorderColor;
        QColor appNameColor;
        QColor windowTitleColor;
    };

    // Sizes in points (one point is one logical pixel).
    static constexpr double kOuterMargin = 16.0;
    static constexpr double kStackSpacing = 6.0;
    static constexpr double kHeadingFontSize = 14.0;
    static constexpr double kHeadingBottomMargin = 4.0;
    static constexpr double kRowSpacing = 10.0;
    static constexpr double kRowMarginX = 8.0;
    static constexpr double kRowMarginY = 4.0;
    static constexpr double kLabelFontSize = 18.0;
    static constexpr double kLabelFrameWidth = 28.0;
    static constexpr double kKeyCapMargin = 4.0;
    static constexpr double kKeyCapRadius = 4.0;
    static constexpr double kTextSpacing = 1.0;
    static constexpr double kAppNameFontSize = 13.0;
    static constexpr double kWindowTitleFontSize = 11.0;
    // A title wider than this is cut with an ellipsis, so that one long title
    // cannot stretch the panel across the screen.
    static constexpr double kMaxWindowTitleWidth = 480.0;
    static constexpr double kPlateRadius = 10.0;
    static constexpr double kShadowBlur = 20.0;
    static constexpr double kShadowOffsetY = 8.0;

    // Where the parts sit for a given width, in the view's coordinates.
    struct Row
    {
        QRectF row;              // the row with its margins, as wide as the stack
        QRectF keyCap;           // the key cap's rounded box
        QRectF labelFrame;       // the 28-point frame the letter is centred in
        QRectF appName;          // may be of zero width for an empty name
        QRectF windowTitle;      // empty when the entry has no title
        QString windowTitleText; // as drawn: one line, possibly cut
    };
    struct Layout
    {
        QRectF plate;
        QRectF heading;
        QList<Row> rows;
    };

    MinimizedWindowsListView(QList<MinimizedWindowEntry> entries, QString title, QColor bgColor,
                             QColor borderColor, QColor titleColor, QColor labelColor,
                             QColor labelBorderColor, QColor appNameColor, QColor windowTitleColor,
                             QWidget *parent = nullptr);
    MinimizedWindowsListView(QList<MinimizedWindowEntry> entries, QString title,
                             const Colors &colors, QWidget *parent = nullptr);

    const QList<MinimizedWindowEntry> &entries() const { return m_entries; }
    QString title() const { return m_title; }
    const Colors &colors() const { return m_colors; }

    static QFont headingFont();
    static QFont labelFont();
    static QFont appNameFont();
    static QFont windowTitleFont();

    // The size the content needs, in whole points; the panel's size.
    static QSizeF fittingSize(const QList<MinimizedWindowEntry> &entries, const QString &title);
    QSizeF fittingSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The layout for the view's current width (rows stretch to it).
    Layout layout() const;
    static Layout layoutFor(const QList<MinimizedWindowEntry> &entries, const QString &title,
                            double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<MinimizedWindowEntry> m_entries;
    QString m_title;
    Colors m_colors;
    // The plate's shadow for the current size, drawn at its offset.
    QImage m_shadow;
    QRectF m_shadowTarget;
    bool m_shadowValid = false;
};

} // namespace tilvane
