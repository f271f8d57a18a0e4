/*
 * Drives the engine's window moving and resizing mode on a simulated desktop and compares window
 * frames, selection, overlay frames, log lines and the keys left to the frontmost application. The
 * base fixture holds one event blocker and one controller; a test typically stores settings, adds
 * windows from back to front, starts the mode with its shortcut and then presses keys, draining
 * events so that the mode has handled them before the checks. Window frames are in Accessibility
 * coordinates, with y growing downwards, while overlay frames and added screens are in AppKit
 * coordinates, with y growing upwards. Derived fixtures add a scene or a table of cases. Many
 * expected numbers rest on the default step of 20 points and the 1440x900 screen, so changing
 * either shifts them together.
 */
#include "engine/MoveResizeMode.h"

#include "engine/MainController.h"
#include "preferences/PreferencesManager.h"
#include "platform/KeyTap.h"
#include "platform/VirtualKeys.h"
#include "support/FakePlatformTest.h"
#include "system/GlobalEventBlocker.h"
#include "settings/HexColor.h"
#include "system/OverlayFrameView.h"
#include "system/OverlayFrameWindowController.h"
#include "system/WindowElementModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWindow>
#include <ostream>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

// GoogleTest finds this overload by argument-dependent lookup, which searches the namespace of
// QRectF. It therefore has to stay in the global namespace; inside the unnamed namespace below it
// would not be found, and failed comparisons would no longer print as (x, y, width, height).
static void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// Process ids of the fake applications. The value 101 also appears as text in an expected log line
// of the minimize failures, so the two have to change together.
constexpr qint64 kEditor = 101;
constexpr qint64 kBrowser = 102;
constexpr qint64 kTerminal = 103;

constexpr quint64 kShift = ModifierFlag::Shift;
constexpr quint64 kOption = ModifierFlag::Option;
constexpr quint64 kCommand = ModifierFlag::Command;

constexpr int kLeft = VirtualKey::LeftArrow;
constexpr int kRight = VirtualKey::RightArrow;
constexpr int kUp = VirtualKey::UpArrow;
constexpr int kDown = VirtualKey::DownArrow;
constexpr int kTab = VirtualKey::Tab;
constexpr int kEscape = VirtualKey::Escape;
constexpr int kM = VirtualKey::M;

using Settings = QList<QPair<const char *, QJsonValue>>;

// Records the show and hide events of a window.
class VisibilityRecorder final : public QObject
{
public:
    // The window does not own the recorder. Qt drops an event filter when the filter object is
    // destroyed, so a recorder on the stack may go out of scope before the window does.
    explicit VisibilityRecorder(QWindow *window) { window->installEventFilter(this); }
    QStringList events;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            events << QStringLiteral("show");
        else if (event->type() == QEvent::Hide)
            events << QStringLiteral("hide");
        // Returning false passes the event on, so the window still shows and hides as usual while
        // it is being recorded.
        return false;
    }
};

// The engine on the fake desktop, with the key tap running, so that keys
// the mode does not take reach the frontmost application.
class MoveResizeModeTest : public FakePlatformTest
{
protected:
    // Member initializers run before this body, so the controller already exists when the blocker
    // starts.
    MoveResizeModeTest() { blocker->start(); }

    // The controller is built with the fixture, before a test can call this. A stored value
    // therefore takes effect only because the engine reads its settings later, when the mode
    // starts or when a snap happens.
    void store(const Settings &settings)
    {
        for (const auto &[key, value] : settings)
            defaults().set(QString::fromLatin1(key), value);
    }
    // A window added later lies in front of the earlier ones, so tests add them from back to
    // front. Each one made here has the same title, which leaves the process and the frame to tell
    // windows apart. Returns the id that the other helpers take.
    quint64 addWindow(qint64 pid, const QRectF &frame)
    {
        return desktop().addWindow(pid, QStringLiteral("Window"), frame);
    }
    // Makes the application frontmost and presses the mode's shortcut.
    void startOn(qint64 pid)
    {
        // This changes the frontmost application but not the stacking of windows: a window of
        // another application added later still comes first in the snapshot.
        desktop().setFrontmost(pid);
        // A failing ASSERT returns from this helper only; the calling test goes on. The shortcut
        // also toggles, so calling startOn while the mode is on would leave it.
        ASSERT_TRUE(desktop().pressHotKey(VirtualKey::R, 0x900));
        drainEvents();
    }
    void press(int keyCode, quint64 flags = 0)
    {
        // The key tap decides at once whether the key is taken, but the mode acts on it only when
        // events are drained. Tests that need the moment in between call pressKey themselves.
        desktop().pressKey(keyCode, flags);
        drainEvents();
    }
    void pressTimes(int keyCode, int times)
    {
        for (int i = 0; i < times; ++i)
            press(keyCode);
    }
    // Reads the frame from the fake desktop, not from the engine, so it shows what the window
    // really took. The id must belong to a window that still exists.
    QRectF frame(quint64 id) { return desktop().window(id)->frame; }
    MoveResizeMode &mode() { return controller->moveResizeMode(); }
    // The window the mode has selected, if any.
    std::optional<quint64> selected()
    {
        // The element is null while the mode is off, so an empty result covers both no mode and no
        // selected window.
        const auto &element = controller->moveResizeElement();
        if (!element || !element->windowElement())
            return std::nullopt;
        return element->windowElement()->window;
    }
    bool selectionShown()
    {
        const auto &element = controller->moveResizeElement();
        return element && element->overlayController() &&
               element->overlayController()->isOrderedFront();
    }
    bool snapTargetShown()
    {
        // The overlay does not exist before the first snap, and after a snap ends it is kept but
        // ordered out. Both count as not shown; a test that cares about the difference compares
        // the pointer itself.
        return controller->snapTargetOverlay() && controller->snapTargetOverlay()->isOrderedFront();
    }
    QList<int> keysReceived()
    {
        // Holds only the keys that got past the tap, in order. A key the mode took is missing
        // here, which is how tests prove that it was blocked.
        QList<int> codes;
        for (const auto &key : desktop().receivedKeys)
            codes << key.keyCode;
        return codes;
    }
    QSet<int> blockedKeys() { return blocker->blockedKeyCodes(); }

    // Must be declared before the controller: members are initialized in declaration order, and
    // the controller's initializer takes this pointer.
    std::shared_ptr<GlobalEventBlocker> blocker = std::make_shared<GlobalEventBlocker>();
    std::unique_ptr<MainController> controller =
        std::make_unique<MainController>(blocker, std::make_unique<PreferencesManager>());
};

// --- starting and leaving ---

TEST_F(MoveResizeModeTest, StartSelectsTheFrontmostWindowAndTakesOnlyTheSevenKeys)
{
    addWindow(kBrowser, QRectF(600, 100, 300, 200));
    const quint64 editor = addWindow(kEditor, QRectF(100, 100, 300, 200));
    startOn(kEditor);

    EXPECT_EQ(selected(), editor);
    EXPECT_TRUE(selectionShown());
    // Written as plain numbers so that the key constants are checked as well: the left, right,
    // down and up arrows, then Tab, M and Escape.
    EXPECT_EQ(blockedKeys(), (QSet<int>{123, 124, 125, 126, 48, 46, 53}));
    // The mode is not one of the state manager's states; the state stays normal while it is on.
    EXPECT_EQ(controller->stateManager().currentState, States::normal);
    EXPECT_EQ(desktop().tapInterest, blockedKeys());

    for (int key :
         {VirtualKey::A, VirtualKey::Space, VirtualKey::Return, VirtualKey::Q, VirtualKey::R})
        press(key);
    // Escape has to come last, because it leaves the mode and later keys would reach the
    // application. M before it minimizes the browser that Tab selected, and the editor's remaining
    // entry keeps the mode on until then.
    for (int key : {kLeft, kRight, kUp, kDown, kTab, kM, kEscape})
        press(key);
    EXPECT_EQ(keysReceived(), (QList<int>{VirtualKey::A, VirtualKey::Space, VirtualKey::Return,
                                          VirtualKey::Q, VirtualKey::R}));
}

