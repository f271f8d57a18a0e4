/*
 * Checks how a window's WM_NORMAL_HINTS property turns a requested size into the one it gets. Each
 * case builds the raw property as numbers, parses it with fromProperty and compares the result of
 * constrained. A last test covers bounded, which applies the limits but not the size steps.
 */
#include "platform/x11/X11SizeHints.h"

#include <gtest/gtest.h>

#include <vector>

namespace tilvane::test {

namespace {

// Width and height as the property carries them.
struct Dims
{
    quint32 width = 0, height = 0;
};

// WM_NORMAL_HINTS as a client sets it: flags, then 17 values.
std::vector<quint32> hintsProperty(quint32 flags, Dims min, Dims max, Dims inc, Dims base)
{
    // Fields that are not set below, such as position, aspect ratio and gravity, stay zero.
    std::vector<quint32> v(18, 0);
    v[0] = flags;
    v[5] = min.width;
    v[6] = min.height;
    v[7] = max.width;
    v[8] = max.height;
    v[9] = inc.width;
    v[10] = inc.height;
    v[15] = base.width;
    v[16] = base.height;
    return v;
}

// The flag bits say which fields count; a field without its bit is ignored whatever it holds.
constexpr quint32 Min = 1u << 4, Max = 1u << 5, Inc = 1u << 6, Base = 1u << 8;

} // namespace

struct SizeCase
{
    const char *name;
    std::vector<quint32> property;
    QSize asked;
    QSize given;
};

// GoogleTest finds this overload by the type's namespace and prints the case name in place of raw
// bytes.
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class X11SizeHintsTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(X11SizeHintsTest, GivesTheSizeAWindowManagerWould)
{
    const SizeCase &c = GetParam();
    EXPECT_EQ(X11SizeHints::fromProperty(c.property).constrained(c.asked), c.given);
}

// Terminal steps count from the base: (960 - 4) / 6 gives 159 whole cells, so 159 * 6 + 4 = 958,
// and 80 rows of 13 plus 4 make 1044. Without a base the minimum takes its place: 10 + 2 * 7 = 24.
// A property that is too short is ignored as a whole, a maximum of 0 sets no limit, and an
// increment of 0 must not be divided by.
INSTANTIATE_TEST_SUITE_P(
    Hints, X11SizeHintsTest,
    ::testing::Values(
        SizeCase{"NoHints", {}, {640, 480}, {640, 480}},
        SizeCase{"ShortProperty", {Min, 0, 0, 0, 0, 500}, {640, 480}, {640, 480}},
        SizeCase{"FixedSizeDialogKeepsItsSize",
                 hintsProperty(Min | Max, {300, 200}, {300, 200}, {}, {}),
                 {960, 1080},
                 {300, 200}},
        SizeCase{"BelowTheMinimum", hintsProperty(Min, {400, 300}, {}, {}, {}), {100, 100}, {400, 300}},
        SizeCase{"AboveTheMaximumInOneDirection", hintsProperty(Max, {}, {800, 0}, {}, {}), {960, 1080},
                 {800, 1080}},
        // xterm: 6x13 cells counted from a base of 4x4 (its border).
        SizeCase{"TerminalCellsRoundDown", hintsProperty(Inc | Base | Min, {10, 17}, {}, {6, 13}, {4, 4}),
                 {960, 1050}, {958, 1044}},
        SizeCase{"BaseStandsInForAMissingMinimum", hintsProperty(Inc | Base, {}, {}, {6, 13}, {4, 4}), {2, 2},
                 {4, 4}},
        SizeCase{"MinimumStandsInForAMissingBase", hintsProperty(Inc | Min, {10, 10}, {}, {7, 7}, {}), {30, 30},
                 {24, 24}},
        SizeCase{"MaximumBelowMinimumTakesTheMinimum", hintsProperty(Min | Max, {300, 300}, {100, 100}, {}, {}),
                 {200, 200}, {300, 300}},
        SizeCase{"HugeValuesStayWithinXSizes",
                 hintsProperty(Min, {0x7FFFFFFF, 0x80000000}, {}, {}, {}),
                 {100, 100},
                 {32767, 32767}},
        SizeCase{"ZeroIncrementsAreNoSteps", hintsProperty(Inc, {}, {}, {0, 0}, {}), {333, 222}, {333, 222}}));

TEST(X11SizeHintsBoundsTest, BoundedLeavesTheIncrementsAlone)
{
    const auto hints = X11SizeHints::fromProperty(hintsProperty(Inc | Base | Min, {10, 17}, {}, {6, 13}, {4, 4}));
    // The same hints give 958 by 1044 through constrained; here the size within the limits stays
    // as asked.
    EXPECT_EQ(hints.bounded({960, 1050}), QSize(960, 1050));
    EXPECT_EQ(hints.bounded({5, 5}), QSize(10, 17));
}

} // namespace tilvane::test
