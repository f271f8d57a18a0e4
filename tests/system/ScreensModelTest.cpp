/*
 * Exercises ScreensModel against a fake desktop: choosing the screen of a window, stepping from
 * screen to screen, flipping rectangles between Accessibility and AppKit coordinates, and clipping
 * to the desktop. A test lists screens in the fake, calls the model's static functions, then
 * checks return values, the current screen or the logged lines. The current screen outlives a
 * single test, so the shared fixture resets it before and after. Stepping works only after
 * updateCurrentScreen has succeeded, so those tests choose a screen first. Choosing, flipping and
 * clipping are mostly driven by case tables.
 */
#include "system/ScreensModel.h"

#include "support/FakePlatformTest.h"

#include <QGuiApplication>
#include <QScreen>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

// Replaces the fixture's screen with the given ones (the first is primary).
void installScreens(FakeDesktop &desktop, const QList<QRectF> &frames)
{
    // The fixture starts with a screen of its own. Left in place, it would stay primary, and its
    // height would govern every flip.
    desktop.clearScreens();
    // Frames use AppKit coordinates, where y grows upwards, so taking 25 off the height removes a
    // strip at the top of the visible frame and leaves its origin alone.
    for (const QRectF &frame : frames)
        desktop.addScreen(frame, frame.adjusted(0, 0, 0, -25));
}

class ScreensModelTest : public FakePlatformTest
{
protected:
    // Reset on both sides: a test must not inherit a choice from earlier code, nor leave one
    // behind that refers to its own fake screens.
    ScreensModelTest() { ScreensModel::resetCurrentScreen(); }
    ~ScreensModelTest() override { ScreensModel::resetCurrentScreen(); }

    QString currentName() const
    {
        // With nothing chosen, the placeholder lets a comparison fail with a readable name instead
        // of dereferencing an empty result.
        const auto screen = ScreensModel::currentScreen();
        return screen ? screen->name : QStringLiteral("<none>");
    }
};

// --- choosing the screen of a window ---

struct ChoiceCase
{
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // characters GoogleTest accepts there.
    const char *name;
    QList<QRectF> screens;
    QRectF windowRect; // Accessibility coordinates
    bool chosen;
    // Not read when chosen is false; the test then compares with the screen that was current
    // before.
    const char *expected; // the current screen afterwards
};

class ScreenChoice : public ScreensModelTest, public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(ScreenChoice, PicksTheScreenOfLargestOverlap)
{
    const ChoiceCase &c = GetParam();
    installScreens(desktop(), c.screens);
    // A former choice, kept when nothing is chosen: the whole last screen.
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(ScreensModel::cocoaToAX(desktop().screens.last().frame)));
    const QString before = currentName();
    // Makes sure the starting point really is the last screen. Otherwise the check for an
    // unchanged choice could pass without proving anything.
    ASSERT_EQ(before, desktop().screens.last().name);

    EXPECT_EQ(ScreensModel::updateCurrentScreen(c.windowRect), c.chosen);
    if (c.chosen)
        EXPECT_EQ(currentName(), QString::fromUtf8(c.expected));
    else
        EXPECT_EQ(currentName(), before);
}

// Both lists have a primary 900 high, so an Accessibility rectangle flips to y = 900 - y - height.
const QList<QRectF> sideBySide{QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1440, 900)};
const QList<QRectF> secondAbove{QRectF(0, 0, 1440, 900), QRectF(0, 900, 1920, 1080)};

