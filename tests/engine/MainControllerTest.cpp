/*
 * Drives a MainController through hot keys, notifications and direct actions on a fake desktop,
 * and checks which mode it ends up in. observedMode() reads the mode back from several separate
 * signs, and enter() uses it to confirm a starting point. The registration tests store settings,
 * post the change notification and compare the resulting hot keys; the toggle table presses the
 * shortcuts in the different modes; the pause tests open and close the preferences window. Stored
 * settings are picked up when the controller registers again, either after a change notification
 * or when it resumes.
 */
#include "engine/MainController.h"

#include "ControllerFixture.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualKeys.h"
#include "preferences/PreferencesWindowController.h"
#include "system/OverlayFrameWindowController.h"
#include "system/ScreensModel.h"
#include "system/WindowElementModel.h"

#include <QJsonArray>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

using namespace tilvane;
using tilvane::test::ControllerFixture;

namespace {

using Combination = QPair<quint32, quint32>;

// Each pair is a key code followed by a modifier mask. The three pairs must match what the
// controller registers with nothing stored, since the tests press them without storing anything
// first.
constexpr Combination kOverlayKey{31, 0x300};
constexpr Combination kMoveResizeKey{15, 0x900};
constexpr Combination kFocusSwitcherKey{3, 0x300};

// The modes a test can start from or expect, plus `mixed`, which no case asks for: it is the
// answer observedMode() gives when the signs contradict each other, so that a half-finished change
// of mode fails the comparison.
enum class Mode
{
    idle,
    overlay,
    switcher,
    moveResize,
    mixed
};

const char *modeName(Mode mode)
{
    // There is no default label, so a compiler that checks enum switches can point out a mode
    // added later. `mixed` leaves the switch and shares the final return, which also gives values
    // outside the enum a name.
    switch (mode) {
    case Mode::idle:
        return "idle";
    case Mode::overlay:
        return "overlay";
    case Mode::switcher:
        return "switcher";
    case Mode::moveResize:
        return "moveResize";
    case Mode::mixed:
        break;
    }
    return "mixed";
}

// GoogleTest finds this through the namespace of Mode, so a failed comparison prints a word
// instead of a number.
void PrintTo(Mode mode, std::ostream *out)
{
    *out << modeName(mode);
}

class MainControllerTest : public ControllerFixture
{
protected:
    // Keeps the order in which the hot keys were registered. The comparisons against it therefore
    // check the order as well as the contents.
    QList<Combination> registered()
    {
        QList<Combination> combinations;
        for (const FakeDesktop::HotKeyRegistration &r : desktop().hotKeys)
            combinations << Combination(r.keyCode, r.modifiers);
        return combinations;
    }

    // Builds both keys from one stem: "nextLayout" writes "nextLayoutKeyCode" and
    // "nextLayoutModifiers". It only stores the values; the tests call postShortcutChange() or
    // close the preferences window to have them registered.
    void storeShortcut(const QString &name, const QJsonValue &keyCode, const QJsonValue &modifiers)
    {
        defaults().set(name + "KeyCode", keyCode);
        defaults().set(name + "Modifiers", modifiers);
    }

    // Callers look at the hot keys straight afterwards without draining events, so the controller
    // has to react while the notification is being posted.
    void postShortcutChange()
    {
        NotificationCenter::defaultCenter().post(MainController::shortcutDidChangeNotification);
    }

    // Callers open the window with showPreferences() first, because the window controller is used
    // here without a null check. The events are drained so that work queued by the close is
    // finished before the test looks.
    void closePreferences()
    {
        controller.preferencesManager().preferencesWindowController()->window()->close();
        drainEvents();
    }

