#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QJsonArray>

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;

struct Key
{
    int virtualKey;
    quint16 modifiers = 0;
};

// A layout cell: fractions of the visible frame, origin at its bottom-left.
struct Cell
{
    double left, bottom, right, top;
};

QJsonObject layoutSettings(const QStringList &selected)
{
    return QJsonObject{
        {QStringLiteral("selectedLayoutIDs"), QJsonArray::fromStringList(selected)},
        {QStringLiteral("layoutShortcuts"),
         QJsonObject{{QStringLiteral("two_side_by_side"), QStringLiteral("2")},
                     {QStringLiteral("three_side_by_side"), QStringLiteral("3")},
                     {QStringLiteral("four_tiled"), QStringLiteral("4")},
                     {QStringLiteral("six_tiled"), QStringLiteral("6")}}},
    };
}

} // namespace

// The layout overlay of the running application: the overlay shortcut
// (Super+Shift+O), then keys typed into the overlay, and the frontmost
// window's real frame afterwards.
class AppLayoutOverlayTest : public AppDesktopTest
{
protected:
    ::testing::AssertionResult openOverlay() { return pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift); }

    // A panel along the top of the screen that reserves `height` rows.
    void startTopPanel(int height)
    {
        const QRect before = workArea();
        startClient({"--title", "Panel", "--type", "dock", "--strut", QString::number(height), "--geometry",
                     QStringLiteral("%1x%2+0+0").arg(screenWidth).arg(height)});
        ASSERT_TRUE(waitFor([&] { return workArea().top() == before.top() + height; }))
            << "the window manager did not reserve the panel's rows";
    }

    // Waits until the window's outer frame is `expected`.
    ::testing::AssertionResult landsAt(quint32 window, const QRectF &expected)
    {
        if (waitFor([&] { return near(outerFrame(window), expected); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << describe(expected) << ", the window is at "
                                             << describe(outerFrame(window));
    }

    // Whether the client received a key other than the shortcut's modifiers
    // (those are down before the shortcut fires).
    static bool receivedKeys(const Client &client)
    {
        QStringList modifiers;
        for (int key : {X11KeyMap::xKeyCode(55), X11KeyMap::xKeyCode(56)}) // Command, Shift
            modifiers << QStringLiteral("key %1 ").arg(key);
        for (const QString &line : client.lines)
            if (line.startsWith(QLatin1String("key ")) &&
                std::none_of(modifiers.begin(), modifiers.end(), [&](const QString &m) { return line.startsWith(m); }))
                return true;
        return false;
    }

    // After the overlay closed, a key typed reaches the client again.
    ::testing::AssertionResult keysReachTheClientAgain(const Client &client, qsizetype mark)
    {
        if (!waitForTap(QStringLiteral("released the keys"), mark))
            return ::testing::AssertionFailure() << "the keyboard was not given back";
        pressVirtualKey(VirtualKey::J);
        const QString expected = QStringLiteral("key %1 0").arg(X11KeyMap::xKeyCode(VirtualKey::J));
        if (waitFor([&] { return client.printed(expected); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the client did not receive J";
    }
};

struct PlacementCase
{
    const char *name;
    QStringList selected;
    std::vector<Key> keys; // typed into the overlay
    Cell cell;             // where the window ends up
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppLayoutOverlayPlacementTest : public AppLayoutOverlayTest, public ::testing::WithParamInterface<PlacementCase>
{
};

// Under a top panel, so that the visible frame is not the whole screen.
TEST_P(AppLayoutOverlayPlacementTest, TheTypedLetterPlacesTheFrontmostWindowInItsCell)
{
    const PlacementCase &c = GetParam();
    startTopPanel(30);
    Client &behind = startClient({"--title", "Behind", "--geometry", "300x200+1300+600"});
    Client &client = startClient({"--title", "Placed", "--geometry", "400x300+250+220"});
    const QRect behindBefore = outerFrame(behind.window);
    startTilvane(layoutSettings(c.selected));
    ASSERT_NO_FATAL_FAILURE(activate(client));

    ASSERT_TRUE(openOverlay());
    const qsizetype mark = tapMark();
    for (const Key &key : c.keys)
        pressVirtualKey(key.virtualKey, key.modifiers);

    const QList<Monitor> all = monitors();
    ASSERT_EQ(all.size(), 1);
    const QRect visible = visibleFrame(all.first());
    EXPECT_EQ(visible, QRect(0, 30, screenWidth, screenHeight - 30));
    EXPECT_TRUE(landsAt(client.window, cellFrame(visible, c.cell.left, c.cell.bottom, c.cell.right, c.cell.top)));
    EXPECT_EQ(outerFrame(behind.window), behindBefore) << "only the frontmost window moves";
    EXPECT_FALSE(receivedKeys(client)) << "the overlay's keys went to the window";
    EXPECT_TRUE(keysReachTheClientAgain(client, mark));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, AppLayoutOverlayPlacementTest,
    ::testing::Values(
        PlacementCase{"SecondCellOfTwo", {"two_side_by_side"}, {{VirtualKey::B}}, {0.5, 0, 1, 1}},
        PlacementCase{"ShiftedLetter", {"four_tiled"}, {{VirtualKey::C, Shift}}, {0, 0, 0.5, 0.5}},
        PlacementCase{"Centered", {"centered"}, {{VirtualKey::A}}, {0.2, 0.15, 0.8, 0.85}},
        PlacementCase{"FullVisibleFrame", {"one_full_screen"}, {{VirtualKey::A}}, {0, 0, 1, 1}},
        PlacementCase{"DownArrowStepsToTheNextLayout",
                      {"two_side_by_side", "four_tiled"},
                      {{VirtualKey::DownArrow}, {VirtualKey::D}},
                      {0.5, 0, 1, 0.5}},
        PlacementCase{"UpArrowWrapsToTheLastLayout",
                      {"two_side_by_side", "four_tiled", "three_side_by_side"},
                      {{VirtualKey::UpArrow}, {VirtualKey::C}},
                      {2.0 / 3.0, 0, 1, 1}},
        PlacementCase{"DigitJumpsToItsLayout",
                      {"two_side_by_side", "six_tiled"},
                      {{VirtualKey::Six}, {VirtualKey::E}},
                      {1.0 / 3.0, 0, 2.0 / 3.0, 0.5}},
        PlacementCase{"DigitOfNoSelectedLayoutKeepsTheOverlay",
                      {"two_side_by_side"},
                      {{VirtualKey::Four}, {VirtualKey::A}},
                      {0, 0, 0.5, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

// A letter typed right behind the shortcut, faster than the overlay can be
// drawn, still belongs to the overlay: the server holds it until the overlay
// has taken the keyboard.
TEST_F(AppLayoutOverlayTest, ALetterInTheSameFlushAsTheShortcutPlacesTheWindow)
{
    Client &client = startClient({"--title", "Quick", "--geometry", "400x300+250+220"});
    startTilvane(layoutSettings({"two_side_by_side"}));
    ASSERT_NO_FATAL_FAILURE(activate(client));
    const QRect visible = visibleFrame(monitors().first());

    for (int round = 0; round < 3; ++round) {
        const bool right = round % 2 == 0;
        pressVirtualKeysInOneFlush({{VirtualKey::O, Super | Shift}, {right ? VirtualKey::B : VirtualKey::A, 0}});
        EXPECT_TRUE(landsAt(client.window, cellFrame(visible, right ? 0.5 : 0, 0, right ? 1 : 0.5, 1)))
            << "round " << round;
        EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); })) << "the overlay stayed, round " << round;
    }
    EXPECT_FALSE(receivedKeys(client)) << "a letter typed behind the shortcut reached the window";
}

TEST_F(AppLayoutOverlayTest, EscapeClosesTheOverlayAndLeavesTheWindowWhereItWas)
{
    Client &client = startClient({"--title", "Stays", "--geometry", "400x300+250+220"});
    const QRect before = outerFrame(client.window);
    startTilvane(layoutSettings({"two_side_by_side"}));
    ASSERT_NO_FATAL_FAILURE(activate(client));

    ASSERT_TRUE(openOverlay());
    const qsizetype mark = tapMark();
    pressVirtualKey(VirtualKey::Escape);
    EXPECT_TRUE(keysReachTheClientAgain(client, mark));
    EXPECT_EQ(outerFrame(client.window), before);

    // The shortcut again opens it again, and a second press closes it.
    ASSERT_TRUE(openOverlay());
    const qsizetype again = tapMark();
    pressVirtualKey(VirtualKey::O, Super | Shift);
    EXPECT_TRUE(keysReachTheClientAgain(client, again));
    EXPECT_EQ(outerFrame(client.window), before);
}

// A stock X client sizes itself in whole character cells: its corner lands
// on the cell's, its size within one character of the cell's.
TEST_F(AppLayoutOverlayTest, PlacesAStockClient)
{
    Client &xterm = startXterm(QStringLiteral("60x20+200+200"));
    startTilvane(layoutSettings({"two_side_by_side"}));
    ASSERT_NO_FATAL_FAILURE(activate(xterm));

    ASSERT_TRUE(openOverlay());
    pressVirtualKey(VirtualKey::B);
    const QRectF cell = cellFrame(visibleFrame(monitors().first()), 0.5, 0, 1, 1);
    EXPECT_TRUE(waitFor([&] {
        const QRect f = outerFrame(xterm.window);
        return std::abs(f.x() - cell.x()) <= 1 && std::abs(f.y() - cell.y()) <= 1 &&
               f.width() > cell.width() - 20 && f.width() <= cell.width() + 1 &&
               f.height() > cell.height() - 30 && f.height() <= cell.height() + 1;
    })) << "expected about " << describe(cell) << ", xterm is at " << describe(outerFrame(xterm.window));
}

struct ScreenCase
{
    const char *name;
    bool primaryRight;
    bool startOnRight;
    int screenKey; // typed in the overlay before the letter
};

void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppLayoutOverlayScreensTest : public AppLayoutOverlayTest, public ::testing::WithParamInterface<ScreenCase>
{
};

// Two side-by-side monitors: the screen keys carry the overlay, and with it
// the window the letter places, to the other monitor.
TEST_P(AppLayoutOverlayScreensTest, TheScreenKeyMovesTheWindowToTheOtherMonitor)
{
    const ScreenCase &c = GetParam();
    splitMonitors(c.primaryRight);
    const int half = screenWidth / 2;
    const int x = c.startOnRight ? half + 150 : 150;
    Client &client = startClient({"--title", "Travels", "--geometry", QStringLiteral("400x300+%1+200").arg(x)});
    startTilvane(layoutSettings({"two_side_by_side"}));
    ASSERT_NO_FATAL_FAILURE(activate(client));

    ASSERT_TRUE(openOverlay());
    pressVirtualKey(c.screenKey);
    pressVirtualKey(VirtualKey::B);

    const QString target = c.startOnRight ? QStringLiteral("left") : QStringLiteral("right");
    QRect visible;
    for (const Monitor &m : monitors())
        if (m.name == target)
            visible = visibleFrame(m);
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_TRUE(landsAt(client.window, cellFrame(visible, 0.5, 0, 1, 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, AppLayoutOverlayScreensTest,
    ::testing::Values(ScreenCase{"RightArrowToTheRightMonitor", false, false, VirtualKey::RightArrow},
                      ScreenCase{"LeftArrowFromTheLeftToThePrimaryOnTheRight", true, false,
                                 VirtualKey::LeftArrow},
                      ScreenCase{"RightArrowFromThePrimaryOnTheRightToTheLeft", true, true,
                                 VirtualKey::RightArrow}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace tilvane::test
