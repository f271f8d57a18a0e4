#include "engine/LayoutOverlayMode.h"

#include "ControllerFixture.h"
#include "overlay/LayoutShortcutsLegendView.h"
#include "overlay/OverlayWindowManager.h"
#include "platform/KeyTap.h"
#include "platform/ModifierKeys.h"
#include "platform/VirtualKeys.h"
#include "system/ScreensModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

using namespace tilvane;
using tilvane::test::ControllerFixture;

namespace {

// One rectangle of a layout as fractions of the visible frame: (x1, y1) is the bottom-left corner
// and (x2, y2) the top-right one, with y growing upwards. So {0.5, 0.5, 1, 1} is the top-right
// quarter, not the bottom-right one.
struct Fractions
{
    double x1, y1, x2, y2;
};

QJsonObject windowJson(const Fractions &f)
{
    // The stored form names two corners rather than an origin and a size, so width and height
    // follow by subtraction: 1 - 0.5 gives half the frame.
    return QJsonObject{{"bottom_left_x", f.x1},
                       {"bottom_left_y", f.y1},
                       {"top_right_x", f.x2},
                       {"top_right_y", f.y2}};
}

QJsonObject layoutJson(const QString &id, const std::vector<Fractions> &windows)
{
    QJsonArray array;
    // The order of the rectangles matters: the first one gets the letter A, the second B, and so
    // on. The expected labels and key presses below depend on it.
    for (const Fractions &f : windows)
        array.append(windowJson(f));
    return QJsonObject{{"id", id}, {"name", "Layout " + id}, {"windows", array}};
}

// A is the left half, B the top-right quarter and C the bottom-right quarter. This layout is first
// in the default selection, so it is the one a plain open shows.
const std::vector<Fractions> kThree{{0, 0, 0.5, 1}, {0.5, 0.5, 1, 1}, {0.5, 0, 1, 0.5}};
const std::vector<Fractions> kQuarters{
    {0, 0.5, 0.5, 1}, {0.5, 0.5, 1, 1}, {0, 0, 0.5, 0.5}, {0.5, 0, 1, 0.5}};
// Cells across the unit square: full, right half, top-left quarter,
// bottom-right quarter, centre.
const std::vector<Fractions> kGrid{
    {0, 0, 1, 1}, {0.5, 0, 1, 1}, {0, 0.5, 0.5, 1}, {0.5, 0, 1, 0.5}, {0.25, 0.25, 0.75, 0.75}};

// Thirty strips, each 1/32 wide (exact binary fractions).
std::vector<Fractions> thirtyStrips()
{
    std::vector<Fractions> strips;
    // The strips end at 30/32, leaving the right edge uncovered. Thirty is more than the alphabet
    // has letters, and on a screen 1440 points wide a strip measures exactly 45 points, so frames
    // can be compared without a tolerance.
    for (int i = 0; i < 30; ++i)
        strips.push_back({i / 32.0, 0, (i + 1) / 32.0, 1});
    return strips;
}

QByteArray layoutsJson()
{
    // The rectangle counts tell the layouts apart by their labels alone: three gives A to C, full
    // gives A, quarters gives A to D. The twin layouts differ only in their third rectangle, which
    // equals the first or misses it by 1e-13.
    const QJsonArray layouts{
        layoutJson("three", kThree),
        layoutJson("full", {{0, 0, 1, 1}}),
        layoutJson("quarters", kQuarters),
        layoutJson("grid", kGrid),
        layoutJson("thirty", thirtyStrips()),
        layoutJson("twins", {{0, 0, 0.5, 1}, {0.5, 0, 1, 1}, {0, 0, 0.5, 1}}),
        layoutJson("near_twins", {{0, 0, 0.5, 1}, {0.5, 0, 1, 1}, {0, 0, 0.5 + 1e-13, 1}}),
        layoutJson("empty", {}),
    };
    return QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson();
}

// AppKit coordinates, with the origin at the bottom left. The visible frame has the same origin
// but is 25 points shorter, so those 25 points are cut off at the top; in top-left coordinates it
// starts at y = 25.
constexpr QRectF kPrimary{0, 0, 1440, 900};
constexpr QRectF kPrimaryVisible{0, 0, 1440, 875};

class LayoutOverlayModeTest : public ControllerFixture
{
protected:
    LayoutOverlayModeTest() : ControllerFixture(layoutsJson())
    {
        // The order sets the step order of the layout keys and the indexes 0, 1 and 2 that tests
        // compare with.
        select({"three", "full", "quarters"});
        // The thirty layout has a digit although it is not selected, which gives the digit tests a
        // bound key that must not jump. Layouts such as empty have no digit and so get no legend
        // row.
        defaults().set(
            "layoutShortcuts",
            QJsonObject{{"three", "1"}, {"full", "2"}, {"quarters", "3"}, {"thirty", "7"}});
    }

    void select(const QStringList &ids) { defaults().setStringArray("selectedLayoutIDs", ids); }

    // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and its
    // later checks may fail as well. The mask 0x300 is Command plus Shift in the Carbon bits that
    // the helper test at the end adds up.
    void openOverlay() { ASSERT_TRUE(pressHotKey(31, 0x300)); }

    // Open means that the full set of 256 key codes is held back. It says nothing about cells or
    // state: an overlay without cells counts as open here while the state is still normal.
    bool isOpen() { return blocker->blockedKeyCodes().size() == 256; }

    // Closed: no window drawn, state normal, every key released.
    void expectClosed()
    {
        // The key probe comes last because it really sends a key. On an overlay still open, the
        // letter A could place the window and close it, which would hide the failure from checks
        // that ran afterwards.
        EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
        EXPECT_EQ(controller.stateManager().currentState, States::normal);
        EXPECT_TRUE(blocker->blockedKeyCodes().isEmpty());
        EXPECT_TRUE(keyReachesApplication(VirtualKey::A));
    }