    // Which mode the controller's fields, the screen and the keyboard show;
    // `mixed` when they disagree.
    Mode observedMode()
    {
        // Overlay and switcher mode agree on the state and on 256 blocked keys, so only the cells
        // or the mouse monitor tell them apart. Move and resize mode leaves the state off and
        // blocks 7 keys. Every branch also demands that the signs of the other modes are absent:
        // cells on screen with 7 keys blocked, for example, match no branch and come out as
        // `mixed`.
        const bool hasCells = !cells().isEmpty();
        const bool hasMonitor = !desktop().mouseMonitors.empty();
        const bool hasElement = controller.moveResizeElement() != nullptr;
        const bool overlayOn = controller.stateManager().currentState == States::overlayOn;
        const qsizetype blocked = blocker->blockedKeyCodes().size();
        if (hasCells && overlayOn && blocked == 256 && !hasMonitor && !hasElement)
            return Mode::overlay;
        if (hasMonitor && overlayOn && blocked == 256 && !hasCells && !hasElement)
            return Mode::switcher;
        if (hasElement && !overlayOn && blocked == 7 && !hasCells && !hasMonitor)
            return Mode::moveResize;
        // Idle asks for more than the other branches: no overlay window may be left in the
        // manager, so a window that was forgotten while a mode closed also shows up as `mixed`.
        if (!hasElement && !overlayOn && blocked == 0 && !hasCells && !hasMonitor &&
            controller.overlayWindowManager().overlayWindows().isEmpty())
            return Mode::idle;
        return Mode::mixed;
    }

