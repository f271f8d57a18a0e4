/*
 * Checks where a moving window ends up after a step, when one of its edges may be pulled onto an
 * edge of a nearby window. The SnapCase rows all go through one parameterised body, which builds a
 * window list, calls snappedFrame for a single axis and compares the snapped flag, the frame and
 * the target. Two plain tests cover a list without other windows and the choice of home screen.
 * Window frames have y growing downwards, while screens are AppKit frames with y growing upwards;
 * only the check with stacked screens can tell the two apart.
 */
#include "engine/SnapCalculator.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace tilvane;

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the global
// namespace beside QRectF; inside the unnamed namespace below it would not be found. It makes a
// failed comparison show x, y, width and height.
static void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// Two screens side by side (AppKit frames): the primary 1440x900 and one to
// its right.
const QList<QRectF> kOneScreen{QRectF(0, 0, 1440, 900)};
// The screens share the border x = 1440. Both start at y = 0 and are 900 high, so flipping them to
// top-left coordinates changes nothing: 900 - (0 + 900) = 0.
const QList<QRectF> kTwoScreens{QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1440, 900)};

// The moving window before the step, and its entry in the snapshot.
const QRectF kSelf(100, 100, 400, 300);

// One row of the table, filled by position as an aggregate, so the order of the fields matters.
// The last two have defaults and may be left out, but a row that sets the anchor must name its
// screens too, even if they are the default ones.
struct SnapCase
{
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QRectF proposed;
    // The body passes this and its negation, so each row allows snapping along exactly one axis.
    bool alongX;
    // The order only settles ties: an edge 10 away beats one 18 away that comes earlier in the
    // list.
    QList<QRectF> neighbours; // front to back; the moving window is added last
    // The limit is inclusive: with 20, a right edge at 520 snaps onto 540 but not onto 540.5.
    double threshold;
    std::optional<QRectF> expectedFrame; // nullopt: not snapped
    // The whole frame of the neighbour snapped onto, not just the edge. It is set exactly when
    // expectedFrame is.
    std::optional<QRectF> expectedTarget;
    QList<QRectF> screens = kOneScreen;
    // Where the step began. A snap that would put the window back here is refused: after a step
    // right to x = 120, a neighbour ending at 100 is within reach, yet snapping to it would undo
    // the move.
    QPointF anchor = kSelf.topLeft();

    // A friend defined in the class is found through its argument, so GoogleTest prints the short
    // name instead of the raw bytes of the row.
    friend void PrintTo(const SnapCase &c, std::ostream *os) { *os << c.name; }
};

// Adds nothing of its own; it ties the row type to TEST_P and gives the body GetParam().
class SnapCalculatorTest : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(SnapCalculatorTest, SnapsOntoTheNearestNeighbourEdge)
{
    const SnapCase &c = GetParam();
    QList<WindowInfo> list;
    // All neighbours carry the same number, so a row tells them apart by frame alone.
    for (const QRectF &n : c.neighbours)
        list.append({7, n});
    // The window itself is in the list, as in a real snapshot, and must not become its own target.
    list.append({1, kSelf});
    const SnapCalculator::Result result = SnapCalculator::snappedFrame(
        c.proposed, c.alongX, !c.alongX, c.anchor, list, kSelf, c.threshold, c.screens);
    EXPECT_EQ(result.snapped, c.expectedFrame.has_value());
    // Without a snap the proposed frame has to come back unchanged, so the step still takes place.
    EXPECT_EQ(result.frame, c.expectedFrame.value_or(c.proposed));
    EXPECT_EQ(result.target, c.expectedTarget);
}

