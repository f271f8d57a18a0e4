#pragma once

#include "overlay/OverlayShaped.h"

#include "settings/LabelPosition.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tilvane {

// One cell of the layout overlay: a rounded, framed, tinted rectangle filling
// the widget with the cell's letter in a badge. Its look comes from the
// "overlay..." and "text..." settings, read when the view is built and again
// on reloadSettings().
class OverlayView final : public QWidget, public OverlayShaped
{
    Q_OBJECT

public:
    // The twelve settings as drawn, with defaults and fallbacks applied.
    struct Style
    {
        QColor borderColor;
        QColor backgroundColor;
        double borderWidth = 0;
        double borderRadius = 0;
        QColor textBorderColor;
        QColor textBackgroundColor;
        double textBorderWidth = 0;
        QColor textColor;
        double textSize = 0; // as stored; drawn within the drawable range
        double textBorderRadius = 0;
        LabelPosition labelPosition = LabelPosition::center;
        bool isTextBold = true;
        bool operator==(const Style &) const = default;
    };

    explicit OverlayView(const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    const Style &style() const { return m_style; }
    // The font of the letter.
    QFont letterFont() const { return m_font; }
    // Reads the settings again and redraws (a new build: prints its line).
    void reloadSettings();
    // Shows another letter, with the settings read again (a new build too).
    void setLabel(const QString &label);
    // The badge box (the letter plus its margins) in this view's coordinates.
    QRectF badgeRect() const;

    QRegion paintedRegion() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    QString m_label;
    Style m_style;
    QFont m_font;
    QSizeF m_textSize;
    double m_ascent = 0;
};

} // namespace tilvane
