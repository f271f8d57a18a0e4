#pragma once

#include "appearance/Theme.h"

#include <QWidget>

namespace tilvane {

// The small drawing of a Layout theme in the themes sheet: a sample cell
// filling the frame with the theme's fill, border and radius, and the
// letter "A" centred in its badge. A colour text that gives no colour
// draws nothing (the letter falls back to the text colour of the palette).
class ThemeThumbnail final : public QWidget
{
    Q_OBJECT

public:
    explicit ThemeThumbnail(const Theme &theme, QWidget *parent = nullptr);

    // The row height for a text size: 1.8 points per point of size plus
    // 32, between 64 and 140. The thumbnail is 16 points lower.
    static double rowHeight(double textSize);

    void setTheme(const Theme &theme);
    const Theme &theme() const { return m_theme; }
    // The exact size the thumbnail is drawn at (120 by rowHeight - 16).
    QSizeF thumbnailSize() const;
    // The letter's badge in this widget's coordinates.
    QRectF badgeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Theme m_theme;
};

} // namespace tilvane
