/*
 * Exercises the model of one window of another application: capturing or finding it, reading and
 * writing its frame, following its notifications and drawing a selection frame around it. The
 * fixture provides one frontmost application with one window, and tests alter the fake desktop to
 * inject read errors, write errors or outside moves. Writes and notifications travel through the
 * event queue, so a test has to call drainEvents() before it can see their effect. The model's
 * rectangle is in Accessibility coordinates, whereas the overlay's frame is flipped using the
 * height of the primary screen.
 */
#include "system/WindowElementModel.h"

#include "system/OverlayFrameView.h"
#include "system/OverlayFrameWindowController.h"

#include "support/FakePlatformTest.h"

#include <QWindow>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

constexpr qint64 Pid = 4242;
// Start of the line logged when an attribute cannot be read; the attribute's name and the error
// code follow.
const QString SpanishRead = QStringLiteral("Hubo un problema al obtener el valor del atributo especificado: ");

class WindowElementModelTest : public FakePlatformTest
{
protected:
    WindowElementModelTest()
    {
        desktop().addApp(Pid, QStringLiteral("Editor"));
        window = desktop().addWindow(Pid, QStringLiteral("Notes"), QRectF(100, 100, 800, 600));
        // Without a frontmost application create() would capture nothing, so this completes the
        // state that most tests start from.
        desktop().setFrontmost(Pid);
    }

    // Gives a reference into the desktop's own record, so that assigning to win().frame or
    // win().readErrors changes what the model reads next. Use it while the window exists.
    FakeDesktop::Window &win() { return *desktop().window(window); }
    // The notifications the fake desktop delivers for the window.
    QStringList observed()
    {
        // Goes through all observers on the desktop, so a leftover observer on the same window
        // would show up as repeated names.
        QStringList names;
        for (const auto &[id, entry] : desktop().observers)
            for (const auto &[windowId, name] : entry.notifications)
                if (windowId == window)
                    names << name;
        return names;
    }

    quint64 window = 0;
};

// Tests compare the whole list, so the order counts and an additional or repeated notification
// fails them.
const QStringList AllNotifications{"AXMoved", "AXResized", "AXUIElementDestroyed"};

// --- capture ---