    LayoutShortcutsLegendView *legend()
    {
        // The legend shares the window list with the cells, so it is found by its type. Ask again
        // after a key that redraws instead of keeping the pointer, as a redraw rebuilds the
        // windows.
        for (QWidget *window : controller.overlayWindowManager().overlayWindows())
            if (auto *view = qobject_cast<LayoutShortcutsLegendView *>(window))
                return view;
        return nullptr;
    }

    QString activeDigit()
    {
        LayoutShortcutsLegendView *view = legend();
        // The two texts in parentheses can't equal a digit, so a failed comparison shows whether
        // the legend was absent or merely had no active row.
        if (!view)
            return QStringLiteral("(no legend)");
        for (const LegendRow &row : view->entries())
            if (row.isActive)
                return row.digit;
        return QStringLiteral("(none)");
    }

    // The pixels of the cell drawn for fractions on a visible frame.
    static QRect drawnCell(const Fractions &f, const QRectF &visibleFrame)
    {
        return ScreensModel::cocoaToPixels(
            OverlayWindowManager::cellRect(f.x1, f.y1, f.x2, f.y2, visibleFrame));
    }

    QList<QRect> cellGeometries()
    {
        QList<QRect> geometries;
        for (OverlayView *cell : cells())
            geometries << pixelGeometry(cell);
        return geometries;
    }

    // Keeps the rectangles in layout order, as cellGeometries keeps the cells in theirs. Comparing
    // the two lists therefore also catches cells that are in the right places but under the wrong
    // letters.
    QList<QRect> expectedCells(const std::vector<Fractions> &layout, const QRectF &visibleFrame)
    {
        QList<QRect> geometries;
        for (const Fractions &f : layout)
            geometries << drawnCell(f, visibleFrame);
        return geometries;
    }

    // The frame writes an Accessibility frame gives, as the fake logs them.
    QStringList writesOf(const QRectF &frame)
    {
        // The 'g' format drops trailing zeros, so 720 is written as "720" and 437.5 as "437.5".
        // Twelve digits are enough to keep the fractions used here exact.
        const auto n = [](double v) { return QString::number(v, 'g', 12); };
        const QString position =
            QStringLiteral("setPosition %1 %2,%3").arg(windowId).arg(n(frame.x()), n(frame.y()));
        const QString size = QStringLiteral("setSize %1 %2,%3")
                                 .arg(windowId)
                                 .arg(n(frame.width()), n(frame.height()));
        // Position and size are expected twice, in this order. Dropping the second pair or writing
        // the size first in the code under test would fail the placement suite.
        return {position, size, position, size};
    }

