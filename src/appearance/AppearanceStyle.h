#pragma once

#include <QColor>
#include <QFont>

class QFrame;
class QLabel;
class QWidget;

namespace tilvane {

// The text styles and foreground shades of the appearance panes, derived
// from the application's font and palette.
struct AppearanceStyle final
{
    static QFont title2();      // sheet headers, semibold
    static QFont title3();
    static QFont headline();    // semibold body size
    static QFont subheadline(); // smaller than body
    static QFont caption();
    static QFont caption2();
    static QFont monospacedBody();

    // Text colour at decreasing strength, for secondary, tertiary and
    // quaternary text and lines.
    static QColor secondary();
    static QColor tertiary();
    static QColor quaternary();
    // The window background and separator colours of the preview cards.
    static QColor windowBackground();
    static QColor separator();
    static QColor controlBackground();
    // The red of destructive buttons.
    static QColor destructive();

    // Sets the widget's text colour (QPalette::WindowText and Text).
    static void setForeground(QWidget *widget, const QColor &color);
    // A label in `font` and the secondary shade.
    static QLabel *secondaryLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);
    // A sunken horizontal line across a sheet or pane.
    static QFrame *divider(QWidget *parent);
};

} // namespace tilvane
