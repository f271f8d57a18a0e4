#pragma once

#include "appearance/SwitcherTheme.h"

#include <QWidget>

namespace tilvane {

// The 100 by 80 drawing of a Window Switcher theme: a window frame with
// the theme's fill and border, and centred on it the letter label at four
// tenths of the text size (at most 28) with, when the theme shows window
// info, a small "App" and "Window" box under it.
class SwitcherThemeThumbnail final : public QWidget
{
    Q_OBJECT

public:
    explicit SwitcherThemeThumbnail(const SwitcherTheme &theme, QWidget *parent = nullptr);

    // The letter's font size for a text size.
    static double letterSize(double textSize);

    const SwitcherTheme &theme() const { return m_theme; }
    // The parts in this widget's coordinates.
    QRectF badgeRect() const;
    QRectF infoRect() const; // empty without window info

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SwitcherTheme m_theme;
};

} // namespace tilvane