// Right of the window after a step right: its right edge at 520.
const QRectF kStepRight(120, 100, 400, 300);
// Left edge at 80: a neighbour ending at 70 pulls it 10 further, to x = 70.
const QRectF kStepLeft(80, 100, 400, 300);
// Bottom edge at 420: a neighbour starting at 430 moves the top from 120 to 130.
const QRectF kStepDown(100, 120, 400, 300);
// Top edge at 80, within reach of a neighbour whose bottom is at 70.
const QRectF kStepUp(100, 80, 400, 300);

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapCalculatorTest,
    ::testing::Values(SnapCase{"RightEdgeOntoLeftEdgeOfNeighbour",
                               kStepRight,
                               true,
                               {QRectF(535, 150, 300, 300)},
                               20,
                               QRectF(135, 100, 400, 300),
                               QRectF(535, 150, 300, 300)},
                      SnapCase{"AtExactlyTheThreshold",
                               kStepRight,
                               true,
                               {QRectF(540, 150, 300, 300)},
                               20,
                               QRectF(140, 100, 400, 300),
                               QRectF(540, 150, 300, 300)},
                      SnapCase{"JustBeyondTheThreshold",
                               kStepRight,
                               true,
                               {QRectF(540.5, 150, 300, 300)},
                               20,
                               std::nullopt,
                               std::nullopt},
                      SnapCase{"LeftEdgeOntoRightEdgeOfNeighbour",
                               kStepLeft,
                               true,
                               {QRectF(0, 0, 70, 300)},
                               20,
                               QRectF(70, 100, 400, 300),
                               QRectF(0, 0, 70, 300)},
                      SnapCase{"LeftEdgesAlignedWhenOverlapping",
                               kStepRight,
                               true,
                               {QRectF(130, 390, 900, 300)},
                               20,
                               QRectF(130, 100, 400, 300),
                               QRectF(130, 390, 900, 300)},
                      SnapCase{"RightEdgesAligned",
                               kStepRight,
                               true,
                               {QRectF(-200, 390, 730, 300)},
                               20,
                               QRectF(130, 100, 400, 300),
                               QRectF(-200, 390, 730, 300)},
                      SnapCase{"BottomEdgeOntoTopEdgeOfNeighbour",
                               kStepDown,
                               false,
                               {QRectF(150, 430, 300, 300)},
                               20,
                               QRectF(100, 130, 400, 300),
                               QRectF(150, 430, 300, 300)},
                      SnapCase{"TopEdgeOntoBottomEdgeOfNeighbour",
                               kStepUp,
                               false,
                               {QRectF(150, 0, 300, 70)},
                               20,
                               QRectF(100, 70, 400, 300),
                               QRectF(150, 0, 300, 70)},
                      SnapCase{"NeighbourEntirelyBelowIsNoXTarget",
                               kStepRight,
                               true,
                               {QRectF(535, 400, 300, 300)},
                               20,
                               std::nullopt,
                               std::nullopt},
                      SnapCase{"NeighbourEntirelyBesideIsNoYTarget",
                               kStepDown,
                               false,
                               {QRectF(500, 430, 300, 300)},
                               20,
                               std::nullopt,
                               std::nullopt},
                      SnapCase{"NearestNeighbourWinsOverEarlierOne",
                               kStepRight,
                               true,
                               {QRectF(538, 100, 300, 300), QRectF(530, 100, 300, 300)},
                               20,
                               QRectF(130, 100, 400, 300),
                               QRectF(530, 100, 300, 300)},
                      SnapCase{"TieGoesToTheFrontNeighbour",
                               kStepRight,
                               true,
                               {QRectF(0, 100, 105, 300), QRectF(535, 100, 300, 300)},
                               20,
                               QRectF(105, 100, 400, 300),
                               QRectF(0, 100, 105, 300)},
                      SnapCase{"TieGoesToTheFrontNeighbourOtherOrder",
                               kStepRight,
                               true,
                               {QRectF(535, 100, 300, 300), QRectF(0, 100, 105, 300)},
                               20,
                               QRectF(135, 100, 400, 300),
                               QRectF(535, 100, 300, 300)},
                      // P's left edge (120) midway in a 20-wide neighbour: both of its
                      // first two candidates are 10 away; the first (onto its right edge) wins.
                      SnapCase{"TieWithinANeighbourGoesToTheEarlierCandidate",
                               kStepRight,
                               true,
                               {QRectF(110, 0, 20, 900)},
                               20,
                               QRectF(130, 100, 400, 300),
                               QRectF(110, 0, 20, 900),
                               kOneScreen,
                               QPointF(0, 100)},
                      // Back onto the edge it left: 20 points away, within the threshold,
                      // but it would end where it was before the step.
                      SnapCase{"NeverBackOntoTheEdgeJustLeft",
                               kStepRight,
                               true,
                               {QRectF(0, 100, 100, 300)},
                               20,
                               std::nullopt,
                               std::nullopt},
                      SnapCase{"AnEntryAtTheCurrentFrameIsTheWindowItself",
                               kStepRight,
                               true,
                               {QRectF(101.5, 99, 400, 300)},
                               20,
                               std::nullopt,
                               std::nullopt},
                      SnapCase{"NeighbourCentredOnAnotherScreenIsIgnored",
                               QRectF(1020, 100, 400, 300),
                               true,
                               {QRectF(1435, 100, 300, 300)},
                               20,
                               std::nullopt,
                               std::nullopt,
                               kTwoScreens,
                               QPointF(1000, 100)},
                      SnapCase{"NeighbourOnTheSameScreenAcrossTheBorderCounts",
                               QRectF(1020, 100, 400, 300),
                               true,
                               {QRectF(1435, 100, 5, 300)},
                               20,
                               QRectF(1035, 100, 400, 300),
                               QRectF(1435, 100, 5, 300),
                               kTwoScreens,
                               QPointF(1000, 100)},
                      SnapCase{"HomeIsTheScreenHoldingMostOfTheFrame",
                               QRectF(1300, 100, 400, 300),
                               true,
                               {QRectF(1110, 100, 200, 300), QRectF(1715, 100, 300, 300)},
                               20,
                               QRectF(1315, 100, 400, 300),
                               QRectF(1715, 100, 300, 300),
                               kTwoScreens,
                               QPointF(1280, 100)},
                      SnapCase{"WithoutScreensEveryNeighbourCounts",
                               QRectF(1020, 100, 400, 300),
                               true,
                               {QRectF(1435, 100, 300, 300)},
                               20,
                               QRectF(1035, 100, 400, 300),
                               QRectF(1435, 100, 300, 300),
                               QList<QRectF>(),
                               QPointF(1000, 100)}),
    [](const ::testing::TestParamInfo<SnapCase> &info) { return std::string(info.param.name); });

