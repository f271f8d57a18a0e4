/*
 * Drives a GlobalShortcutManager against a fake desktop and checks which hot keys it holds, what
 * it logs and which callbacks run. Registrations go through the manager to desktop(), whose status
 * fields are set before the call they should affect. Presses come back either by key combination,
 * through pressHotKey, or as a raw id, through deliverHotKey, and the callbacks made by add()
 * collect them in `pressed`. Further tests cover installing the event handler from another thread,
 * teardown, and the hashing of the id and action types.
 */
#include "system/GlobalShortcutManager.h"

#include "platform/VirtualKeys.h"
#include "support/FakePlatformTest.h"

#include <QSet>
#include <memory>
#include <thread>
#include <unordered_set>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

// Shows up as modifiers=768 in the expected log lines: 256 for Command plus 512 for Shift.
constexpr quint32 kCmdShift = CarbonModifier::Command | CarbonModifier::Shift;
// "vane", the last four characters of "Tilvane", 'v' in the highest byte.
constexpr quint32 kSignature =
    (quint32('v') << 24) | (quint32('a') << 16) | (quint32('n') << 8) | quint32('e');

// GoogleTest builds a new fixture for each test, so the manager starts without registrations and
// `pressed` starts empty.
class GlobalShortcutManagerTest : public FakePlatformTest
{
protected:
    // Registers `action` on keyCode with kCmdShift, recording presses in `pressed`.
    void add(quint32 keyCode, Action action)
    {
        // Records the action the manager passes in, not the one given to add(), so a manager that
        // mixed up actions would show in `pressed`.
        manager.registerHotKey(keyCode, kCmdShift, action, [this](Action a) { pressed.append(a); });
    }
    // The ids of the hot keys the desktop holds, in registration order.
    QList<quint32> registeredIds()
    {
        QList<quint32> ids;
        // The outer id is the pair of signature and number; the inner one is the number alone.
        for (const auto &r : desktop().hotKeys)
            ids << r.id.id;
        return ids;
    }

    GlobalShortcutManager manager;
    QList<Action> pressed;
};

