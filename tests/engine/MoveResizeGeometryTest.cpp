/*
 * Checks the screen geometry and the stored settings behind moving and resizing windows from the
 * keyboard, without starting the mode itself. Tables feed one assertion body per concern: whether
 * a screen lies beyond an edge, and what a stored or absent setting turns into. Plain tests cover
 * the flip of a visible frame from AppKit coordinates, where y grows upwards, to Accessibility
 * coordinates, where it grows downwards, and the match of the resize modifier mask against key
 * flags. The tests share constants and helpers but no mutable state, so their order does not
 * matter.
 */
#include "engine/MoveResizeGeometry.h"

#include "settings/MoveResizeSettings.h"
#include "platform/KeyTap.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace tilvane;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QRectF, the global one. Inside the anonymous namespace below, failures would no longer print the
// rectangle this way.
static void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// The visible frame is 25 points shorter than the full one. With y growing upwards, the missing
// strip lies at the top, from 875 to 900.
const ScreenInfo kMain{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)};

ScreenInfo screen(const char *name, const QRectF &frame)
{
    return {QString::fromLatin1(name), frame, frame};
}

struct AdjacencyCase
{
    const char *name;
    QList<ScreenInfo> others;
    // Expected answers for the directions (-1, 0), (+1, 0), (0, -1) and (0, +1), in this order.
    bool left, right, above, below;

    friend void PrintTo(const AdjacencyCase &c, std::ostream *os) { *os << c.name; }
};

class AdjacentScreenTest : public ::testing::TestWithParam<AdjacencyCase>
{
};

TEST_P(AdjacentScreenTest, FindsScreensBeyondEachEdge)
{
    const AdjacencyCase &c = GetParam();
    // The screen under test is part of the list too, so "Alone" also checks that a screen is not
    // its own neighbour.
    QList<ScreenInfo> screens{kMain};
    screens.append(c.others);
    EXPECT_EQ(MoveResizeGeometry::hasAdjacentScreen(kMain, screens, -1, 0), c.left);
    EXPECT_EQ(MoveResizeGeometry::hasAdjacentScreen(kMain, screens, +1, 0), c.right);
    // The vertical direction has the opposite sign to the AppKit frames: -1 asks for the screen
    // above, which has the larger y.
    EXPECT_EQ(MoveResizeGeometry::hasAdjacentScreen(kMain, screens, 0, -1), c.above);
    EXPECT_EQ(MoveResizeGeometry::hasAdjacentScreen(kMain, screens, 0, +1), c.below);
}

// A neighbour needs some overlap along the shared edge but need not touch it. "AcrossAGap" starts
// at x = 1600, 160 points past the right edge at 1440, and still counts.
// "ToTheRightButNotBesideIt" starts at y = 900, just where the main screen ends, so the vertical
// ranges share no length and it does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdjacentScreenTest,
    ::testing::Values(
        AdjacencyCase{"Alone", {}, false, false, false, false},
        AdjacencyCase{
            "Left", {screen("l", QRectF(-1920, -100, 1920, 1080))}, true, false, false, false},
        AdjacencyCase{
            "Right", {screen("r", QRectF(1440, 200, 1280, 1024))}, false, true, false, false},
        // AppKit: y grows upwards, so a screen above has the larger y.
        AdjacencyCase{
            "Above", {screen("a", QRectF(-200, 900, 1920, 1080))}, false, false, true, false},
        AdjacencyCase{
            "Below", {screen("b", QRectF(300, -768, 1024, 768))}, false, false, false, true},
        AdjacencyCase{
            "AcrossAGap", {screen("r", QRectF(1600, 0, 1280, 900))}, false, true, false, false},
        AdjacencyCase{"ToTheRightButNotBesideIt",
                      {screen("r", QRectF(1440, 900, 1280, 900))},
                      false,
                      false,
                      false,
                      false},
        AdjacencyCase{"DiagonalTouchesOnlyAtACorner",
                      {screen("d", QRectF(-1280, -900, 1280, 900))},
                      false,
                      false,
                      false,
                      false},
        AdjacencyCase{"AMirrorLiesBeyondNoEdge",
                      {screen("m", QRectF(0, 0, 1440, 900))},
                      false,
                      false,
                      false,
                      false},
        AdjacencyCase{
            "AllFour",
            {screen("l", QRectF(-1440, 0, 1440, 900)), screen("r", QRectF(1440, 0, 1440, 900)),
             screen("a", QRectF(0, 900, 1440, 900)), screen("b", QRectF(0, -900, 1440, 900))},
            true,
            true,
            true,
            true}),
    [](const ::testing::TestParamInfo<AdjacencyCase> &info) {
        return std::string(info.param.name);
    });

