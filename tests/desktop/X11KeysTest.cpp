/*
 * Checks global shortcuts and the key tap against a live X server, by injecting key presses and
 * comparing three places where each can end up: the hot key handler's list, the tap's callback,
 * and the lines printed by a focused client window. SetUp installs the handler and waits until
 * that window is active; each test then registers keys or configures the tap, and TearDown undoes
 * the lock keys. A press that should arrive is awaited with waitFor, while some absences are
 * checked only after a short settle.
 */
#include "desktop/DesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QScopeGuard>

namespace tilvane::test {

namespace {
// Sent along with each hot key id; the handler in SetUp looks at the id alone.
constexpr quint32 kSignature = 0x6C76616E;
const int kCapsLock = X11KeyMap::xKeyCode(57);
const int kNumLock = X11KeyMap::xKeyCode(71); // the key at the Num Lock place
} // namespace

// Hot keys and the key tap together: both live on the root window's grabs.
class X11KeysTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // A skip in the base class returns only from the base SetUp. Going on would dereference
        // the platform pointer, which is still null.
        if (IsSkipped())
            return;
        HotKeys::Ref handlerRef = 0;
        ASSERT_EQ(platform().hotKeys().installHandler([this](EventHotKeyID id) { fired << id.id; }, handlerRef), 0);
        m_target = &startClient({"--title", "Typing target", "--geometry", "400x300+100+100"});
        // Injected keys go to whichever window has the focus, so no test may press one before the
        // target is active.
        ASSERT_TRUE(waitFor([this] { return activeWindow() == m_target->window; }));
    }
    // Lock states live in the server and would carry over into later tests. They have to be undone
    // before the base TearDown, which closes the connection that the taps go through.
    void TearDown() override
    {
        if (!IsSkipped()) {
            // Leave the locks as they were found.
            if (m_capsOn)
                tapLockKey(kCapsLock);
            if (m_numOn)
                tapLockKey(kNumLock);
        }
        DesktopTest::TearDown();
    }

    // Key presses the target client reported, as "key <code> <state>" lines.
    int keysReceived(int xKeyCode) const
    {
        int n = 0;
        for (const QString &line : m_target->lines)
            if (line.startsWith(QStringLiteral("key %1 ").arg(xKeyCode)))
                ++n;
        return n;
    }
    // Returns the ref as the backend left it, which is 0 if it was not set. Pass status to learn
    // why a registration failed.
    HotKeys::Ref registerKey(int keyCode, quint32 modifiers, quint32 id, int *status = nullptr)
    {
        HotKeys::Ref ref = 0;
        const int s = platform().hotKeys().registerHotKey(quint32(keyCode), modifiers, {kSignature, id}, ref);
        if (status)
            *status = s;
        return ref;
    }

    QList<quint32> fired;
    Client *m_target = nullptr;
    bool m_capsOn = false;
    bool m_numOn = false;
};