    // Expects an idle controller, since the shortcuts toggle: pressing the overlay key with the
    // overlay already open would close it. The ASSERTs leave this helper only, so a failure is
    // recorded while the calling test carries on.
    void enter(Mode mode)
    {
        switch (mode) {
        case Mode::overlay:
            ASSERT_TRUE(pressHotKey(kOverlayKey.first, kOverlayKey.second));
            break;
        case Mode::switcher:
            ASSERT_TRUE(pressHotKey(kFocusSwitcherKey.first, kFocusSwitcherKey.second));
            break;
        case Mode::moveResize:
            ASSERT_TRUE(pressHotKey(kMoveResizeKey.first, kMoveResizeKey.second));
            break;
        case Mode::idle:
        case Mode::mixed:
            break;
        }
        // With `idle` nothing was pressed, so this confirms that the fixture really starts out
        // idle.
        ASSERT_EQ(observedMode(), mode);
    }
};

// --- registering the shortcuts -------------------------------------------------

struct RegistrationCase
{
    // Also serves as the end of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    // Full settings keys with their raw JSON values. A key left out is not stored at all, which is
    // different from storing 0.
    std::vector<std::pair<QString, QJsonValue>> stored;
    // In registration order: overlay, move and resize, focus switcher, then the layout and screen
    // keys.
    QList<Combination> expected;
    // Shows the overlay combination only, whichever shortcut the case changes, and shows it even
    // when the overlay key ends up unregistered, as in "ClearedOverlay".
    QString printed; // the "Registering shortcuts" line
};

void PrintTo(const RegistrationCase &c, std::ostream *out)
{
    *out << c.name;
}

class RegistrationTest : public MainControllerTest,
                         public ::testing::WithParamInterface<RegistrationCase>
{
};

TEST_P(RegistrationTest, RegistersTheStoredCombinations)
{
    for (const auto &[key, value] : GetParam().stored)
        defaults().set(key, value);
    // The controller has already registered once during construction. Clearing the log makes the
    // first line below belong to the registration this test triggers.
    log.clear();
    postShortcutChange();
    EXPECT_EQ(registered(), GetParam().expected);
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_EQ(log.lines.first(), GetParam().printed);
    // Ids start again at 1 on every registration.
    for (qsizetype i = 0; i < desktop().hotKeys.size(); ++i)
        EXPECT_EQ(desktop().hotKeys[i].id.id, quint32(i + 1));
}

// The modifiers are printed in decimal: 768 is the 0x300 of kOverlayKey.
const QString kDefaultLine = QStringLiteral("Registering shortcuts: keyCode=31, modifiers=768");
const QList<Combination> kMains{kOverlayKey, kMoveResizeKey, kFocusSwitcherKey};

// The rows fix how stored values are read. A key code that comes out as 0 drops the shortcut,
// whatever its mask: the text "O" does, while "4" is read as 4. A mask that is text, a boolean,
// negative or above 4294967295 falls back to the default, so 4294967296 gives 768 and does not
// wrap to 0. Fractions are cut off: 2304.75 becomes 2304, which is 0x900. A main shortcut may have
// mask 0, but a layout key with mask 0 is not registered.
INSTANTIATE_TEST_SUITE_P(
    Settings, RegistrationTest,
    ::testing::Values(
        RegistrationCase{"NothingStored", {}, kMains, kDefaultLine},
        RegistrationCase{"StoredCombinations",
                         {{"activateOverlayKeyCode", 4},
                          {"activateOverlayModifiers", 0x1100},
                          {"moveResizeKeyCode", 36},
                          {"moveResizeModifiers", 0x800},
                          {"focusSwitcherKeyCode", 48},
                          {"focusSwitcherModifiers", 0x1200}},
                         {{4, 0x1100}, {36, 0x800}, {48, 0x1200}},
                         "Registering shortcuts: keyCode=4, modifiers=4352"},
        RegistrationCase{"ClearedOverlay",
                         {{"activateOverlayKeyCode", 0}, {"activateOverlayModifiers", 0}},
                         {kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=0, modifiers=0"},
        RegistrationCase{"AllCleared",
                         {{"activateOverlayKeyCode", 0},
                          {"activateOverlayModifiers", 0},
                          {"moveResizeKeyCode", 0},
                          {"moveResizeModifiers", 0},
                          {"focusSwitcherKeyCode", 0},
                          {"focusSwitcherModifiers", 0}},
                         {},
                         "Registering shortcuts: keyCode=0, modifiers=0"},
        RegistrationCase{"ZeroKeyCodeWithAMask",
                         {{"focusSwitcherKeyCode", 0}, {"focusSwitcherModifiers", 0x300}},
                         {kOverlayKey, kMoveResizeKey},
                         kDefaultLine},
        RegistrationCase{"KeyCodeWithoutMask",
                         {{"activateOverlayKeyCode", 4}},
                         {{4, 0x300}, kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=4, modifiers=768"},
        RegistrationCase{"MaskWithoutKeyCode",
                         {{"activateOverlayModifiers", 0x1100}},
                         {{31, 0x1100}, kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=31, modifiers=4352"},
        RegistrationCase{"MainShortcutWithMaskZero",
                         {{"moveResizeKeyCode", 15}, {"moveResizeModifiers", 0}},
                         {kOverlayKey, {15, 0}, kFocusSwitcherKey},
                         kDefaultLine},
        RegistrationCase{
            "MaskAsText", {{"activateOverlayModifiers", "4352"}}, kMains, kDefaultLine},
        RegistrationCase{
            "MaskAsBoolean", {{"activateOverlayModifiers", true}}, kMains, kDefaultLine},
        RegistrationCase{"NegativeMask", {{"activateOverlayModifiers", -1}}, kMains, kDefaultLine},
        RegistrationCase{
            "MaskBeyond32Bits", {{"activateOverlayModifiers", 4294967296.0}}, kMains, kDefaultLine},
        RegistrationCase{"Largest32BitMask",
                         {{"activateOverlayModifiers", 4294967295.0}},
                         {{31, 0xFFFFFFFF}, kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=31, modifiers=4294967295"},
        RegistrationCase{"FractionalMask",
                         {{"activateOverlayModifiers", 2304.75}},
                         {{31, 0x900}, kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=31, modifiers=2304"},
        RegistrationCase{"KeyCodeAsNumericText",
                         {{"activateOverlayKeyCode", "4"}},
                         {{4, 0x300}, kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=4, modifiers=768"},
        RegistrationCase{"KeyCodeAsOtherText",
                         {{"activateOverlayKeyCode", "O"}},
                         {kMoveResizeKey, kFocusSwitcherKey},
                         "Registering shortcuts: keyCode=0, modifiers=768"},
        RegistrationCase{"KeyCodeAsArray",
                         {{"moveResizeKeyCode", QJsonArray{15}}},
                         {kOverlayKey, kFocusSwitcherKey},
                         kDefaultLine},
        RegistrationCase{"NegativeKeyCode", {{"activateOverlayKeyCode", -3}}, kMains, kDefaultLine},
        RegistrationCase{"KeyCodeBeyond32Bits",
                         {{"activateOverlayKeyCode", 4294967327.0}},
                         kMains,
                         kDefaultLine},
        RegistrationCase{"LayoutAndScreenHotKeys",
                         {{"nextLayoutKeyCode", 45},
                          {"nextLayoutModifiers", 0x100},
                          {"previousLayoutKeyCode", 35},
                          {"previousLayoutModifiers", 0x100},
                          {"nextScreenKeyCode", 17},
                          {"nextScreenModifiers", 0x900},
                          {"previousScreenKeyCode", 5},
                          {"previousScreenModifiers", 0x900}},
                         {kOverlayKey,
                          kMoveResizeKey,
                          kFocusSwitcherKey,
                          {45, 0x100},
                          {35, 0x100},
                          {17, 0x900},
                          {5, 0x900}},
                         kDefaultLine},
        RegistrationCase{"LayoutKeyWithoutMaskStaysInTheOverlay",
                         {{"nextLayoutKeyCode", 45}, {"nextLayoutModifiers", 0}},
                         kMains,
                         kDefaultLine},
        RegistrationCase{"LayoutMaskWithoutKeyCode",
                         {{"previousScreenKeyCode", 0}, {"previousScreenModifiers", 0x100}},
                         kMains,
                         kDefaultLine}),
    [](const ::testing::TestParamInfo<RegistrationCase> &info) {
        // Ends the test name with the case name instead of its index, so inserting a row does not
        // rename the others.
        return std::string(info.param.name);
    });

TEST_F(MainControllerTest, ConstructionRegistersTheDefaultsWhenNothingIsStored)
{
    // No notification has been posted, so these hot keys come from constructing the controller
    // alone.
    EXPECT_EQ(registered(), kMains);
    EXPECT_FALSE(controller.shortcutsPaused());
    EXPECT_EQ(controller.stateManager().currentState, States::normal);
    EXPECT_EQ(controller.moveResizeElement(), nullptr);
    // A second observer would make each change register the shortcuts twice.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(
                  MainController::shortcutDidChangeNotification),
              1);
    // The layouts were loaded and the first-run selection seeded before.
    EXPECT_TRUE(controller.layoutsManager().hasLayoutsModel());
    EXPECT_EQ(defaults().stringArray("selectedLayoutIDs")->first(), "one_full_screen");
}

TEST_F(MainControllerTest, OnlyTheOverlayHotKeyPrintsThatItFired)
{
    log.clear();
    ASSERT_TRUE(pressHotKey(kMoveResizeKey.first, kMoveResizeKey.second));
    EXPECT_FALSE(log.contains("Activate overlay shortcut fired"));
    // The overlay key is pressed while a window is selected, so the line has to appear when
    // switching from another mode too.
    ASSERT_TRUE(pressHotKey(kOverlayKey.first, kOverlayKey.second));
    EXPECT_EQ(log.lines.count("Activate overlay shortcut fired"), 1);
}

TEST_F(MainControllerTest, GlobalLayoutHotKeyOpensTheOverlayOnTheNextLayout)
{
    // Stored with a mask, so the key is registered as a global hot key and can be pressed from
    // idle. One press both opens the overlay and steps from layout index 0 to 1.
    storeShortcut("nextLayout", 45, 0x100);
    postShortcutChange();
    ASSERT_TRUE(pressHotKey(45, 0x100));
    // The second seeded layout ("centered") has one rectangle.
    EXPECT_EQ(controller.layoutsManager().selectedLayoutIndex(), 1);
    EXPECT_EQ(cellLabels(), QStringList{"A"});
    EXPECT_EQ(observedMode(), Mode::overlay);
    // The letter picks the only cell, which moves the window and closes the overlay in one step.
    press(VirtualKey::A);
    EXPECT_EQ(observedMode(), Mode::idle);
    EXPECT_NE(windowFrame(), kWindowFrame);
}

// --- the dispatcher ------------------------------------------------------------

TEST_F(MainControllerTest, MoveClientWindowNeedsACellAScreensTokenAndAWindow)
{
    ASSERT_TRUE(ScreensModel::updateCurrentScreen(kWindowFrame));
    const ScreensModel token;
    const auto window = WindowElementModel::create();
    const QRectF full(0, 0, 1, 1);
    // Cleared after the setup, so that ops holds only what the handler causes from here on.
    desktop().ops.clear();
    using Args = MainController::Arguments;
    // The handler expects a cell, a screens token and a window, in that order. The first three
    // rows stop too early; the others have three entries with one of them of the wrong type, empty
    // or null.
    const std::vector<std::pair<const char *, Args>> refused{
        {"none", {}},
        {"cell only", {full}},
        {"no window", {full, token}},
        {"cell of the wrong type", {QStringLiteral("A"), token, window}},
        {"screens of the wrong type", {full, 1, window}},
        {"empty screens", {full, std::any(), window}},
        {"window of the wrong type", {full, token, kWindowFrame}},
        {"null window", {full, token, std::shared_ptr<WindowElementModel>()}},
    };
    for (const auto &[name, arguments] : refused) {
        SCOPED_TRACE(name);
        controller.handle(Action::moveClientWindow, arguments);
        // Drained before the check, so that a move which was merely queued would still be noticed.
        drainEvents();
        EXPECT_TRUE(desktop().ops.isEmpty());
    }
    // A fourth argument is ignored, and the move goes through. The full unit square lands on x 0,
    // y 25, 1440 by 875, so the cell's fractions are scaled to that area.
    controller.handle(Action::moveClientWindow, Args{full, token, window, QStringLiteral("extra")});
    drainEvents();
    EXPECT_EQ(windowFrame(), QRectF(0, 25, 1440, 875));
}

TEST_F(MainControllerTest, JumpWithoutAnOfferedIdChangesNothing)
{
    enter(Mode::overlay);
    const qint64 index = controller.layoutsManager().selectedLayoutIndex();
    using Args = MainController::Arguments;
    // No argument, one of the wrong type and an id that no layout has: each must leave both the
    // overlay and the selected layout alone.
    for (const Args &arguments : {Args{}, Args{42}, Args{QStringLiteral("no_such_layout")}}) {
        controller.handle(Action::jumpToLayout, arguments);
        EXPECT_EQ(observedMode(), Mode::overlay);
        EXPECT_EQ(controller.layoutsManager().selectedLayoutIndex(), index);
    }
    // The same open overlay accepts a known id, which shows that the refusals above came from the
    // arguments and not from the mode.
    controller.handle(Action::jumpToLayout, Args{QStringLiteral("four_tiled")});
    EXPECT_EQ(cellLabels(), QStringList({"A", "B", "C", "D"}));
}

// --- the toggle table ----------------------------------------------------------

enum class Press
{
    overlay,
    moveResize,
    focusSwitcher,
    // Sent straight to the controller as an action, while the other three go through registered
    // hot keys.
    cancel
};

// One row of the table: the mode to start in, what is pressed, and the mode expected afterwards.
struct ToggleCase
{
    Mode from;
    Press press;
    Mode to;
};

void PrintTo(const ToggleCase &c, std::ostream *out)
{
    *out << modeName(c.from) << " -> " << modeName(c.to);
}

class ToggleTest : public MainControllerTest, public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P(ToggleTest, EachShortcutInEachMode)
{
    const ToggleCase &c = GetParam();
    enter(c.from);
    // Taken before the press, because the controller lets go of the window when the mode ends. The
    // shared pointer keeps the model alive for the check below. It is null unless the case starts
    // in move and resize mode, as enter() has confirmed.
    const std::shared_ptr<WindowElementModel> selected = controller.moveResizeElement();
    switch (c.press) {
    case Press::overlay:
        ASSERT_TRUE(pressHotKey(kOverlayKey.first, kOverlayKey.second));
        break;
    case Press::moveResize:
        ASSERT_TRUE(pressHotKey(kMoveResizeKey.first, kMoveResizeKey.second));
        break;
    case Press::focusSwitcher:
        ASSERT_TRUE(pressHotKey(kFocusSwitcherKey.first, kFocusSwitcherKey.second));
        break;
    case Press::cancel:
        controller.handle(Action::cancel);
        break;
    }
    EXPECT_EQ(observedMode(), c.to);
    if (selected) {
        // The window selected before has lost its selection frame.
        ASSERT_NE(selected->overlayController(), nullptr);
        EXPECT_FALSE(selected->overlayController()->isOrderedFront());
    }
    // Leaving a mode lets keys reach the application again; within a mode the
    // mode's keys are swallowed.
    EXPECT_EQ(keyReachesApplication(VirtualKey::Escape), c.to == Mode::idle);
}

// Four modes times four presses, 16 rows. A mode's own shortcut and cancel lead back to idle. The
// move and resize key takes over from overlay and switcher, and their keys take over from it.
// Overlay and switcher do not replace each other: the other one's key only closes what is open, so
// going across takes two presses.
INSTANTIATE_TEST_SUITE_P(
    Modes, ToggleTest,
    ::testing::Values(ToggleCase{Mode::idle, Press::overlay, Mode::overlay},
                      ToggleCase{Mode::idle, Press::moveResize, Mode::moveResize},
                      ToggleCase{Mode::idle, Press::focusSwitcher, Mode::switcher},
                      ToggleCase{Mode::idle, Press::cancel, Mode::idle},
                      ToggleCase{Mode::overlay, Press::overlay, Mode::idle},
                      ToggleCase{Mode::overlay, Press::moveResize, Mode::moveResize},
                      ToggleCase{Mode::overlay, Press::focusSwitcher, Mode::idle},
                      ToggleCase{Mode::overlay, Press::cancel, Mode::idle},
                      ToggleCase{Mode::switcher, Press::overlay, Mode::idle},
                      ToggleCase{Mode::switcher, Press::moveResize, Mode::moveResize},
                      ToggleCase{Mode::switcher, Press::focusSwitcher, Mode::idle},
                      ToggleCase{Mode::switcher, Press::cancel, Mode::idle},
                      ToggleCase{Mode::moveResize, Press::overlay, Mode::overlay},
                      ToggleCase{Mode::moveResize, Press::moveResize, Mode::idle},
                      ToggleCase{Mode::moveResize, Press::focusSwitcher, Mode::switcher},
                      ToggleCase{Mode::moveResize, Press::cancel, Mode::idle}));

// --- pausing around the preferences window ---------------------------------------

class PauseTest : public MainControllerTest, public ::testing::WithParamInterface<Mode>
{
};

TEST_P(PauseTest, OpeningPreferencesReleasesTheKeysAndLeavesTheModeOnScreen)
{
    const Mode mode = GetParam();
    enter(mode);
    // Recorded before the preferences open, to be compared with the state after the pause.
    const qsizetype windowsShown = controller.overlayWindowManager().overlayWindows().size();
    const States state = controller.stateManager().currentState;
    const auto selected = controller.moveResizeElement();

    controller.showPreferences();
    EXPECT_TRUE(controller.shortcutsPaused());
    EXPECT_TRUE(desktop().hotKeys.isEmpty());
    EXPECT_TRUE(blocker->blockedKeyCodes().isEmpty());
    // The preferences window took the focus; the user returns to the editor.
    desktop().setFrontmost(kPid);
    // In overlay mode this letter would normally pick a cell. Here it must pass through, and the
    // comparisons below show that it changed nothing in the mode.
    EXPECT_TRUE(keyReachesApplication(VirtualKey::A));
    EXPECT_FALSE(pressHotKey(kOverlayKey.first, kOverlayKey.second));
    // Everything else of the mode stays as it was.
    EXPECT_EQ(controller.overlayWindowManager().overlayWindows().size(), windowsShown);
    EXPECT_EQ(controller.stateManager().currentState, state);
    EXPECT_EQ(controller.moveResizeElement(), selected);
    // The switcher's mouse monitor survives the pause; only the hot keys and the blocked keys are
    // released.
    EXPECT_EQ(desktop().mouseMonitors.size(), mode == Mode::switcher ? 1u : 0u);

    closePreferences();
    EXPECT_FALSE(controller.shortcutsPaused());
    EXPECT_EQ(registered(), kMains);
    // The mode's own shortcut takes it down now.
    const Combination own = mode == Mode::overlay    ? kOverlayKey
                            : mode == Mode::switcher ? kFocusSwitcherKey
                                                     : kMoveResizeKey;
    ASSERT_TRUE(pressHotKey(own.first, own.second));
    // Idle requires cells, monitor, selected window, blocked keys and overlay windows all to be
    // gone, so nothing kept through the pause may stay behind.
    EXPECT_EQ(observedMode(), Mode::idle);
}

// `idle` is left out because the test ends by pressing the mode's own shortcut, and idle has none.
INSTANTIATE_TEST_SUITE_P(Modes, PauseTest,
                         ::testing::Values(Mode::overlay, Mode::switcher, Mode::moveResize),
                         [](const ::testing::TestParamInfo<Mode> &info) {
                             return modeName(info.param);
                         });

TEST_F(MainControllerTest, ShortcutChangesWhilePausedWaitForTheWindowToClose)
{
    controller.showPreferences();
    // This message would mean that the window could not be observed; its absence shows that the
    // controller is watching the window itself as well as the notification.
    EXPECT_FALSE(log.contains("Preferences window not available to observe; relying on "
                              "notification to resume shortcuts"));
    // One change of each kind: a new overlay combination, a cleared switcher and an added screen
    // key.
    storeShortcut("activateOverlay", 4, 0x1100);
    storeShortcut("focusSwitcher", 0, 0);
    storeShortcut("nextScreen", 17, 0x900);
    log.clear();
    postShortcutChange();
    // Compares the whole log, so the refusal must be the one line printed and no registration may
    // follow it.
    EXPECT_EQ(log.lines, QStringList{"Shortcuts paused; not registering."});
    EXPECT_TRUE(desktop().hotKeys.isEmpty());

    log.clear();
    closePreferences();
    // One close arrives by two routes, the window and the notification, and each prints its own
    // line.
    EXPECT_TRUE(log.contains("Preferences window will close; resuming shortcuts"));
    EXPECT_TRUE(log.contains("Preferences close notification received; resuming shortcuts"));
    // The settings are read on resuming, so all three changes appear together: the overlay
    // replaced, the switcher gone and the screen key added at the end. The outer parentheses stop
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ(registered(), (QList<Combination>{{4, 0x1100}, kMoveResizeKey, {17, 0x900}}));
    EXPECT_EQ(desktop().hotKeys.first().id.id, 1u);
}

TEST_F(MainControllerTest, ShortcutChangeWhileRunningRegistersAtOnce)
{
    storeShortcut("moveResize", 0, 0);
    postShortcutChange();
    EXPECT_EQ(registered(), (QList<Combination>{kOverlayKey, kFocusSwitcherKey}));
    // With its combination cleared, the old key finds no hot key to fire.
    EXPECT_FALSE(pressHotKey(kMoveResizeKey.first, kMoveResizeKey.second));
}

TEST_F(MainControllerTest, TheOverlayRefusesToOpenWhilePaused)
{
    controller.showPreferences();
    log.clear();
    // Called directly because no hot key is registered during a pause; this reaches the handler's
    // own check.
    controller.handle(Action::activateOverlay);
    EXPECT_EQ(log.lines, QStringList{"Overlay suppressed: shortcuts paused"});
    EXPECT_EQ(observedMode(), Mode::idle);
}

TEST_F(MainControllerTest, OpeningPreferencesTwiceKeepsOneCloseObservation)
{
    const QString name = PreferencesWindowController::preferencesWillCloseNotification;
    controller.showPreferences();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(name), 1);
    // The window is still open at this point, so the second call must not add another observer.
    controller.showPreferences();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(name), 1);

    log.clear();
    closePreferences();
    // Both counts are exact, as a doubled observer would print its line twice.
    EXPECT_EQ(log.lines.count("Preferences window will close; resuming shortcuts"), 1);
    EXPECT_EQ(log.lines.count("Preferences close notification received; resuming shortcuts"), 1);
    EXPECT_EQ(registered(), kMains);

    // A later opening pauses again and its close resumes again.
    controller.showPreferences();
    // Closing must leave the controller able to pause again, so the whole cycle is run a second
    // time.
    EXPECT_TRUE(desktop().hotKeys.isEmpty());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(name), 1);
    closePreferences();
    EXPECT_EQ(registered(), kMains);
}

TEST_F(MainControllerTest, ClosingTheWindowWithoutTheNotificationStillResumes)
{
    controller.showPreferences();
    // A close notice from the window system alone (no notification posted).
    Q_EMIT controller.preferencesManager().preferencesWindowController()->windowWillClose();
    // No events are drained in between, so the controller has to resume while the signal is being
    // delivered.
    EXPECT_FALSE(controller.shortcutsPaused());
    EXPECT_EQ(registered(), kMains);
}

TEST_F(MainControllerTest, TheCloseNotificationAloneResumes)
{
    controller.showPreferences();
    // Posted by hand without closing the window, so this route is tested apart from the window's
    // own signal.
    NotificationCenter::defaultCenter().post(
        PreferencesWindowController::preferencesWillCloseNotification);
    EXPECT_FALSE(controller.shortcutsPaused());
    EXPECT_EQ(registered(), kMains);
}

} // namespace