TEST_F(WindowElementModelTest, CapturesTheFocusedWindowAndObservesIt)
{
    const auto model = WindowElementModel::create();
    ASSERT_TRUE(model->hasWindowElement());
    EXPECT_EQ(model->windowElement()->window, window);
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600));
    EXPECT_TRUE(model->isObserved());
    EXPECT_EQ(observed(), AllNotifications);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(WindowElementModelTest, NoFrontmostApplicationCapturesNothingSilently)
{
    // Having no application in front is an ordinary state, unlike an application without a focused
    // window, which is logged.
    desktop().setFrontmost(std::nullopt);
    const auto model = WindowElementModel::create();
    EXPECT_FALSE(model->hasWindowElement());
    EXPECT_FALSE(model->windowRect());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(WindowElementModelTest, NoFocusedWindowIsReported)
{
    desktop().app(Pid)->noFocusedWindow = true;
    const auto model = WindowElementModel::create();
    EXPECT_FALSE(model->hasWindowElement());
    EXPECT_FALSE(model->windowRect());
    EXPECT_EQ(log.lines, QStringList{"Window is nil or not a valid AXUIElement"});
}

TEST_F(WindowElementModelTest, AFocusedWindowReadErrorCountsAsNoWindow)
{
    // The error code does not reach the log: a failed read gives the same line as having no
    // focused window.
    desktop().app(Pid)->readErrors[AXName::FocusedWindow] = AXError::CannotComplete;
    const auto model = WindowElementModel::create();
    EXPECT_FALSE(model->hasWindowElement());
    EXPECT_EQ(log.lines, QStringList{"Window is nil or not a valid AXUIElement"});
}

struct RoleCase
{
    const char *name;
    const char *role;
    // 0 means that reading the role succeeds.
    int readError;
};

class CaptureRole : public WindowElementModelTest, public ::testing::WithParamInterface<RoleCase>
{
};

TEST_P(CaptureRole, OnlyAWindowRoleIsTaken)
{
    // In ReadFails the role itself would be right, so the failed read alone has to rule the window
    // out.
    win().role = QString::fromUtf8(GetParam().role);
    if (GetParam().readError)
        win().readErrors[AXName::Role] = GetParam().readError;
    const auto model = WindowElementModel::create();
    EXPECT_FALSE(model->hasWindowElement());
    EXPECT_FALSE(model->windowRect());
    EXPECT_FALSE(model->isObserved());
    EXPECT_EQ(log.lines, QStringList{"Element is not an app window (AXWindow role)"});
}

// The role has to match "AXWindow" exactly, letter case included, and an empty role counts as a
// wrong one.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureRole,
                         ::testing::Values(RoleCase{"Sheet", "AXSheet", 0}, RoleCase{"Empty", "", 0},
                                           RoleCase{"LowerCase", "axwindow", 0},
                                           RoleCase{"ReadFails", "AXWindow", AXError::AttributeUnsupported}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReadErrorCase
{
    const char *attribute;
    int code;
};

class CaptureReadError : public WindowElementModelTest, public ::testing::WithParamInterface<ReadErrorCase>
{
};

TEST_P(CaptureReadError, StopsAfterStoringTheElement)
{
    const QString attribute = QString::fromUtf8(GetParam().attribute);
    // Just one attribute fails in each case, yet neither rectangle nor size is available
    // afterwards: a half-read frame is not kept.
    win().readErrors[attribute] = GetParam().code;
    const auto model = WindowElementModel::create();
    // The element is stored before its frame is read, so it survives the failure, while the
    // observer, set up later, is missing.
    EXPECT_TRUE(model->hasWindowElement());
    EXPECT_FALSE(model->windowRect());
    EXPECT_FALSE(model->windowSize());
    EXPECT_FALSE(model->isObserved());
    EXPECT_EQ(log.lines, QStringList{SpanishRead + attribute + QStringLiteral(" (código de error ") +
                                     QString::number(GetParam().code) + QStringLiteral(")")});
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureReadError,
                         ::testing::Values(ReadErrorCase{"AXPosition", AXError::CannotComplete},
                                           ReadErrorCase{"AXSize", AXError::NoValue},
                                           ReadErrorCase{"AXPosition", AXError::APIDisabled}));

TEST_F(WindowElementModelTest, ObserverCreationFailureIsReported)
{
    // The frame has been read by the time the observer fails, so the model stays usable; it just
    // does not hear of outside changes.
    desktop().observerCreateError = AXError::CannotComplete;
    const auto model = WindowElementModel::create();
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600));
    EXPECT_FALSE(model->isObserved());
    EXPECT_EQ(log.lines, QStringList{"Failed to create AXObserver with error: -25204"});
}

// --- find ---

struct FindCase
{
    const char *name;
    QRectF frame;
    bool found;
};

class Find : public WindowElementModelTest, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(Find, MatchesWithinTwoPoints)
{
    const auto model = WindowElementModel::find(Pid, GetParam().frame);
    // Compares the existence of the model as a bool, so the same body serves matching and
    // non-matching cases.
    ASSERT_EQ(model != nullptr, GetParam().found);
    if (!model)
        return;
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600)); // the window's own frame
    EXPECT_TRUE(model->isObserved());
    // The complete list of operations: finding raises the window once and does not move or resize
    // it.
    EXPECT_EQ(desktop().ops, QStringList{QStringLiteral("raise %1").arg(window)});
}