// The second window spans x 1300 to 1700: 140 lie on the first screen and 260 on the second, which
// wins. From 1240 to 1640 each gets 200, and the tie goes to the earlier one. A window that only
// touches an edge overlaps by zero width and chooses nothing. On the display above, y = -600 flips
// to 900 + 600 - 300 = 1200, inside its range of 900 to 1980.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenChoice,
    ::testing::Values(
        ChoiceCase{"InsideTheSecond", sideBySide, QRectF(1600, 100, 400, 300), true, "Screen 2"},
        ChoiceCase{"MostlyOnTheSecond", sideBySide, QRectF(1300, 100, 400, 300), true, "Screen 2"},
        ChoiceCase{"EqualHalvesGoToTheEarlier", sideBySide, QRectF(1240, 100, 400, 300), true, "Screen 1"},
        ChoiceCase{"OutsideEveryScreen", sideBySide, QRectF(5000, 5000, 100, 100), false, ""},
        ChoiceCase{"TouchingAnEdgeOnly", {QRectF(0, 0, 1440, 900)}, QRectF(1440, 100, 300, 300), false, ""},
        ChoiceCase{"MiddleOfPrimaryWithADisplayAbove", secondAbove, QRectF(520, 300, 400, 300), true, "Screen 1"},
        // Accessibility y grows downwards: the display above has negative y.
        ChoiceCase{"OnTheDisplayAbove", secondAbove, QRectF(100, -600, 400, 300), true, "Screen 2"},
        ChoiceCase{"EmptyWindow", sideBySide, QRectF(100, 100, 0, 0), false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreensModelTest, WithoutScreensNothingIsChosenAndOnlyTheRectIsPrinted)
{
    desktop().clearScreens();
    EXPECT_FALSE(ScreensModel::updateCurrentScreen(QRectF(10, 20, 300, 200)));
    // The normalized rectangle is logged once per screen weighed, so an empty list leaves just the
    // input line.
    EXPECT_EQ(log.lines, QStringList{"windowRect: (10.0, 20.0, 300.0, 200.0)"});
    EXPECT_FALSE(ScreensModel::currentScreen());
}

TEST_F(ScreensModelTest, PrintsEachScreenItWeighs)
{
    installScreens(desktop(), {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1440, 900)});
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(QRectF(100, 100, 300, 200.5)));
    // The flip gives 1080 - 100 - 200.5 = 779.5. Order and text are compared exactly: a screen
    // without overlap still logs its zero rectangle, and the closing line appears once, after both
    // screens.
    EXPECT_EQ(log.lines, (QStringList{
                             "windowRect: (100.0, 100.0, 300.0, 200.5)",
                             "normalizedWindowRect: (100.0, 779.5, 300.0, 200.5)",
                             "screenFrame (global): (0.0, 0.0, 1920.0, 1080.0)",
                             "intersection: (100.0, 779.5, 300.0, 200.5)",
                             "normalizedWindowRect: (100.0, 779.5, 300.0, 200.5)",
                             "screenFrame (global): (1920.0, 0.0, 1440.0, 900.0)",
                             "intersection: (0.0, 0.0, 0.0, 0.0)",
                             "intersection!",
                         }));
}

TEST_F(ScreensModelTest, AFailedChoiceKeepsTheFormerScreen)
{
    installScreens(desktop(), sideBySide);
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(QRectF(1600, 100, 400, 300)));
    EXPECT_FALSE(ScreensModel::updateCurrentScreen(QRectF(-5000, 100, 400, 300)));
    EXPECT_EQ(currentName(), "Screen 2");
}

// --- stepping ---

TEST_F(ScreensModelTest, SteppingWithoutACurrentScreenGivesNothing)
{
    EXPECT_FALSE(ScreensModel::next());
    EXPECT_FALSE(ScreensModel::previous());
    EXPECT_FALSE(ScreensModel::currentScreen());
}

TEST_F(ScreensModelTest, OneScreenStepsOntoItself)
{
    // Uses the screen the fixture provides, without installing others.
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(QRectF(100, 100, 300, 200)));
    EXPECT_TRUE(ScreensModel::next());
    EXPECT_EQ(currentName(), "Screen 1");
    EXPECT_TRUE(ScreensModel::previous());
    EXPECT_EQ(currentName(), "Screen 1");
}