TEST_F(GlobalShortcutManagerTest, IdsCountFromOneAndRestartAfterClearing)
{
    // The first registration installs the event handler, not the constructor. Later registrations
    // reuse it, so the install count stays at 1.
    EXPECT_FALSE(manager.hasEventHandler());
    add(VirtualKey::O, Action::activateOverlay);
    EXPECT_TRUE(manager.hasEventHandler());
    EXPECT_EQ(desktop().installHandlerCalls, 1);
    add(VirtualKey::F, Action::focusSwitcher);
    EXPECT_EQ(desktop().installHandlerCalls, 1);
    EXPECT_EQ(registeredIds(), QList<quint32>({1, 2}));
    EXPECT_EQ(log.lines, QStringList({"Registered hotkey id=1 keyCode=31 modifiers=768",
                                      "Registered hotkey id=2 keyCode=3 modifiers=768"}));

    // Emptied so that the check below sees only what unregisterAll() prints, which is nothing when
    // it succeeds.
    log.clear();
    manager.unregisterAll();
    EXPECT_TRUE(desktop().hotKeys.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
    // Clearing drops the hot keys and restarts the ids but keeps the handler, so the next
    // registration needs no second install.
    EXPECT_TRUE(manager.hasEventHandler());
    EXPECT_EQ(manager.nextHotKeyID(), 1u);

    manager.registerHotKey(VirtualKey::R, CarbonModifier::Command | CarbonModifier::Option,
                           Action::moveResizeFrontmost, [](Action) {});
    EXPECT_EQ(registeredIds(), QList<quint32>({1}));
    EXPECT_EQ(desktop().installHandlerCalls, 1);
    // 2304 is 256 for Command plus 2048 for Option.
    EXPECT_EQ(log.lines, QStringList({"Registered hotkey id=1 keyCode=15 modifiers=2304"}));
}

TEST_F(GlobalShortcutManagerTest, PrintsKeyCodesAndMasksUnsigned)
{
    // Both values have the top bit set. Printed as signed 32-bit numbers they would read -1 and
    // -2147483648.
    manager.registerHotKey(0xFFFFFFFFu, 0x80000000u, Action::nextLayout, [](Action) {});
    EXPECT_EQ(log.lines,
              QStringList({"Registered hotkey id=1 keyCode=4294967295 modifiers=2147483648"}));
}

TEST_F(GlobalShortcutManagerTest, SignatureIsFormedFromTheNameAndNeverChanges)
{
    EXPECT_EQ(GlobalShortcutManager::hotKeySignature(), kSignature);
    add(VirtualKey::O, Action::activateOverlay);
    add(VirtualKey::F, Action::focusSwitcher);
    manager.unregisterAll();
    add(VirtualKey::R, Action::moveResizeFrontmost);
    ASSERT_EQ(desktop().hotKeys.size(), 1);
    // Looks at the id the desktop received after a clear, not just at the static getter.
    EXPECT_EQ(desktop().hotKeys[0].id.signature, kSignature);
    EXPECT_EQ(GlobalShortcutManager::hotKeySignature(), kSignature);
}

// A failed registration (the system's status, or a combination another
// client holds) stores nothing and leaves its id to the next one.
TEST_F(GlobalShortcutManagerTest, FailedRegistrationUsesUpNoId)
{
    add(VirtualKey::O, Action::activateOverlay);
    // Hits only the registration of F. R then fails through the held combination with its own
    // status, and N succeeds.
    desktop().nextRegisterStatus = -9878;
    add(VirtualKey::F, Action::focusSwitcher);
    desktop().heldCombinations.insert(qMakePair(quint32(VirtualKey::R), kCmdShift), -9879);
    add(VirtualKey::R, Action::moveResizeFrontmost);
    // Only O succeeded, so the counter moved from 1 to 2 and stayed there through both failures.
    EXPECT_EQ(manager.nextHotKeyID(), 2u);
    EXPECT_EQ(manager.registeredCount(), 1);

    add(VirtualKey::N, Action::nextScreen);
    EXPECT_EQ(registeredIds(), QList<quint32>({1, 2}));
    EXPECT_EQ(log.lines, QStringList({"Registered hotkey id=1 keyCode=31 modifiers=768",
                                      "Failed to register hotkey with status: -9878",
                                      "Failed to register hotkey with status: -9879",
                                      "Registered hotkey id=2 keyCode=45 modifiers=768"}));

    // N now has id 2, the number F would have had. Pressing it must run N's action, which shows
    // that the failed attempt left no callback behind under that id.
    EXPECT_FALSE(desktop().pressHotKey(VirtualKey::F, kCmdShift));
    EXPECT_TRUE(desktop().pressHotKey(VirtualKey::N, kCmdShift));
    EXPECT_EQ(pressed, QList<Action>({Action::nextScreen}));
}

TEST_F(GlobalShortcutManagerTest, SuccessWithoutReferenceStoresNothing)
{
    // A success status alone is not enough: without a reference the manager logs the failure and
    // keeps neither the callback nor the id.
    desktop().nextRegisterGivesNoRef = true;
    add(VirtualKey::O, Action::activateOverlay);
    EXPECT_EQ(log.lines, QStringList({"Failed to obtain hotKeyRef"}));
    EXPECT_EQ(manager.registeredCount(), 0);
    EXPECT_EQ(manager.nextHotKeyID(), 1u);
    // Sends id 1 directly, as the desktop holds no combination to press. A callback stored too
    // early would be found here.
    desktop().deliverHotKey({kSignature, 1});
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(GlobalShortcutManagerTest, HandlerThatFailedToInstallIsRetriedByTheNextRegistration)
{
    // A failed install does not stop the registration: O still gets id 1, and its log line follows
    // the error.
    desktop().installHandlerStatus = -50;
    add(VirtualKey::O, Action::activateOverlay);
    EXPECT_FALSE(manager.hasEventHandler());
    EXPECT_EQ(log.lines, QStringList({"Failed to install event handler with status: -50",
                                      "Registered hotkey id=1 keyCode=31 modifiers=768"}));

    desktop().installHandlerStatus = 0;
    add(VirtualKey::F, Action::focusSwitcher);
    // Two calls: the failed one made for O and the retry made for F.
    EXPECT_EQ(desktop().installHandlerCalls, 2);
    EXPECT_TRUE(manager.hasEventHandler());
    // O was registered while there was no handler, yet it works once the retry succeeds, without
    // being registered again.
    EXPECT_TRUE(desktop().pressHotKey(VirtualKey::O, kCmdShift));
    EXPECT_EQ(pressed, QList<Action>({Action::activateOverlay}));
}

TEST_F(GlobalShortcutManagerTest, UnregisterFailuresArePrintedAndTheRestStillCleared)
{
    add(VirtualKey::O, Action::activateOverlay);
    add(VirtualKey::F, Action::focusSwitcher);
    log.clear();
    desktop().unregisterStatus = -9876;
    manager.unregisterAll();
    // One line for each of the two hot keys, so the first failure does not end the loop.
    EXPECT_EQ(log.lines, QStringList({"UnregisterEventHotKey failed with status: -9876",
                                      "UnregisterEventHotKey failed with status: -9876"}));
    // The manager forgets its entries and restarts the ids even when the system refuses to
    // unregister. A late event for id 2, once F's, therefore finds no callback.
    EXPECT_EQ(manager.registeredCount(), 0);
    EXPECT_EQ(manager.nextHotKeyID(), 1u);
    desktop().deliverHotKey({kSignature, 2});
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(GlobalShortcutManagerTest, PressedHotKeyCallsItsOwnHandlerWithItsAction)
{
    // A separate list for the second callback shows which callback ran, not only which action
    // arrived.
    QList<Action> other;
    add(VirtualKey::O, Action::activateOverlay);
    manager.registerHotKey(VirtualKey::RightArrow, CarbonModifier::Control, Action::nextLayout,
                           [&other](Action a) { other.append(a); });
    add(VirtualKey::F, Action::focusSwitcher);

    EXPECT_TRUE(desktop().pressHotKey(VirtualKey::F, kCmdShift));
    EXPECT_TRUE(desktop().pressHotKey(VirtualKey::RightArrow, CarbonModifier::Control));
    EXPECT_TRUE(desktop().pressHotKey(VirtualKey::O, kCmdShift));
    // The modifiers must match exactly: O with Command alone is not the registered Command and
    // Shift combination.
    EXPECT_FALSE(desktop().pressHotKey(VirtualKey::O, CarbonModifier::Command));
    // The order is that of the presses, F before O, not that of the registrations.
    EXPECT_EQ(pressed, QList<Action>({Action::focusSwitcher, Action::activateOverlay}));
    EXPECT_EQ(other, QList<Action>({Action::nextLayout}));
}

TEST_F(GlobalShortcutManagerTest, StaleAndForeignIdsCallNothing)
{
    add(VirtualKey::O, Action::activateOverlay);
    // Three ways to miss: the right number under another signature, a number that was never given
    // out, and, after the clear, a number that is no longer registered.
    desktop().deliverHotKey({kSignature + 1, 1});
    desktop().deliverHotKey({kSignature, 7});
    manager.unregisterAll();
    desktop().deliverHotKey({kSignature, 1});
    EXPECT_TRUE(pressed.isEmpty());
}

// The engine pauses its shortcuts from inside a hot-key callback.
TEST_F(GlobalShortcutManagerTest, CallbackMayClearEveryRegistration)
{
    int calls = 0;
    // The callback removes its own registration while it is still running, so the manager has to
    // cope with its table changing during the call.
    manager.registerHotKey(VirtualKey::O, kCmdShift, Action::activateOverlay,
                           [this, &calls](Action) {
                               ++calls;
                               manager.unregisterAll();
                           });
    EXPECT_TRUE(desktop().pressHotKey(VirtualKey::O, kCmdShift));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.registeredCount(), 0);
    EXPECT_FALSE(desktop().pressHotKey(VirtualKey::O, kCmdShift));
}

TEST_F(GlobalShortcutManagerTest, InstallingOffTheMainThreadHappensOnTheMainThread)
{
    std::thread worker([this] { manager.installEventHandlerIfNeeded(); });
    worker.join();
    // The worker's call has returned, but nothing is installed yet: the work was posted to the
    // main thread and waits for drainEvents().
    EXPECT_EQ(desktop().installHandlerCalls, 0);
    drainEvents();
    EXPECT_EQ(desktop().installHandlerCalls, 1);
    EXPECT_TRUE(manager.hasEventHandler());
    // With the handler in place a further call does nothing, so the count stays at 1.
    manager.installEventHandlerIfNeeded();
    EXPECT_EQ(desktop().installHandlerCalls, 1);
}

TEST_F(GlobalShortcutManagerTest, PostedInstallationDiesWithTheManager)
{
    auto doomed = std::make_unique<GlobalShortcutManager>();
    std::thread worker([&doomed] { doomed->installEventHandlerIfNeeded(); });
    worker.join();
    // Destroyed while the posted installation is still queued. Draining the events afterwards must
    // not run it on the dead manager.
    doomed.reset();
    drainEvents();
    EXPECT_EQ(desktop().installHandlerCalls, 0);
}

TEST_F(GlobalShortcutManagerTest, TeardownReleasesHotKeysAndHandler)
{
    auto owned = std::make_unique<GlobalShortcutManager>();
    owned->registerHotKey(VirtualKey::O, kCmdShift, Action::activateOverlay, [](Action) {});
    // Set after the registration, so that only the release in the destructor meets it. The
    // destructor prints nothing, whereas unregisterAll() logs such a failure.
    desktop().unregisterStatus = -9876; // ignored at teardown
    log.clear();
    owned.reset();
    EXPECT_TRUE(desktop().hotKeys.isEmpty());
    // Teardown also removes the event handler, which unregisterAll() leaves installed.
    EXPECT_FALSE(desktop().hotKeyHandler);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(HashableHotKeyID, EqualWhenSignatureAndIdAreEqual)
{
    const HashableHotKeyID a{{kSignature, 1}};
    const HashableHotKeyID same{{kSignature, 1}};
    EXPECT_EQ(a, same);
    // Equal keys must have equal hashes in both schemes: QSet uses qHash, std::unordered_set uses
    // std::hash.
    EXPECT_EQ(qHash(a), qHash(same));
    EXPECT_EQ(std::hash<HashableHotKeyID>()(a), std::hash<HashableHotKeyID>()(same));
    EXPECT_FALSE(a == (HashableHotKeyID{{kSignature, 2}}));
    EXPECT_FALSE(a == (HashableHotKeyID{{kSignature + 1, 1}}));
    // Swapped fields are different keys.
    EXPECT_FALSE((HashableHotKeyID{{1, 2}}) == (HashableHotKeyID{{2, 1}}));
    // Five entries give four keys, because `a` and `same` are one key. The set below shrinks from
    // three to two in the same way.
    const QSet<HashableHotKeyID> keys{a, same, {{kSignature, 2}}, {{1, 2}}, {{2, 1}}};
    EXPECT_EQ(keys.size(), 4);
    const std::unordered_set<HashableHotKeyID> stdKeys{a, same, {{kSignature, 2}}};
    EXPECT_EQ(stdKeys.size(), 2u);
}

TEST(ActionSet, HasTenHashableCasesInOrder)
{
    // Checked at compile time: inserting or moving a case before one of these shifts its number
    // and stops the build.
    static_assert(static_cast<int>(Action::cancel) == 0);
    static_assert(static_cast<int>(Action::moveClientWindow) == 3);
    static_assert(static_cast<int>(Action::focusSwitcher) == 9);
    QSet<Action> all;
    std::unordered_set<Action> stdAll;
    // Relies on focusSwitcher being the last value and on there being no gaps: 0 to 9 gives ten
    // distinct entries in each set.
    for (int i = 0; i <= static_cast<int>(Action::focusSwitcher); ++i) {
        all.insert(static_cast<Action>(i));
        stdAll.insert(static_cast<Action>(i));
    }
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(stdAll.size(), 10u);
}

} // namespace