// An X key grab matches an exact modifier state, and Caps Lock and Num Lock count as modifiers.
// The same shortcut is therefore pressed in three different states: no lock, Caps Lock, then both.
// Each has to add one more 7 to the list.
TEST_F(X11KeysTest, AHotKeyFiresWhateverTheLockKeys)
{
    int status = -1;
    const HotKeys::Ref ref = registerKey(VirtualKey::O, CarbonModifier::Command | CarbonModifier::Shift, 7, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(ref, 0u);
    const int o = X11KeyMap::xKeyCode(VirtualKey::O);

    pressKey(o, X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask);
    EXPECT_TRUE(waitFor([&] { return fired.size() == 1; }));
    tapLockKey(kCapsLock);
    // Set right after the tap, so that TearDown restores the lock even if a later check ends the
    // test.
    m_capsOn = true;
    pressKey(o, X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask);
    EXPECT_TRUE(waitFor([&] { return fired.size() == 2; }));
    tapLockKey(kNumLock);
    m_numOn = true;
    pressKey(o, X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask);
    EXPECT_TRUE(waitFor([&] { return fired.size() == 3; }));
    EXPECT_EQ(fired, (QList<quint32>{7, 7, 7}));
    EXPECT_EQ(keysReceived(o), 0) << "a hot key does not reach the focused window";

    // Other modifiers are another combination, which reaches the window.
    pressKey(o, X11KeyMap::Mod4Mask);
    EXPECT_TRUE(waitFor([&] { return keysReceived(o) == 1; }));
    EXPECT_EQ(fired.size(), 3);

    ASSERT_EQ(platform().hotKeys().unregisterHotKey(ref), 0);
    pressKey(o, X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask);
    // The second arrival: Super+O above made the count 1, and the released shortcut now passes
    // through to make it 2.
    EXPECT_TRUE(waitFor([&] { return keysReceived(o) == 2; }));
    EXPECT_EQ(fired.size(), 3);
    EXPECT_NE(platform().hotKeys().unregisterHotKey(ref), 0) << "a released ref is unknown";
}

TEST_F(X11KeysTest, ACombinationAnotherClientHoldsFailsWithAStatusAndALine)
{
    // openbox binds Super+D (show desktop).
    int status = 0;
    // The X server refuses a grab on a combination that another client already holds, so this test
    // needs a window manager with that binding running.
    const HotKeys::Ref ref = registerKey(VirtualKey::D, CarbonModifier::Command, 1, &status);
    EXPECT_EQ(status, -9878);
    EXPECT_EQ(ref, 0u);
    EXPECT_TRUE(log.contains(
        QStringLiteral("The shortcut Super+d is already taken by another application; it stays unassigned.")))
        << log.lines.join('\n').toStdString();

    // Nothing of it stays grabbed: the same key with another modifier still works.
    ASSERT_EQ(registerKey(VirtualKey::D, CarbonModifier::Command | CarbonModifier::Control, 2, &status) != 0, true);
    // The variable still held -9878 from the refused call, so 0 shows that this registration
    // succeeded.
    EXPECT_EQ(status, 0);
}

TEST_F(X11KeysTest, RegisteringTheSameCombinationTwiceOrAnUnknownKeyFails)
{
    int status = 0;
    ASSERT_NE(registerKey(VirtualKey::R, CarbonModifier::Command | CarbonModifier::Option, 1, &status), 0u);
    EXPECT_EQ(status, 0);
    // A repeat within the same process gives the same status as a combination held by another
    // client.
    EXPECT_EQ(registerKey(VirtualKey::R, CarbonModifier::Command | CarbonModifier::Option, 2, &status), 0u);
    EXPECT_EQ(status, -9878);
    EXPECT_EQ(registerKey(200, CarbonModifier::Command, 3, &status), 0u);
    // Only failure is required here; which status an unknown key gives is left open.
    EXPECT_NE(status, 0);
}

// The callback's result decides what happens to a key: true passes it on to the focused window,
// false swallows it. Left and Right cover these two outcomes, A covers a key outside the interest
// set, and the last step covers a disabled tap.
TEST_F(X11KeysTest, TheTapTakesOnlyItsKeysAndTheRestReachTheFocusedWindow)
{
    QList<TapEvent> seen;
    KeyTap &tap = platform().keyTap();
    ASSERT_EQ(tap.create([&](const TapEvent &e) {
                  seen << e;
                  return e.keyCode != VirtualKey::LeftArrow; // swallow Left, let the others through
              }),
              KeyTap::CreateResult::Created);
    tap.setInterest({VirtualKey::LeftArrow, VirtualKey::RightArrow, VirtualKey::Escape, VirtualKey::Tab});
    tap.setEnabled(true);

    const int left = X11KeyMap::xKeyCode(VirtualKey::LeftArrow);
    const int right = X11KeyMap::xKeyCode(VirtualKey::RightArrow);
    const int a = X11KeyMap::xKeyCode(VirtualKey::A);

    pressKey(left, X11KeyMap::ShiftMask);
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].keyCode, VirtualKey::LeftArrow);
    // Only Shift was held; the arrow key itself brings the other two flags.
    EXPECT_EQ(seen[0].modifierFlags,
              ModifierFlag::Shift | ModifierFlag::NumericPad | ModifierFlag::Function);
    // An absence cannot be awaited, so a wrongly forwarded key gets time to arrive before the
    // count is checked.
    settle(100);
    EXPECT_EQ(keysReceived(left), 0) << "a swallowed key never reaches the window";

    // Let through by the callback: replayed to the focused window.
    pressKey(right);
    EXPECT_TRUE(waitFor([&] { return keysReceived(right) == 1; }));
    // ASSERT, because the next line indexes the second element.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].keyCode, VirtualKey::RightArrow);

    // Not of interest: straight to the window, never seen.
    pressKey(a);
    EXPECT_TRUE(waitFor([&] { return keysReceived(a) == 1; }));
    EXPECT_EQ(seen.size(), 2);

    // Disabled: everything reaches the window.
    tap.setEnabled(false);
    pressKey(left);
    EXPECT_TRUE(waitFor([&] { return keysReceived(left) == 1; }));
    EXPECT_EQ(seen.size(), 2);

    // The callback refers to the local list, while the platform lives on until TearDown. The tap
    // has to go before the list does.
    tap.destroy();
}