// A difference has to be below 2: x 101.9 is 1.9 away and matches, 102 is exactly 2 away and does
// not. NegativeSize keeps its origin at (100, 100) and compares 800 and 600. Normalising the
// rectangle instead would move its origin to (-700, -500) and lose the match.
INSTANTIATE_TEST_SUITE_P(
    Cases, Find,
    ::testing::Values(FindCase{"Exact", QRectF(100, 100, 800, 600), true},
                      FindCase{"X19", QRectF(101.9, 100, 800, 600), true},
                      FindCase{"X20", QRectF(102, 100, 800, 600), false},
                      FindCase{"YMinus19", QRectF(100, 98.1, 800, 600), true},
                      FindCase{"YMinus20", QRectF(100, 98, 800, 600), false},
                      FindCase{"Width20", QRectF(100, 100, 802, 600), false},
                      FindCase{"Height19", QRectF(100, 100, 800, 598.1), true},
                      FindCase{"Height20", QRectF(100, 100, 800, 602), false},
                      // A frame with negative extents is taken by its absolute size.
                      FindCase{"NegativeSize", QRectF(100, 100, -800, -600), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowElementModelTest, FindTakesTheEarlierOfTwoMatchingWindows)
{
    const quint64 front = desktop().addWindow(Pid, QStringLiteral("Copy"), QRectF(101, 101, 800, 600));
    // Lies 0.5 from both windows in x and y, so closeness cannot decide and the stacking order
    // must. The window added last is in front and wins.
    const auto model = WindowElementModel::find(Pid, QRectF(100.5, 100.5, 800, 600));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->windowElement()->window, front);
    EXPECT_EQ(desktop().ops, QStringList{QStringLiteral("raise %1").arg(front)});
}

TEST_F(WindowElementModelTest, FindSkipsUnreadableWindowsAndRaisesTheMatch)
{
    // This window and the next have exactly the frame searched for and are stacked in front, so
    // either would win if it were not skipped.
    const quint64 sheet = desktop().addWindow(Pid, QStringLiteral("Sheet"), QRectF(100, 100, 800, 600));
    desktop().window(sheet)->role = QStringLiteral("AXSheet");
    const quint64 broken = desktop().addWindow(Pid, QStringLiteral("Broken"), QRectF(100, 100, 800, 600));
    desktop().window(broken)->readErrors[AXName::Size] = AXError::CannotComplete;
    // Makes sure that the search meets the unreadable window first; otherwise the test would prove
    // nothing.
    ASSERT_EQ(desktop().stacking.first(), broken);

    const auto model = WindowElementModel::find(Pid, QRectF(100, 100, 800, 600));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->windowElement()->window, window);
    // Raising the match put it in front of the two skipped windows.
    EXPECT_EQ(desktop().stacking.first(), window);
    EXPECT_TRUE(log.lines.isEmpty()); // find reads quietly
}