// Covers both ways to have no neighbour: an empty list, and a list holding only the moving window.
TEST(SnapCalculatorEmptyTest, NothingSnapsWithoutOtherWindows)
{
    const auto result = SnapCalculator::snappedFrame(kStepRight, true, false, kSelf.topLeft(), {},
                                                     kSelf, 20, kOneScreen);
    EXPECT_FALSE(result.snapped);
    EXPECT_EQ(result.frame, kStepRight);
    EXPECT_FALSE(result.target);

    // The window's old left edge at 100 is exactly 20 from the proposed 120, so distance alone
    // would allow a snap; its own entry has to be left out.
    const auto alone = SnapCalculator::snappedFrame(kStepRight, true, false, kSelf.topLeft(),
                                                    {{1, kSelf}}, kSelf, 20, kOneScreen);
    EXPECT_FALSE(alone.snapped);
}

// The home screen is the one sharing the largest area with the frame. It comes back in top-left
// coordinates, or as nullopt if no screen overlaps.
TEST(SnapCalculatorHomeTest, FirstOfEqualOverlapsAndNoneWithoutOverlap)
{
    // Half on each screen: the first screen stays the choice.
    EXPECT_EQ(SnapCalculator::homeRectangle(QRectF(1240, 100, 400, 300), kTwoScreens),
              QRectF(0, 0, 1440, 900));
    // From 1340 to 1740 the frame has 100 points on the first screen and 300 on the second, so the
    // later screen wins.
    EXPECT_EQ(SnapCalculator::homeRectangle(QRectF(1340, 100, 400, 300), kTwoScreens),
              QRectF(1440, 0, 1440, 900));
    // The frame starts at 5000, well past the right end of the screens at 2880; there is no
    // fallback to the nearest one.
    EXPECT_EQ(SnapCalculator::homeRectangle(QRectF(5000, 100, 400, 300), kTwoScreens),
              std::nullopt);
    // A screen below the primary one, flipped to top-left coordinates.
    const QList<QRectF> stacked{QRectF(0, 0, 1440, 900), QRectF(0, -1080, 1920, 1080)};
    // The flip uses the primary height: 900 - (-1080 + 1080) = 900, so the lower screen spans y
    // from 900 to 1980 and holds the whole frame, which runs from 1000 to 1300. Unflipped, it
    // would end at y = 0 and miss the frame.
    EXPECT_EQ(SnapCalculator::homeRectangle(QRectF(100, 1000, 400, 300), stacked),
              QRectF(0, 900, 1920, 1080));
}

} // namespace