TEST_F(ScreensModelTest, StepsWrapAroundInListOrder)
{
    // Listed order, not position order: the third display lies left of the primary.
    installScreens(desktop(), {QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1440, 900), QRectF(-1920, 0, 1920, 1080)});
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(QRectF(100, 100, 300, 200)));

    // Stepping back from the first entry wraps to the last, and the next step forward wraps to the
    // first again.
    EXPECT_TRUE(ScreensModel::previous());
    EXPECT_EQ(currentName(), "Screen 3");
    EXPECT_TRUE(ScreensModel::next());
    EXPECT_EQ(currentName(), "Screen 1");
    EXPECT_TRUE(ScreensModel::next());
    EXPECT_EQ(currentName(), "Screen 2");
    EXPECT_TRUE(ScreensModel::next());
    EXPECT_EQ(currentName(), "Screen 3");
    EXPECT_TRUE(ScreensModel::next());
    EXPECT_EQ(currentName(), "Screen 1");
}

TEST_F(ScreensModelTest, ADisconnectedCurrentScreenStopsStepping)
{
    installScreens(desktop(), sideBySide);
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(QRectF(1600, 100, 400, 300)));
    // The model must hold its current screen independently of the desktop's list: the name is
    // still readable after removal, while stepping fails because the entry can't be found, even
    // though another screen remains.
    desktop().screens.removeLast();

    EXPECT_FALSE(ScreensModel::next());
    EXPECT_FALSE(ScreensModel::previous());
    EXPECT_EQ(currentName(), "Screen 2");
}

TEST_F(ScreensModelTest, AScreenWhoseWorkAreaChangedIsStillFound)
{
    installScreens(desktop(), sideBySide);
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(QRectF(100, 100, 400, 300)));
    desktop().screens[0].visibleFrame = QRectF(60, 0, 1380, 875); // a panel appeared

    // Finding the current entry must not depend on its visible frame; comparing that too would
    // make this step fail.
    ASSERT_TRUE(ScreensModel::next());
    EXPECT_EQ(currentName(), "Screen 2");
    ASSERT_TRUE(ScreensModel::previous());
    // The current screen is the list's entry, with its new work area.
    EXPECT_EQ(ScreensModel::currentScreen()->visibleFrame, QRectF(60, 0, 1380, 875));
}

// --- coordinate flips ---

// A rectangle on a set of screens and what becomes of it.
struct ScreenRectCase
{
    const char *name;
    QList<QRectF> screens;
    QRectF rect;
    QRectF expected;
};

// `rect` is in Accessibility coordinates, `expected` the same in AppKit's.
using FlipCase = ScreenRectCase;

class Flip : public ScreensModelTest, public ::testing::WithParamInterface<FlipCase>
{
};

// The flip is y' = H - y - height, with H the primary's height. In the first case 1080 - 100 - 200
// = 780, and flipping again gives 1080 - 780 - 200 = 100, so one formula serves both directions.
TEST_P(Flip, UsesOnlyThePrimaryHeightAndIsItsOwnInverse)
{
    const FlipCase &c = GetParam();
    installScreens(desktop(), c.screens);
    EXPECT_EQ(ScreensModel::axToCocoa(c.rect), c.expected);
    EXPECT_EQ(ScreensModel::cocoaToAX(c.expected), c.rect);
    EXPECT_EQ(ScreensModel::axToCocoa(ScreensModel::axToCocoa(c.rect)), c.rect);
}