// The flipped y is the main screen's height minus the frame's y and height. For the main screen
// that is 900 - 0 - 875 = 25, for the one above 900 - 900 - 1055 = -1055. The second result uses
// 900 as well, not that screen's own height of 1080.
TEST(MoveResizeGeometryTest, VisibleFrameFlipsAgainstThePrimaryScreen)
{
    const ScreenInfo above{QStringLiteral("above"), QRectF(0, 900, 1920, 1080),
                           QRectF(0, 900, 1920, 1055)};
    const QList<ScreenInfo> screens{kMain, above};
    EXPECT_EQ(MoveResizeGeometry::visibleFrameInAXCoordinates(kMain, screens),
              QRectF(0, 25, 1440, 875));
    EXPECT_EQ(MoveResizeGeometry::visibleFrameInAXCoordinates(above, screens),
              QRectF(0, -1055, 1920, 1055));
    // Without screens the result is that of a flip height of 0: 0 - 0 - 875 = -875.
    EXPECT_EQ(MoveResizeGeometry::visibleFrameInAXCoordinates(kMain, {}),
              QRectF(0, -875, 1440, 875));
}

// --- settings read at the mode's start ---

struct SettingCase
{
    const char *name;
    const char *key;
    QJsonValue stored; // Undefined: nothing stored
    // A double, so that one table covers steps, switches, key codes and masks; a switch that is on
    // reads as 1.
    double expected;

