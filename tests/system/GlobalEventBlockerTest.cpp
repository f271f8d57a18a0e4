/*
 * Drives GlobalEventBlocker against the fake desktop along its two paths. With an event tap, keys
 * pressed on the desktop are swallowed if blocked and handed to the handler from the main queue,
 * so these tests call drainEvents() before they look at the result. Without a tap, a key-capture
 * panel takes the keyboard once there is both a handler and a blocked key, and hands keys over
 * directly. Tests read the outcome from the received list, from the desktop's ops, which log app
 * activations in order, and from the captured log lines. The last groups check the panel's
 * rectangle and the mapping of Qt modifiers to flags.
 */
#include "system/GlobalEventBlocker.h"

#include "platform/ModifierKeys.h"
#include "platform/VirtualKeys.h"
#include "support/FakePlatformTest.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRasterWindow>
#include <QTest>
#include <memory>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

// These are process ids; the desktop's ops show them in text, so reactivating the editor reads
// "activate 100".
constexpr qint64 kEditor = 100;
constexpr qint64 kBrowser = 200;

// One call of the block-key handler. The defaulted comparison lets whole lists be checked at once,
// which covers order and count as well as content.
struct Received
{
    int keyCode;
    QString character;
    quint64 modifierFlags;
    bool operator==(const Received &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; flags are in
// hex so that single modifier bits can be read off.
void PrintTo(const Received &r, std::ostream *os)
{
    *os << "{" << r.keyCode << ", \"" << r.character.toStdString() << "\", 0x" << std::hex
        << r.modifierFlags << std::dec << "}";
}

// Nothing here calls start(), so a test that does not call it either runs without a tap and gets
// the panel. The editor is frontmost at the beginning and is therefore the app that receives
// passed keys and is reactivated after the panel.
class GlobalEventBlockerTest : public FakePlatformTest
{
protected:
    GlobalEventBlockerTest()
    {
        desktop().addApp(kEditor, QStringLiteral("Editor"));
        desktop().addApp(kBrowser, QStringLiteral("Browser"));
        desktop().setFrontmost(kEditor);
    }

    // The handler keeps a reference to the list, so the list has to outlive every delivery. A test
    // that records into two lists can tell which handler was called.
    GlobalEventBlocker::KeyHandler recorder(QList<Received> &into)
    {
        return [&into](int keyCode, const QString &character, quint64 flags) {
            into.append({keyCode, character, flags});
        };
    }
    void blockAll()
    {
        // Codes 0 to 255, which is where the count of 256 in the tap tests comes from.
        for (int code = 0; code < 256; ++code)
            blocker.block(code);
    }
    bool panelShown()
    {
        // The blocker has no panel until it first needs one, so the pointer is tested before it is
        // used.
        return blocker.keyCapturePanel() && blocker.keyCapturePanel()->isVisible();
    }

    GlobalEventBlocker blocker;
    QList<Received> received;
};

// --- with a tap ---

TEST_F(GlobalEventBlockerTest, StartCreatesAndEnablesTheTapOnce)
{
    blocker.start();
    blocker.start();
    EXPECT_TRUE(blocker.hasEventTap());
    EXPECT_TRUE(desktop().tapCreated);
    EXPECT_TRUE(desktop().tapEnabled);
    // A count of 1 after two starts shows that the second one neither made a new tap nor enabled
    // the old one again.
    EXPECT_EQ(desktop().tapEnableCount, 1);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(GlobalEventBlockerTest, BlockedKeysAreSwallowedAndDeliveredThroughTheMainQueue)
{
    blocker.start();
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);

    // pressKey() returns whether the key was let through, so false means swallowed. The low bits
    // 0x102 are not among the modifiers the handler gets: Shift | 0x102 goes in and Shift alone
    // comes out.
    EXPECT_FALSE(desktop().pressKey(VirtualKey::Escape, ModifierFlag::Shift | 0x102,
                                    QStringLiteral("\x1b")));
    EXPECT_TRUE(received.isEmpty()) << "delivered only after the tap callback returned";
    drainEvents();
    EXPECT_EQ(received,
              QList<Received>({{VirtualKey::Escape, QStringLiteral("\x1b"), ModifierFlag::Shift}}));

    // A key that is not blocked goes on to the frontmost app, here the editor, and leaves the
    // handler's list at its one entry.
    EXPECT_TRUE(desktop().pressKey(VirtualKey::A));
    drainEvents();
    EXPECT_EQ(received.size(), 1);
    ASSERT_EQ(desktop().receivedKeys.size(), 1);
    EXPECT_EQ(desktop().receivedKeys[0].pid, kEditor);
    EXPECT_EQ(desktop().receivedKeys[0].keyCode, VirtualKey::A);
    EXPECT_EQ(desktop().receivedKeys[0].characters, "a");

    // The tap never needs the panel.
    EXPECT_EQ(blocker.keyCapturePanel(), nullptr);
    EXPECT_FALSE(desktop().ops.contains("activateSelf"));
}

TEST_F(GlobalEventBlockerTest, SwallowedKeysArriveInOrderAtTheHandlerInPlaceWhenTheyRun)
{
    QList<Received> first;
    blocker.start();
    blocker.setOnBlockKey(recorder(first));
    blocker.block(VirtualKey::A);
    blocker.block(VirtualKey::B);
    desktop().pressKey(VirtualKey::B);
    desktop().pressKey(VirtualKey::A);
    // The handler changes after the keys were swallowed but before the queue runs. Both keys go to
    // the new one, so the handler is looked up at delivery and not stored with the key.
    blocker.setOnBlockKey(recorder(received));
    drainEvents();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(received, QList<Received>({{VirtualKey::B, "b", 0}, {VirtualKey::A, "a", 0}}));
}

TEST_F(GlobalEventBlockerTest, KeysSwallowedBeforeTheBlockerIsGoneAreDropped)
{
    auto owned = std::make_unique<GlobalEventBlocker>();
    owned->start();
    owned->setOnBlockKey(recorder(received));
    owned->block(VirtualKey::A);
    EXPECT_FALSE(desktop().pressKey(VirtualKey::A));
    // Destroying the blocker removes the tap and also cancels the delivery still in the queue,
    // which would otherwise reach an object that is gone. The same key passes afterwards.
    owned.reset();
    EXPECT_FALSE(desktop().tapCreated);
    drainEvents();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(desktop().pressKey(VirtualKey::A));
}

// A key press as the tap sees it, and what the handler should get. An unset `characters` lets the
// fake derive the text from key and flags, so Shift gives "E"; an empty string means an event
// without text, which is reported as "?".
struct TapKeyCase
{
    const char *name;
    std::optional<QString> characters; // nullopt: the layout's own
    quint64 flagsIn;
    QString character;
    quint64 flagsOut;
};

class TapKeyContent : public GlobalEventBlockerTest,
                      public ::testing::WithParamInterface<TapKeyCase>
{
};

// Presses the same blocked key in each case, so that only the text and the flags vary.
TEST_P(TapKeyContent, HandlerGetsFirstCharacterAndDeviceIndependentFlags)
{
    const TapKeyCase &c = GetParam();
    blocker.start();
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::E);
    EXPECT_FALSE(desktop().pressKey(VirtualKey::E, c.flagsIn, c.characters));
    drainEvents();
    EXPECT_EQ(received, QList<Received>({{VirtualKey::E, c.character, c.flagsOut}}));
}

// With all 64 flag bits set, 0xFFFF0000 is left: bits 16 to 31 are kept, and those below and above
// are dropped. "First character" means what a reader sees as one, not one UTF-16 unit: "e" with a
// combining accent stays whole while the "x" after it is cut, the emoji keeps both surrogates and
// loses the "!", and the flag keeps its two regional indicators, four units in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapKeyContent,
    ::testing::Values(TapKeyCase{"Plain", std::nullopt, 0, "e", 0},
                      TapKeyCase{"ShiftWithDeviceBits", std::nullopt,
                                 ModifierFlag::Shift | 0x2 | 0x100, "E", ModifierFlag::Shift},
                      TapKeyCase{"CommandCapsLock", QStringLiteral("e"),
                                 ModifierFlag::Command | ModifierFlag::CapsLock | 0xFFFF, "e",
                                 ModifierFlag::Command | ModifierFlag::CapsLock},
                      TapKeyCase{"OnlyTheMaskedBitsRemain", QStringLiteral("e"),
                                 0xFFFFFFFFFFFFFFFFull, "e", 0xFFFF0000ull},
                      TapKeyCase{"NoCharacters", QString(), ModifierFlag::Function, "?",
                                 ModifierFlag::Function},
                      TapKeyCase{"DeadKeyAndLetterGiveOneCharacter", QString::fromUtf8("e\u0301x"),
                                 0, QString::fromUtf8("e\u0301"), 0},
                      TapKeyCase{"SurrogatePair", QString::fromUtf8("\U0001F600!"), 0,
                                 QString::fromUtf8("\U0001F600"), 0},
                      TapKeyCase{"FlagEmoji", QString::fromUtf8("\U0001F1EB\U0001F1F7"), 0,
                                 QString::fromUtf8("\U0001F1EB\U0001F1F7"), 0}),
    [](const ::testing::TestParamInfo<TapKeyCase> &info) { return std::string(info.param.name); });