// Covers the time before, during and after the mode. The first Left passes, Escape is taken
// because the mode is on, and the last Left and Tab pass again, so Escape is the one press missing
// from the received keys.
TEST_F(MoveResizeModeTest, ModeKeysReachTheApplicationWhileTheModeIsOff)
{
    const quint64 editor = addWindow(kEditor, QRectF(100, 100, 300, 200));
    desktop().setFrontmost(kEditor);
    press(kLeft);
    startOn(kEditor);
    press(kEscape);
    press(kLeft);
    press(kTab);
    EXPECT_EQ(keysReceived(), (QList<int>{kLeft, kLeft, kTab}));
    EXPECT_EQ(frame(editor), QRectF(100, 100, 300, 200));
}

// The editor's right edge is at 500. One step brings it to 520, 15 points from the browser's left
// edge at 535, so the press snaps and both the selection frame and the snap-target frame are
// visible before Escape.
TEST_F(MoveResizeModeTest, EscapeLeavesTheModeAndHidesBothFrames)
{
    const quint64 editor = addWindow(kEditor, QRectF(100, 100, 400, 300));
    addWindow(kBrowser, QRectF(535, 100, 300, 300));
    desktop().raise(editor);
    startOn(kEditor);
    press(kRight); // snaps onto the browser
    ASSERT_TRUE(snapTargetShown());
    // A copy of the shared pointer, not a reference, keeps the element alive after the controller
    // has dropped its own, so that its overlay can still be checked.
    const auto element = controller->moveResizeElement();

    press(kEscape);
    EXPECT_FALSE(mode().isOn());
    EXPECT_EQ(controller->moveResizeElement(), nullptr);
    EXPECT_FALSE(element->overlayController()->isOrderedFront());
    EXPECT_FALSE(snapTargetShown());
    EXPECT_TRUE(blockedKeys().isEmpty());
}

// The presses here are not followed by drainEvents, so leaving and starting must take effect
// within the shortcut itself and not in a posted event. The last press shows that the mode can be
// entered again after it was left this way.
TEST_F(MoveResizeModeTest, TheShortcutAgainLeavesTheMode)
{
    addWindow(kEditor, QRectF(100, 100, 300, 200));
    startOn(kEditor);
    const auto element = controller->moveResizeElement();
    ASSERT_TRUE(desktop().pressHotKey(VirtualKey::R, 0x900));
    EXPECT_EQ(controller->moveResizeElement(), nullptr);
    EXPECT_FALSE(element->overlayController()->isOrderedFront());
    EXPECT_TRUE(blockedKeys().isEmpty());
    ASSERT_TRUE(desktop().pressHotKey(VirtualKey::R, 0x900));
    EXPECT_NE(controller->moveResizeElement(), nullptr);
}

// The shortcut itself still succeeds, as startOn asserts. The mode then finds no window to select,
// logs it and blocks nothing, so the next arrow reaches the application.
TEST_F(MoveResizeModeTest, NoFocusedWindowLeavesTheModeOff)
{
    addWindow(kEditor, QRectF(100, 100, 300, 200));
    desktop().app(kEditor)->noFocusedWindow = true;
    startOn(kEditor);
    EXPECT_TRUE(log.contains(QStringLiteral("No valid frontmost window to move/resize")));
    EXPECT_EQ(controller->moveResizeElement(), nullptr);
    EXPECT_TRUE(blockedKeys().isEmpty());
    press(kLeft);
    EXPECT_EQ(keysReceived(), QList<int>{kLeft});
}

// Leaves through the controller's cancel action instead of a key of the mode. The outcome has to
// match Escape: no element, a hidden frame and unblocked arrows.
TEST_F(MoveResizeModeTest, LeavingEveryModeEndsIt)
{
    addWindow(kEditor, QRectF(100, 100, 300, 200));
    startOn(kEditor);
    const auto element = controller->moveResizeElement();
    controller->handle(Action::cancel);
    EXPECT_EQ(controller->moveResizeElement(), nullptr);
    EXPECT_FALSE(element->overlayController()->isOrderedFront());
    press(kLeft);
    EXPECT_EQ(keysReceived(), QList<int>{kLeft});
}

// Both keys are pressed before events are drained, so the tap takes both while the mode is on.
// Escape is handled first; the Left queued behind it must then move nothing, and the application
// does not get it either, since it was already swallowed.
TEST_F(MoveResizeModeTest, AKeyTakenJustBeforeLeavingDoesNothingAfterwards)
{
    const quint64 editor = addWindow(kEditor, QRectF(100, 100, 300, 200));
    startOn(kEditor);
    desktop().pressKey(kEscape);
    desktop().pressKey(kLeft); // taken while the mode was still on
    drainEvents();
    EXPECT_FALSE(mode().isOn());
    EXPECT_EQ(frame(editor), QRectF(100, 100, 300, 200));
    EXPECT_TRUE(keysReceived().isEmpty());
}

// Windows are added back to front, so the expected list reads in reverse. A window counts only if
// both sides exceed 50 points: 51x51 is in, while a width of 50 or a height of 50 is out. The
// window on layer 3, the one of the engine's own process and the minimized one are left out too.
TEST_F(MoveResizeModeTest, SnapshotHoldsOtherApplicationsNormalWindowsFrontToBack)
{
    addWindow(kTerminal, QRectF(0, 600, 51, 51));
    addWindow(kBrowser, QRectF(0, 300, 50, 400)); // too narrow
    addWindow(kBrowser, QRectF(0, 300, 400, 50)); // too low
    desktop().addWindow(kBrowser, QStringLiteral("Panel"), QRectF(700, 300, 400, 300), 3);
    addWindow(desktop().ownPid, QRectF(700, 0, 300, 300));
    const quint64 minimized = addWindow(kBrowser, QRectF(100, 500, 300, 200));
    desktop().window(minimized)->minimized = true;
    addWindow(kBrowser, QRectF(600, 100, 300, 200));
    addWindow(kEditor, QRectF(100, 100, 300, 200));
    startOn(kEditor);

    EXPECT_EQ(mode().windowList(), (QList<WindowInfo>{{int(kEditor), QRectF(100, 100, 300, 200)},
                                                      {int(kBrowser), QRectF(600, 100, 300, 200)},
                                                      {int(kTerminal), QRectF(0, 600, 51, 51)}}));
    EXPECT_EQ(mode().currentIndex(), 0);
}

// The frontmost application's window is selected although the browser, added later, lies above it
// and has index 0. The editor is at index 1, the last entry, so Tab wraps round to 0 and selects
// the browser.
TEST_F(MoveResizeModeTest, TheSelectedWindowNeedNotBeTheFrontEntry)
{
    const quint64 editor = addWindow(kEditor, QRectF(100, 100, 300, 200));
    const quint64 browser = addWindow(kBrowser, QRectF(600, 100, 300, 200));
    startOn(kEditor);
    EXPECT_EQ(selected(), editor);
    EXPECT_EQ(mode().currentIndex(), 1);
    press(kTab);
    EXPECT_EQ(selected(), browser);
}

// The window list is read once at the start, and arrow presses work from that snapshot. Five moves
// left take x from 400 to 300, and five resizes down take the height from 200 to 300. The browser
// is kept far away so that no press snaps.
TEST_F(MoveResizeModeTest, ArrowPressesReadNoWindowList)
{
    const quint64 editor = addWindow(kEditor, QRectF(400, 300, 300, 200));
    addWindow(kBrowser, QRectF(1000, 600, 300, 200));
    startOn(kEditor);
    const int reads = desktop().windowListReads;
    EXPECT_EQ(reads, 1);
    for (int i = 0; i < 5; ++i) {
        press(kLeft);
        press(kDown, kShift);
    }
    EXPECT_EQ(desktop().windowListReads, reads);
    EXPECT_EQ(frame(editor), QRectF(300, 300, 300, 300));
}

// --- one press: moves, resizes, minimum size, stops at screen edges ---