    std::optional<QRectF> currentVisibleFrame()
    {
        // An empty result stands for having no current screen, so comparing it with an expected
        // frame fails cleanly instead of reading through a null screen.
        const auto screen = ScreensModel::currentScreen();
        return screen ? std::optional<QRectF>(screen->visibleFrame) : std::nullopt;
    }
};

// --- opening -------------------------------------------------------------------

TEST_F(LayoutOverlayModeTest, OpensTheCurrentLayoutOverTheWindowsScreen)
{
    openOverlay();
    EXPECT_EQ(cellLabels(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(cellGeometries(), expectedCells(kThree, kPrimaryVisible));
    ASSERT_NE(legend(), nullptr);
    // Only the row of the current layout is active, and the rows follow the order of the
    // selection.
    EXPECT_EQ(legend()->entries(), (QList<LegendRow>{{"1", "Layout three", true},
                                                     {"2", "Layout full", false},
                                                     {"3", "Layout quarters", false}}));
    EXPECT_EQ(controller.stateManager().currentState, States::overlayOn);
    EXPECT_TRUE(isOpen());
    // Space has no cell and no shortcut, so it does two jobs here: it shows that the key is
    // swallowed, and it closes the overlay for the check that follows.
    EXPECT_FALSE(keyReachesApplication(VirtualKey::Space));
    // The key closed it.
    expectClosed();
}

// Presses the hot key on the desktop directly, so that the key tap can be inspected before the
// event loop runs. Draining events first would hide a tap that is taken too late.
TEST_F(LayoutOverlayModeTest, TheKeysAreTakenBeforeTheHotKeyHandlerReturns)
{
    // A letter typed while the cells are still being drawn must not reach
    // the application.
    ASSERT_TRUE(desktop().pressHotKey(31, 0x300));
    EXPECT_EQ(desktop().tapInterest.size(), 256);
    // Lets the work queued by the hot key finish before the fixture is torn down.
    drainEvents();
}

TEST_F(LayoutOverlayModeTest, OpensOnTheScreenThatHoldsMostOfTheWindow)
{
    desktop().clearScreens();
    desktop().addScreen(kPrimary, kPrimaryVisible);
    const QRectF second(1440, -180, 1920, 1080);
    const QRectF secondVisible(1440, -120, 1920, 1020);
    desktop().addScreen(second, secondVisible);
    // Mostly on the second screen (top-left coordinates).
    desktop().window(windowId)->frame = QRectF(1200, 100, 1000, 600);
    openOverlay();
    EXPECT_EQ(cellGeometries(), expectedCells(kThree, secondVisible));
    ASSERT_NE(legend(), nullptr);
    EXPECT_GE(pixelGeometry(legend()).left(), 1440);
}

TEST_F(LayoutOverlayModeTest, NothingOpensWithoutACapturableWindow)
{
    // One way in which capturing the window fails. The scene gets the desktop and the id of a
    // window made for this case, and breaks one thing about it.
    struct Case
    {
        const char *name;
        std::function<void(FakeDesktop &, quint64)> scene;
        QString line; // empty: none
    };
    const std::vector<Case> cases{
        {"no focused window", [](FakeDesktop &d, quint64) { d.app(kPid)->noFocusedWindow = true; },
         "Frontmost element invalid; cannot show overlay"},
        {"no frontmost application", [](FakeDesktop &d, quint64) { d.setFrontmost(std::nullopt); },
         "Frontmost element invalid; cannot show overlay"},
        {"window off every screen",
         [](FakeDesktop &d, quint64 id) { d.window(id)->frame = QRectF(5000, 5000, 100, 100); },
         "No screens model; cannot show overlay"},
        {"size unreadable",
         [](FakeDesktop &d, quint64 id) { d.window(id)->readErrors.insert("AXSize", -25204); },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a new focused window in the frontmost application. The two lines
        // below undo what the first two scenes leave behind; without them the later cases would
        // fail for the earlier reason.
        const quint64 id = desktop().addWindow(kPid, "Scene", kWindowFrame);
        desktop().setFrontmost(kPid);
        desktop().app(kPid)->noFocusedWindow = false;
        c.scene(desktop(), id);
        log.clear();
        openOverlay();
        EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
        EXPECT_TRUE(blocker->blockedKeyCodes().isEmpty());
        EXPECT_EQ(controller.stateManager().currentState, States::normal);
        // Both messages are checked in each case: the expected one must appear and the other must
        // not. For the unreadable size the expected line is empty, so neither may be logged.
        for (const QString &line :
             {QStringLiteral("Frontmost element invalid; cannot show overlay"),
              QStringLiteral("No screens model; cannot show overlay")})
            EXPECT_EQ(log.contains(line), line == c.line) << line.toStdString();
        // Removes the window so that the next round does not find a leftover from this one.
        desktop().destroyWindow(id);
    }
}

// --- placing the window ----------------------------------------------------------

struct Screen
{
    QRectF frame;
    QRectF visibleFrame;
};

// Mixes two coordinate systems on purpose: screens are given as AppKit reports them, bottom-left
// origin, while the window and the expected frame use the top-left origin of the Accessibility
// interface.
struct PlacementCase
{
    const char *name;
    std::vector<Screen> screens; // primary first, AppKit coordinates
    QRectF window;               // where the window is (top-left coordinates)
    int cellKey;                 // the letter typed
    QRectF expected;             // the frame it gets (top-left coordinates)
};

// GoogleTest finds this overload through the type's namespace, so it has to stay next to the
// struct. A failing case is then shown by name instead of as raw bytes.
void PrintTo(const PlacementCase &c, std::ostream *out)
{
    *out << c.name;
}

class PlacementTest : public LayoutOverlayModeTest,
                      public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(PlacementTest, TheWindowGetsTheFrameOfItsCell)
{
    const PlacementCase &c = GetParam();
    desktop().clearScreens();
    for (const Screen &screen : c.screens)
        desktop().addScreen(screen.frame, screen.visibleFrame);
    desktop().window(windowId)->frame = c.window;
    select({"grid"});
    openOverlay();
    ASSERT_EQ(cellLabels(), QStringList({"A", "B", "C", "D", "E"}));

    // The window lands on the drawn cell, which is inset by one point.
    const QString letter = qwertyCharacter(c.cellKey).toUpper();
    const qsizetype index = cellLabels().indexOf(letter);
    ASSERT_GE(index, 0);
    const QRectF cocoa = ScreensModel::axToCocoa(c.expected);
    EXPECT_EQ(pixelGeometry(cells()[index]),
              ScreensModel::cocoaToPixels(cocoa.adjusted(1, 1, -1, -1)));

    desktop().ops.clear();
    press(c.cellKey);
    EXPECT_EQ(windowFrame(), c.expected);
    EXPECT_EQ(desktop().ops, writesOf(c.expected));
    expectClosed();
}

// The four visible frames leave out the 25 points at the top. The Dock takes a further 70 points
// at the bottom or 80 at one side: with it at the bottom, y runs from 70 to 875, which is the
// height of 805.
const Screen kMenuBarOnly{kPrimary, kPrimaryVisible};
const Screen kDockBottom{kPrimary, QRectF(0, 70, 1440, 805)};
const Screen kDockLeft{kPrimary, QRectF(80, 0, 1360, 875)};
const Screen kDockRight{kPrimary, QRectF(0, 0, 1360, 875)};
constexpr QRectF kOnPrimary{100, 100, 800, 600};

// An expected y is the primary screen's height minus the cell's Cocoa top edge. For
// DockBottomBottomRightQuarter the cell runs from 70 to 70 + 402.5 = 472.5, so y is 900 - 472.5 =
// 427.5. For SmallPrimaryLargeSecond the height is 800, so y is 800 - 1415 = -615; flipping with
// the second screen's 1440 would give 25.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(
        PlacementCase{
            "MenuBarFull", {kMenuBarOnly}, kOnPrimary, VirtualKey::A, QRectF(0, 25, 1440, 875)},
        // The window fills the visible frame and does not reach under the Dock.
        PlacementCase{
            "DockBottomFull", {kDockBottom}, kOnPrimary, VirtualKey::A, QRectF(0, 25, 1440, 805)},
        PlacementCase{
            "DockLeftRightHalf", {kDockLeft}, kOnPrimary, VirtualKey::B, QRectF(760, 25, 680, 875)},
        PlacementCase{"DockRightTopLeftQuarter",
                      {kDockRight},
                      kOnPrimary,
                      VirtualKey::C,
                      QRectF(0, 25, 680, 437.5)},
        PlacementCase{"DockBottomBottomRightQuarter",
                      {kDockBottom},
                      kOnPrimary,
                      VirtualKey::D,
                      QRectF(720, 427.5, 720, 402.5)},
        PlacementCase{"DockBottomCentre",
                      {kDockBottom},
                      kOnPrimary,
                      VirtualKey::E,
                      QRectF(360, 226.25, 720, 402.5)},
        // A second screen to the right, lower than the primary, Dock at its bottom.
        PlacementCase{
            "RightScreenFull",
            {kMenuBarOnly, {QRectF(1440, -180, 1920, 1080), QRectF(1440, -120, 1920, 1020)}},
            QRectF(1600, 100, 800, 600),
            VirtualKey::A,
            QRectF(1440, 0, 1920, 1020)},
        PlacementCase{
            "RightScreenRightHalf",
            {kMenuBarOnly, {QRectF(1440, -180, 1920, 1080), QRectF(1440, -120, 1920, 1020)}},
            QRectF(1600, 100, 800, 600),
            VirtualKey::B,
            QRectF(2400, 0, 960, 1020)},
        // A screen above the primary: negative top-left coordinates.
        PlacementCase{"ScreenAboveFull",
                      {kMenuBarOnly, {QRectF(0, 900, 1280, 800), QRectF(0, 900, 1280, 775)}},
                      QRectF(100, -700, 600, 400),
                      VirtualKey::A,
                      QRectF(0, -775, 1280, 775)},
        PlacementCase{"ScreenAboveTopLeftQuarter",
                      {kMenuBarOnly, {QRectF(0, 900, 1280, 800), QRectF(0, 900, 1280, 775)}},
                      QRectF(100, -700, 600, 400),
                      VirtualKey::C,
                      QRectF(0, -775, 640, 387.5)},
        // A taller screen on the left with its Dock on the left.
        PlacementCase{"LeftScreenRightHalf",
                      {kMenuBarOnly, {QRectF(-1280, 0, 1280, 1024), QRectF(-1200, 0, 1200, 1024)}},
                      QRectF(-1000, 0, 600, 400),
                      VirtualKey::B,
                      QRectF(-600, -124, 600, 1024)},
        // The flip uses the first screen's height, not the current one's.
        PlacementCase{"SmallPrimaryLargeSecond",
                      {{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 775)},
                       {QRectF(1280, 0, 2560, 1440), QRectF(1280, 0, 2560, 1415)}},
                      QRectF(1500, -500, 800, 600),
                      VirtualKey::A,
                      QRectF(1280, -615, 2560, 1415)}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) {
        // The name becomes part of the test's name, where GoogleTest accepts only letters, digits
        // and underscores and requires each to be unique within the suite. Keep spaces and dashes
        // out of new cases.
        return std::string(info.param.name);
    });

TEST_F(LayoutOverlayModeTest, PlacingPrintsTheFramesAndTheResult)
{
    openOverlay();
    // Drops the lines logged while opening, because the comparison below is with the entire log
    // and its order, not with single lines.
    log.clear();
    press(VirtualKey::B);
    EXPECT_EQ(log.lines, (QStringList{
                             "screenFrame: (0.0, 0.0, 1440.0, 900.0)",
                             "visibleFrame: (0.0, 0.0, 1440.0, 875.0)",
                             "mainFrame: (0.0, 0.0, 1440.0, 900.0)",
                             "windowModel: (0.5, 0.5, 1.0, 1.0)",
                             "x: 720.0, y: 25.0, w: 720.0, h: db437.5",
                             "rect origin: (720.0, 25.0), rect size: (720.0, 437.5)",
                             "rect origin: (720.0, 25.0), rect size: (720.0, 437.5)",
                             "Blocker blocked key: 11 ",
                             // The writes run a moment later, after the overlay closed.
                             "window position: (720.0, 25.0)",
                             "window position: (720.0, 25.0)",
                         }));
}

// A key press as the tap sees it. Without characters the press helper's default applies; with
// them, the key types that text whatever its position on the keyboard.
struct LetterCase
{
    const char *name;
    int keyCode;
    quint64 flags;
    std::optional<QString> characters;
    QRectF expected;
};

void PrintTo(const LetterCase &c, std::ostream *out)
{
    *out << c.name;
}

class LetterTest : public LayoutOverlayModeTest, public ::testing::WithParamInterface<LetterCase>
{
};

TEST_P(LetterTest, ALetterPlacesTheWindowInItsCellAndCloses)
{
    const LetterCase &c = GetParam();
    openOverlay();
    press(c.keyCode, c.flags, c.characters);
    EXPECT_EQ(windowFrame(), c.expected);
    expectClosed();
}

// The cells of the three layout on the primary screen, in top-left coordinates. C covers the lower
// half, Cocoa y from 0 to 437.5, so its top is at 900 - 437.5 = 462.5.
const QRectF kCellA(0, 25, 720, 875);
const QRectF kCellB(720, 25, 720, 437.5);
const QRectF kCellC(720, 462.5, 720, 437.5);

// Shift, Caps Lock and Command don't change which cell a letter means. The last case presses the Q
// key but types "a", and the window goes to cell A.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterTest,
    ::testing::Values(
        LetterCase{"Lower", VirtualKey::B, 0, std::nullopt, kCellB},
        LetterCase{"Shifted", VirtualKey::B, ModifierFlag::Shift, std::nullopt, kCellB},
        LetterCase{"CapsLock", VirtualKey::C, ModifierFlag::CapsLock, std::nullopt, kCellC},
        LetterCase{"WithCommand", VirtualKey::A, ModifierFlag::Command, std::nullopt, kCellA},
        // The typed character counts, not the key's position.
        LetterCase{"OtherKeyboardLayout", VirtualKey::Q, 0, QStringLiteral("a"), kCellA}),
    [](const ::testing::TestParamInfo<LetterCase> &info) { return std::string(info.param.name); });

