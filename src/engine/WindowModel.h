#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <functional>

namespace tilvane {

// One window rectangle of a layout, as fractions of a screen's visible frame:
// origin at the visible frame's bottom-left corner, y growing upwards. The
// field names are also the JSON keys of the layouts resource.
struct WindowModel final
{
    double bottom_left_x = 0.0;
    double bottom_left_y = 0.0;
    double top_right_x = 0.0;
    double top_right_y = 0.0;

    // Plain IEEE comparison of the four values: 0 equals -0, NaN equals nothing.
    friend bool operator==(const WindowModel &, const WindowModel &) = default;
};

// Feeds the four values in field order; 0 and -0 hash alike.
size_t qHash(const WindowModel &window, size_t seed = 0) noexcept;

} // namespace tilvane

template <> struct std::hash<tilvane::WindowModel>
{
    size_t operator()(const tilvane::WindowModel &window) const noexcept
    {
        return tilvane::qHash(window);
    }
};