// Taking the taller display's 2560 instead of 1080 would give 2260 rather than 780. Without
// screens H counts as 0, hence 0 - 100 - 200 = -300.
INSTANTIATE_TEST_SUITE_P(
    Cases, Flip,
    ::testing::Values(
        FlipCase{"Primary1080", {QRectF(0, 0, 1920, 1080)}, QRectF(0, 100, 500, 200), QRectF(0, 780, 500, 200)},
        FlipCase{"WholePrimary", {QRectF(0, 0, 1920, 1080)}, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)},
        FlipCase{"TallerSecondDisplayIgnored",
                 {QRectF(0, 0, 1920, 1080), QRectF(1920, -200, 1440, 2560)},
                 QRectF(2000, 100, 500, 200),
                 QRectF(2000, 780, 500, 200)},
        FlipCase{"DisplayAbove",
                 {QRectF(0, 0, 1920, 1080), QRectF(0, 1080, 2560, 1440)},
                 QRectF(10, -1000, 300, 200),
                 QRectF(10, 1880, 300, 200)},
        FlipCase{"NoScreens", {}, QRectF(10, 100, 300, 200), QRectF(10, -300, 300, 200)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreensModelTest, OwnWindowGeometryIsTopLeftRelativeToThePrimaryScreen)
{
    installScreens(desktop(), {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1440, 900)});
    // Read from Qt rather than the fake, so the expectations hold wherever the test platform
    // places its primary screen.
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();

    // The fake primary's height drives the flip: 1080 - 780 - 200 = 100. In the fractional case
    // below, x runs from 10.4 to 110.6, rounded to 10 and 111, so the width is 101; y runs from
    // 200.2 to 300.4, rounded to 200 and 300, so the height is 100.
    EXPECT_EQ(ScreensModel::cocoaToPixels(QRectF(100, 780, 300, 200)), QRect(origin + QPoint(100, 100), QSize(300, 200)));
    // Edges are rounded to whole pixels, so sizes may grow or shrink by one.
    EXPECT_EQ(ScreensModel::cocoaToPixels(QRectF(10.4, 779.6, 100.2, 100.2)),
              QRect(origin + QPoint(10, 200), QSize(101, 100)));
    // Absurd values stay within what a window system can hold.
    const QRect huge = ScreensModel::cocoaToPixels(QRectF(-1e300, 0, 1e308, qQNaN()));
    // Widened to 64 bits first, since the absolute value of the smallest int doesn't fit in an
    // int.
    EXPECT_LE(std::abs(qint64(huge.left())), qint64(1) << 25);
    EXPECT_GE(huge.width(), 0);
}

// Overlay windows are kept to the desktop: a client that claims 32767 x
// 32767 gets a border no larger than its screens.
using ClipCase = ScreenRectCase;

class ClipToScreens : public ScreensModelTest, public ::testing::WithParamInterface<ClipCase>
{
};

// The limit is the bounding box of all screens, widened by the margin on each side.
TEST_P(ClipToScreens, KeepsTheRectangleWithinTheScreensAndAMargin)
{
    installScreens(desktop(), GetParam().screens);
    EXPECT_EQ(ScreensModel::clippedToScreens(GetParam().rect), GetParam().expected);
}

// The table needs a margin of at least 40: the slightly off-screen case sticks out by 40 on the
// left, and its far edge is at 1120 against a height of 1080.
constexpr double m = ScreensModel::kOverlayMargin;

// The huge window keeps its edges at x = 0 and y = 1080, which are within bounds; only the other
// two are pulled in. For two monitors the box reaches 1920 + 1280 = 3200 across and 200 + 1024 =
// 1224 up. A rectangle wholly to the right keeps its position and height but gets zero width, so
// callers should test for emptiness, not for a null rectangle. Without screens there is no box to
// clip to, and the input comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipToScreens,
    ::testing::Values(
        ClipCase{"InsideIsUnchanged", {QRectF(0, 0, 1920, 1080)}, QRectF(100, 100, 500, 400),
                 QRectF(100, 100, 500, 400)},
        ClipCase{"SlightlyOffScreenIsUnchanged", {QRectF(0, 0, 1920, 1080)}, QRectF(-40, 1000, 500, 120),
                 QRectF(-40, 1000, 500, 120)},
        ClipCase{"HugeClientWindow", {QRectF(0, 0, 1920, 1080)}, QRectF(0, 1080 - 32767, 32767, 32767),
                 QRectF(0, -m, 1920 + m, 1080 + m)},
        ClipCase{"BoundingBoxOfTwoMonitors",
                 {QRectF(0, 0, 1920, 1080), QRectF(1920, 200, 1280, 1024)},
                 QRectF(-30000, -30000, 65534, 65534),
                 QRectF(-m, -m, 3200 + 2 * m, 1224 + 2 * m)},
        ClipCase{"WhollyOutsideIsEmpty", {QRectF(0, 0, 1920, 1080)}, QRectF(5000, 100, 300, 200),
                 QRectF(5000, 100, 0, 200)},
        ClipCase{"NoScreensLeavesItAsItIs", {}, QRectF(0, 0, 32767, 32767), QRectF(0, 0, 32767, 32767)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
