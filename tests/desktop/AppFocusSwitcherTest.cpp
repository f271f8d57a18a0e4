#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;

} // namespace

// The focus switcher of the running application: Super+Shift+F letters the
// other applications' windows, front to back and then the minimized ones; a
// letter focuses its window.
class AppFocusSwitcherTest : public AppDesktopTest
{
protected:
    ::testing::AssertionResult openSwitcher()
    {
        return pressAndWaitForKeyboardGrab(VirtualKey::F, Super | Shift);
    }

    // The label line Tilvane printed for `letter`, naming the window's title.
    bool labelled(QChar letter, const QString &title) const
    {
        const QString prefix = QStringLiteral("🔍 Focus Switcher: Label %1 → ").arg(letter);
        for (const QString &line : tilvaneLines())
            if (line.startsWith(prefix) && line.endsWith(QStringLiteral(" - ") + title))
                return true;
        return false;
    }

    bool minimized(quint32 window) { return netWmState(window).contains(atom("_NET_WM_STATE_HIDDEN")); }

    // The normal windows front to back, as the server stacks them.
    std::vector<quint32> frontToBack(std::initializer_list<quint32> windows)
    {
        std::vector<quint32> out;
        const auto stack = stacking();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if (std::find(windows.begin(), windows.end(), *it) != windows.end())
                out.push_back(*it);
        return out;
    }
};

// Letters go front to back: A the frontmost. The stock client is lettered
// and focused like any other.
TEST_F(AppFocusSwitcherTest, TheTypedLetterFocusesItsWindow)
{
    Client &xterm = startXterm(QStringLiteral("60x15+1200+600"));
    Client &second = startClient({"--title", "Second", "--geometry", "400x300+700+150"});
    Client &front = startClient({"--title", "Front", "--geometry", "400x300+150+150"});
    startTilvane();
    for (Client *client : {&xterm, &second, &front})
        ASSERT_NO_FATAL_FAILURE(activate(*client));
    ASSERT_EQ(frontToBack({xterm.window, second.window, front.window}),
              (std::vector<quint32>{front.window, second.window, xterm.window}));

    ASSERT_TRUE(openSwitcher());
    EXPECT_TRUE(labelled('A', QStringLiteral("Front")));
    EXPECT_TRUE(labelled('B', QStringLiteral("Second")));
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().size() >= 3; })) << "the labels are not on screen";
    const qsizetype mark = tapMark();
    pressVirtualKey(VirtualKey::C); // typed lower-case
    EXPECT_TRUE(waitFor([&] { return activeWindow() == xterm.window; })) << "the stock client was not focused";
    EXPECT_EQ(frontToBack({xterm.window, second.window, front.window}).front(), xterm.window);
    EXPECT_TRUE(waitForKeysReleased(mark));
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); })) << "the labels stayed";
    EXPECT_FALSE(received(front, VirtualKey::C));

    // Again, now that the stock client is in front: the second window is C.
    ASSERT_TRUE(openSwitcher());
    pressVirtualKey(VirtualKey::C, Shift);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second.window; }));
}

// Without a compositing manager nothing blends a translucent window: the
// letter chip's window is shaped to the chip, so around the chip the window
// beneath shows, not a black box (nor the frame's fill: the frame is its
// border alone there).
TEST_F(AppFocusSwitcherTest, WithoutACompositorTheChipShowsNoBoxAroundIt)
{
    if (compositorRunning())
        GTEST_SKIP() << "a compositing manager runs: the windows blend";
    // Large enough for the chip at a device pixel ratio of 2 too.
    Client &client = startClient({"--title", "Underneath", "--geometry", "1000x700+300+200"});
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(client));
    ASSERT_TRUE(openSwitcher());
    ASSERT_TRUE(waitFor([&] { return tilvaneOverlays().size() >= 2; })) << "the frame and the chip are not on screen";
    const QList<QRect> overlays = tilvaneOverlays(); // bottom to top: the frame, then its chip
    const QRect frame = overlays.at(0);
    const QRect chip = overlays.at(1);
    ASSERT_TRUE(frame.contains(chip)) << describe(frame) << " " << describe(chip);
    const QPoint border(frame.left() + 1, frame.center().y());
    ASSERT_TRUE(waitFor([&] { return pixel(root(), border) != 0xFFFFFF; })) << "the frame was not painted";
    settle(200);
    // Below the chip, inside the frame; and the chip's clear corner.
    const QPoint below(chip.center().x(), chip.bottom() + 20);
    const QPoint corner = chip.topLeft() + QPoint(1, 1);
    ASSERT_TRUE(frame.contains(below));
    const quint32 shownBelow = pixel(root(), below);
    const quint32 shownAtCorner = pixel(root(), corner);
    pressVirtualKey(VirtualKey::Escape);
    ASSERT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); }));
    settle(200);
    // What lies beneath (the white client, or the window manager's title bar).
    EXPECT_EQ(shownBelow, pixel(root(), below)) << std::hex << "the frame's fill shows 0x" << shownBelow;
    EXPECT_EQ(shownAtCorner, pixel(root(), corner)) << std::hex << "the chip's clear corner shows 0x" << shownAtCorner;
}