// Rectangles beyond the 26th get neither a cell nor a letter. Z is index 25, so its strip starts
// at 25 * 45 = 1125 and is 45 points wide.
TEST_F(LayoutOverlayModeTest, MoreThanTwentySixRectanglesShowTwentySixCells)
{
    select({"thirty"});
    openOverlay();
    QStringList letters;
    for (QChar letter : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        letters << QString(letter);
    EXPECT_EQ(cellLabels(), letters);
    press(VirtualKey::Z);
    // The 26th strip: 25/32 to 26/32 of 1440.
    EXPECT_EQ(windowFrame(), QRectF(1125, 25, 45, 875));
    expectClosed();
}

TEST_F(LayoutOverlayModeTest, EqualRectanglesShowTheLaterLetterAndBothLettersPlace)
{
    select({"twins"});
    // The window is put back before each round. Otherwise it would still be in the expected cell
    // from the letter A, and the check for C would pass without any placement.
    for (int key : {VirtualKey::A, VirtualKey::C}) {
        desktop().window(windowId)->frame = kWindowFrame;
        openOverlay();
        EXPECT_EQ(cellLabels(), QStringList({"C", "B", "C"}));
        press(key);
        EXPECT_EQ(windowFrame(), kCellA);
        expectClosed();
    }
    // Rectangles that differ at all keep their own letters.
    select({"near_twins"});
    // The third rectangle is wider by only 1e-13 of the frame, far less than a pixel, and still
    // counts as different. Comparing rectangles with a tolerance would merge the two and break
    // this.
    openOverlay();
    EXPECT_EQ(cellLabels(), QStringList({"A", "B", "C"}));
}

// --- layout and screen keys ------------------------------------------------------

TEST_F(LayoutOverlayModeTest, ArrowsStepThroughTheSelectedLayoutsWithWrapAround)
{
    openOverlay();
    struct Step
    {
        int key;
        QStringList labels;
        QString activeDigit;
    };
    // The selected index goes from 0 to 1, 2, 0, 2 and 1. The steps build on one another, so
    // inserting or removing one changes what the following ones must show.
    const std::vector<Step> steps{
        {VirtualKey::DownArrow, {"A"}, "2"},
        {VirtualKey::DownArrow, {"A", "B", "C", "D"}, "3"},
        {VirtualKey::DownArrow, {"A", "B", "C"}, "1"},    // wraps to the first
        {VirtualKey::UpArrow, {"A", "B", "C", "D"}, "3"}, // wraps to the last
        {VirtualKey::UpArrow, {"A"}, "2"},
    };
    for (const Step &step : steps) {
        press(step.key);
        EXPECT_EQ(cellLabels(), step.labels);
        EXPECT_EQ(activeDigit(), step.activeDigit);
        EXPECT_EQ(controller.stateManager().currentState, States::overlayOn);
        EXPECT_TRUE(isOpen());
    }
    // The layout stays current after closing: the next overlay opens on it.
    press(VirtualKey::Escape);
    // The last step left the full layout current, hence the single cell A rather than the first
    // layout's three.
    openOverlay();
    EXPECT_EQ(cellLabels(), QStringList{"A"});
}

TEST_F(LayoutOverlayModeTest, ScreenKeysCarryTheCapturedWindowToAnotherScreen)
{
    desktop().clearScreens();
    desktop().addScreen(kPrimary, kPrimaryVisible);
    const QRectF secondVisible(1440, 0, 1920, 1055);
    desktop().addScreen(QRectF(1440, 0, 1920, 1080), secondVisible);
    select({"full"});
    openOverlay();
    EXPECT_EQ(cellGeometries(), expectedCells({{0, 0, 1, 1}}, kPrimaryVisible));

    press(VirtualKey::RightArrow);
    EXPECT_EQ(cellGeometries(), expectedCells({{0, 0, 1, 1}}, secondVisible));
    ASSERT_NE(legend(), nullptr);
    EXPECT_GE(pixelGeometry(legend()).left(), 1440);

    // Another application comes to the front meanwhile; the letter still
    // places the window the overlay opened for.
    const quint64 other = desktop().addWindow(7, "Other", QRectF(50, 50, 300, 300));
    desktop().setFrontmost(7);
    press(VirtualKey::A);
    EXPECT_EQ(windowFrame(), QRectF(1440, -155, 1920, 1055));
    EXPECT_EQ(desktop().window(other)->frame, QRectF(50, 50, 300, 300));
    expectClosed();
}

TEST_F(LayoutOverlayModeTest, ScreenKeysWrapAroundTheScreens)
{
    desktop().clearScreens();
    const std::vector<Screen> screens{{kPrimary, kPrimaryVisible},
                                      {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1055)},
                                      {QRectF(-1280, 0, 1280, 1024), QRectF(-1280, 0, 1280, 999)}};
    for (const Screen &screen : screens)
        desktop().addScreen(screen.frame, screen.visibleFrame);
    select({"full"});
    openOverlay();
    // The number is an index into the screens above, in the order they were added and not from
    // left to right. From 0 the steps lead to 2, 1, 2, 0 and 1, so both ends are crossed.
    const std::vector<std::pair<int, size_t>> steps{
        {VirtualKey::LeftArrow, 2}, // previous from the first is the last
        {VirtualKey::LeftArrow, 1},  {VirtualKey::RightArrow, 2},
        {VirtualKey::RightArrow, 0}, // next from the last is the first
        {VirtualKey::RightArrow, 1},
    };
    for (const auto &[key, screen] : steps) {
        press(key);
        EXPECT_EQ(cellGeometries(), expectedCells({{0, 0, 1, 1}}, screens[screen].visibleFrame))
            << screen;
        EXPECT_EQ(currentVisibleFrame(), screens[screen].visibleFrame);
    }
    // A new overlay finds the window's own screen again.
    press(VirtualKey::Escape);
    // Stepping moved the overlay but not the window, which is still on the primary screen, so
    // opening again starts there and not on the screen last shown.
    openOverlay();
    EXPECT_EQ(cellGeometries(), expectedCells({{0, 0, 1, 1}}, kPrimaryVisible));
}

