#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QJsonArray>

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;
constexpr quint16 Alt = X11KeyMap::Mod1Mask;

struct Shortcut
{
    const char *name;
    int virtualKey;
    quint16 modifiers;
};

// The three default main shortcuts.
constexpr Shortcut kShortcuts[] = {
    {"overlay", VirtualKey::O, Super | Shift},
    {"focus switcher", VirtualKey::F, Super | Shift},
    {"move/resize", VirtualKey::R, Super | Alt},
};

} // namespace

// While the preferences window is open the global shortcuts are the focused
// application's keys like any others; closing the window brings them back.
class AppPreferencesPauseTest : public AppDesktopTest
{
};

TEST_F(AppPreferencesPauseTest, OpenPreferencesSuspendsTheShortcutsAndClosingResumesThem)
{
    Client &client = startClient({"--title", "Editor", "--geometry", "400x300+250+220"});
    const QRect before = outerFrame(client.window);
    startTilvane({{QStringLiteral("selectedLayoutIDs"), QJsonArray{QStringLiteral("two_side_by_side")}}},
                 {QStringLiteral("--show-preferences")});
    quint32 preferences = 0;
    ASSERT_TRUE(waitFor([&] { return (preferences = tilvaneWindow(QStringLiteral("Preferences"))) != 0; }))
        << "the preferences window did not open";
    // It comes up in front; only then does the test give the keyboard to the other window.
    EXPECT_TRUE(waitFor([&] { return activeWindow() == preferences; })) << "the preferences window is not active";
    const qsizetype registered = tilvaneLinesStartingWith(QStringLiteral("Registered hotkey id="));

    ASSERT_NO_FATAL_FAILURE(activate(client));
    const qsizetype mark = tapMark();
    for (const Shortcut &shortcut : kShortcuts) {
        pressVirtualKey(shortcut.virtualKey, shortcut.modifiers);
        const QString line =
            QStringLiteral("key %1 %2").arg(X11KeyMap::xKeyCode(shortcut.virtualKey)).arg(shortcut.modifiers);
        EXPECT_TRUE(waitFor([&] { return client.printed(line); }))
            << "the " << shortcut.name << " shortcut did not reach the focused window";
    }
    EXPECT_FALSE(tapLogged(QStringLiteral("grabbed"), mark)) << "a mode opened while paused";
    EXPECT_EQ(tilvaneLinesStartingWith(QStringLiteral("Activate overlay shortcut fired")), 0);
    EXPECT_EQ(outerFrame(client.window), before);

    sendDeleteWindow(preferences);
    ASSERT_TRUE(waitForTilvaneLine(QStringLiteral("Preferences window will close; resuming shortcuts")));
    EXPECT_TRUE(waitFor([&] {
        return tilvaneLinesStartingWith(QStringLiteral("Registered hotkey id=")) >= registered + 3;
    })) << "the three shortcuts were not registered again";
    EXPECT_TRUE(waitFor([&] { return tilvaneWindow(QStringLiteral("Preferences")) == 0; }));

    // The overlay shortcut works again: it opens the overlay and B places the window.
    ASSERT_NO_FATAL_FAILURE(activate(client));
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));
    pressVirtualKey(VirtualKey::B);
    const QRectF cell = cellFrame(visibleFrame(monitors().first()), 0.5, 0, 1, 1);
    EXPECT_TRUE(waitFor([&] { return near(outerFrame(client.window), cell); }))
        << "expected " << describe(cell) << ", the window is at " << describe(outerFrame(client.window));
}

} // namespace tilvane::test
