#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QJsonArray>

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;
constexpr quint16 Alt = X11KeyMap::Mod1Mask;

// The mode's defaults: 20 pixels a press, snapping within 20 pixels, held
// for 3 presses, Shift to resize.
constexpr int kStep = 20;

} // namespace

// Move/resize mode of the running application: Super+Alt+R, then the
// arrows, Tab, M and Escape; every other key stays the focused window's.
class AppMoveResizeTest : public AppDesktopTest
{
protected:
    ::testing::AssertionResult enterMode() { return pressAndWaitForKeyGrabs(VirtualKey::R, Super | Alt); }

    // Puts a window's outer frame at `topLeft` (root coordinates; one screen
    // or a primary monitor at the origin) before Tilvane sees it.
    void placeAt(const Client &client, const QPoint &topLeft)
    {
        const AXElement element{AXElement::Kind::Window, client.pid, client.window};
        ASSERT_EQ(platform().windowAccess().setAttribute(element, AXName::Position, QPointF(topLeft)),
                  AXError::Success);
        ASSERT_TRUE(waitFor([&] { return outerFrame(client.window).topLeft() == topLeft; }))
            << "the window is at " << describe(outerFrame(client.window));
    }

    ::testing::AssertionResult landsAt(quint32 window, const QRect &expected)
    {
        if (waitFor([&] { return outerFrame(window) == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << describe(expected) << ", the window is at "
                                             << describe(outerFrame(window));
    }

    // The selection frame: one of Tilvane's own windows around the window.
    ::testing::AssertionResult framed(quint32 window)
    {
        if (waitFor([&] {
                const QRect frame = outerFrame(window);
                for (const QRect &overlay : tilvaneOverlays())
                    if (overlay.contains(frame) && overlay.width() - frame.width() <= 40 &&
                        overlay.height() - frame.height() <= 40)
                        return true;
                return false;
            }))
            return ::testing::AssertionSuccess();
        QStringList overlays;
        for (const QRect &overlay : tilvaneOverlays())
            overlays << QString::fromStdString(describe(overlay));
        return ::testing::AssertionFailure() << "no selection frame around " << describe(outerFrame(window))
                                             << "; Tilvane shows " << overlays.join(QStringLiteral("; ")).toStdString();
    }

    bool minimized(quint32 window) { return netWmState(window).contains(atom("_NET_WM_STATE_HIDDEN")); }
};

TEST_F(AppMoveResizeTest, ArrowsMoveShiftArrowsResizeAndOtherKeysReachTheWindow)
{
    Client &client = startClient({"--title", "Mover", "--geometry", "400x300+600+400"});
    ASSERT_NO_FATAL_FAILURE(placeAt(client, QPoint(600, 400)));
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(client));
    ASSERT_TRUE(enterMode());
    EXPECT_TRUE(framed(client.window));

    struct Press
    {
        int virtualKey;
        quint16 modifiers;
        QMargins change; // left, top, right, bottom edges
    };
    const Press presses[] = {
        {VirtualKey::RightArrow, 0, {kStep, 0, kStep, 0}},
        {VirtualKey::DownArrow, 0, {0, kStep, 0, kStep}},
        {VirtualKey::LeftArrow, 0, {-kStep, 0, -kStep, 0}},
        {VirtualKey::UpArrow, 0, {0, -kStep, 0, -kStep}},
        // A resize keeps the top-left corner.
        {VirtualKey::RightArrow, Shift, {0, 0, kStep, 0}},
        {VirtualKey::DownArrow, Shift, {0, 0, 0, kStep}},
        {VirtualKey::LeftArrow, Shift, {0, 0, -kStep, 0}},
        {VirtualKey::UpArrow, Shift, {0, 0, 0, -kStep}},
    };
    QRect expected = outerFrame(client.window);
    for (const Press &press : presses) {
        pressVirtualKey(press.virtualKey, press.modifiers);
        expected.adjust(press.change.left(), press.change.top(), press.change.right(), press.change.bottom());
        ASSERT_TRUE(landsAt(client.window, expected)) << "after key " << press.virtualKey;
    }
    EXPECT_TRUE(framed(client.window)) << "the selection frame follows the window";

    // Any other key is the window's, while the arrows were not.
    pressVirtualKey(VirtualKey::J);
    EXPECT_TRUE(waitFor([&] { return received(client, VirtualKey::J); }));
    for (int arrow : {VirtualKey::LeftArrow, VirtualKey::RightArrow, VirtualKey::UpArrow, VirtualKey::DownArrow})
        EXPECT_FALSE(received(client, arrow)) << "arrow " << arrow << " reached the window";

    // Escape leaves the mode: the arrows are the window's again.
    const qsizetype mark = tapMark();
    pressVirtualKey(VirtualKey::Escape);
    ASSERT_TRUE(waitForKeysReleased(mark));
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); })) << "the selection frame stayed";
    EXPECT_FALSE(received(client, VirtualKey::Escape));
    pressVirtualKey(VirtualKey::RightArrow);
    EXPECT_TRUE(waitFor([&] { return received(client, VirtualKey::RightArrow); }));
    EXPECT_EQ(outerFrame(client.window), expected);
}

