#pragma once

#include "appearance/MoveResizeTheme.h"

#include <QWidget>

namespace tilvane {

// The 100 by 80 drawing of a Move/Resize theme: on a faint backdrop, the
// snap-target frame and, over it and overlapping it by 4 points, the
// selection frame, both 40 by 50, drawn with the theme's colours, line
// widths (times 0.8), glows and half its corner radius.
class MoveResizeThemeThumbnail final : public QWidget
{
    Q_OBJECT

public:
    explicit MoveResizeThemeThumbnail(const MoveResizeTheme &theme, QWidget *parent = nullptr);

    const MoveResizeTheme &theme() const { return m_theme; }
    static QRectF selectionRect();
    static QRectF snapTargetRect();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MoveResizeTheme m_theme;
};

} // namespace tilvane