TEST_F(GlobalEventBlockerTest, OnlyKeyDownsAreFiltered)
{
    blocker.start();
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::A);
    TapEvent keyUp;
    keyUp.type = 11;
    keyUp.keyCode = VirtualKey::A;
    TapEvent flagsChanged;
    flagsChanged.type = 12;
    flagsChanged.keyCode = VirtualKey::A;
    // handle() is called directly with events the blocker must pass on. The key code is a blocked
    // one, so only the event type can be the reason for true.
    EXPECT_TRUE(blocker.handle(keyUp));
    EXPECT_TRUE(blocker.handle(flagsChanged));
    drainEvents();
    EXPECT_TRUE(received.isEmpty());
}

class TapDisabledNotice : public GlobalEventBlockerTest,
                          public ::testing::WithParamInterface<quint32>
{
};

// The system can switch a tap off, and the notice of it arrives through the tap's own callback.
// The blocker has to switch the tap on again there, or blocked keys would reach the apps from then
// on.
TEST_P(TapDisabledNotice, ReEnablesTheTapAndPassesTheNotice)
{
    blocker.start();
    desktop().tapEnabled = false; // the system switched it off
    EXPECT_TRUE(desktop().sendTapNotice(GetParam()));
    EXPECT_TRUE(desktop().tapEnabled);
    // One enable comes from start() and one from the notice.
    EXPECT_EQ(desktop().tapEnableCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Notices, TapDisabledNotice,
                         ::testing::Values(TapEvent::TapDisabledByTimeout,
                                           TapEvent::TapDisabledByUserInput));

TEST_F(GlobalEventBlockerTest, TapIsToldExactlyWhichKeysAreBlocked)
{
    blocker.block(VirtualKey::Escape); // before the tap exists
    blocker.start();
    // Keys blocked earlier are handed over as the tap is created, without a turn of the main loop.
    EXPECT_EQ(desktop().tapInterest, QSet<int>({VirtualKey::Escape}));
    blocker.block(VirtualKey::Tab);
    blocker.block(VirtualKey::Tab);
    drainEvents();
    EXPECT_EQ(desktop().tapInterest, QSet<int>({VirtualKey::Escape, VirtualKey::Tab}));
    blocker.unblockAll();
    drainEvents();
    EXPECT_TRUE(desktop().tapInterest.isEmpty());
    blockAll();
    // Blocking only schedules an update, so the 256 new keys are not at the tap until the queue
    // runs. That spares the tap one update per key.
    EXPECT_TRUE(desktop().tapInterest.isEmpty()) << "the tap hears of a batch of blocks once";
    drainEvents();
    EXPECT_EQ(desktop().tapInterest.size(), 256);
    // Unlike block(), stop() takes effect at once: the tap and its interest are gone without
    // draining, while the blocker's own set survives for a later start.
    blocker.stop();
    EXPECT_TRUE(desktop().tapInterest.isEmpty());
    EXPECT_FALSE(desktop().tapCreated);
    EXPECT_FALSE(blocker.hasEventTap());
    EXPECT_EQ(blocker.blockedKeyCodes().size(), 256) << "stop keeps the blocked keys";
}

TEST_F(GlobalEventBlockerTest, AppliedBlocksReachTheTapAtOnceAndOnlyOnce)
{
    blocker.start();
    blockAll();
    blocker.applyBlockedKeys();
    EXPECT_EQ(desktop().tapInterest.size(), 256) << "no turn of the main loop needed";
    // Emptying the fake's set by hand makes a repeated update visible, since it would put the 256
    // keys back. Neither the update scheduled by blockAll() nor a second apply does so.
    desktop().tapInterest.clear();
    drainEvents();
    EXPECT_TRUE(desktop().tapInterest.isEmpty()) << "the scheduled update was taken already";
    blocker.applyBlockedKeys();
    EXPECT_TRUE(desktop().tapInterest.isEmpty()) << "nothing changed since";

    blocker.unblockAll();
    blocker.applyBlockedKeys();
    EXPECT_TRUE(blocker.blockedKeyCodes().isEmpty());
    blocker.stop();
    blocker.block(VirtualKey::Escape);
    blocker.applyBlockedKeys(); // without a tap: nothing to tell
    EXPECT_TRUE(desktop().tapInterest.isEmpty());
}

TEST_F(GlobalEventBlockerTest, TapCreationFailureLeavesThePanelToServe)
{
    // The fake now refuses the tap, as happens when the Accessibility permission is missing.
    // start() logs this and returns, and from then on the blocker acts as if it had never been
    // started.
    desktop().tapAllowed = false;
    blocker.start();
    EXPECT_EQ(log.lines,
              QStringList({"Failed to create event tap (Accessibility permission likely missing). "
                           "Key-capture panel will be used as fallback."}));
    EXPECT_FALSE(blocker.hasEventTap());
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(desktop().tapInterest.isEmpty());
}

// A tap that can never run is given up, so that the modes still get their keys.
TEST_F(GlobalEventBlockerTest, TapWithoutRunLoopSourceIsGivenUpForThePanel)
{
    // Here the tap itself is created and only the step after it fails. The blocker must take the
    // tap down again: if it kept it, hasEventTap() would be true and the panel would stay away
    // although no key could ever arrive.
    desktop().tapRunLoopSourceFails = true;
    blocker.start();
    EXPECT_EQ(log.lines, QStringList({"Failed to create run loop source"}));
    EXPECT_FALSE(blocker.hasEventTap());
    EXPECT_FALSE(desktop().tapCreated);
    EXPECT_FALSE(desktop().tapEnabled);
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(desktop().tapInterest.isEmpty());
}

// --- without a tap: the key-capture panel ---

TEST_F(GlobalEventBlockerTest, PanelShowsAtTheFirstBlockWhenAHandlerIsSet)
{
    blocker.setOnBlockKey(recorder(received));
    EXPECT_EQ(blocker.keyCapturePanel(), nullptr);
    // Code 0 is a valid key code and not a marker for "none", so it alone is enough to bring up
    // the panel.
    blocker.block(0);
    ASSERT_TRUE(panelShown());
    KeyCapturePanel *panel = blocker.keyCapturePanel();
    for (int code = 1; code < 256; ++code)
        blocker.block(code);
    EXPECT_EQ(blocker.keyCapturePanel(), panel);
    // The other 255 blocks reuse the visible panel; activating again each time would add to ops
    // and could overwrite the app to go back to.
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf"}));
    EXPECT_EQ(blocker.previousApp(), kEditor);
    // Activating itself makes this process frontmost, so the previous app has to be read before
    // that step.
    EXPECT_EQ(desktop().frontmostPid, desktop().ownPid);

    ASSERT_EQ(platform().fakeOwnWindows().prepared.size(), 1);
    const auto &prepared = platform().fakeOwnWindows().prepared[0];
    EXPECT_EQ(prepared.window, panel);
    EXPECT_EQ(prepared.level, WindowLevel::Floating);
    EXPECT_TRUE(prepared.acceptsFocus);
    // The panel covers the full frame of the screen, including the 25 points of menu bar that the
    // usable area of 875 leaves out.
    EXPECT_EQ(pixelGeometry(panel), QRect(0, 0, 1440, 900));
    EXPECT_TRUE(panel->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->requestedFormat().hasAlpha());
}

// The reverse order of the test before: keys first, handler second. Whichever of the two comes
// last shows the panel.
TEST_F(GlobalEventBlockerTest, PanelShowsWhenTheHandlerIsSetWhileKeysAreBlocked)
{
    blocker.unblockAll();
    blocker.block(VirtualKey::Escape);
    blocker.block(VirtualKey::Tab);
    EXPECT_FALSE(panelShown()) << "no handler yet";
    blocker.setOnBlockKey(recorder(received));
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf"}));
}

TEST_F(GlobalEventBlockerTest, HandlerAloneShowsNothing)
{
    blocker.setOnBlockKey(recorder(received));
    // An empty handler counts as none, so the block that follows has nobody to deliver to and must
    // not take the keyboard from the user's app.
    blocker.setOnBlockKey({});
    blocker.block(VirtualKey::Escape);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(desktop().ops.isEmpty());
}

TEST_F(GlobalEventBlockerTest, UnblockAllHidesThePanelAndReactivatesThePreviousApp)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    // Hiding gives the keyboard back: the remembered app is activated and then forgotten, so that
    // a later show records whichever app is frontmost by then.
    blocker.unblockAll();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf", "activate 100"}));
    EXPECT_EQ(desktop().frontmostPid, kEditor);
    EXPECT_EQ(blocker.previousApp(), std::nullopt);
    EXPECT_TRUE(blocker.blockedKeyCodes().isEmpty());

    // The handler stays; a second unblock has no panel to hide.
    blocker.unblockAll();
    EXPECT_EQ(desktop().ops.size(), 2);
    blocker.block(VirtualKey::Tab);
    EXPECT_TRUE(panelShown());
}