struct PressCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char *name;
    QRectF start;
    int keyCode;
    quint64 flags;
    QRectF expected;
    // The default lets most rows leave this out and run on the engine's own defaults.
    Settings settings = {};

    // A friend defined inside the struct is found by argument-dependent lookup, so GoogleTest
    // prints the case's name instead of the bytes of the object.
    friend void PrintTo(const PressCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizePressTest : public MoveResizeModeTest,
                            public ::testing::WithParamInterface<PressCase>
{
};

// One 1440x900 screen; its visible frame runs from y = 25 to 900 in
// Accessibility coordinates.
TEST_P(MoveResizePressTest, GivesTheExpectedFrame)
{
    const PressCase &c = GetParam();
    store(c.settings);
    const quint64 editor = addWindow(kEditor, c.start);
    startOn(kEditor);
    press(c.keyCode, c.flags);
    // The window, the mode's current frame and the snapshot entry have to agree after a press,
    // because later presses, cycling and minimizing build on the latter two. Entry 0 is the
    // editor, the only window here.
    EXPECT_EQ(frame(editor), c.expected);
    EXPECT_EQ(mode().currentFrame(), c.expected);
    EXPECT_EQ(mode().windowList().value(0).bounds, c.expected);
}

// Far enough from every screen edge that a single step in any direction is not cut short: it ends
// at x = 900 and y = 700.
const QRectF kMid(400, 300, 500, 400);

// Edge stops: x = 5 minus 20 gives -15 and is held at 0; x = 935 plus 20 is held at 1440 - 500 =
// 940. A resize keeps the origin and cuts the size, so the width from x = 935 ends at 505. The
// minimum of 100 on both sides beats the edge: from x = 1380 only 60 points are left, yet the
// width stays 100. A 1500x900 window cannot fit, so its bottom right corner is kept inside, giving
// x = 1440 - 1500 = -60 and y = 0, above the visible frame's top at 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizePressTest,
    ::testing::Values(
        PressCase{"MoveLeft", kMid, kLeft, 0, QRectF(380, 300, 500, 400)},
        PressCase{"MoveRight", kMid, kRight, 0, QRectF(420, 300, 500, 400)},
        PressCase{"MoveUp", kMid, kUp, 0, QRectF(400, 280, 500, 400)},
        PressCase{"MoveDown", kMid, kDown, 0, QRectF(400, 320, 500, 400)},
        PressCase{"ResizeLeftMovesTheRightEdgeIn", kMid, kLeft, kShift, QRectF(400, 300, 480, 400)},
        PressCase{"ResizeRightMovesTheRightEdgeOut", kMid, kRight, kShift,
                  QRectF(400, 300, 520, 400)},
        PressCase{"ResizeUpMovesTheBottomEdgeUp", kMid, kUp, kShift, QRectF(400, 300, 500, 380)},
        PressCase{"ResizeDownMovesTheBottomEdgeDown", kMid, kDown, kShift,
                  QRectF(400, 300, 500, 420)},
        PressCase{"MinimumWidth", QRectF(400, 300, 110, 400), kLeft, kShift,
                  QRectF(400, 300, 100, 400)},
        PressCase{"MinimumHeight", QRectF(400, 300, 500, 110), kUp, kShift,
                  QRectF(400, 300, 500, 100)},
        PressCase{"ResizeLiftsASmallWindowToTheMinimum", QRectF(400, 300, 60, 60), kRight, kShift,
                  QRectF(400, 300, 100, 100)},
        PressCase{"CommandDoesNotChangeAMove", kMid, kLeft, kCommand, QRectF(380, 300, 500, 400)},
        PressCase{"StoredStep", kMid, kLeft, 0, QRectF(365, 300, 500, 400), {{"mrMoveStep", 35}}},
        PressCase{"StoredStepResizes",
                  kMid,
                  kDown,
                  kShift,
                  QRectF(400, 300, 500, 435),
                  {{"mrMoveStep", 35}}},
        PressCase{
            "ZeroStepFallsBack", kMid, kRight, 0, QRectF(420, 300, 500, 400), {{"mrMoveStep", 0}}},
        PressCase{"StopsAtTheLeftEdge", QRectF(5, 300, 500, 400), kLeft, 0,
                  QRectF(0, 300, 500, 400)},
        PressCase{"StopsBelowTheMenuBar", QRectF(400, 30, 500, 400), kUp, 0,
                  QRectF(400, 25, 500, 400)},
        PressCase{"StopsAtTheRightEdge", QRectF(935, 300, 500, 400), kRight, 0,
                  QRectF(940, 300, 500, 400)},
        PressCase{"StopsAtTheBottomEdge", QRectF(400, 490, 500, 400), kDown, 0,
                  QRectF(400, 500, 500, 400)},
        PressCase{"ResizeStopsAtTheRightEdge", QRectF(935, 300, 500, 400), kRight, kShift,
                  QRectF(935, 300, 505, 400)},
        PressCase{"ResizeStopsAtTheBottomEdge", QRectF(400, 490, 500, 400), kDown, kShift,
                  QRectF(400, 490, 500, 410)},
        PressCase{"ResizeAtTheEdgeKeepsTheMinimum", QRectF(1380, 300, 100, 400), kRight, kShift,
                  QRectF(1380, 300, 100, 400)},
        PressCase{"WindowLargerThanTheScreenKeepsItsBottomRightInside", QRectF(0, 25, 1500, 900),
                  kRight, 0, QRectF(-60, 0, 1500, 900)}),
    [](const ::testing::TestParamInfo<PressCase> &info) { return std::string(info.param.name); });

// --- stops with more screens ---

struct EdgeCase
{
    const char *name;
    QRectF otherScreen; // AppKit frame of a second screen
    // Unlike the screen above it, this frame and the expected one are in Accessibility
    // coordinates, so the y axes of the two run in opposite directions.
    QRectF start;
    int keyCode;
    quint64 flags;
    QRectF expected;

    friend void PrintTo(const EdgeCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeEdgeTest : public MoveResizeModeTest, public ::testing::WithParamInterface<EdgeCase>
{
};

// An edge of the screen stops a window only where no other screen adjoins it. The rows therefore
// pair a crossing with a move to the opposite side, which must still stop while the second screen
// is present.
TEST_P(MoveResizeEdgeTest, CrossesOnlyEdgesSharedWithAnotherScreen)
{
    const EdgeCase &c = GetParam();
    desktop().addScreen(c.otherScreen, c.otherScreen);
    const quint64 editor = addWindow(kEditor, c.start);
    startOn(kEditor);
    press(c.keyCode, c.flags);
    EXPECT_EQ(frame(editor), c.expected);
}

const QRectF kLeftScreen(-1280, 0, 1280, 900);
const QRectF kRightScreen(1440, 0, 1440, 900);
// In AppKit coordinates y grows upwards from the bottom of the main screen, so 900 is directly
// above it. In Accessibility coordinates the same screen runs from y = -900 to 0.
const QRectF kScreenAbove(0, 900, 1440, 900);
const QRectF kScreenBelow(0, -900, 1440, 900);

// With a screen on the left, x = 5 minus 20 stays at -15. With one above, y = 30 minus 20 stays at
// 10 although the visible frame starts at 25. The diagonal screen touches the main one only at a
// corner, so a move right still stops at 940.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeEdgeTest,
    ::testing::Values(EdgeCase{"LeftIntoTheScreenToTheLeft", kLeftScreen, QRectF(5, 300, 500, 400),
                               kLeft, 0, QRectF(-15, 300, 500, 400)},
                      EdgeCase{"RightStillStopsWithAScreenToTheLeft", kLeftScreen,
                               QRectF(935, 300, 500, 400), kRight, 0, QRectF(940, 300, 500, 400)},
                      EdgeCase{"RightIntoTheScreenToTheRight", kRightScreen,
                               QRectF(935, 300, 500, 400), kRight, 0, QRectF(955, 300, 500, 400)},
                      EdgeCase{"ResizeIntoTheScreenToTheRight", kRightScreen,
                               QRectF(935, 300, 500, 400), kRight, kShift,
                               QRectF(935, 300, 520, 400)},
                      EdgeCase{"UpIntoTheScreenAbove", kScreenAbove, QRectF(400, 30, 500, 400), kUp,
                               0, QRectF(400, 10, 500, 400)},
                      EdgeCase{"DownStillStopsWithAScreenAbove", kScreenAbove,
                               QRectF(400, 490, 500, 400), kDown, 0, QRectF(400, 500, 500, 400)},
                      EdgeCase{"DownIntoTheScreenBelow", kScreenBelow, QRectF(400, 490, 500, 400),
                               kDown, 0, QRectF(400, 510, 500, 400)},
                      EdgeCase{"ResizeIntoTheScreenBelow", kScreenBelow, QRectF(400, 490, 500, 400),
                               kDown, kShift, QRectF(400, 490, 500, 420)},
                      EdgeCase{"ADiagonalScreenIsNotBeside", QRectF(1440, 900, 1440, 900),
                               QRectF(935, 300, 500, 400), kRight, 0, QRectF(940, 300, 500, 400)}),
    [](const ::testing::TestParamInfo<EdgeCase> &info) { return std::string(info.param.name); });

// --- a window that sizes in steps ---

// A terminal: sizes in whole cells of 6x13 up from 6x10, as wide as 60
// cells and 16 rows high. Snapping off, so that only the steps count.
class MoveResizeSteppedWindowTest : public MoveResizeModeTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so that the settings and windows below go onto a prepared
        // desktop.
        MoveResizeModeTest::SetUp();
        store({{"mrSnapEnabled", false}});
        terminal = addWindow(kTerminal, QRectF(300, 200, 366, 218));
        // 60 cells of 6 plus the base 6 give the width 366, and 16 cells of 13 plus the base 10
        // give the height 218. The window thus starts exactly on a step, and a round trip can
        // bring it back to the same size.
        desktop().window(terminal)->minimumSize = QSizeF(6, 10);
        desktop().window(terminal)->sizeStep = QSizeF(6, 13);
        startOn(kTerminal);
    }
    quint64 terminal = 0;
};

