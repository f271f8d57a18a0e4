#include "engine/WindowModel.h"

namespace tilvane {

namespace {

// -0 compares equal to 0, so it must hash like it.
double canonicalZero(double value)
{
    return value == 0.0 ? 0.0 : value;
}

} // namespace

size_t qHash(const WindowModel &window, size_t seed) noexcept
{
    return qHashMulti(seed, canonicalZero(window.bottom_left_x),
                      canonicalZero(window.bottom_left_y), canonicalZero(window.top_right_x),
                      canonicalZero(window.top_right_y));
}

} // namespace tilvane