TEST_F(GlobalEventBlockerTest, PreviousAppThatQuitMeanwhileIsNotActivated)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    // The remembered process id no longer belongs to a running app, so there is no "activate"
    // entry, yet the id is cleared all the same.
    desktop().terminateApp(kEditor);
    blocker.unblockAll();
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf"}));
    EXPECT_EQ(blocker.previousApp(), std::nullopt);
}

TEST_F(GlobalEventBlockerTest, NoFrontmostAppMeansNothingToReactivate)
{
    // With no app to remember, the panel still shows; hiding it then simply activates nothing.
    desktop().setFrontmost(std::nullopt);
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    EXPECT_EQ(blocker.previousApp(), std::nullopt);
    blocker.unblockAll();
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf"}));
}

// While the panel holds the keyboard, showing it again changes nothing. The browser is marked
// frontmost here, yet the editor stays the app to return to and no second activation is logged.
TEST_F(GlobalEventBlockerTest, SecondShowWhileKeyKeepsThePreviousApp)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    desktop().setFrontmost(kBrowser);
    blocker.showKeyCapturePanel();
    drainEvents();
    blocker.showKeyCapturePanel();
    EXPECT_EQ(blocker.previousApp(), kEditor);
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf"}));
}

TEST_F(GlobalEventBlockerTest, ShowAfterThePanelLostTheKeyboardTakesItBack)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    // Lets the panel's own activation settle first, so that the other window really takes the
    // keyboard from it.
    drainEvents();

    QRasterWindow other;
    other.show();
    other.requestActivate();
    drainEvents();
    ASSERT_FALSE(blocker.keyCapturePanel()->isKeyWindow());

    // Now the panel is visible but no longer the key window, so showing it is a real takeover: the
    // browser replaces the editor as the app to return to and a second "activateSelf" is logged.
    desktop().setFrontmost(kBrowser);
    blocker.showKeyCapturePanel();
    EXPECT_EQ(blocker.previousApp(), kBrowser);
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf", "activateSelf"}));
    EXPECT_TRUE(blocker.keyCapturePanel()->isKeyWindow());
}