// Each step takes the cells that fit, less than asked; the round trip
// still ends at the size the terminal had, because each resize steps from
// the size asked for last while the window keeps what it took for it.
TEST_F(MoveResizeSteppedWindowTest, AResizeRoundTripGivesTheSizeBack)
{
    // The mode asks for 366 + 20 = 386 and the window takes 384, the next whole cell below. Down
    // asks for 238 and gets 231. Left then steps from the 386 asked for, back to 366. Stepping
    // from the 384 taken would ask for 364 and end at 360, so the window would shrink with each
    // round trip.
    press(kRight, kShift);
    EXPECT_EQ(frame(terminal), QRectF(300, 200, 384, 218)) << "63 cells, not 63.3";
    press(kDown, kShift);
    EXPECT_EQ(frame(terminal), QRectF(300, 200, 384, 231));
    press(kLeft, kShift);
    EXPECT_EQ(frame(terminal), QRectF(300, 200, 366, 231));
    press(kUp, kShift);
    EXPECT_EQ(frame(terminal), QRectF(300, 200, 366, 218));
}

// Moves go by the frame the window took: after a resize it took less of,
// a move down stops with its bottom edge on the visible frame's (900).
TEST_F(MoveResizeSteppedWindowTest, MovesGoByTheFrameTheWindowTook)
{
    // The resize asks for a height of 238 but the window takes 231. The move down must stop at 900
    // - 231 = 669; going by the height asked for, it would stop at 662 and leave a gap of 7
    // points.
    press(kDown, kShift);
    ASSERT_EQ(frame(terminal).size(), QSizeF(366, 231));
    EXPECT_EQ(controller->moveResizeElement()->windowRect(), frame(terminal));
    // More presses than needed: 24 steps of 20 already cover the 469 points from y = 200 to 669,
    // and the rest must leave the window at the edge.
    pressTimes(kDown, 40);
    EXPECT_EQ(frame(terminal), QRectF(300, 900 - 231, 366, 231));
}

// The snapshot's entry follows the frame the window took, so that it is
// still found when minimized.
TEST_F(MoveResizeSteppedWindowTest, AWindowResizedInStepsIsMinimized)
{
    // The window ends at 384x231 while 386x238 was asked for. Minimizing looks the window up by
    // its frame, so an entry holding the requested size would match nothing.
    press(kRight, kShift);
    press(kDown, kShift);
    press(kM);
    // A failed minimize writes its reason to the log, so the log is printed with the failure.
    EXPECT_TRUE(desktop().window(terminal)->minimized) << log.lines.join('\n').toStdString();
}

// --- snapping ---

// The selected window at x = 100 (right edge 500) and a neighbour whose left
// edge is at 535: one step right (to 520) is 15 points from it.
class MoveResizeSnapTest : public MoveResizeModeTest
{
protected:
    // The browser goes first so that the editor lies in front and is entry 0 of the snapshot. This
    // is a separate call and not part of the setup, because several tests of this fixture need
    // other positions. It has to run before startOn, which takes the snapshot.
    void buildScene()
    {
        browser = addWindow(kBrowser, QRectF(535, 100, 300, 300));
        editor = addWindow(kEditor, QRectF(100, 100, 400, 300));
    }
    // Valid only after a first snap, since the overlay is null until then. The result is in AppKit
    // coordinates, unlike the window frames.
    QRectF snapTargetFrame() { return controller->snapTargetOverlay()->frame(); }

    quint64 browser = 0;
    quint64 editor = 0;
};

struct SnapSequenceCase
{
    const char *name;
    Settings settings;
    // Gives the number of presses; the list below is read at the same positions and needs at least
    // as many entries.
    QList<double> xs;        // the window's x after each press right
    QList<bool> targetShown; // the snap-target frame after each press