    friend void PrintTo(const SettingCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeSettingsTest : public ::testing::TestWithParam<SettingCase>
{
};

double readSetting(const MoveResizeSettings &s, const QString &key)
{
    if (key == QLatin1String("mrMoveStep"))
        return s.step;
    if (key == QLatin1String("mrSnapEnabled"))
        return s.snapEnabled;
    if (key == QLatin1String("mrSnapThreshold"))
        return s.snapThreshold;
    if (key == QLatin1String("mrSnapResistance"))
        return double(s.snapResistance);
    if (key == QLatin1String("mrResizeModifierFlags"))
        return double(s.resizeModifierMask);
    if (key == QLatin1String("mrMoveLeftKeyCode"))
        return s.moveLeftKeyCode;
    if (key == QLatin1String("mrMoveRightKeyCode"))
        return s.moveRightKeyCode;
    if (key == QLatin1String("mrMoveUpKeyCode"))
        return s.moveUpKeyCode;
    if (key == QLatin1String("mrMoveDownKeyCode"))
        return s.moveDownKeyCode;
    if (key == QLatin1String("mrCycleWindowsKeyCode"))
        return s.cycleWindowsKeyCode;
    if (key == QLatin1String("mrExitModeKeyCode"))
        return s.exitModeKeyCode;
    if (key == QLatin1String("mrMinimizeKeyCode"))
        return s.minimizeKeyCode;
    // A misspelt key has to fail here, because the 0 returned below is also the expected value of
    // cases such as "SnapOff".
    ADD_FAILURE() << "unknown key " << key.toStdString();
    return 0;
}

TEST_P(MoveResizeSettingsTest, ReadsTheValueOrItsFallback)
{
    const SettingCase &c = GetParam();
    UserDefaults defaults;
    const QString key = QString::fromLatin1(c.key);
    if (!c.stored.isUndefined())
        defaults.set(key, c.stored);
    EXPECT_EQ(readSetting(MoveResizeSettings::read(defaults), key), c.expected);
}

// Zero is a legal value just for the modifier mask; for the step, the threshold and the key codes
// tried here it gives the fallback. Fractions differ as well: a resistance of 2.7 becomes 2 and
// one of 0.5 falls back to 3, while a mask of 1.5 is refused and gives 0x20000. A number stored
// for the snap switch is not read as a bool, so 0 leaves snapping on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeSettingsTest,
    ::testing::Values(
        SettingCase{"StepAbsent", "mrMoveStep", QJsonValue::Undefined, 20},
        SettingCase{"StepStored", "mrMoveStep", 35.5, 35.5},
        SettingCase{"StepZero", "mrMoveStep", 0, 20},
        SettingCase{"StepNegative", "mrMoveStep", -5, 20},
        SettingCase{"SnapAbsent", "mrSnapEnabled", QJsonValue::Undefined, 1},
        SettingCase{"SnapOff", "mrSnapEnabled", false, 0},
        SettingCase{"SnapNotABool", "mrSnapEnabled", 0, 1},
        SettingCase{"ThresholdAbsent", "mrSnapThreshold", QJsonValue::Undefined, 20},
        SettingCase{"ThresholdStored", "mrSnapThreshold", 45, 45},
        SettingCase{"ThresholdZero", "mrSnapThreshold", 0, 20},
        SettingCase{"ResistanceAbsent", "mrSnapResistance", QJsonValue::Undefined, 3},
        SettingCase{"ResistanceStoredAsDouble", "mrSnapResistance", 7.0, 7},
        SettingCase{"ResistanceFractionTruncated", "mrSnapResistance", 2.7, 2},
        SettingCase{"ResistanceBelowOne", "mrSnapResistance", 0.5, 3},
        SettingCase{"ResistanceNegative", "mrSnapResistance", -2, 3},
        SettingCase{"ModifierAbsent", "mrResizeModifierFlags", QJsonValue::Undefined, 0x20000},
        SettingCase{"ModifierOption", "mrResizeModifierFlags", 0x80000, 0x80000},
        SettingCase{"ModifierZeroKept", "mrResizeModifierFlags", 0, 0},
        SettingCase{"ModifierNotANumber", "mrResizeModifierFlags", QStringLiteral("shift"),
                    0x20000},
        SettingCase{"ModifierFraction", "mrResizeModifierFlags", 1.5, 0x20000},
        SettingCase{"ModifierNegative", "mrResizeModifierFlags", -1, 0x20000},
        SettingCase{"LeftAbsent", "mrMoveLeftKeyCode", QJsonValue::Undefined, 123},
        SettingCase{"LeftStored", "mrMoveLeftKeyCode", 4, 4},
        SettingCase{"LeftZeroIsNotSet", "mrMoveLeftKeyCode", 0, 123},
        SettingCase{"LeftOutOfRange", "mrMoveLeftKeyCode", 300, 123},
        SettingCase{"RightAbsent", "mrMoveRightKeyCode", QJsonValue::Undefined, 124},
        SettingCase{"UpAbsent", "mrMoveUpKeyCode", QJsonValue::Undefined, 126},
        SettingCase{"DownAbsent", "mrMoveDownKeyCode", QJsonValue::Undefined, 125},
        SettingCase{"CycleAbsent", "mrCycleWindowsKeyCode", QJsonValue::Undefined, 48},
        SettingCase{"CycleZero", "mrCycleWindowsKeyCode", 0, 48},
        SettingCase{"ExitAbsent", "mrExitModeKeyCode", QJsonValue::Undefined, 53},
        SettingCase{"ExitStored", "mrExitModeKeyCode", 12, 12},
        SettingCase{"MinimizeAbsent", "mrMinimizeKeyCode", QJsonValue::Undefined, 46},
        SettingCase{"MinimizeZero", "mrMinimizeKeyCode", 0, 46}),
    [](const ::testing::TestParamInfo<SettingCase> &info) { return std::string(info.param.name); });

// The flags must contain the whole mask, while further modifiers held at the same time do not
// disturb the match.
TEST(ResizeModifierTest, EveryBitOfTheMaskAmongTheHighFlagBits)
{
    MoveResizeSettings s;
    s.resizeModifierMask = ModifierFlag::Shift;
    EXPECT_TRUE(s.resizeModifierHeld(ModifierFlag::Shift));
    EXPECT_TRUE(s.resizeModifierHeld(ModifierFlag::Shift | ModifierFlag::Command));
    EXPECT_FALSE(s.resizeModifierHeld(ModifierFlag::Option));
    EXPECT_FALSE(s.resizeModifierHeld(0));

    s.resizeModifierMask = ModifierFlag::Shift | ModifierFlag::Command;
    EXPECT_FALSE(s.resizeModifierHeld(ModifierFlag::Shift));
    EXPECT_TRUE(
        s.resizeModifierHeld(ModifierFlag::Shift | ModifierFlag::Command | ModifierFlag::CapsLock));

    // An empty mask has no bit that could be missing, so it counts as held even when no modifier
    // is down.
    s.resizeModifierMask = 0;
    EXPECT_TRUE(s.resizeModifierHeld(0));

    // Bits outside 16-31 are never matched, even when the flags carry them.
    s.resizeModifierMask = 0x1;
    EXPECT_FALSE(s.resizeModifierHeld(0xFFFFFFFF));
    // The shift is done on a 64-bit value, because shifting a 32-bit int by 32 is undefined.
    s.resizeModifierMask = qint64(1) << 32;
    EXPECT_FALSE(s.resizeModifierHeld(~quint64(0)));
}

} // namespace