TEST_F(X11KeysTest, EveryKeyOfInterestTakesTheKeyboardAndHotKeysStillFire)
{
    int status = -1;
    registerKey(VirtualKey::O, CarbonModifier::Command | CarbonModifier::Shift, 4, &status);
    ASSERT_EQ(status, 0);
    QList<TapEvent> seen;
    KeyTap &tap = platform().keyTap();
    tap.create([&](const TapEvent &e) {
        seen << e;
        return false;
    });
    // Covers the codes 0 to 255, whether or not a key belongs to each.
    QSet<int> all;
    for (int code = 0; code < 256; ++code)
        all.insert(code);
    tap.setInterest(all);
    tap.setEnabled(true);

    const int a = X11KeyMap::xKeyCode(VirtualKey::A);
    pressKey(a);
    // Until this holds, seen[0] does not exist, so a failure has to end the test here.
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].keyCode, VirtualKey::A);
    EXPECT_EQ(seen[0].characters, QStringLiteral("a"));
    EXPECT_TRUE(seen[0].hasCharacters);
    EXPECT_EQ(seen[0].modifierFlags, 0u);

    pressKey(a, X11KeyMap::ShiftMask);
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].characters, QStringLiteral("A")) << "modifier keys themselves are no key-downs";
    EXPECT_EQ(seen[1].modifierFlags, ModifierFlag::Shift);

    pressKey(X11KeyMap::xKeyCode(VirtualKey::UpArrow));
    ASSERT_TRUE(waitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2].keyCode, VirtualKey::UpArrow);
    EXPECT_FALSE(seen[2].hasCharacters);

    pressKey(X11KeyMap::xKeyCode(VirtualKey::O), X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask);
    // Compares the whole list, so the wait succeeds only if the shortcut fired once, and with its
    // own id.
    EXPECT_TRUE(waitFor([&] { return fired == QList<quint32>{4}; }));
    EXPECT_EQ(seen.size(), 3) << "a hot key goes to its handler, not to the tap";
    settle(100);
    EXPECT_EQ(keysReceived(a), 0);

    // Back to a few keys: the keyboard is free again.
    tap.setInterest({VirtualKey::Escape});
    // Narrowing the interest has to give up the keys that were dropped from it, so this press is
    // the first A to reach the window.
    pressKey(a);
    EXPECT_TRUE(waitFor([&] { return keysReceived(a) == 1; }));
    // And the hot key still works on its own grab.
    pressKey(X11KeyMap::xKeyCode(VirtualKey::O), X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask);
    EXPECT_TRUE(waitFor([&] { return fired.size() == 2; }));
    tap.destroy();
}

// The tap wants plain M while the shortcut is Super+M, so both depend on the same physical key.
// Each press has to reach only its own side, and when the tap drops the key the shortcut has to
// keep working.
TEST_F(X11KeysTest, AHotKeyOnAKeyTheTapTakesSurvivesTheTapLettingGo)
{
    int status = -1;
    registerKey(VirtualKey::M, CarbonModifier::Command, 9, &status);
    ASSERT_EQ(status, 0);
    int tapped = 0;
    KeyTap &tap = platform().keyTap();
    tap.create([&](const TapEvent &) {
        ++tapped;
        return false;
    });
    tap.setInterest({VirtualKey::M});
    tap.setEnabled(true);
    const int m = X11KeyMap::xKeyCode(VirtualKey::M);
    pressKey(m);
    EXPECT_TRUE(waitFor([&] { return tapped == 1; }));
    pressKey(m, X11KeyMap::Mod4Mask);
    EXPECT_TRUE(waitFor([&] { return fired.size() == 1; }));
    EXPECT_EQ(tapped, 1);

    // The tap stays enabled with nothing to watch. Super+M then has to fire a second time, and
    // plain M reaches the window for the first time.
    tap.setInterest({});
    pressKey(m, X11KeyMap::Mod4Mask);
    EXPECT_TRUE(waitFor([&] { return fired.size() == 2; }));
    pressKey(m);
    EXPECT_TRUE(waitFor([&] { return keysReceived(m) == 1; }));
    tap.destroy();
}

TEST_F(X11KeysTest, TheKeyboardLayoutGivesTheCharactersOfTheCurrentMap)
{
    KeyboardLayout &layout = platform().keyboardLayout();
    EXPECT_EQ(layout.character(VirtualKey::A), QStringLiteral("a"));
    EXPECT_EQ(layout.character(VirtualKey::Semicolon), QStringLiteral(";"));
    EXPECT_EQ(layout.character(VirtualKey::Return), QStringLiteral("\r"));
    EXPECT_EQ(layout.character(VirtualKey::Space), QStringLiteral(" "));
    // Keys that produce no character give nullopt, and so does the code 250 below. Return does
    // give one, a carriage return.
    EXPECT_EQ(layout.character(VirtualKey::Escape), std::nullopt);
    EXPECT_EQ(layout.character(VirtualKey::LeftArrow), std::nullopt);
    EXPECT_EQ(layout.character(250), std::nullopt);
    EXPECT_EQ(layout.keyCodeForNativeEvent(quint32(X11KeyMap::xKeyCode(VirtualKey::O)), 0), VirtualKey::O);
    // With a native code of 0 the answer has to come from the Qt key instead.
    EXPECT_EQ(layout.keyCodeForNativeEvent(0, Qt::Key_Escape), VirtualKey::Escape);

    // A French keyboard has A where QWERTY has Q; the key codes stay positions.
    ASSERT_EQ(run(QStringLiteral("setxkbmap"), {QStringLiteral("fr")}), 0);
    // The layout belongs to the server, not to this process, so it would stay for later tests. The
    // guard puts "us" back even when a check below fails.
    const auto restore = qScopeGuard([] { run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); });
    // The change reaches this process as an event, so the new map is awaited rather than read at
    // once.
    EXPECT_TRUE(waitFor([&] { return layout.character(VirtualKey::Q) == QStringLiteral("a"); }));
    EXPECT_EQ(layout.character(VirtualKey::A), QStringLiteral("q"));
}

} // namespace tilvane::test