    friend void PrintTo(const SnapSequenceCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeSnapSequenceTest : public MoveResizeSnapTest,
                                   public ::testing::WithParamInterface<SnapSequenceCase>
{
};

// Presses right once per expected x, checking the window and the outline after every press. This
// shows both when a snap starts and how many presses it holds before letting go.
TEST_P(MoveResizeSnapSequenceTest, SnapsAndStaysForTheResistance)
{
    const SnapSequenceCase &c = GetParam();
    store(c.settings);
    buildScene();
    startOn(kEditor);
    for (qsizetype i = 0; i < c.xs.size(); ++i) {
        press(kRight);
        EXPECT_EQ(frame(editor).x(), c.xs[i]) << "after press " << i + 1;
        EXPECT_EQ(snapTargetShown(), c.targetShown[i]) << "after press " << i + 1;
    }
    // Snapping moves the selected window only; the neighbour must stay where it was.
    EXPECT_EQ(frame(browser), QRectF(535, 100, 300, 300));
}

// The first press brings the right edge to 520, a gap of 15, and the snap sets x to 135. With a
// resistance of N, the Nth press after the snap moves again: 1 moves on press two, and 2.7 counts
// as 2 and moves on press three. With a threshold of 10 the first gap of 15 is too wide, so x is
// 120; the next step puts the edge at 540, 5 past the target, and snaps back to 135. The threshold
// itself is included, as 15 against 15 shows.
INSTANTIATE_TEST_SUITE_P(Cases, MoveResizeSnapSequenceTest,
                         ::testing::Values(
                             // Two presses change nothing; the third moves a full step and is not
                             // pulled back onto the edge it left.
                             SnapSequenceCase{"Defaults",
                                              {},
                                              {135, 135, 135, 155, 175},
                                              {true, true, true, false, false}},
                             SnapSequenceCase{"ThresholdTen",
                                              {{"mrSnapThreshold", 10}},
                                              {120, 135, 135, 135, 155},
                                              {false, true, true, true, false}},
                             SnapSequenceCase{"AtExactlyTheThreshold",
                                              {{"mrSnapThreshold", 15}},
                                              {135, 135, 135, 155, 175},
                                              {true, true, true, false, false}},
                             SnapSequenceCase{"NegativeThresholdFallsBack",
                                              {{"mrSnapThreshold", -1}},
                                              {135, 135, 135, 155},
                                              {true, true, true, false}},
                             SnapSequenceCase{"ResistanceOne",
                                              {{"mrSnapResistance", 1}},
                                              {135, 155, 175, 195},
                                              {true, false, false, false}},
                             SnapSequenceCase{"ResistanceFractionTruncated",
                                              {{"mrSnapResistance", 2.7}},
                                              {135, 135, 155, 175},
                                              {true, true, false, false}},
                             SnapSequenceCase{"ZeroResistanceFallsBack",
                                              {{"mrSnapResistance", 0}},
                                              {135, 135, 135, 155},
                                              {true, true, true, false}},
                             SnapSequenceCase{"SnappingOff",
                                              {{"mrSnapEnabled", false}},
                                              {120, 140, 160, 180},
                                              {false, false, false, false}}),
                         [](const ::testing::TestParamInfo<SnapSequenceCase> &info) {
                             // Names the test after its case instead of its index, so a failure or
                             // a filter points to the row directly.
                             return std::string(info.param.name);
                         });

// The overlay is made on the first snap, not when the mode starts, hence the null check before the
// press. Its frame is the neighbour's, flipped into AppKit coordinates.
TEST_F(MoveResizeSnapTest, TheSnapTargetFrameOutlinesTheNeighbour)
{
    buildScene();
    startOn(kEditor);
    EXPECT_EQ(controller->snapTargetOverlay(), nullptr);
    press(kRight);
    ASSERT_NE(controller->snapTargetOverlay(), nullptr);
    // AppKit coordinates: y = 900 - 100 - 300.
    EXPECT_EQ(snapTargetFrame(), QRectF(535, 500, 300, 300));
    EXPECT_TRUE(mode().isSnapped());
}

// The resize widens the window to 420, with its right edge at 520. To reach 535 the window is
// shifted by 15 rather than widened further, so x becomes 115 and the width stays at one normal
// step.
TEST_F(MoveResizeSnapTest, ASnappingResizeShiftsTheWindow)
{
    buildScene();
    startOn(kEditor);
    press(kRight, kShift);
    EXPECT_EQ(frame(editor), QRectF(115, 100, 420, 300));
    EXPECT_TRUE(snapTargetShown());
}

// The step leaves the same gap of 15 as in the usual scene, but the neighbour spans y = 500 to 800
// and the editor 100 to 400. Without a shared vertical range its edge is not considered.
TEST_F(MoveResizeSnapTest, ANeighbourAboveTheWindowIsNoTargetForSidewaysMoves)
{
    addWindow(kBrowser, QRectF(535, 500, 300, 300));
    editor = addWindow(kEditor, QRectF(100, 100, 400, 300));
    startOn(kEditor);
    press(kRight);
    EXPECT_EQ(frame(editor), QRectF(120, 100, 400, 300));
    EXPECT_EQ(controller->snapTargetOverlay(), nullptr);
}

// The step takes the bottom edge to 420, 10 points from the neighbour's top at 430, so y becomes
// 130. The horizontal ranges, 150 to 450 and 100 to 500, overlap, which makes the browser a
// target. Its outline is at 900 - 430 - 300 = 170 in AppKit coordinates.
TEST_F(MoveResizeSnapTest, SnapsVerticallyOntoANeighbourBelow)
{
    browser = addWindow(kBrowser, QRectF(150, 430, 300, 300));
    editor = addWindow(kEditor, QRectF(100, 100, 400, 300));
    startOn(kEditor);
    press(kDown);
    EXPECT_EQ(frame(editor), QRectF(100, 130, 400, 300));
    EXPECT_EQ(snapTargetFrame(), QRectF(150, 170, 300, 300));
}

// The snapshot holds the selected window too, so this also shows that a window does not snap to
// its own entry. Three free steps each way take both coordinates from 100 to 160.
TEST_F(MoveResizeSnapTest, NoOtherWindowNeverShowsTheSnapTarget)
{
    editor = addWindow(kEditor, QRectF(100, 100, 400, 300));
    startOn(kEditor);
    pressTimes(kRight, 3);
    pressTimes(kDown, 3);
    EXPECT_EQ(frame(editor), QRectF(160, 160, 400, 300));
    EXPECT_EQ(controller->snapTargetOverlay(), nullptr);
}

// Entry 0 has to follow the window through the snap and the step out of it, while the neighbour's
// entry stays untouched. Cycling back and minimizing depend on this entry matching the real frame.
TEST_F(MoveResizeSnapTest, TheSelectedWindowFollowsItsOwnMovesInTheSnapshot)
{
    buildScene();
    startOn(kEditor);
    pressTimes(kRight, 4); // snapped at 135, then 155
    EXPECT_EQ(mode().windowList().value(0).bounds, QRectF(155, 100, 400, 300));
    EXPECT_EQ(mode().windowList().value(1).bounds, QRectF(535, 100, 300, 300));
}

// The editor is snapped and would resist its next presses. That resistance belongs to the editor's
// snap, so Tab has to clear it; otherwise the first press on the browser would be swallowed.
TEST_F(MoveResizeSnapTest, CyclingEndsTheSnap)
{
    buildScene();
    startOn(kEditor);
    press(kRight);
    ASSERT_TRUE(snapTargetShown());
    press(kTab);
    EXPECT_FALSE(snapTargetShown());
    EXPECT_FALSE(mode().isSnapped());
    press(kDown); // the browser now moves at once
    EXPECT_EQ(frame(browser), QRectF(535, 120, 300, 300));
}

// The overlay object is reused, as the equal pointers show, but its colour and width are read
// again at each snap. Settings changed while the mode is on thus show up at the next snap without
// a restart.
TEST_F(MoveResizeSnapTest, TheTargetFrameIsRestyledFromTheSettingsAtEachSnap)
{
    buildScene();
    startOn(kEditor);
    press(kRight);
    OverlayFrameWindowController *first = controller->snapTargetOverlay();
    pressTimes(kRight, 3); // leaves the snap, at x = 155
    ASSERT_FALSE(snapTargetShown());
    store({{"mrSnapTargetColorHex", QStringLiteral("#FF000080")}, {"mrSnapTargetBorderWidth", 6}});
    press(kLeft); // the right edges meet the neighbour's left edge again
    EXPECT_EQ(frame(editor).x(), 135);
    EXPECT_EQ(controller->snapTargetOverlay(), first);
    EXPECT_TRUE(snapTargetShown());
    EXPECT_EQ(HexColor::hexString(first->overlayView()->borderColor()),
              QStringLiteral("#FF000080"));
    EXPECT_EQ(first->overlayView()->borderWidth(), 6.0);
}

struct TieCase
{
    const char *name;
    // Decides the order in which the two neighbours are added, and with it which one comes first
    // in the snapshot.
    bool leftNeighbourInFront;
    QRectF expected;

    friend void PrintTo(const TieCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeTieTest : public MoveResizeSnapTest, public ::testing::WithParamInterface<TieCase>
{
};

// After a step right the window's left edge is 15 from the right edge of a
// neighbour on its left, and its right edge 15 from the left edge of one on
// its right.
TEST_P(MoveResizeTieTest, TheNeighbourNearerTheFrontWins)
{
    const TieCase &c = GetParam();
    // Its right edge is at 105. After the step the editor's left edge is at 120, so the distance
    // is 15, the same as from its right edge at 520 to 535 on the other side.
    const QRectF leftNeighbour(0, 100, 105, 300);
    const QRectF rightNeighbour(535, 100, 300, 300);
    // The window added last is nearer the front, so the neighbour that is meant to win is added
    // second.
    if (c.leftNeighbourInFront) {
        addWindow(kBrowser, rightNeighbour);
        addWindow(kTerminal, leftNeighbour);
    } else {
        addWindow(kTerminal, leftNeighbour);
        addWindow(kBrowser, rightNeighbour);
    }
    editor = addWindow(kEditor, QRectF(100, 100, 400, 300));
    startOn(kEditor);
    press(kRight);
    EXPECT_EQ(frame(editor), c.expected);
    const QRectF winner = c.leftNeighbourInFront ? leftNeighbour : rightNeighbour;
    EXPECT_EQ(snapTargetFrame(), QRectF(winner.x(), 900 - winner.y() - winner.height(),
                                        winner.width(), winner.height()));
}

// The distances are equal, so stacking alone decides: the left neighbour pulls x back to 105, the
// right one pushes it on to 135.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeTieTest,
    ::testing::Values(TieCase{"LeftInFront", true, QRectF(105, 100, 400, 300)},
                      TieCase{"RightInFront", false, QRectF(135, 100, 400, 300)}),
    [](const ::testing::TestParamInfo<TieCase> &info) { return std::string(info.param.name); });

// After the step the editor's right edge is at 1420, 15 points from the browser's left edge at
// 1435. Only 5 points of the browser lie on the first screen, so it counts as being on the second
// one and does not attract the editor.
TEST_F(MoveResizeSnapTest, ANeighbourOnAnotherScreenIsNoTarget)
{
    desktop().addScreen(kRightScreen, kRightScreen);
    addWindow(kBrowser, QRectF(1435, 100, 300, 300));
    editor = addWindow(kEditor, QRectF(1000, 100, 400, 300));
    startOn(kEditor);
    press(kRight);
    EXPECT_EQ(frame(editor), QRectF(1020, 100, 400, 300));
    EXPECT_EQ(controller->snapTargetOverlay(), nullptr);
}

// Counterpart of the test above, with both windows on the second screen. The browser's right edge
// is at 1500 + 385 = 1885; the step takes the editor from 1900 to 1880, and the snap brings it to
// 1885.
TEST_F(MoveResizeSnapTest, SnapsOntoANeighbourOnTheSameSecondaryScreen)
{
    desktop().addScreen(kRightScreen, kRightScreen);
    addWindow(kBrowser, QRectF(1500, 100, 385, 300));
    editor = addWindow(kEditor, QRectF(1900, 100, 400, 300));
    startOn(kEditor);
    press(kLeft);
    EXPECT_EQ(frame(editor), QRectF(1885, 100, 400, 300));
    EXPECT_TRUE(snapTargetShown());
}

struct StyleCase
{
    const char *name;
    Settings settings;
    // Red, green, blue and then alpha as hex digits, the form in which the view's colour is
    // compared.
    const char *color;
    double width;
    double radius;
    bool glow;

    friend void PrintTo(const StyleCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeStyleTest : public MoveResizeSnapTest,
                            public ::testing::WithParamInterface<StyleCase>
{
};

// The settings are stored before the snap, because the overlay takes its style when it is shown.
// The press is needed to have an overlay to look at.
TEST_P(MoveResizeStyleTest, TheSnapTargetFrameTakesItsLookFromTheSettings)
{
    const StyleCase &c = GetParam();
    store(c.settings);
    buildScene();
    startOn(kEditor);
    press(kRight);
    ASSERT_NE(controller->snapTargetOverlay(), nullptr);
    const OverlayFrameView *view = controller->snapTargetOverlay()->overlayView();
    EXPECT_EQ(HexColor::hexString(view->borderColor()), QString::fromLatin1(c.color));
    EXPECT_EQ(view->borderWidth(), c.width);
    EXPECT_EQ(view->cornerRadius(), c.radius);
    EXPECT_EQ(view->glow(), c.glow);
}

// A missing colour and an unreadable one fall back differently: no setting gives #30D158CC, while
// text that cannot be parsed gives #34C759CC. Six digits get the alpha FF. A width or radius of 0
// falls back to 3 or 10, and text in place of a boolean leaves the glow on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeStyleTest,
    ::testing::Values(StyleCase{"Defaults", {}, "#30D158CC", 3, 10, true},
                      StyleCase{"Stored",
                                {{"mrSnapTargetColorHex", QStringLiteral("#FF000080")},
                                 {"mrSnapTargetBorderWidth", 5.5},
                                 {"mrCornerRadius", 14},
                                 {"mrSnapTargetGlow", false}},
                                "#FF000080",
                                5.5,
                                14,
                                false},
                      StyleCase{"SixDigitsAreOpaque",
                                {{"mrSnapTargetColorHex", QStringLiteral("#0000FF")}},
                                "#0000FFFF",
                                3,
                                10,
                                true},
                      StyleCase{"UnparsableColourIsSystemGreen",
                                {{"mrSnapTargetColorHex", QStringLiteral("#12")}},
                                "#34C759CC",
                                3,
                                10,
                                true},
                      StyleCase{"NonPositiveValuesFallBack",
                                {{"mrSnapTargetBorderWidth", 0},
                                 {"mrCornerRadius", 0},
                                 {"mrSnapTargetGlow", QStringLiteral("no")}},
                                "#30D158CC",
                                3,
                                10,
                                true}),
    [](const ::testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

// --- cycling ---

// Three windows of three applications, front to back: editor, browser,
// terminal; apart, so that no move snaps.
class MoveResizeCycleTest : public MoveResizeModeTest
{
protected:
    // The windows are made in the constructor, so a test can still change their frames or failures
    // before startOn takes the snapshot.
    MoveResizeCycleTest()
    {
        terminal = addWindow(kTerminal, QRectF(100, 500, 300, 200));
        browser = addWindow(kBrowser, QRectF(600, 100, 300, 200));
        editor = addWindow(kEditor, QRectF(100, 100, 300, 200));
    }
    // Any letter other than E or B gives the terminal, so a mistyped letter in a case is not
    // reported as such.
    quint64 byName(char name) { return name == 'E' ? editor : name == 'B' ? browser : terminal; }

    quint64 terminal = 0;
    quint64 browser = 0;
    quint64 editor = 0;
};

struct CycleCase
{
    const char *name;
    Settings settings;
    QList<QPair<int, quint64>> presses; // key code and flags
    // Read by position for each press, so it needs at least one letter per entry in presses.
    const char *selections;             // the selected window after each press: E, B or T

    friend void PrintTo(const CycleCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeCycleSequenceTest : public MoveResizeCycleTest,
                                    public ::testing::WithParamInterface<CycleCase>
{
};

// Each Tab raises the window it selects, which changes the stacking on the desktop. The expected
// order still follows the snapshot from the start, so the mode must not read the list again while
// cycling.
TEST_P(MoveResizeCycleSequenceTest, SelectsTheWindowsInSnapshotOrder)
{
    const CycleCase &c = GetParam();
    store(c.settings);
    startOn(kEditor);
    for (qsizetype i = 0; i < c.presses.size(); ++i) {
        press(c.presses[i].first, c.presses[i].second);
        EXPECT_EQ(selected(), byName(c.selections[i])) << "after press " << i + 1;
        EXPECT_TRUE(selectionShown());
    }
}

// The entries are E, B, T at 0, 1, 2. Backward from 0 wraps to 2, giving T, B, E. Backward means
// that every bit of the resize mask is held; a mask of 0 is met by no modifiers at all, so plain
// Tab goes back. With the Option mask, Shift with Tab goes forward to B and Option with Tab back
// to E. Once N cycles, Tab is no longer a key of the mode and the selection stays at B.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeCycleSequenceTest,
    ::testing::Values(CycleCase{"Forward", {}, {{kTab, 0}, {kTab, 0}, {kTab, 0}}, "BTE"},
                      CycleCase{"BackwardWithTheResizeModifier",
                                {},
                                {{kTab, kShift}, {kTab, kShift}, {kTab, kShift}},
                                "TBE"},
                      CycleCase{"BothWays", {}, {{kTab, 0}, {kTab, kShift}, {kTab, kShift}}, "BET"},
                      CycleCase{"ZeroMaskAlwaysGoesBack",
                                {{"mrResizeModifierFlags", 0}},
                                {{kTab, 0}, {kTab, 0}},
                                "TB"},
                      CycleCase{"OptionMask",
                                {{"mrResizeModifierFlags", 0x80000}},
                                {{kTab, kShift}, {kTab, kOption}},
                                "BE"},
                      CycleCase{"RemappedCycleKey",
                                {{"mrCycleWindowsKeyCode", VirtualKey::N}},
                                {{VirtualKey::N, 0}, {kTab, 0}},
                                "BB"}),
    [](const ::testing::TestParamInfo<CycleCase> &info) { return std::string(info.param.name); });

TEST_F(MoveResizeCycleTest, CyclingActivatesRaisesAndMovesTheFrames)
{
    startOn(kEditor);
    const auto editorElement = controller->moveResizeElement();
    // Drops the operations recorded while starting, so that the raise and the activation found
    // below come from the Tab press.
    desktop().ops.clear();
    press(kTab);
    EXPECT_TRUE(desktop().ops.contains(QStringLiteral("raise %1").arg(browser)));
    EXPECT_TRUE(desktop().ops.contains(QStringLiteral("activate %1").arg(kBrowser)));
    EXPECT_EQ(desktop().frontmostPid, kBrowser);
    EXPECT_FALSE(editorElement->overlayController()->isOrderedFront());
    EXPECT_TRUE(selectionShown());

    press(kLeft);
    EXPECT_EQ(frame(browser), QRectF(580, 100, 300, 200));
    EXPECT_EQ(frame(editor), QRectF(100, 100, 300, 200));
    // Unconfigured keys now reach the newly activated application.
    press(VirtualKey::A);
    EXPECT_EQ(desktop().receivedKeys.value(0).pid, kBrowser);
}

// Entries are matched to real windows by their frames. Two moves take the browser from y = 100 to
// 140, and three Tabs go round through the terminal and the editor. Selecting it again works only
// if its entry followed the moves.
TEST_F(MoveResizeCycleTest, AMovedWindowIsFoundAgainWhenCycledBackTo)
{
    startOn(kEditor);
    press(kTab);
    press(kDown);
    press(kDown);
    pressTimes(kTab, 3);
    EXPECT_EQ(selected(), browser);
    press(kRight);
    EXPECT_EQ(frame(browser), QRectF(620, 140, 300, 200));
}

// Here the move comes from outside the mode, so no arrow press updates the entry. Tab has to store
// the selected window's present frame before moving on, or the editor could not be matched when
// the cycle returns to it.
TEST_F(MoveResizeCycleTest, AWindowMovedByItsUserIsFoundAgainAfterCycling)
{
    startOn(kEditor);
    desktop().moveWindowExternally(editor, QRectF(700, 500, 300, 200));
    drainEvents();
    press(kTab); // records the selected window's new frame in the snapshot
    EXPECT_EQ(mode().windowList().value(0).bounds, QRectF(700, 500, 300, 200));
    pressTimes(kTab, 2);
    EXPECT_EQ(selected(), editor);
}

// The snapshot keeps the entry of a window that has gone. Tab advances the index to it, finds no
// window and leaves the editor selected with its frame shown. The index does not go back, so the
// next Tab reaches the terminal instead of trying the same entry for ever.
TEST_F(MoveResizeCycleTest, AWindowThatCannotBeFoundKeepsThePreviousSelection)
{
    startOn(kEditor);
    desktop().destroyWindow(browser);
    drainEvents();
    press(kTab);
    EXPECT_EQ(selected(), editor);
    EXPECT_TRUE(selectionShown());
    press(kTab); // the index has moved on
    EXPECT_EQ(selected(), terminal);
}

// --- minimizing ---

TEST_F(MoveResizeCycleTest, MinimizeSelectsTheEntryAtTheSameIndexAndBlinksItsFrame)
{
    startOn(kEditor);
    desktop().pressKey(kM);
    // drainEvents is avoided here: the recorder has to be installed after the new selection exists
    // but before the blink starts, or the first events would be missed.
    QCoreApplication::sendPostedEvents(); // the key handler only: the blink has not begun
    ASSERT_EQ(selected(), browser);
    ASSERT_TRUE(selectionShown());
    VisibilityRecorder recorder(controller->moveResizeElement()->overlayController()->window());

    EXPECT_TRUE(desktop().window(editor)->minimized);
    EXPECT_TRUE(desktop().ops.contains(QStringLiteral("setMinimized %1 true").arg(editor)));
    EXPECT_EQ(desktop().frontmostPid, kBrowser);
    EXPECT_EQ(mode().windowList().size(), 2);
    // Removing the editor's entry moves the browser into its place, so the index stays 0 but now
    // names another window.
    EXPECT_EQ(mode().currentIndex(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() >= 4; }, 2000));
    // The wait above ends at the fourth event; this extra time would catch a fifth, so the exact
    // list also proves that the blink stops after two rounds.
    QTest::qWait(120);
    EXPECT_EQ(recorder.events, (QStringList{"hide", "show", "hide", "show"}));
    EXPECT_TRUE(selectionShown());
}

// Shift with Tab goes back from entry 0 to the terminal at 2. After its removal two entries
// remain, so index 2 would be past the end and has to drop to 1, the browser.
TEST_F(MoveResizeCycleTest, MinimizingTheLastEntrySelectsTheNewLastOne)
{
    startOn(kEditor);
    press(kTab, kShift); // the terminal, last in the snapshot
    press(kM);
    EXPECT_TRUE(desktop().window(terminal)->minimized);
    EXPECT_EQ(mode().currentIndex(), 1);
    EXPECT_EQ(selected(), browser);
}

// Each M minimizes the selected window and selects the next, so three presses empty the snapshot.
// With nothing left to select the mode ends by itself and releases its keys, as the last press
// shows.
TEST_F(MoveResizeCycleTest, MinimizingEveryWindowLeavesTheMode)
{
    startOn(kEditor);
    pressTimes(kM, 3);
    EXPECT_TRUE(desktop().window(editor)->minimized);
    EXPECT_TRUE(desktop().window(browser)->minimized);
    EXPECT_TRUE(desktop().window(terminal)->minimized);
    EXPECT_FALSE(mode().isOn());
    EXPECT_TRUE(blockedKeys().isEmpty());
    press(kLeft);
    EXPECT_EQ(keysReceived(), QList<int>{kLeft});
}

// The blink runs on after the key is handled, so a later round may still be due when Escape hides
// the frame. The wait gives it time to fire; it must not show the frame again. The copied pointer
// keeps the element available for that check.
TEST_F(MoveResizeCycleTest, LeavingDuringTheBlinkLeavesNoFrameBehind)
{
    startOn(kEditor);
    press(kM);
    const auto element = controller->moveResizeElement();
    ASSERT_TRUE(element);
    press(kEscape);
    QTest::qWait(300);
    EXPECT_FALSE(element->overlayController()->isOrderedFront());
}

// The step takes the editor's right edge to 420, 5 past the browser's left edge at 415, and the
// press snaps. Minimizing has to end that snap along with its outline; otherwise the resistance
// would hold the browser at y = 100 on its first press.
TEST_F(MoveResizeCycleTest, AfterAMinimizeTheNextWindowMovesAtOnce)
{
    desktop().window(browser)->frame = QRectF(415, 100, 300, 200); // 15 right of the editor
    startOn(kEditor);
    press(kRight); // snaps the editor onto the browser
    ASSERT_TRUE(snapTargetShown());
    press(kM);
    EXPECT_FALSE(snapTargetShown());
    press(kDown);
    EXPECT_EQ(frame(browser), QRectF(415, 120, 300, 200));
}

enum class MinimizeFailure
{
    writeFails,
    windowsUnreadable,
    notInSnapshot,
    noMatchingElement,
    noFrame
};

struct MinimizeFailureCase
{
    const char *name;
    MinimizeFailure failure;
    // The full text of the log line, compared exactly.
    const char *line;

    friend void PrintTo(const MinimizeFailureCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeMinimizeFailureTest : public MoveResizeCycleTest,
                                      public ::testing::WithParamInterface<MinimizeFailureCase>
{
};

// Each case makes a different part of minimizing fail. Whatever fails, exactly one line is logged,
// the window stays on the desktop, and the selection, the mode and the snapshot are unchanged, so
// the user can simply go on.
TEST_P(MoveResizeMinimizeFailureTest, PrintsOneLineAndKeepsTheSelection)
{
    const MinimizeFailureCase &c = GetParam();
    FakeDesktop::Window &window = *desktop().window(editor);
    switch (c.failure) {
    case MinimizeFailure::writeFails:
        window.writeErrors[AXName::Minimized] = AXError::Failure;
        break;
    case MinimizeFailure::windowsUnreadable:
        desktop().app(kEditor)->readErrors[AXName::Windows] = AXError::CannotComplete;
        break;
    case MinimizeFailure::notInSnapshot:
        // A window on this layer is left out of the snapshot, yet it is still the focused window
        // and gets selected. The mode then holds a selection with no entry to take a process id
        // from.
        window.layer = 3;
        break;
    // Nothing to prepare yet: this case needs the old frame in the snapshot, so the window is
    // moved only after the mode has started.
    case MinimizeFailure::noMatchingElement:
        break;
    case MinimizeFailure::noFrame:
        window.readErrors[AXName::Size] = AXError::Failure;
        break;
    }
    startOn(kEditor);
    ASSERT_EQ(selected(), editor);
    if (c.failure == MinimizeFailure::noMatchingElement)
        window.frame = QRectF(700, 500, 300, 200); // moved behind the engine's back
    // Starting with a prepared failure may log lines of its own. They are dropped so that the
    // comparison below sees only what M wrote.
    log.clear();
    desktop().ops.clear();

    press(kM);
    EXPECT_EQ(log.lines, QStringList{QString::fromUtf8(c.line)});
    EXPECT_FALSE(window.minimized);
    EXPECT_EQ(selected(), editor);
    EXPECT_TRUE(mode().isOn());
    // In the layer case the editor never had an entry, so only the browser and the terminal are
    // listed. In the others the failed minimize must not have removed the editor's entry.
    EXPECT_EQ(mode().windowList().size(), c.failure == MinimizeFailure::notInSnapshot ? 2 : 3);
}

// The number -25200 is the Accessibility API's general failure code, the one injected for the
// write, and 101 is the editor's process id.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeMinimizeFailureTest,
    ::testing::Values(MinimizeFailureCase{"WriteFails", MinimizeFailure::writeFails,
                                          "Failed to minimize window: -25200"},
                      MinimizeFailureCase{"WindowsUnreadable", MinimizeFailure::windowsUnreadable,
                                          "Failed to get windows for PID 101"},
                      MinimizeFailureCase{"NotInSnapshot", MinimizeFailure::notInSnapshot,
                                          "Failed to find PID for current window"},
                      MinimizeFailureCase{"NoMatchingElement", MinimizeFailure::noMatchingElement,
                                          "Failed to find matching AX window element"},
                      MinimizeFailureCase{"NoFrame", MinimizeFailure::noFrame,
                                          "Failed to get current window rect for minimization"}),
    [](const ::testing::TestParamInfo<MinimizeFailureCase> &info) {
        return std::string(info.param.name);
    });

// --- remapped keys and resize modifiers ---

TEST_F(MoveResizeModeTest, RemappedKeysReplaceTheDefaults)
{
    // Cycling is not remapped, so Tab stays among the blocked keys. The value stored for
    // mrMoveLeftModifiers has no effect: H without modifiers still moves left.
    store({{"mrMoveLeftKeyCode", VirtualKey::H},
           {"mrMoveDownKeyCode", VirtualKey::J},
           {"mrMoveUpKeyCode", VirtualKey::K},
           {"mrMoveRightKeyCode", VirtualKey::L},
           {"mrMinimizeKeyCode", VirtualKey::X},
           {"mrExitModeKeyCode", VirtualKey::Q},
           {"mrMoveLeftModifiers", 0x100}});
    const quint64 editor = addWindow(kEditor, QRectF(400, 300, 500, 400));
    startOn(kEditor);
    EXPECT_EQ(blockedKeys(), (QSet<int>{VirtualKey::H, VirtualKey::J, VirtualKey::K, VirtualKey::L,
                                        kTab, VirtualKey::X, VirtualKey::Q}));

    press(VirtualKey::H);
    press(VirtualKey::J);
    press(VirtualKey::J);
    press(VirtualKey::L, kShift);
    press(VirtualKey::K, kShift);
    // H takes x from 400 to 380, two J take y from 300 to 340, Shift with L widens 500 to 520 and
    // Shift with K lowers 400 to 380.
    EXPECT_EQ(frame(editor), QRectF(380, 340, 520, 380));

    // The former default keys must be free again, not just without effect: they reach the
    // application, and Escape no longer ends the mode.
    for (int key : {kLeft, kRight, kUp, kDown, kM, kEscape})
        press(key);
    EXPECT_EQ(keysReceived(), (QList<int>{kLeft, kRight, kUp, kDown, kM, kEscape}));
    EXPECT_EQ(frame(editor), QRectF(380, 340, 520, 380));
    EXPECT_TRUE(mode().isOn());
    press(VirtualKey::Q);
    EXPECT_FALSE(mode().isOn());
}

// A key code shared by two actions runs just one of them. Moving left comes before cycling, so Tab
// moves the editor to 380 and keeps it selected; minimizing comes before leaving, so Escape
// minimizes. Seven actions then need only five blocked keys, and the unused defaults Left and M
// pass through.
TEST_F(MoveResizeModeTest, SharedKeyCodesBlockOneKeyAndTheEarlierActionWins)
{
    // Left shares Tab with cycling; minimize shares Escape with exit.
    store({{"mrMoveLeftKeyCode", kTab}, {"mrMinimizeKeyCode", kEscape}});
    const quint64 editor = addWindow(kEditor, QRectF(400, 300, 500, 400));
    addWindow(kBrowser, QRectF(0, 600, 300, 200));
    desktop().raise(editor);
    startOn(kEditor);
    EXPECT_EQ(blockedKeys(), (QSet<int>{kTab, kRight, kDown, kUp, kEscape}));

    press(kTab);
    EXPECT_EQ(frame(editor), QRectF(380, 300, 500, 400));
    EXPECT_EQ(selected(), editor);
    press(kLeft);
    press(kM);
    EXPECT_EQ(keysReceived(), (QList<int>{kLeft, kM}));
    press(kEscape);
    EXPECT_TRUE(desktop().window(editor)->minimized);
    // The browser is still in the snapshot, so minimizing the editor does not empty it and the
    // mode stays on.
    EXPECT_TRUE(mode().isOn());
}

struct ModifierCase
{
    const char *name;
    // Empty means that nothing is stored and the engine's default applies, which differs from a
    // stored 0.
    std::optional<QJsonValue> mask;
    quint64 flags;
    bool resizes;

    friend void PrintTo(const ModifierCase &c, std::ostream *os) { *os << c.name; }
};

class MoveResizeModifierTest : public MoveResizeModeTest,
                               public ::testing::WithParamInterface<ModifierCase>
{
};

// The same key is pressed in each case, and the frame tells which action ran: a resize changes the
// width from 500 to 520, a move changes x from 400 to 420.
TEST_P(MoveResizeModifierTest, TheResizeModifierTurnsAMoveIntoAResize)
{
    const ModifierCase &c = GetParam();
    if (c.mask)
        defaults().set(QStringLiteral("mrResizeModifierFlags"), *c.mask);
    const quint64 editor = addWindow(kEditor, kMid);
    startOn(kEditor);
    press(kRight, c.flags);
    EXPECT_EQ(frame(editor), c.resizes ? QRectF(400, 300, 520, 400) : QRectF(420, 300, 500, 400));
}

// A press resizes when every bit of the mask is held; further modifiers do not matter. The mask
// 0x120000 is Shift and Command together, so Shift alone only moves. A mask of 0 has no bits to
// miss and always resizes, while 0x1 is not part of the Shift flag and the press stays a move. A
// negative number or text is not accepted as a mask, and Shift applies instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveResizeModifierTest,
    ::testing::Values(
        ModifierCase{"ShiftByDefault", std::nullopt, kShift, true},
        ModifierCase{"NoModifierMoves", std::nullopt, 0, false},
        ModifierCase{"OptionIsNotShift", std::nullopt, kOption, false},
        ModifierCase{"MoreModifiersStillResize", std::nullopt, kShift | kCommand, true},
        ModifierCase{"CapsLockDoesNotMatter", std::nullopt, kShift | ModifierFlag::CapsLock, true},
        ModifierCase{"OptionMaskWithShift", QJsonValue(0x80000), kShift, false},
        ModifierCase{"OptionMaskWithOption", QJsonValue(0x80000), kOption, true},
        ModifierCase{"TwoBitMaskWithOne", QJsonValue(0x120000), kShift, false},
        ModifierCase{"TwoBitMaskWithBoth", QJsonValue(0x120000), kShift | kCommand, true},
        ModifierCase{"ZeroMaskAlwaysResizes", QJsonValue(0), 0, true},
        ModifierCase{"MaskBelowBit16NeverMatches", QJsonValue(0x1), kShift, false},
        ModifierCase{"NegativeMaskIsShift", QJsonValue(-1), kShift, true},
        ModifierCase{"TextMaskIsShift", QJsonValue(QStringLiteral("0x80000")), kShift, true}),
    [](const ::testing::TestParamInfo<ModifierCase> &info) {
        return std::string(info.param.name);
    });

// --- the engine's state ---

TEST_F(MoveResizeModeTest, TheOverlayShortcutLeavesTheModeFirst)
{
    // The mode leaves the state at normal, so the state alone does not tell the overlay action
    // that the mode is on. The action has to end the mode itself, or its frame and blocked keys
    // would remain under the overlay.
    addWindow(kEditor, QRectF(100, 100, 300, 200));
    startOn(kEditor);
    const auto element = controller->moveResizeElement();
    EXPECT_EQ(controller->stateManager().currentState, States::normal);
    controller->handle(Action::activateOverlay);
    EXPECT_EQ(controller->moveResizeElement(), nullptr);
    EXPECT_FALSE(element->overlayController()->isOrderedFront());
    // Closes what the action opened, so that the test does not end with the overlay still active.
    controller->handle(Action::cancel);
}

} // namespace