// A moved edge that comes within the snap distance of a neighbour's edge
// lands on it, and stays there for the next two presses; the third moves on.
// Keys typed in the same burst as the shortcut follow in order: the mode's
// own to the mode, every other to the window.
TEST_F(AppMoveResizeTest, KeysInTheSameFlushAsTheShortcutKeepTheirOrder)
{
    Client &client = startClient({"--title", "Quick mover", "--geometry", "400x300+600+400"});
    ASSERT_NO_FATAL_FAILURE(placeAt(client, QPoint(600, 400)));
    const QRect before = outerFrame(client.window);
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(client));

    pressVirtualKeysInOneFlush({{VirtualKey::R, Super | Alt}, {VirtualKey::RightArrow, 0}, {VirtualKey::J, 0}});
    EXPECT_TRUE(landsAt(client.window, before.translated(kStep, 0)));
    const QString j = QStringLiteral("key %1 0").arg(X11KeyMap::xKeyCode(VirtualKey::J));
    EXPECT_TRUE(waitFor([&] { return client.printed(j); })) << "J did not reach the window";
    EXPECT_FALSE(received(client, VirtualKey::RightArrow)) << "the arrow reached the window";
}

TEST_F(AppMoveResizeTest, SnapsOntoANeighbourAndHoldsForTheResistance)
{
    Client &neighbour = startClient({"--title", "Neighbour", "--geometry", "300x300+1200+300"});
    Client &mover = startClient({"--title", "Mover", "--geometry", "400x300+700+350"});
    ASSERT_NO_FATAL_FAILURE(placeAt(neighbour, QPoint(1200, 300)));
    const QRect target = outerFrame(neighbour.window);
    // The mover's right edge 30 pixels short of the neighbour's left edge.
    const int width = outerFrame(mover.window).width();
    ASSERT_NO_FATAL_FAILURE(placeAt(mover, QPoint(target.left() - 30 - width, 350)));
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(mover));
    ASSERT_TRUE(enterMode());

    QRect expected = outerFrame(mover.window);
    pressVirtualKey(VirtualKey::RightArrow);
    expected.moveRight(target.left() - 1); // touching: no gap, no overlap
    ASSERT_TRUE(landsAt(mover.window, expected));
    // The snap target is outlined.
    EXPECT_TRUE(waitFor([&] {
        for (const QRect &overlay : tilvaneOverlays())
            if (overlay.contains(target) && overlay.width() - target.width() <= 40)
                return true;
        return false;
    })) << "no snap-target frame around the neighbour";

    for (int i = 0; i < 3; ++i)
        pressVirtualKey(VirtualKey::RightArrow);
    expected.translate(kStep, 0);
    EXPECT_TRUE(landsAt(mover.window, expected));
    settle(200);
    EXPECT_EQ(outerFrame(mover.window), expected) << "more than one of the three presses moved it";
}

struct EdgeCase
{
    const char *name;
    bool twoMonitors;
    // Where the gaps are measured: from the screen's left edge to the
    // window's, from the window's right edge to the screen's, from the middle
    // of the screen (where the two monitors meet) to the window's left edge,
    // or from the window's right edge to the middle.
    enum class From { Left, Right, MiddleToLeftEdge, RightEdgeToMiddle } from;
    int startGap;
    int key;
    int endGap;
};

