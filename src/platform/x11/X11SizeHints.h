#pragma once

#include <QSize>

#include <cstdint>
#include <vector>

namespace tilvane {

// A client's WM_NORMAL_HINTS as far as sizes go: the smallest and largest
// size it takes and the steps it grows in (terminals grow by whole
// character cells). Sizes are the client window's own, without the frame.
struct X11SizeHints
{
    QSize minimum{0, 0};       // (0, 0) when the client names none
    QSize maximum{0, 0};       // a component of 0: no limit in that direction
    QSize base{0, 0};          // what the increments count from
    QSize increment{1, 1};

    // Decodes the property's 32-bit values (flags first); a property that is
    // missing or too short gives no constraint.
    static X11SizeHints fromProperty(const std::vector<quint32> &values);

    // `size` limited to the minimum and maximum only.
    QSize bounded(const QSize &size) const;
    // The size a window manager gives the client when asked for `size`:
    // bounded, and rounded down to a whole number of increments above the
    // base (never below the minimum).
    QSize constrained(const QSize &size) const;
};

} // namespace tilvane