TEST_F(LayoutOverlayModeTest, OnOneScreenTheScreenKeysRedrawInPlace)
{
    openOverlay();
    // With a single screen, next and previous both lead back to the same one. The key must neither
    // close the overlay nor shift its cells.
    const QList<QRect> before = cellGeometries();
    for (int key : {VirtualKey::RightArrow, VirtualKey::LeftArrow}) {
        press(key);
        EXPECT_EQ(cellGeometries(), before);
        EXPECT_TRUE(isOpen());
        EXPECT_EQ(controller.stateManager().currentState, States::overlayOn);
    }
}

TEST_F(LayoutOverlayModeTest, AWindowGoneMeanwhileKeepsItsOverlayThroughALayoutKey)
{
    openOverlay();
    desktop().destroyWindow(windowId);
    drainEvents();
    // Cleared so that the check below concerns only the layout key. Stepping has to use what was
    // captured at opening; looking up the focused window again would log this message and lose the
    // overlay.
    log.clear();
    press(VirtualKey::DownArrow);
    EXPECT_FALSE(log.contains("Frontmost element invalid; cannot show overlay"));
    EXPECT_EQ(cellLabels(), QStringList{"A"});
    EXPECT_TRUE(isOpen());
    // Placing a window that no longer exists must still take the overlay down and release the
    // keys, or the user would be left with a blocked keyboard.
    press(VirtualKey::A);
    EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
    EXPECT_TRUE(blocker->blockedKeyCodes().isEmpty());
}