TEST_F(WindowElementModelTest, FindGivesNothingWhenTheWindowsCannotBeRead)
{
    EXPECT_FALSE(WindowElementModel::find(777, QRectF(100, 100, 800, 600))); // no such process
    desktop().addApp(778, QStringLiteral("Empty"));
    EXPECT_FALSE(WindowElementModel::find(778, QRectF(100, 100, 800, 600))); // no windows
    // The application and its window still exist here; only reading the list of windows fails.
    desktop().app(Pid)->readErrors[AXName::Windows] = AXError::APIDisabled;
    EXPECT_FALSE(WindowElementModel::find(Pid, QRectF(100, 100, 800, 600)));
    EXPECT_TRUE(desktop().ops.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
}

// --- writing the frame ---

TEST_F(WindowElementModelTest, WritesArePostedPositionFirst)
{
    const auto model = WindowElementModel::create();
    // The requested rectangle is reported immediately, while the two writes wait in the event
    // queue.
    model->setWindowRect(QRectF(10, 20, 300, 200.5));
    EXPECT_EQ(model->windowRect(), QRectF(10, 20, 300, 200.5)); // at once
    EXPECT_EQ(win().frame, QRectF(100, 100, 800, 600));         // the window has not moved yet
    EXPECT_TRUE(desktop().ops.isEmpty());

    drainEvents();
    // Position before size, as two separate operations. The order is part of what is tested.
    EXPECT_EQ(desktop().ops, (QStringList{QStringLiteral("setPosition %1 10,20").arg(window),
                                          QStringLiteral("setSize %1 300,200.5").arg(window)}));
    EXPECT_EQ(win().frame, QRectF(10, 20, 300, 200.5));
    EXPECT_EQ(model->windowRect(), QRectF(10, 20, 300, 200.5));
    EXPECT_EQ(log.lines, (QStringList{"rect origin: (10.0, 20.0), rect size: (300.0, 200.5)",
                                      "window position: (10.0, 20.0)"}));
}

TEST_F(WindowElementModelTest, PostedWritesKeepTheModelAlive)
{
    auto model = WindowElementModel::create();
    model->setWindowRect(QRectF(10, 20, 300, 200));
    // Drops the test's own reference while both writes are pending, so the queued work has to hold
    // the model until it has run.
    model.reset();
    drainEvents();
    EXPECT_EQ(win().frame, QRectF(10, 20, 300, 200));
    EXPECT_TRUE(desktop().observers.empty()); // gone with its model
}

struct WriteFailure
{
    const char *attribute;
    const char *line;
    QRectF expected; // windowRect after the failed write
};

class FailedWrite : public WindowElementModelTest, public ::testing::WithParamInterface<WriteFailure>
{
};

TEST_P(FailedWrite, KeepsTheLastConfirmedValue)
{
    const auto model = WindowElementModel::create();
    // Set after create(), so that the capture is unaffected and just one of the two writes fails.
    win().writeErrors[QString::fromUtf8(GetParam().attribute)] = AXError::CannotComplete;
    model->setWindowRect(QRectF(10, 20, 300, 200));
    EXPECT_EQ(model->windowRect(), QRectF(10, 20, 300, 200)); // reported as requested until it runs
    drainEvents();
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().line)));
    EXPECT_EQ(model->windowRect(), GetParam().expected);
    // Once the queue has run, the model must agree with the real window and not with what was
    // asked for.
    EXPECT_EQ(model->windowRect(), win().frame);
}

// The two writes are independent. When the position fails, the old origin (100, 100) is joined
// with the new size 300 x 200; when the size fails, the new origin (10, 20) is joined with the old
// 800 x 600.
INSTANTIATE_TEST_SUITE_P(Cases, FailedWrite,
                         ::testing::Values(WriteFailure{"AXPosition", "Failed to set window position: -25204",
                                                        QRectF(100, 100, 300, 200)},
                                           WriteFailure{"AXSize", "Failed to set window size: -25204",
                                                        QRectF(10, 20, 800, 600)}));

TEST_F(WindowElementModelTest, AMinimumSizeTheApplicationKeepsIsReadBack)
{
    // The fake application refuses to go below 400 x 300, so the requested 200 x 100 is written
    // without an error and still not obtained. The model has to read the size back to know.
    win().minimumSize = QSizeF(400, 300);
    const auto model = WindowElementModel::create();
    model->setWindowRect(QRectF(10, 20, 200, 100));
    drainEvents();
    EXPECT_EQ(model->windowRect(), QRectF(10, 20, 400, 300));
}

// --- observing ---

TEST_F(WindowElementModelTest, FollowsMovesAndResizesWithItsFrame)
{
    desktop().clearScreens();
    desktop().addScreen(QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1055));
    desktop().addScreen(QRectF(1920, 0, 2560, 1440), QRectF(1920, 0, 2560, 1440));
    const auto model = WindowElementModel::create();
    model->showOverlay();
    ASSERT_TRUE(model->overlayController());
    // Flipped with the primary height: 1080 - 100 - 600 = 380. The second display is 1440 high and
    // would give 740 if it were used.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(100, 380, 800, 600));

    desktop().moveWindowExternally(window, QRectF(0, 100, 500, 200));
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600)); // heard on a later turn
    drainEvents();
    EXPECT_EQ(model->windowRect(), QRectF(0, 100, 500, 200));
    // The overlay moves without a call from the test: 1080 - 100 - 200 = 780.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(0, 780, 500, 200));
    EXPECT_TRUE(model->overlayController()->isOrderedFront());

    // A hidden frame follows the window without showing.
    model->hideOverlay();
    desktop().moveWindowExternally(window, QRectF(40, 60, 500, 200));
    drainEvents();
    // 1080 - 60 - 200 = 820. The controller is kept while hidden, so showing it again needs no
    // catching up.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(40, 820, 500, 200));
    EXPECT_FALSE(model->overlayController()->isOrderedFront());
    EXPECT_FALSE(model->overlayController()->window()->isVisible());
}

