/*
 * Turns the raw values of a client's size hints into limits, and fits a requested size to them.
 * Decoding cuts every size to the 16-bit range, bounded() applies the limits, and constrained()
 * starts from its result and then rounds to the client's steps.
 */
#include "platform/x11/X11SizeHints.h"

#include <algorithm>
#include <limits>

namespace tilvane {

namespace {

// WM_SIZE_HINTS flags (ICCCM 4.1.2.3).
constexpr quint32 kMinSize = 1u << 4;
constexpr quint32 kMaxSize = 1u << 5;
constexpr quint32 kResizeInc = 1u << 6;
constexpr quint32 kBaseSize = 1u << 8;
constexpr int kLargest = std::numeric_limits<qint16>::max(); // X sizes are 16-bit

int dimension(quint32 value)
{
    return int(std::min<quint32>(value, kLargest));
}

// With base 4 and step 10, 87 becomes 4 + 83 / 10 * 10 = 84. A step of 1 or less returns early,
// which also keeps a zero step out of the division.
int steppedDown(int value, int base, int step)
{
    if (step <= 1 || value <= base)
        return value;
    return base + (value - base) / step * step;
}

} // namespace

X11SizeHints X11SizeHints::fromProperty(const std::vector<quint32> &v)
{
    X11SizeHints hints;
    // Index 16 is the highest one read below, so a shorter property yields the defaults.
    if (v.size() < 17)
        return hints;
    const quint32 flags = v[0];
    QSize minimum(0, 0), base(0, 0);
    if (flags & kMinSize)
        minimum = QSize(dimension(v[5]), dimension(v[6]));
    if (flags & kBaseSize)
        base = QSize(dimension(v[15]), dimension(v[16]));
    // Each stands in for the other when only one is given.
    hints.minimum = (flags & kMinSize) ? minimum : base;
    hints.base = (flags & kBaseSize) ? base : minimum;
    if (flags & kMaxSize)
        hints.maximum = QSize(dimension(v[7]), dimension(v[8]));
    if (flags & kResizeInc)
        hints.increment = QSize(std::max(1, dimension(v[9])), std::max(1, dimension(v[10])));
    return hints;
}

QSize X11SizeHints::bounded(const QSize &size) const
{
    int w = std::max(size.width(), minimum.width());
    int h = std::max(size.height(), minimum.height());
    // A maximum below the minimum is a client's mistake; the minimum wins.
    if (maximum.width() > 0)
        w = std::max(std::min(w, maximum.width()), minimum.width());
    if (maximum.height() > 0)
        h = std::max(std::min(h, maximum.height()), minimum.height());
    return QSize(std::clamp(w, 1, kLargest), std::clamp(h, 1, kLargest));
}

QSize X11SizeHints::constrained(const QSize &size) const
{
    const QSize b = bounded(size);
    int w = steppedDown(b.width(), base.width(), increment.width());
    int h = steppedDown(b.height(), base.height(), increment.height());
    // Rounding drops less than one step, so a single step back up reaches the minimum: minimum 25,
    // base 0 and step 10 turn 27 into 20, then 30.
    if (w < minimum.width())
        w += increment.width();
    if (h < minimum.height())
        h += increment.height();
    return QSize(std::max(w, 1), std::max(h, 1));
}

} // namespace tilvane