// --- stored layout and screen keys -----------------------------------------------

enum class Outcome
{
    nextLayout,
    previousLayout,
    nextScreen,
    previousScreen,
    // The key matched no shortcut and no cell, so it was handled like an unrelated key.
    closed
};

struct ShadowCase
{
    const char *name;
    // Pairs of setting name and value, written before the overlay opens. The modifiers are Carbon
    // masks, whereas the flags of the key press are event flags; carbonMaskForFlags converts the
    // latter for the comparison.
    std::vector<std::pair<QString, qint64>> stored;
    int keyCode;
    quint64 flags;
    Outcome outcome;
};

void PrintTo(const ShadowCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoredKeysTest : public LayoutOverlayModeTest,
                       public ::testing::WithParamInterface<ShadowCase>
{
};

TEST_P(StoredKeysTest, StoredKeysReplaceTheArrows)
{
    const ShadowCase &c = GetParam();
    desktop().clearScreens();
    // Index 1 is the next screen and index 2 the previous one, reached by wrapping. With three
    // screens the two directions end in different places, which two screens could not show.
    const std::vector<Screen> screens{{kPrimary, kPrimaryVisible},
                                      {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1055)},
                                      {QRectF(-1280, 0, 1280, 1024), QRectF(-1280, 0, 1280, 999)}};
    for (const Screen &screen : screens)
        desktop().addScreen(screen.frame, screen.visibleFrame);
    for (const auto &[key, value] : c.stored)
        defaults().setInteger(key, value);
    openOverlay();
    ASSERT_EQ(cellLabels(), QStringList({"A", "B", "C"}));
    desktop().ops.clear();

    press(c.keyCode, c.flags);
    // Read in the closing cases too, where it must still be 0: a key that closes the overlay must
    // not step the layout as a side effect.
    const qint64 index = controller.layoutsManager().selectedLayoutIndex();
    switch (c.outcome) {
    case Outcome::nextLayout:
    case Outcome::previousLayout:
        // From index 0, next leads to 1, the full layout with one cell, and previous wraps to 2,
        // the quarters with four.
        EXPECT_EQ(index, c.outcome == Outcome::nextLayout ? 1 : 2);
        EXPECT_EQ(cellLabels(),
                  QStringList(c.outcome == Outcome::nextLayout ? QStringList{"A"}
                                                               : QStringList{"A", "B", "C", "D"}));
        EXPECT_EQ(currentVisibleFrame(), kPrimaryVisible);
        EXPECT_TRUE(isOpen());
        break;
    case Outcome::nextScreen:
    case Outcome::previousScreen: {
        const Screen &screen = screens[c.outcome == Outcome::nextScreen ? 1 : 2];
        EXPECT_EQ(index, 0);
        EXPECT_EQ(currentVisibleFrame(), screen.visibleFrame);
        EXPECT_EQ(cellGeometries(), expectedCells(kThree, screen.visibleFrame));
        EXPECT_TRUE(isOpen());
        break;
    }
    case Outcome::closed:
        EXPECT_EQ(index, 0);
        expectClosed();
        break;
    }
    // No window was moved.
    EXPECT_TRUE(desktop().ops.filter("setPosition").isEmpty());
}

using ModifierFlag::Command;
using ModifierFlag::Shift;