TEST_F(WindowElementModelTest, AFailedReadAfterAMoveKeepsTheRectangle)
{
    const auto model = WindowElementModel::create();
    // Just the size fails after the move. The new position could be read, but mixing it with the
    // old size would describe a frame the window never had.
    win().readErrors[AXName::Size] = AXError::CannotComplete;
    desktop().moveWindowExternally(window, QRectF(0, 0, 500, 200));
    drainEvents();
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600));
    EXPECT_TRUE(log.contains(SpanishRead + "AXSize (código de error -25204)"));
}

TEST_F(WindowElementModelTest, DestructionDropsTheElementAndObserverAndKeepsTheRectangle)
{
    const auto model = WindowElementModel::create();
    model->showOverlay();
    ASSERT_TRUE(model->overlayController()->window()->isVisible());

    // The destruction is also heard through the event queue, so the model changes in the following
    // drainEvents().
    desktop().destroyWindow(window);
    drainEvents();
    EXPECT_FALSE(model->hasWindowElement());
    EXPECT_FALSE(model->isObserved());
    EXPECT_TRUE(desktop().observers.empty());
    EXPECT_FALSE(model->overlayController()->window()->isVisible());
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600));

    // Later writes are ignored silently, and the model keeps its rectangle.
    log.clear();
    // With a live window the requested rectangle would be reported at once. Without an element
    // there is nothing to write to, so the request is logged and the last known rectangle stays.
    model->setWindowRect(QRectF(0, 0, 10, 10));
    drainEvents();
    EXPECT_TRUE(desktop().ops.isEmpty());
    EXPECT_EQ(log.lines, QStringList{"rect origin: (0.0, 0.0), rect size: (10.0, 10.0)"});
    EXPECT_EQ(model->windowRect(), QRectF(100, 100, 800, 600));

    // The frame can still be drawn at the last rectangle.
    model->showOverlay();
    EXPECT_TRUE(model->overlayController()->window()->isVisible());
    // The fixture's own screen is 900 high, so y is 900 - 100 - 600 = 200.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(100, 200, 800, 600));
}

TEST_F(WindowElementModelTest, TheObserverGoesWithItsModel)
{
    auto model = WindowElementModel::create();
    ASSERT_EQ(observed(), AllNotifications);
    // Queued but not yet delivered when the model goes, which makes its delivery the risky moment.
    desktop().moveWindowExternally(window, QRectF(0, 0, 500, 200)); // a notification in flight
    model.reset();
    EXPECT_TRUE(desktop().observers.empty());
    drainEvents(); // the notification finds no model
}

TEST_F(WindowElementModelTest, SettingUpAgainReplacesTheObserver)
{
    const auto model = WindowElementModel::create();
    // create() has already set up an observer, so this call and the capture after it make the
    // second and third set-up. One observer must remain.
    model->setupObserver();
    model->captureFocusedWindow();
    EXPECT_EQ(desktop().observers.size(), 1u);
    EXPECT_EQ(observed(), AllNotifications);

    // Capturing another window moves the observer to it.
    const quint64 other = desktop().addWindow(Pid, QStringLiteral("Other"), QRectF(0, 0, 300, 300));
    // The new window has come to the front and is now the focused one, so capturing again picks
    // it.
    model->captureFocusedWindow();
    EXPECT_EQ(model->windowElement()->window, other);
    EXPECT_EQ(desktop().observers.size(), 1u);
    // observed() looks at the fixture's first window, so an empty list means that the old
    // registration is gone.
    EXPECT_TRUE(observed().isEmpty());
}