// The panel is hidden here, so the show runs in full, but the frontmost app is this process.
// Remembering that would make the blocker reactivate itself in place of the editor.
TEST_F(GlobalEventBlockerTest, ShowWhileThisAppIsFrontmostKeepsThePreviousApp)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    blocker.keyCapturePanel()->orderOut(); // hidden behind the blocker's back
    blocker.showKeyCapturePanel();         // this app is frontmost now
    EXPECT_EQ(blocker.previousApp(), kEditor);
}

TEST_F(GlobalEventBlockerTest, BlockedKeysTypedIntoThePanelReachTheHandlerAtOnce)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::A);
    blocker.block(VirtualKey::Escape);
    KeyCapturePanel *panel = blocker.keyCapturePanel();
    ASSERT_NE(panel, nullptr);

    // There is no drainEvents() before the check below: the panel calls the handler while it
    // handles the key event, without the queue the tap needs.
    QTest::keyClick(panel, Qt::Key_A);
    // Qt's Meta stands for Command here, so Shift and Meta together arrive as Shift | Command. The
    // Escape event after it carries no text and is reported as "?", as on the tap's path.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::MetaModifier,
                      QStringLiteral("A"));
    QGuiApplication::sendEvent(panel, &shifted);
    QKeyEvent noText(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString());
    QGuiApplication::sendEvent(panel, &noText);
    EXPECT_EQ(received,
              QList<Received>({{VirtualKey::A, "a", 0},
                               {VirtualKey::A, "A", ModifierFlag::Shift | ModifierFlag::Command},
                               {VirtualKey::Escape, "?", 0}}));
}