// A stored key replaces its arrow, which then closes the overlay like an unrelated key. The mask
// has to match exactly: 0x100 is Command alone, so Command with Shift closes. A stored mask of 0
// is valid and means no modifier, but a stored key code of 0 counts as not set, and the arrow
// stays in force. Stored keys are also tried before cell letters and Escape, and next layout
// before next screen.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredKeysTest,
    ::testing::Values(
        ShadowCase{"DownArrow", {}, VirtualKey::DownArrow, 0, Outcome::nextLayout},
        ShadowCase{"UpArrow", {}, VirtualKey::UpArrow, 0, Outcome::previousLayout},
        ShadowCase{"RightArrow", {}, VirtualKey::RightArrow, 0, Outcome::nextScreen},
        ShadowCase{"LeftArrow", {}, VirtualKey::LeftArrow, 0, Outcome::previousScreen},
        // Arrow keys carry the function and keypad flags; they play no part.
        ShadowCase{"ArrowWithFunctionFlags",
                   {},
                   VirtualKey::DownArrow,
                   ModifierFlag::Function | ModifierFlag::NumericPad | ModifierFlag::CapsLock,
                   Outcome::nextLayout},
        ShadowCase{"ArrowWithAModifierCloses", {}, VirtualKey::DownArrow, Shift, Outcome::closed},
        ShadowCase{"ArrowWithCommandCloses", {}, VirtualKey::RightArrow, Command, Outcome::closed},
        ShadowCase{"StoredNextLayout",
                   {{"nextLayoutKeyCode", 45}, {"nextLayoutModifiers", 0x100}},
                   VirtualKey::N,
                   Command,
                   Outcome::nextLayout},
        ShadowCase{"StoredNextLayoutFreesTheDownArrow",
                   {{"nextLayoutKeyCode", 45}, {"nextLayoutModifiers", 0x100}},
                   VirtualKey::DownArrow,
                   0,
                   Outcome::closed},
        ShadowCase{"StoredMaskMustMatchExactly",
                   {{"nextLayoutKeyCode", 45}, {"nextLayoutModifiers", 0x100}},
                   VirtualKey::N,
                   Command | Shift,
                   Outcome::closed},
        ShadowCase{"StoredKeyWithoutMask",
                   {{"nextLayoutKeyCode", 45}, {"nextLayoutModifiers", 0}},
                   VirtualKey::N,
                   0,
                   Outcome::nextLayout},
        ShadowCase{"NextLayoutWinsOverNextScreen",
                   {{"nextLayoutKeyCode", 17},
                    {"nextLayoutModifiers", 0x900},
                    {"nextScreenKeyCode", 17},
                    {"nextScreenModifiers", 0x900}},
                   VirtualKey::T,
                   Command | ModifierFlag::Option,
                   Outcome::nextLayout},
        ShadowCase{"StoredNextScreen",
                   {{"nextScreenKeyCode", 17}, {"nextScreenModifiers", 0x1000}},
                   VirtualKey::T,
                   ModifierFlag::Control,
                   Outcome::nextScreen},
        ShadowCase{"StoredNextScreenFreesTheRightArrow",
                   {{"nextScreenKeyCode", 17}, {"nextScreenModifiers", 0x1000}},
                   VirtualKey::RightArrow,
                   0,
                   Outcome::closed},
        ShadowCase{"MaskWithoutKeyCodeKeepsTheArrow",
                   {{"previousScreenKeyCode", 0}, {"previousScreenModifiers", 0x100}},
                   VirtualKey::LeftArrow,
                   0,
                   Outcome::previousScreen},
        // A stored letter steps instead of placing the window.
        ShadowCase{"StoredLetterShadowsItsCell",
                   {{"previousLayoutKeyCode", VirtualKey::B}, {"previousLayoutModifiers", 0}},
                   VirtualKey::B,
                   0,
                   Outcome::previousLayout},
        ShadowCase{"StoredEscapeSteps",
                   {{"nextLayoutKeyCode", VirtualKey::Escape}, {"nextLayoutModifiers", 0}},
                   VirtualKey::Escape,
                   0,
                   Outcome::nextLayout}),
    [](const ::testing::TestParamInfo<ShadowCase> &info) { return std::string(info.param.name); });

// --- digits --------------------------------------------------------------------------

struct DigitCase
{
    const char *name;
    int keyCode;
    quint64 flags;
    std::optional<QString> characters;
    // An empty optional differs from an empty list: it means the digit must be swallowed without a
    // redraw, a jump or a close.
    std::optional<QStringList> jumpsTo; // the cells after the jump; none: nothing changes
};

void PrintTo(const DigitCase &c, std::ostream *out)
{
    *out << c.name;
}

class DigitTest : public LayoutOverlayModeTest, public ::testing::WithParamInterface<DigitCase>
{
};

TEST_P(DigitTest, ADigitJumpsOnlyToASelectedLayout)
{
    const DigitCase &c = GetParam();
    openOverlay();
    // Kept only to compare the pointers later. After a jump these cells may be gone, so they must
    // not be dereferenced.
    const QList<OverlayView *> before = cells();
    log.clear();
    press(c.keyCode, c.flags, c.characters);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(controller.stateManager().currentState, States::overlayOn);
    EXPECT_TRUE(log.contains(QStringLiteral("Blocker blocked key: %1 ").arg(c.keyCode)));
    // A redraw is recognised by its log line, because a jump to the current layout shows the same
    // labels as before and could not be told from no jump at all.
    const bool redrawn = !log.startingWith("OverlayWindowManager contentRect: ").isEmpty();
    if (c.jumpsTo) {
        EXPECT_TRUE(redrawn);
        EXPECT_EQ(cellLabels(), *c.jumpsTo);
    } else {
        // The same cell windows stay: nothing was rebuilt.
        EXPECT_FALSE(redrawn);
        EXPECT_EQ(cells(), before);
        EXPECT_EQ(controller.layoutsManager().selectedLayoutIndex(), 0);
    }
}

// The typed character decides, so the keypad's 3 works like the one in the top row. Only plain
// ASCII digits count: the Arabic-Indic three, the double-struck two, which takes two UTF-16 units,
// and the half sign change nothing, even when typed with a key that carries a bound digit.
INSTANTIATE_TEST_SUITE_P(
    Digits, DigitTest,
    ::testing::Values(
        DigitCase{"Bound", VirtualKey::Two, 0, std::nullopt, QStringList{"A"}},
        DigitCase{"BoundToTheCurrentLayout", VirtualKey::One, 0, std::nullopt,
                  QStringList{"A", "B", "C"}},
        DigitCase{"BoundFromTheKeypad", 85, ModifierFlag::NumericPad, QStringLiteral("3"),
                  QStringList{"A", "B", "C", "D"}},
        DigitCase{"Unbound", VirtualKey::Nine, 0, std::nullopt, std::nullopt},
        DigitCase{"BoundToAnUnselectedLayout", VirtualKey::Seven, 0, std::nullopt, std::nullopt},
        DigitCase{"OtherScript", VirtualKey::Three, 0, QStringLiteral("\u0663"), std::nullopt},
        DigitCase{"OutsideTheBasicPlane", VirtualKey::Two, 0, QStringLiteral("\U0001D7DA"),
                  std::nullopt},
        DigitCase{"Fraction", VirtualKey::Two, ModifierFlag::Option, QStringLiteral("\u00BD"),
                  std::nullopt}),
    [](const ::testing::TestParamInfo<DigitCase> &info) { return std::string(info.param.name); });