TEST_F(WindowElementModelTest, UnrelatedNotificationsAreIgnored)
{
    const auto model = WindowElementModel::create();
    // Calls the handler directly, because the observer is not registered for this name and would
    // not deliver it.
    model->handleNotification(QStringLiteral("AXTitleChanged"));
    drainEvents();
    EXPECT_TRUE(model->hasWindowElement());
    EXPECT_TRUE(log.lines.isEmpty());
}

// --- the selection frame ---

TEST_F(WindowElementModelTest, UpdatingBeforeShowingDoesNothing)
{
    const auto model = WindowElementModel::create();
    // Neither call may create the overlay; showOverlay() is what does so.
    model->updateOverlay();
    model->hideOverlay();
    EXPECT_FALSE(model->overlayController());
    // Lists the own windows handed to the platform, so empty means that no overlay window was made
    // behind the model's back.
    EXPECT_TRUE(platform().fakeOwnWindows().prepared.isEmpty());
}

TEST_F(WindowElementModelTest, ShowingNeedsAKnownRectangle)
{
    // Leaves the model without a rectangle, and with no place to draw at, showOverlay() does not
    // even create a controller.
    desktop().setFrontmost(std::nullopt);
    const auto model = WindowElementModel::create();
    model->showOverlay();
    EXPECT_FALSE(model->overlayController());
}

TEST_F(WindowElementModelTest, TheFrameIsPlacedWithThePrimaryDisplayHeight)
{
    desktop().clearScreens();
    desktop().addScreen(QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1055));
    desktop().addScreen(QRectF(-2560, -360, 2560, 1440), QRectF(-2560, -360, 2560, 1440));
    // Changed before create(), because the frame is read during the capture.
    win().frame = QRectF(100, 100, 640, 200);
    const auto model = WindowElementModel::create();
    model->showOverlay();
    // 1080 - 100 - 200 = 780. Taking the height 1440 of the other display would give 1140.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(100, 780, 640, 200));
    EXPECT_TRUE(model->overlayController()->window()->isVisible());
    EXPECT_EQ(platform().fakeOwnWindows().prepared.size(), 1);

    // Written frames move it once the writes have run.
    model->setWindowRect(QRectF(0, 0, 1920, 1080));
    drainEvents();
    // A window that covers the whole primary display flips onto itself: 1080 - 0 - 1080 = 0.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(0, 0, 1920, 1080));
}

TEST_F(WindowElementModelTest, WithoutScreensTheFrameKeepsTheRectangle)
{
    const auto model = WindowElementModel::create();
    desktop().clearScreens();
    model->showOverlay();
    // The rectangle is used as it is. Flipping with a height of 0 would put the frame at y -700,
    // below any sensible place.
    EXPECT_EQ(model->overlayController()->frame(), QRectF(100, 100, 800, 600));
}

struct StyleCase
{
    const char *name;
    // Writes the settings of the case; the fields after it are the style expected from them.
    std::function<void(UserDefaults &)> store;
    QColor color;
    double width;
    double radius;
    bool glow;
};

class SelectionStyle : public WindowElementModelTest, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(SelectionStyle, FallsBackForMissingOrBadSettings)
{
    const StyleCase &c = GetParam();
    // Has to run before showOverlay(), which reads the settings when it places the frame.
    c.store(defaults());
    const auto model = WindowElementModel::create();
    model->showOverlay();
    const OverlayFrameView *view = model->overlayController()->overlayView();
    // Compares the 8-bit channel values, because QColor's own equality also looks at how a colour
    // is stored.
    EXPECT_EQ(view->borderColor().rgba(), c.color.rgba());
    EXPECT_EQ(view->borderWidth(), c.width);
    EXPECT_EQ(view->cornerRadius(), c.radius);
    EXPECT_EQ(view->glow(), c.glow);
}

// Two different fallbacks: this one applies when the setting is missing or not a string,
// SystemBlue when it is a string that cannot be parsed as a colour.
const QColor DefaultBlue(0x0A, 0x84, 0xFF, 0xCC);
const QColor SystemBlue(0, 122, 255, 230);