// Claiming the key in the shortcut-override round keeps application
// shortcuts (Ctrl+Q of the status menu) from taking it first.
TEST_F(GlobalEventBlockerTest, PanelClaimsKeysBeforeApplicationShortcuts)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Q);
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier,
                       QStringLiteral("q"));
    // The event is set to ignored first, so that an accepted state afterwards can only come from
    // the panel.
    override.ignore();
    QGuiApplication::sendEvent(blocker.keyCapturePanel(), &override);
    EXPECT_TRUE(override.isAccepted());
}

// The panel holds the keyboard, so a key it does not want has no app to go to. It still accepts
// the press, which ends the event there, and neither the handler nor an app on the desktop sees
// it.
TEST_F(GlobalEventBlockerTest, UnblockedKeysTypedIntoThePanelGoNowhere)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    KeyCapturePanel *panel = blocker.keyCapturePanel();
    ASSERT_NE(panel, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QGuiApplication::sendEvent(panel, &press);
    EXPECT_TRUE(press.isAccepted());
    QTest::keyClick(panel, Qt::Key_S);
    drainEvents();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(desktop().receivedKeys.isEmpty());
}

TEST_F(GlobalEventBlockerTest, StopHidesThePanelAndKeepsKeysAndHandler)
{
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    blocker.stop();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf", "activate 100"}));
    EXPECT_EQ(blocker.blockedKeyCodes(), QSet<int>({VirtualKey::Escape}));
    // Showing the panel by hand after stop() proves that handler and blocked keys are still in
    // place: the Escape typed next is delivered without setting up either again.
    blocker.showKeyCapturePanel();
    QTest::keyClick(blocker.keyCapturePanel(), Qt::Key_Escape);
    EXPECT_EQ(received.size(), 1);
}