void PrintTo(const EdgeCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppMoveResizeEdgeTest : public AppMoveResizeTest, public ::testing::WithParamInterface<EdgeCase>
{
};

// A window stops at an edge of the visible frame beyond which no monitor
// lies, and crosses one beyond which another monitor lies (the monitors
// split the screen in halves).
TEST_P(AppMoveResizeEdgeTest, StopsAtTheScreenEdgeUnlessAMonitorLiesBeyond)
{
    const EdgeCase &c = GetParam();
    if (c.twoMonitors) {
        ASSERT_NO_FATAL_FAILURE(splitMonitors(false));
    }
    Client &client = startClient({"--title", "Edge", "--geometry", "370x270+800+400"});
    const int width = outerFrame(client.window).width();
    auto left = [&](int gap) {
        switch (c.from) {
        case EdgeCase::From::Left:
            return gap;
        case EdgeCase::From::Right:
            return screenWidth - width - gap;
        case EdgeCase::From::MiddleToLeftEdge:
            return screenWidth / 2 + gap;
        case EdgeCase::From::RightEdgeToMiddle:
            break;
        }
        return screenWidth / 2 - width - gap;
    };
    ASSERT_NO_FATAL_FAILURE(placeAt(client, QPoint(left(c.startGap), 400)));
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(client));
    ASSERT_TRUE(enterMode());

    pressVirtualKey(c.key);
    QRect expected = outerFrame(client.window);
    expected.moveLeft(left(c.endGap));
    EXPECT_TRUE(landsAt(client.window, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, AppMoveResizeEdgeTest,
    ::testing::Values(
        EdgeCase{"LeftEdgeOfTheScreen", false, EdgeCase::From::Left, 10, VirtualKey::LeftArrow, 0},
        EdgeCase{"RightEdgeOfTheScreen", false, EdgeCase::From::Right, 10, VirtualKey::RightArrow, 0},
        EdgeCase{"LeftEdgeOfTheLeftMonitor", true, EdgeCase::From::Left, 10, VirtualKey::LeftArrow, 0},
        EdgeCase{"RightEdgeOfTheRightMonitor", true, EdgeCase::From::Right, 10, VirtualKey::RightArrow, 0},
        EdgeCase{"IntoTheLeftMonitor", true, EdgeCase::From::MiddleToLeftEdge, 10, VirtualKey::LeftArrow, -10},
        EdgeCase{"IntoTheRightMonitor", true, EdgeCase::From::RightEdgeToMiddle, 10, VirtualKey::RightArrow, -10}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppMoveResizeTest, TabSelectsTheNextWindowAndShiftTabThePrevious)
{
    Client &third = startClient({"--title", "Third", "--geometry", "300x200+1300+150"});
    Client &second = startClient({"--title", "Second", "--geometry", "300x200+700+550"});
    Client &first = startClient({"--title", "First", "--geometry", "300x200+100+100"});
    startTilvane();
    // Front to back: First, Second, Third.
    for (Client *client : {&third, &second, &first})
        ASSERT_NO_FATAL_FAILURE(activate(*client));
    ASSERT_TRUE(enterMode());

    pressVirtualKey(VirtualKey::Tab);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second.window; }));
    EXPECT_TRUE(framed(second.window));
    // The arrows now move the selected window.
    const QRect secondBefore = outerFrame(second.window);
    const QRect firstBefore = outerFrame(first.window);
    pressVirtualKey(VirtualKey::RightArrow);
    EXPECT_TRUE(landsAt(second.window, secondBefore.translated(kStep, 0)));
    EXPECT_EQ(outerFrame(first.window), firstBefore);

    pressVirtualKey(VirtualKey::Tab, Shift);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == first.window; }));
    // From the first, back wraps to the last.
    pressVirtualKey(VirtualKey::Tab, Shift);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == third.window; }));
    EXPECT_TRUE(framed(third.window));
    EXPECT_FALSE(received(first, VirtualKey::Tab));
    EXPECT_FALSE(received(second, VirtualKey::Tab));
}

TEST_F(AppMoveResizeTest, MinimizeSelectsTheNextWindowAndTheLastOneEndsTheMode)
{
    Client &second = startClient({"--title", "Second", "--geometry", "300x200+700+550"});
    Client &first = startClient({"--title", "First", "--geometry", "300x200+100+100"});
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(second));
    ASSERT_NO_FATAL_FAILURE(activate(first));
    ASSERT_TRUE(enterMode());

    pressVirtualKey(VirtualKey::M);
    EXPECT_TRUE(waitFor([&] { return minimized(first.window); }));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second.window; }));
    EXPECT_TRUE(framed(second.window));

    const qsizetype mark = tapMark();
    pressVirtualKey(VirtualKey::M);
    EXPECT_TRUE(waitFor([&] { return minimized(second.window); }));
    EXPECT_TRUE(waitForKeysReleased(mark)) << "the mode did not end with its last window";
    EXPECT_FALSE(received(first, VirtualKey::M));
    EXPECT_FALSE(received(second, VirtualKey::M));
}

// The mode's own shortcut leaves it; the overlay shortcut leaves it and
// opens the overlay on the window.
TEST_F(AppMoveResizeTest, TheShortcutsLeaveTheMode)
{
    Client &client = startClient({"--title", "Mover", "--geometry", "400x300+600+400"});
    startTilvane({{QStringLiteral("selectedLayoutIDs"), QJsonArray{QStringLiteral("two_side_by_side")}}});
    ASSERT_NO_FATAL_FAILURE(activate(client));
    const QRect before = outerFrame(client.window);

    ASSERT_TRUE(enterMode());
    const qsizetype mark = tapMark();
    pressVirtualKey(VirtualKey::R, Super | Alt);
    ASSERT_TRUE(waitForKeysReleased(mark));
    pressVirtualKey(VirtualKey::RightArrow);
    EXPECT_TRUE(waitFor([&] { return received(client, VirtualKey::RightArrow); }));
    EXPECT_EQ(outerFrame(client.window), before);

    ASSERT_TRUE(enterMode());
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));
    pressVirtualKey(VirtualKey::A);
    const QRectF cell = cellFrame(visibleFrame(monitors().first()), 0, 0, 0.5, 1);
    EXPECT_TRUE(waitFor([&] { return near(outerFrame(client.window), cell); }))
        << "expected " << describe(cell) << ", the window is at " << describe(outerFrame(client.window));
}

} // namespace tilvane::test