// Zero or negative widths fall back to 3 and a zero radius to 10, while a radius of 6.7 is cut to
// 6, not rounded to 7. The glow can be turned off just by a stored boolean: the integer 0 and the
// string "NO" both leave it on.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionStyle,
    ::testing::Values(
        StyleCase{"Defaults", [](UserDefaults &) {}, DefaultBlue, 3.0, 10.0, true},
        StyleCase{"Stored",
                  [](UserDefaults &d) {
                      // Alpha comes last, so 80 means 128 of 255. Qt's own parser reads eight
                      // digits as alpha first and would take this for an opaque colour with red 0
                      // and blue 128.
                      d.setString("mrSelectionColorHex", "#FF000080");
                      d.setDouble("mrSelectionBorderWidth", 5.5);
                      d.setInteger("mrCornerRadius", 14);
                      d.setBool("mrSelectionGlow", false);
                  },
                  QColor(255, 0, 0, 128), 5.5, 14.0, false},
        StyleCase{"SixDigitColourIsOpaque", [](UserDefaults &d) { d.setString("mrSelectionColorHex", "#00FF00"); },
                  QColor(0, 255, 0, 255), 3.0, 10.0, true},
        StyleCase{"UnparsableColour", [](UserDefaults &d) { d.setString("mrSelectionColorHex", "blue"); },
                  SystemBlue, 3.0, 10.0, true},
        StyleCase{"NonStringColour", [](UserDefaults &d) { d.set("mrSelectionColorHex", QJsonArray{1, 2}); },
                  DefaultBlue, 3.0, 10.0, true},
        StyleCase{"ZeroWidth", [](UserDefaults &d) { d.setDouble("mrSelectionBorderWidth", 0); }, DefaultBlue, 3.0,
                  10.0, true},
        StyleCase{"NegativeWidth", [](UserDefaults &d) { d.setDouble("mrSelectionBorderWidth", -2); }, DefaultBlue,
                  3.0, 10.0, true},
        StyleCase{"ZeroRadius", [](UserDefaults &d) { d.setInteger("mrCornerRadius", 0); }, DefaultBlue, 3.0, 10.0,
                  true},
        StyleCase{"FractionalRadiusTruncates", [](UserDefaults &d) { d.setDouble("mrCornerRadius", 6.7); },
                  DefaultBlue, 3.0, 6.0, true},
        StyleCase{"NonBooleanGlow", [](UserDefaults &d) { d.setInteger("mrSelectionGlow", 0); }, DefaultBlue, 3.0,
                  10.0, true},
        StyleCase{"StringGlow", [](UserDefaults &d) { d.setString("mrSelectionGlow", "NO"); }, DefaultBlue, 3.0,
                  10.0, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowElementModelTest, TheStyleIsReadAgainEachTimeTheFrameIsPlaced)
{
    const auto model = WindowElementModel::create();
    model->showOverlay();
    defaults().setDouble("mrSelectionBorderWidth", 7);
    // Rereads the settings without a new showOverlay(), so a changed preference appears at the
    // next placement.
    model->updateOverlay();
    EXPECT_EQ(model->overlayController()->overlayView()->borderWidth(), 7);
    EXPECT_EQ(platform().fakeOwnWindows().prepared.size(), 1); // the same window, restyled
}

TEST(WindowFrames, MatchWithinTwoPointsInEveryComponent)
{
    const QRectF base(10, 20, 300, 400);
    // adjusted() moves just the left and top edges, giving (11.9, 18.1, 298.1, 401.9). All four
    // components are then 1.9 off, still below 2.
    EXPECT_TRUE(WindowElementModel::framesMatch(base, base.adjusted(1.9, -1.9, 0, 0)));
    EXPECT_FALSE(WindowElementModel::framesMatch(base, base.translated(2.0, 0)));
    EXPECT_FALSE(WindowElementModel::framesMatch(base, QRectF(10, 20, 300, 402)));
    // Comparisons with NaN are false, so the test must ask whether a difference is below 2; asking
    // whether it is 2 or more would let NaN pass as a match.
    EXPECT_FALSE(WindowElementModel::framesMatch(base, QRectF(10, 20, qQNaN(), 400)));
}

} // namespace