// stop() may come without a start. Nothing is created only to be torn down, no app is activated
// and nothing is logged.
TEST_F(GlobalEventBlockerTest, StopWithoutTapOrPanelChangesNothing)
{
    blocker.stop();
    EXPECT_TRUE(desktop().ops.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(blocker.keyCapturePanel(), nullptr);
}

// Input rectangles have their origin at the primary screen's bottom left with y upwards, the
// expected one at its top left with y downwards. The conversion is primary height - y - height.
struct PanelRectCase
{
    const char *name;
    QList<QRectF> screenFrames; // AppKit, primary first
    int mainScreen;
    QRect expected; // top-left coordinates
};

class KeyCapturePanelRect : public GlobalEventBlockerTest,
                            public ::testing::WithParamInterface<PanelRectCase>
{
};

TEST_P(KeyCapturePanelRect, CoversTheMainScreen)
{
    const PanelRectCase &c = GetParam();
    desktop().clearScreens();
    // Full and usable frame are the same here, so the result depends only on which screen is the
    // main one.
    for (const QRectF &frame : c.screenFrames)
        desktop().addScreen(frame, frame);
    desktop().mainScreenIndex = c.mainScreen;
    blocker.setOnBlockKey(recorder(received));
    blocker.block(VirtualKey::Escape);
    ASSERT_NE(blocker.keyCapturePanel(), nullptr);
    EXPECT_EQ(pixelGeometry(blocker.keyCapturePanel()), c.expected);
}

// For the lower right screen the top is 900 - 100 - 500 = 300; for the one above it is 900 - 900 -
// 1080 = -1080, a negative y that must be kept. Without any screen the panel falls back to 100 x
// 100 at the origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCapturePanelRect,
    ::testing::Values(
        PanelRectCase{"NoScreens", {}, 0, QRect(0, 0, 100, 100)},
        PanelRectCase{"Primary", {QRectF(0, 0, 1440, 900)}, 0, QRect(0, 0, 1440, 900)},
        // A lower screen to the right: AppKit y 100 from the bottom of a 900-high primary.
        PanelRectCase{"SecondaryIsMain",
                      {QRectF(0, 0, 1440, 900), QRectF(1440, 100, 1280, 500)},
                      1,
                      QRect(1440, 300, 1280, 500)},
        PanelRectCase{"SecondaryAbove",
                      {QRectF(0, 0, 1440, 900), QRectF(0, 900, 1920, 1080)},
                      1,
                      QRect(0, -1080, 1920, 1080)}),
    [](const ::testing::TestParamInfo<PanelRectCase> &info) {
        return std::string(info.param.name);
    });

