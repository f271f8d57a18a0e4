#pragma once

#include <QFont>

class QFrame;
class QWidget;

namespace tilvane {

// The text sizes, shades and lines the preferences panes share; sizes follow
// the widget's own font.
struct PreferencesStyle final
{
    // Text sizes relative to the body text.
    static constexpr double title2Scale = 17.0 / 13.0;
    static constexpr double title3Scale = 15.0 / 13.0;
    static constexpr double subheadlineScale = 11.0 / 13.0;
    static constexpr double captionScale = 10.0 / 13.0;

    // `base` at `scale` times its point size (a font without a point size
    // keeps its size), optionally at another weight.
    static QFont scaledFont(const QFont &base, double scale);
    static QFont scaledFont(const QFont &base, double scale, QFont::Weight weight);
    // Dims the widget's text (WindowText and Text) to the secondary shade.
    static void useSecondaryStyle(QWidget *widget);
    // A sunken horizontal line named "divider".
    static QFrame *divider(QWidget *parent);
};

} // namespace tilvane