// --- empty overlays ------------------------------------------------------------------

TEST_F(LayoutOverlayModeTest, ASelectionThatNamesNoLayoutBlocksKeysWithoutCells)
{
    // The selection is not empty but matches no stored layout, so there is nothing to draw. The
    // keys are nevertheless taken, and a key that is neither a digit nor a shortcut is needed to
    // get them back.
    select({"no_such_layout"});
    openOverlay();
    EXPECT_TRUE(cells().isEmpty());
    EXPECT_EQ(legend(), nullptr);
    EXPECT_EQ(controller.stateManager().currentState, States::normal);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(keyReachesApplication(VirtualKey::Nine)); // an unbound digit: swallowed, stays
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(keyReachesApplication(VirtualKey::One)); // bound, but offered no more
    EXPECT_TRUE(isOpen());
    desktop().ops.clear();
    press(VirtualKey::A);
    // With no cells the letter A has no target, so it closes the overlay like an unrelated key and
    // leaves the window alone.
    EXPECT_TRUE(desktop().ops.isEmpty());
    expectClosed();
}

TEST_F(LayoutOverlayModeTest, ALayoutWithoutRectanglesShowsTheLegendOnly)
{
    select({"empty", "three"});
    openOverlay();
    EXPECT_TRUE(cells().isEmpty());
    ASSERT_NE(legend(), nullptr);
    // The current layout, empty, has no digit and so no row, and the row of the other layout is
    // not active. The legend can thus be shown with no active row at all.
    EXPECT_EQ(legend()->entries(), QList<LegendRow>({{"1", "Layout three", false}}));
    EXPECT_EQ(controller.stateManager().currentState, States::normal);
    EXPECT_TRUE(isOpen());
    // The layout keys still work, and bring up real cells.
    press(VirtualKey::DownArrow);
    EXPECT_EQ(cellLabels(), QStringList({"A", "B", "C"}));
    // The state changes as soon as a layout with cells is drawn, so it follows the cells and not
    // the opening of the overlay.
    EXPECT_EQ(controller.stateManager().currentState, States::overlayOn);
}

// With no cells the state stays normal, yet the legend is up and every key is
// held: each shortcut treats it as shown, so nothing is left behind on screen.
TEST_F(LayoutOverlayModeTest, ShortcutsCloseAnOverlayWithoutCells)
{
    select({"empty", "three"});
    openOverlay();
    ASSERT_NE(legend(), nullptr);
    // The same hot key that opened the overlay closes it again. Testing the state instead of the
    // overlay's presence would treat it as closed, since the state is normal here.
    ASSERT_TRUE(pressHotKey(31, 0x300));
    expectClosed();

    openOverlay();
    ASSERT_TRUE(pressHotKey(3, 0x300)); // the focus switcher's shortcut closes it, opens nothing
    expectClosed();

    openOverlay();
    // Unlike the focus switcher's shortcut, this one goes on after closing the overlay, so
    // expectClosed doesn't apply: only the windows are checked, and then that an element was
    // picked up.
    ASSERT_TRUE(pressHotKey(15, 0x900)); // move/resize closes it first, then starts
    EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
    EXPECT_NE(controller.moveResizeElement(), nullptr);
}

// --- closing ---------------------------------------------------------------------------

struct CloseCase
{
    const char *name;
    int keyCode;
    quint64 flags;
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class CloseTest : public LayoutOverlayModeTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTest, EscapeAndAnyOtherKeyCloseAndReleaseEveryKey)
{
    const CloseCase &c = GetParam();
    openOverlay();
    // Cleared after opening, so that a single write caused by the closing key would show up. The
    // unchanged window frame confirms it from the other side.
    desktop().ops.clear();
    log.clear();
    press(c.keyCode, c.flags);
    EXPECT_TRUE(desktop().ops.isEmpty());
    EXPECT_EQ(windowFrame(), kWindowFrame);
    // The blocked-key line has to be the last one, so closing in this way logs nothing after it.
    EXPECT_EQ(log.lines.last(), QStringLiteral("Blocker blocked key: %1 ").arg(c.keyCode));
    expectClosed();
    // Every key code gets through again, the overlay's keys included.
    for (int key : {int(VirtualKey::Escape), int(VirtualKey::DownArrow), int(VirtualKey::B), 255})
        EXPECT_TRUE(keyReachesApplication(key)) << key;
}

// The open layout has the cells A to C, so X is a letter without a target. Escape closes with
// Command held as well, and a key that types no character must close the overlay rather than be
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, CloseTest,
    ::testing::Values(CloseCase{"Escape", VirtualKey::Escape, 0},
                      CloseCase{"EscapeWithCommand", VirtualKey::Escape, ModifierFlag::Command},
                      CloseCase{"LetterWithoutACell", VirtualKey::X, 0},
                      CloseCase{"Space", VirtualKey::Space, 0},
                      CloseCase{"Return", VirtualKey::Return, 0},
                      CloseCase{"Tab", VirtualKey::Tab, 0},
                      CloseCase{"KeyThatTypesNothing", 122, ModifierFlag::Function}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

// --- helpers -----------------------------------------------------------------------

TEST(LayoutOverlayModeHelpers, CarbonMaskKeepsOnlyTheFourModifiers)
{
    EXPECT_EQ(carbonMaskForFlags(0), 0u);
    // The sum is 0x100 for Command, 0x200 for Shift, 0x800 for Option and 0x1000 for Control,
    // which makes 0x1B00. These are the bits used in the stored masks above.
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::Command | ModifierFlag::Shift |
                                 ModifierFlag::Option | ModifierFlag::Control),
              0x1B00u);
    // These flags have to vanish from the mask. Arrow keys arrive with the function and keypad
    // flags set, and if those counted, an arrow would no longer match its mask of 0 and would
    // close the overlay.
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::CapsLock | ModifierFlag::Function |
                                 ModifierFlag::NumericPad | 0x400000),
              0u);
}

} // namespace