struct ModifierCase
{
    const char *name;
    Qt::KeyboardModifiers modifiers;
    quint64 flags;
};

// Tests a plain function, so it does without the platform fixture.
class KeyCapturePanelModifiers : public ::testing::TestWithParam<ModifierCase>
{
};

TEST_P(KeyCapturePanelModifiers, MapToAppKitFlags)
{
    EXPECT_EQ(modifierFlagsForQt(GetParam().modifiers), GetParam().flags);
}

// Control and Meta map straight to their own bits and are not swapped. The last case is the sum
// 0x20000 + 0x40000 + 0x80000 + 0x100000 = 0x1E0000; the keypad modifier adds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, KeyCapturePanelModifiers,
                         ::testing::Values(ModifierCase{"None", Qt::NoModifier, 0},
                                           ModifierCase{"Shift", Qt::ShiftModifier, 0x20000},
                                           ModifierCase{"Control", Qt::ControlModifier, 0x40000},
                                           ModifierCase{"Alt", Qt::AltModifier, 0x80000},
                                           ModifierCase{"Meta", Qt::MetaModifier, 0x100000},
                                           ModifierCase{"KeypadIgnored", Qt::KeypadModifier, 0},
                                           ModifierCase{"All",
                                                        Qt::ShiftModifier | Qt::ControlModifier |
                                                            Qt::AltModifier | Qt::MetaModifier,
                                                        0x1E0000}),
                         [](const ::testing::TestParamInfo<ModifierCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