// A minimized window is lettered after the visible ones; its letter
// restores it. The minimized-windows panel comes up with M.
TEST_F(AppFocusSwitcherTest, TheLetterOfAMinimizedWindowRestoresIt)
{
    Client &hidden = startClient({"--title", "Hidden", "--geometry", "400x300+700+150"});
    Client &visible = startClient({"--title", "Visible", "--geometry", "400x300+150+150"});
    const AXElement element{AXElement::Kind::Window, hidden.pid, hidden.window};
    ASSERT_EQ(platform().windowAccess().setAttribute(element, AXName::Minimized, true), AXError::Success);
    ASSERT_TRUE(waitFor([&] { return minimized(hidden.window); }));
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(visible));

    ASSERT_TRUE(openSwitcher());
    EXPECT_TRUE(labelled('A', QStringLiteral("Visible")));
    EXPECT_TRUE(waitFor([&] { return !tilvaneOverlays().isEmpty(); }));
    const qsizetype labels = tilvaneOverlays().size();
    pressVirtualKey(VirtualKey::M);
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().size() > labels; })) << "no minimized-windows panel";

    pressVirtualKey(VirtualKey::B);
    EXPECT_TRUE(waitFor([&] { return !minimized(hidden.window) && activeWindow() == hidden.window; }))
        << "the minimized window was not restored and focused";
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); }));
}

TEST_F(AppFocusSwitcherTest, EscapeTheShortcutAndAClickDismissItAndFocusNothing)
{
    Client &other = startClient({"--title", "Other", "--geometry", "400x300+700+150"});
    Client &front = startClient({"--title", "Front", "--geometry", "400x300+150+150"});
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(front));

    struct Dismissal
    {
        const char *name;
        std::function<void()> act;
    };
    const Dismissal dismissals[] = {
        {"Escape", [&] { pressVirtualKey(VirtualKey::Escape); }},
        {"the shortcut", [&] { pressVirtualKey(VirtualKey::F, Super | Shift); }},
        {"a click", [&] { click(outerFrame(front.window).center()); }},
    };
    for (const Dismissal &d : dismissals) {
        ASSERT_TRUE(openSwitcher()) << d.name;
        const qsizetype mark = tapMark();
        d.act();
        EXPECT_TRUE(waitForKeysReleased(mark)) << d.name;
        EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); })) << d.name;
        EXPECT_EQ(activeWindow(), front.window) << d.name;
        pressVirtualKey(VirtualKey::J);
        EXPECT_TRUE(waitFor([&] { return received(front, VirtualKey::J); })) << d.name;
        front.lines.clear();
    }
    EXPECT_FALSE(received(other, VirtualKey::J));
}

// A letter typed in the same burst as the shortcut picks its window.
TEST_F(AppFocusSwitcherTest, ALetterInTheSameFlushAsTheShortcutFocusesItsWindow)
{
    Client &second = startClient({"--title", "Second", "--geometry", "400x300+700+150"});
    Client &front = startClient({"--title", "Front", "--geometry", "400x300+150+150"});
    startTilvane();
    for (Client *client : {&second, &front})
        ASSERT_NO_FATAL_FAILURE(activate(*client));

    pressVirtualKeysInOneFlush({{VirtualKey::F, Super | Shift}, {VirtualKey::B, 0}});
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second.window; })) << "B did not focus the second window";
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); })) << "the labels stayed";
    EXPECT_FALSE(received(front, VirtualKey::B));
}

} // namespace tilvane::test
