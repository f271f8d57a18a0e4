/*
 * Drives OverlayWindowManager against a fake desktop and checks the windows it shows, their
 * places, levels, shapes and reuse. Callers give rectangles in AppKit coordinates, with y going
 * up, while windows are placed in Qt pixels, with y going down. Each show call appends to
 * overlayWindows(). hideOverlays() turns those windows into spares, which later show calls take
 * before making new ones, and forgets the label boxes recorded so far. Settings and the fake's
 * blending flag have to be set before the show call that should follow them.
 */
#include "overlay/OverlayWindowManager.h"

#include "overlay/CompactLabelView.h"
#include "overlay/LayoutShortcutsLegendView.h"
#include "overlay/OverlayGeometry.h"
#include "overlay/OverlayView.h"
#include "overlay/WindowBorderOverlay.h"
#include "support/FakePlatformTest.h"
#include "system/ScreensModel.h"
#include "Pixels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <cmath>
#include <limits>

using namespace tilvane;
using namespace tilvane::test;

namespace {

// The fixture's screen: frame 1440 x 900, visible frame 1440 x 875 from the bottom.
const QRectF kVisible(0, 0, 1440, 875);

class OverlayWindowManagerTest : public FakePlatformTest
{
protected:
    FakeOwnWindows &ownWindows() { return platform().fakeOwnWindows(); }
    // The AppKit rectangle a window covers, from its pixels.
    QRectF appKitFrame(const QWidget *window) { return ScreensModel::axToCocoa(QRectF(pixelGeometry(window))); }

    // GoogleTest builds a new fixture for each test, so spare windows and recorded label boxes
    // never carry over from one test to another.
    OverlayWindowManager manager;
};

// --- geometry helpers ------------------------------------------------------

TEST_F(OverlayWindowManagerTest, FlipsAroundThePrimaryScreen)
{
    // The flip is y = 900 - y - height: 900 - 0 - 50 = 850. The same formula leads back, 900 - 850
    // - 50 = 0, which is why one function serves both directions here.
    EXPECT_EQ(ScreensModel::cocoaToAX(QRectF(10, 0, 100, 50)), QRectF(10, 850, 100, 50));
    EXPECT_EQ(ScreensModel::cocoaToAX(QRectF(10, 850, 100, 50)), QRectF(10, 0, 100, 50));
    // A second screen above the first: its rectangles get negative Qt y.
    desktop().addScreen(QRectF(0, 900, 1920, 1080), QRectF(0, 900, 1920, 1080));
    EXPECT_EQ(ScreensModel::cocoaToAX(QRectF(0, 900, 1920, 1080)), QRectF(0, -1080, 1920, 1080));
    // Without screens the height counts as 0, so the flip still gives a defined result: 0 - 10 - 5
    // = -15.
    desktop().clearScreens();
    EXPECT_EQ(ScreensModel::primaryScreenHeight(), 0.0);
    EXPECT_EQ(ScreensModel::cocoaToAX(QRectF(0, 10, 5, 5)), QRectF(0, -15, 5, 5));
}

TEST_F(OverlayWindowManagerTest, WindowGeometryRoundsEdgesAndStaysDrawable)
{
    // The edges are rounded, not the size. Left 0.4 becomes 0 and right 10.6 becomes 11, giving a
    // width of 11 where rounding 10.2 would give 10. The top, 900 - 10.6 = 889.4, becomes 889.
    EXPECT_EQ(OverlayGeometry::windowGeometry(QRectF(0.4, 0, 10.2, 10.6)), QRect(0, 889, 11, 11));
    // A negative or zero size becomes one pixel, so there is always something to show.
    EXPECT_EQ(OverlayGeometry::windowGeometry(QRectF(5, 5, -20, 0)).size(), QSize(1, 1));
    // Values like 1e15 do not fit an int, so the edges have to be limited before they are
    // converted.
    const QRect huge = OverlayGeometry::windowGeometry(QRectF(-1e12, 0, 1e15, 1e15));
    EXPECT_LE(huge.width(), 60001);
    EXPECT_GE(huge.left(), -30000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_GE(OverlayGeometry::windowGeometry(QRectF(nan, nan, nan, nan)).width(), 1);
}

struct CellCase
{
    // The bottom-left and top-right corners as fractions of the frame, with y going up. The
    // underscore is there because try is a keyword.
    double blx, bly, trx, try_;
    QRectF frame;
    QRectF expected;
};

class CellRects : public OverlayWindowManagerTest, public ::testing::WithParamInterface<CellCase>
{
};

TEST_P(CellRects, InsetTheFractionRectangleByOnePoint)
{
    const CellCase &c = GetParam();
    // QRectF compares with a small tolerance, so results such as 1.44 - 2 = -0.56 need not match
    // to the last bit.
    EXPECT_EQ(OverlayWindowManager::cellRect(c.blx, c.bly, c.trx, c.try_, c.frame), c.expected);
}

// The right half runs from 720 to 1440. One point off each side gives x = 721 and width 718, so
// neighbouring cells are 2 points apart. The negative width of the last case is passed on and not
// corrected here.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellRects,
    ::testing::Values(CellCase{0, 0, 1, 1, kVisible, QRectF(1, 1, 1438, 873)},
                      CellCase{0, 0, 0.5, 1, kVisible, QRectF(1, 1, 718, 873)},
                      CellCase{0.5, 0, 1, 1, kVisible, QRectF(721, 1, 718, 873)},
                      CellCase{0, 0.5, 1, 1, kVisible, QRectF(1, 438.5, 1438, 435.5)},
                      // A screen that does not start at the origin.
                      CellCase{0.25, 0.5, 0.75, 1, QRectF(1440, 100, 1000, 800), QRectF(1691, 501, 498, 398)},
                      // Too thin a window gives an empty (negative) cell.
                      CellCase{0, 0, 0.001, 1, kVisible, QRectF(1, 1, -0.56, 873)}));

// --- layout cells ------------------------------------------------------------

TEST_F(OverlayWindowManagerTest, ShowsACellWindowOverItsRectangle)
{
    // The lower right quarter. Its top edge falls on a half pixel, 900 - 1 - 435.5 = 463.5, which
    // rounds to 464, while its bottom edge is 899. The window is therefore 435 pixels high,
    // although the log keeps 435.5.
    manager.showZoneOverlay("B", 0.5, 0, 1, 0.5, kVisible);
    ASSERT_EQ(manager.overlayWindows().size(), 1);
    auto *cell = qobject_cast<OverlayView *>(manager.overlayWindows()[0]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->label(), "B");
    EXPECT_EQ(cell->objectName(), "B");
    EXPECT_TRUE(manager.isOverlayVisible());
    EXPECT_TRUE(cell->isVisible());
    // AppKit (721, 1, 718, 435.5): Qt y = 900 - 1 - 435.5.
    EXPECT_EQ(pixelGeometry(cell), QRect(721, 464, 718, 435));
    // The order shows the sequence of work: the rectangle is computed, the cell is built and
    // prints its own line, and then the window gets its frame.
    EXPECT_EQ(log.lines, (QStringList{"OverlayWindowManager contentRect: (721.0, 1.0, 718.0, 435.5)",
                                      "📊 OverlayView: label=B, appName=nil, title=nil, shouldShow=false",
                                      "OverlayWindowManager frame: (721.0, 1.0, 718.0, 435.5)"}));
}

TEST_F(OverlayWindowManagerTest, PrintsRectanglesWithTheirShortestDecimals)
{
    // A third of 1000 less 2 points is 331.3333333333333, and a tenth of 875 less 2 is 85.5. Whole
    // numbers keep their ".0".
    manager.showZoneOverlay("A", 0, 0, 1.0 / 3.0, 0.1, QRectF(0, 0, 1000, 875));
    EXPECT_EQ(log.startingWith("OverlayWindowManager contentRect: "),
              QStringList{"OverlayWindowManager contentRect: (1.0, 1.0, 331.3333333333333, 85.5)"});
}

TEST_F(OverlayWindowManagerTest, EveryWindowIsAClickThroughOverlayAtItsLevel)
{
    manager.showZoneOverlay("A", 0, 0, 0.5, 1, kVisible);
    manager.showShortcutsLegend({{"1", "Halves", true}}, kVisible);
    // One label makes two windows, first the border and then the chip, so three calls give four
    // windows.
    manager.showWindowLabel("C", std::nullopt, QRectF(100, 100, 600, 400));
    const auto windows = manager.overlayWindows();
    ASSERT_EQ(windows.size(), 4);
    EXPECT_NE(qobject_cast<OverlayView *>(windows[0]), nullptr);
    EXPECT_NE(qobject_cast<LayoutShortcutsLegendView *>(windows[1]), nullptr);
    EXPECT_NE(qobject_cast<WindowBorderOverlay *>(windows[2]), nullptr);
    EXPECT_NE(qobject_cast<CompactLabelView *>(windows[3]), nullptr);

    for (QWidget *w : windows) {
        // Together these flags let clicks through to the window beneath and keep the focus where
        // it was, so showing an overlay does not disturb the active application.
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_TRUE(w->isWindow());
        EXPECT_TRUE(f.testFlag(Qt::Tool));
        EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(f.testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(w->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(w->isVisible());
    }
    // Only the chip casts a shadow.
    EXPECT_FALSE(windows[3]->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(windows[2]->windowFlags().testFlag(Qt::NoDropShadowWindowHint));

    const auto &prepared = ownWindows().prepared;
    ASSERT_EQ(prepared.size(), 4);
    // In the order of the windows: cell, legend, border, chip. The chip is one level above its
    // border so that it stays readable on it, and the legend is above them all.
    const int levels[] = {WindowLevel::PopUpMenu, WindowLevel::PopUpMenu + 2, WindowLevel::PopUpMenu,
                          WindowLevel::PopUpMenu + 1};
    for (int i = 0; i < 4; ++i) {
        // The platform was given the native window of the very widget that is shown, in the order
        // of the show calls.
        EXPECT_EQ(prepared[i].window.data(), windows[i]->windowHandle()) << i;
        EXPECT_EQ(prepared[i].level, levels[i]) << i;
        EXPECT_FALSE(prepared[i].acceptsFocus) << i;
    }
}

TEST_F(OverlayWindowManagerTest, HideOverlaysClosesEverythingAndStartsAfresh)
{
    // Hiding must also work before anything was shown.
    manager.hideOverlays(); // nothing shown: nothing happens
    EXPECT_FALSE(manager.isOverlayVisible());
    EXPECT_TRUE(manager.overlayWindows().isEmpty());

    manager.showZoneOverlay("A", 0, 0, 1, 1, kVisible);
    manager.showWindowLabel("B", std::nullopt, QRectF(100, 100, 600, 400));
    // QPointer turns null when its widget is deleted, so the check below can tell a kept window
    // from a destroyed one.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : manager.overlayWindows())
        windows.append(w);
    // A label records the box it takes. A cell does not, so there is one box for the two calls.
    ASSERT_EQ(manager.occupiedLabelRects().size(), 1);

    manager.hideOverlays();
    EXPECT_FALSE(manager.isOverlayVisible());
    EXPECT_TRUE(manager.overlayWindows().isEmpty());
    EXPECT_TRUE(manager.occupiedLabelRects().isEmpty());
    // Off the screen, kept for the next overlay.
    EXPECT_EQ(ownWindows().hidden, 3);
    for (const auto &w : windows) {
        ASSERT_FALSE(w.isNull());
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(manager.spareWindowCount(), 3u);

    // The next label no longer avoids the earlier one.
    EXPECT_EQ(manager.chooseLabelPosition("B", LabelPosition::topLeft, std::nullopt, QRectF(100, 100, 600, 400),
                                          64, 16),
              LabelPosition::topLeft);
}

TEST_F(OverlayWindowManagerTest, TheNextOverlayShowsTheKeptWindowsAgainWithTheirNewContent)
{
    manager.showZoneOverlay("A", 0, 0, 0.25, 1, kVisible);
    manager.showZoneOverlay("B", 0.25, 0, 1, 1, kVisible);
    manager.showShortcutsLegend({{"1", "Halves", true}}, kVisible);
    manager.showWindowLabel("C", VisibleWindowInfo{QRectF(100, 100, 600, 400), "Mail", "Inbox"}, QRectF(100, 100, 600, 400));
    // Two cells, the legend, and the label's border and chip.
    const QList<QWidget *> first = manager.overlayWindows();
    ASSERT_EQ(first.size(), 5);
    manager.hideOverlays();

    // Different letters and rows, the same kinds of window: nothing new is made.
    defaults().setDouble("overlayBorderWidth", 7.0); // read again by each reused cell
    // The cells come back in the opposite order. Q asks for the rectangle B had, so taking the
    // first spare cell instead of the one with the right size would fail the check below.
    manager.showZoneOverlay("Q", 0.25, 0, 1, 1, kVisible);
    manager.showZoneOverlay("R", 0, 0, 0.25, 1, kVisible);
    manager.showShortcutsLegend({{"1", "Halves", false}, {"2", "A much longer layout name", true}}, kVisible);
    manager.showWindowLabel("D", std::nullopt, QRectF(200, 200, 300, 300));
    const QList<QWidget *> second = manager.overlayWindows();
    ASSERT_EQ(second.size(), 5);
    // Nothing is left over, so each of the five requests was met from the kept windows.
    EXPECT_EQ(manager.spareWindowCount(), 0u);
    for (QWidget *w : second) {
        EXPECT_TRUE(first.contains(w));
        EXPECT_TRUE(w->isVisible());
    }
    // A cell takes the kept window of its own size.
    auto *q = qobject_cast<OverlayView *>(second[0]);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q, first[1]);
    EXPECT_EQ(q->label(), "Q");
    EXPECT_EQ(q->objectName(), "Q");
    EXPECT_EQ(q->style().borderWidth, 7.0);
    EXPECT_EQ(qobject_cast<OverlayView *>(second[1])->label(), "R");
    auto *legend = qobject_cast<LayoutShortcutsLegendView *>(second[2]);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->entries().size(), 2);
    EXPECT_EQ(legend->rowLayouts().size(), 2);
    // The longer second row needs more room, so a reused legend has to be resized to its new
    // content.
    EXPECT_EQ(legend->size(), legend->sizeHint());
    auto *chip = qobject_cast<CompactLabelView *>(second[4]);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), "D");
    // The chip showed "Mail" and "Inbox" before. Without window info nothing of that may remain.
    EXPECT_FALSE(chip->layout().hasInfoPlate);
    EXPECT_EQ(appKitFrame(second[3]), QRectF(200, 200, 300, 300));

    // More windows than were kept: the rest are new.
    manager.hideOverlays();
    // The first two cells take the two kept ones, and the other two are made. Windows of other
    // kinds are not turned into cells and stay spare.
    for (int i = 0; i < 4; ++i)
        manager.showZoneOverlay(QString(QChar(u'A' + i)), i / 4.0, 0, (i + 1) / 4.0, 1, kVisible);
    EXPECT_EQ(manager.overlayWindows().size(), 4);
    EXPECT_EQ(manager.spareWindowCount(), 3u); // the legend, border and chip
}

TEST_F(OverlayWindowManagerTest, KeepsWhatTheLastOverlayUsedWithinThreeToTwelveScreensArea)
{
    // Four screen-sized borders and their chips: the same switcher again makes no window.
    for (int i = 0; i < 4; ++i)
        manager.showWindowLabel(QString(QChar(u'A' + i)), std::nullopt, QRectF(0, 0, 1440, 900));
    // Four borders and four chips, eight windows, all remain because four screens' area and the
    // chips are within the upper limit.
    manager.hideOverlays();
    EXPECT_EQ(manager.spareWindowCount(), 8u);

    // Pixels are what a window's backing store holds: the borders that fit
    // in a number of screens' area beside the smaller windows kept first.
    const auto area = [this](const QWidget *window) {
        const QRect pixels = pixelGeometry(window);
        return double(pixels.width()) * pixels.height();
    };
    const double screenArea = 1440.0 * 900.0;
    // Counts the screen-sized borders that fit beside the smaller windows. At a ratio of 1 a chip
    // is 150 x 284 = 42600 pixels, so fourteen take 596400 of the 1296000 in a screen. That costs
    // one border, leaving 11 of 12.
    const auto borders = [&](double screens, double smaller) {
        return size_t(std::floor((screens * screenArea - smaller) / screenArea));
    };

    // Fourteen: what fits in twelve screens' worth is kept.
    for (int i = 0; i < 14; ++i)
        manager.showWindowLabel(QString(QChar(u'A' + i)), std::nullopt, QRectF(0, 0, 1440, 900));
    // The windows alternate between border and chip, so index 1 is the first chip. All chips here
    // hold a single letter and no info, and have the same size.
    const double chips = 14 * area(manager.overlayWindows().at(1));
    manager.hideOverlays();
    // The chips and eleven borders at a device pixel ratio of 1.
    EXPECT_EQ(manager.spareWindowCount(), 14u + borders(12, chips));

    // A small overlay after it: three screens' worth stays.
    manager.showZoneOverlay("A", 0, 0, 0.5, 0.5, kVisible);
    // The cell's area joins the chips' in the sum below. Together they still take less than one
    // screen, so two of three borders remain.
    const double cell = area(manager.overlayWindows().at(0));
    manager.hideOverlays();
    // The chips, the cell and two borders at a ratio of 1.
    EXPECT_EQ(manager.spareWindowCount(), 14u + 1u + borders(3, chips + cell));
}

// The windows made ahead at start: the largest layout and a switcher over
// every letter then show without making a window.
TEST_F(OverlayWindowManagerTest, WindowsMadeAheadServeTheFirstOverlays)
{
    // The cells, one legend, and a border and a chip for each label.
    constexpr int total = OverlayWindowManager::kPreparedCells + 1 + 2 * OverlayWindowManager::kPreparedLabels;
    manager.prepareSpareWindows();
    QElapsedTimer timer;
    timer.start();
    // The windows are made from the event loop and not in the call itself, so events are processed
    // until they are there. The time limit turns a missing window into a failure instead of an
    // endless wait.
    while (manager.spareWindowCount() < size_t(total) && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_EQ(manager.spareWindowCount(), size_t(total));
    manager.prepareSpareWindows(); // once only
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.spareWindowCount(), size_t(total));
    EXPECT_FALSE(manager.isOverlayVisible());

    // Each a native overlay at its kind's level, none on the screen.
    const auto &prepared = ownWindows().prepared;
    ASSERT_EQ(prepared.size(), total);
    // Holds the native windows made ahead, so that the windows shown later can be traced back to
    // them.
    QSet<QWindow *> made;
    int chips = 0, legends = 0;
    for (const auto &p : prepared) {
        ASSERT_FALSE(p.window.isNull());
        EXPECT_FALSE(p.window->isVisible());
        EXPECT_FALSE(p.acceptsFocus);
        made.insert(p.window.data());
        // The levels tell the kinds apart: among the prepared windows one above the base is a chip
        // and two above is the legend.
        chips += p.level == WindowLevel::PopUpMenu + 1 ? 1 : 0;
        legends += p.level == WindowLevel::PopUpMenu + 2 ? 1 : 0;
    }
    EXPECT_EQ(chips, OverlayWindowManager::kPreparedLabels);
    EXPECT_EQ(legends, 1);

    // Cells 1/26 of the frame wide, so the windows made ahead have to be resized and not just
    // mapped.
    for (int i = 0; i < OverlayWindowManager::kPreparedCells; ++i)
        manager.showZoneOverlay(QString::number(i), i / 26.0, 0, (i + 1) / 26.0, 1, kVisible);
    manager.showShortcutsLegend({{"1", "Halves", true}}, kVisible);
    for (int i = 0; i < OverlayWindowManager::kPreparedLabels; ++i)
        manager.showWindowLabel(QString(QChar(u'A' + i)), VisibleWindowInfo{QRectF(), "Mail", "Inbox"},
                                QRectF(20 * i, 20 * i, 600, 400));
    // In the order of the calls: cells at 0 to 25, the legend at 26, then border and chip in turn,
    // so the first label has 27 and 28.
    const QList<QWidget *> shown = manager.overlayWindows();
    ASSERT_EQ(shown.size(), total);
    EXPECT_EQ(manager.spareWindowCount(), 0u);
    for (QWidget *w : shown) {
        // A native window from the prepared set proves that the widget was reused with its handle
        // and not created again.
        EXPECT_TRUE(made.contains(w->windowHandle()));
        EXPECT_TRUE(w->isVisible());
    }
    // Each in its place with its content.
    EXPECT_EQ(pixelGeometry(shown[0]),
              OverlayGeometry::windowGeometry(OverlayWindowManager::cellRect(0, 0, 1 / 26.0, 1, kVisible)));
    EXPECT_EQ(qobject_cast<OverlayView *>(shown[25])->label(), "25");
    EXPECT_EQ(qobject_cast<LayoutShortcutsLegendView *>(shown[26])->entries().size(), 1);
    EXPECT_EQ(appKitFrame(shown[27]), QRectF(0, 0, 600, 400));
    auto *chip = qobject_cast<CompactLabelView *>(shown[28]);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), "A");
    EXPECT_TRUE(chip->layout().hasInfoPlate);
    // The chip's window takes the box chosen for the label, not the size it was prepared with.
    EXPECT_EQ(pixelGeometry(chip), OverlayGeometry::windowGeometry(manager.occupiedLabelRects().at(0)));
}

TEST_F(OverlayWindowManagerTest, TwentySixCellsAndALegendAppearWithinAFrame)
{
    QElapsedTimer timer;
    timer.start();
    // Six columns and five rows: letter 25 lands in column 25 % 6 = 1 and row 25 / 6 = 4. The row
    // uses integer division on purpose, before the division by 5.0.
    for (int i = 0; i < 26; ++i)
        manager.showZoneOverlay(QString(QChar(u'A' + i)), (i % 6) / 6.0, (i / 6) / 5.0, (i % 6 + 1) / 6.0,
                                (i / 6 + 1) / 5.0, kVisible);
    manager.showShortcutsLegend({{"1", "Halves", true}, {"2", "Thirds", false}}, kVisible);
    // Generous for sanitizer builds; a build that reloads fonts per window takes far longer.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(manager.overlayWindows().size(), 27);
}

// --- legend ------------------------------------------------------------------

TEST_F(OverlayWindowManagerTest, LegendSitsTwentyPointsInFromTheTopRightCorner)
{
    const QRectF second(1440, 100, 1920, 1000);
    desktop().addScreen(QRectF(1440, 0, 1920, 1200), second);
    // Nothing is hidden between the rounds, so two legends are open after them and last() picks
    // the newer one.
    for (const QRectF &frame : {kVisible, second}) {
        manager.showShortcutsLegend({{"1", "Halves", true}, {"3", "Thirds", false}}, frame);
        QWidget *legend = manager.overlayWindows().last();
        EXPECT_EQ(legend->size(), legend->sizeHint());
        const QRectF rect = appKitFrame(legend);
        // 20 points, as pixels.
        EXPECT_EQ(rect.right(), frame.right() - 20 * pointPixels());
        EXPECT_EQ(rect.bottom(), frame.bottom() - 20 * pointPixels()); // QRectF's bottom is AppKit's top edge
    }
    // A legend alone does not count as a visible overlay, although its window is in the list.
    EXPECT_FALSE(manager.isOverlayVisible());
}

TEST_F(OverlayWindowManagerTest, EmptyLegendMakesNoWindow)
{
    // With no rows the call returns without asking the platform for anything.
    manager.showShortcutsLegend({}, kVisible);
    EXPECT_TRUE(manager.overlayWindows().isEmpty());
    EXPECT_TRUE(ownWindows().prepared.isEmpty());
}

// --- switcher labels -----------------------------------------------------------

struct BoxSizeCase
{
    const char *label;
    std::optional<VisibleWindowInfo> info;
    double textSize;
    QSizeF expected;
};

class LabelBoxSizes : public OverlayWindowManagerTest, public ::testing::WithParamInterface<BoxSizeCase>
{
};

TEST_P(LabelBoxSizes, FitTheLongestText)
{
    const BoxSizeCase &c = GetParam();
    EXPECT_EQ(OverlayWindowManager::labelBoxSize(QString::fromUtf8(c.label), c.info, c.textSize), c.expected);
}

// Leaves the rectangle in the info empty, since the tests pass the window's frame separately.
VisibleWindowInfo windowInfo(const QString &app, const QString &title)
{
    return VisibleWindowInfo{QRectF(), app, title};
}

// The figures fit 60 points plus 0.35 of the text size per character: 60 + 20 * 22.4 = 508. The
// width is never below 150, as at size 10, where 60 + 70 = 130. The height fits 60 plus 3.5 times
// the text size, so 284 or 95. The longer of name and title counts. A flag is four UTF-16 units
// but one character.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelBoxSizes,
    ::testing::Values(BoxSizeCase{"A", std::nullopt, 64, QSizeF(150, 284)},
                      BoxSizeCase{"A", windowInfo("Mail", QString(20, u'x')), 64, QSizeF(508, 284)},
                      BoxSizeCase{"A", windowInfo(QString(20, u'x'), ""), 64, QSizeF(508, 284)},
                      BoxSizeCase{"A", windowInfo("", ""), 64, QSizeF(150, 284)},
                      BoxSizeCase{"A", windowInfo("Mail", QString(20, u'x')), 10, QSizeF(150, 95)},
                      // Characters as a reader sees them: "é" as e plus a combining accent is one.
                      BoxSizeCase{"A", windowInfo("", QString(20, u'e').replace(u'e', QStringLiteral("e\u0301"))), 64,
                                  QSizeF(508, 284)},
                      BoxSizeCase{"A", windowInfo("", QString::fromUtf8("🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷")),
                                  64, QSizeF(508, 284)}));

TEST_F(OverlayWindowManagerTest, LabelTextSizeAndPositionFallBacks)
{
    EXPECT_EQ(OverlayWindowManager::labelTextSize(), 64.0);
    // Zero, negative and NaN sizes count as unset and give the default, while a huge size has to
    // come out at 1000 or below.
    for (double stored : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN()}) {
        defaults().setDouble("wsTextSize", stored);
        EXPECT_EQ(OverlayWindowManager::labelTextSize(), 64.0) << stored;
    }
    defaults().setDouble("wsTextSize", 40);
    EXPECT_EQ(OverlayWindowManager::labelTextSize(), 40.0);
    defaults().setDouble("wsTextSize", 1e9);
    EXPECT_LE(OverlayWindowManager::labelTextSize(), 1000.0);

    EXPECT_EQ(OverlayWindowManager::preferredLabelPosition(), LabelPosition::topLeft);
    // Names are matched with their case, so "Bottom" is unknown. The fallback for labels is the
    // top left corner, unlike the centre used for cells.
    defaults().setString("wsLabelPosition", "Bottom");
    EXPECT_EQ(OverlayWindowManager::preferredLabelPosition(), LabelPosition::topLeft);
    defaults().setString("wsLabelPosition", "bottomRight");
    EXPECT_EQ(OverlayWindowManager::preferredLabelPosition(), LabelPosition::bottomRight);
}

TEST_F(OverlayWindowManagerTest, LabelBoxPlacementOnTheFrame)
{
    // Left is 100 + 16 = 116, centred is 100 + (800 - 150) / 2 = 425, and right is 900 - 16 - 150
    // = 734. With y going up, the top row has the larger y: 800 - 16 - 284 = 500, against 216 at
    // the bottom.
    const QRectF f(100, 200, 800, 600);
    const QSizeF s(150, 284);
    using P = LabelPosition;
    const struct
    {
        P position;
        QPointF origin;
    } cases[] = {{P::topLeft, {116, 500}},  {P::top, {425, 500}},     {P::topRight, {734, 500}},
                 {P::leading, {116, 358}},  {P::center, {425, 358}},  {P::trailing, {734, 358}},
                 {P::bottomLeft, {116, 216}}, {P::bottom, {425, 216}}, {P::bottomRight, {734, 216}}};
    for (const auto &c : cases)
        EXPECT_EQ(OverlayWindowManager::labelBox(c.position, f, 16, s), QRectF(c.origin, s)) << rawValue(c.position).toStdString();
    // A window smaller than the box: the box reaches beyond it.
    EXPECT_EQ(OverlayWindowManager::labelBox(P::topRight, QRectF(0, 0, 100, 100), 16, s),
              QRectF(-66, -200, 150, 284));
}

TEST_F(OverlayWindowManagerTest, CandidatesStartWithThePreferredAndHoldEachPositionOnce)
{
    using P = LabelPosition;
    for (P preferred : allLabelPositions) {
        const auto candidates = OverlayWindowManager::labelPositionCandidates(preferred);
        EXPECT_EQ(candidates[0], preferred);
        // Nine different values in an array of nine mean that no position is missing and none is
        // repeated.
        EXPECT_EQ(QSet<P>(candidates.begin(), candidates.end()).size(), 9);
    }
    // The order follows the steps on a 3 x 3 grid. From the top left, top and leading are one step
    // away, the next three two steps, trailing and bottom three, and the opposite corner four. The
    // order among equals is fixed as well.
    EXPECT_EQ(OverlayWindowManager::labelPositionCandidates(P::topLeft),
              (std::array<P, 9>{P::topLeft, P::top, P::leading, P::topRight, P::center, P::bottomLeft,
                                P::trailing, P::bottom, P::bottomRight}));
    EXPECT_EQ(OverlayWindowManager::labelPositionCandidates(P::center),
              (std::array<P, 9>{P::center, P::top, P::bottom, P::leading, P::trailing, P::topLeft, P::topRight,
                                P::bottomLeft, P::bottomRight}));
    EXPECT_EQ(OverlayWindowManager::labelPositionCandidates(P::bottomRight),
              (std::array<P, 9>{P::bottomRight, P::bottom, P::trailing, P::bottomLeft, P::center, P::topRight,
                                P::leading, P::top, P::topLeft}));
    EXPECT_EQ(OverlayWindowManager::labelPositionCandidates(P::trailing),
              (std::array<P, 9>{P::trailing, P::topRight, P::bottomRight, P::center, P::top, P::bottom,
                                P::leading, P::topLeft, P::bottomLeft}));
}

TEST_F(OverlayWindowManagerTest, ASecondLabelAvoidsTheFirst)
{
    const QRectF window(100, 100, 800, 600);
    // Choosing a position also records its box, so this call changes what the next one may take.
    EXPECT_EQ(manager.chooseLabelPosition("A", LabelPosition::topLeft, std::nullopt, window, 64, 16),
              LabelPosition::topLeft);
    EXPECT_EQ(manager.chooseLabelPosition("B", LabelPosition::topLeft, std::nullopt, window, 64, 16),
              LabelPosition::top);
    // Both boxes have y = 700 - 16 - 284 = 400. The first ends at x = 266, well before the second
    // starts at 425.
    EXPECT_EQ(manager.occupiedLabelRects(),
              (QList<QRectF>{QRectF(116, 400, 150, 284), QRectF(425, 400, 150, 284)}));
}

TEST_F(OverlayWindowManagerTest, BoxesThatOnlyTouchDoNotOverlap)
{
    // A 332-point-wide window: the topLeft and topRight boxes meet along an edge.
    const QRectF window(100, 100, 332, 600);
    manager.chooseLabelPosition("A", LabelPosition::topLeft, std::nullopt, window, 64, 16);
    const QRectF first = manager.occupiedLabelRects()[0];
    const QRectF wouldBe = OverlayWindowManager::labelBox(LabelPosition::topRight, window, 16, first.size());
    // Makes sure the boxes really share an edge: the left one ends at 116 + 150 = 266 and the
    // right one starts at 432 - 16 - 150 = 266. Without that the next check would prove nothing.
    ASSERT_EQ(first.right(), wouldBe.left());
    EXPECT_EQ(manager.chooseLabelPosition("B", LabelPosition::topRight, std::nullopt, window, 64, 16),
              LabelPosition::topRight);
}

TEST_F(OverlayWindowManagerTest, ALabelHangingOffTheScreenMovesOn)
{
    // The window reaches 125 points above the visible frame: its top boxes are only 56 % on screen.
    const QRectF window(100, 400, 600, 600);
    // The candidate top shares its height with topLeft and fails the same way. Next comes leading,
    // which runs from y = 558 to 842 and so stays below the visible frame's top at 875.
    EXPECT_EQ(manager.chooseLabelPosition("A", LabelPosition::topLeft, std::nullopt, window, 64, 16),
              LabelPosition::leading);
}

TEST_F(OverlayWindowManagerTest, EightyPercentOnOneScreenIsEnough)
{
    // topLeft box at x = -30: 120 of its 150 points are on screen.
    EXPECT_EQ(manager.chooseLabelPosition("A", LabelPosition::topLeft, std::nullopt, QRectF(-46, 100, 800, 600),
                                          64, 16),
              LabelPosition::topLeft);
    // Clears the box recorded above. Otherwise the next label would move because of an overlap,
    // and the limit would not be tested.
    manager.hideOverlays();
    // One point further left the box starts at -31, with 119 of 150 points on screen. That is 79.3
    // %, just below the limit.
    EXPECT_EQ(manager.chooseLabelPosition("A", LabelPosition::topLeft, std::nullopt, QRectF(-47, 100, 800, 600),
                                          64, 16),
              LabelPosition::top);
}

TEST_F(OverlayWindowManagerTest, MostlyOnScreenIsJudgedPerScreen)
{
    desktop().addScreen(QRectF(1440, 0, 1440, 900), QRectF(1440, 0, 1440, 875));
    EXPECT_TRUE(OverlayWindowManager::isRectMostlyOnScreen(QRectF(1500, 100, 100, 100)));
    EXPECT_TRUE(OverlayWindowManager::isRectMostlyOnScreen(QRectF(1420, 100, 100, 100))); // 80 % on the second
    // The two halves add up to the whole rectangle, but the shares of different screens are not
    // summed.
    EXPECT_FALSE(OverlayWindowManager::isRectMostlyOnScreen(QRectF(1390, 100, 100, 100))); // split 50 / 50
    // Only 15 of the 100 points lie below the visible frame's top at 875. The visible frame is
    // what counts, not the whole screen.
    EXPECT_FALSE(OverlayWindowManager::isRectMostlyOnScreen(QRectF(100, 860, 100, 100)));  // under the menu bar
    EXPECT_TRUE(OverlayWindowManager::isRectMostlyOnScreen(QRectF(0, 0, 1440, 875)));       // exactly the frame
    desktop().clearScreens();
    // Without screens no rectangle is on screen, so every candidate fails this test.
    EXPECT_FALSE(OverlayWindowManager::isRectMostlyOnScreen(QRectF(100, 100, 100, 100)));
}

TEST_F(OverlayWindowManagerTest, WithoutAFreeCandidateThePreferredIsUsedAndRecorded)
{
    // The same window labelled ten times: nine boxes fill every candidate.
    const QRectF window(500, 300, 200, 200);
    QList<LabelPosition> chosen;
    // In a window this small the 150 x 284 boxes of all nine positions overlap one another, so a
    // further label finds no free place.
    for (int i = 0; i < 10; ++i)
        chosen.append(manager.chooseLabelPosition("A", LabelPosition::bottom, std::nullopt, window, 64, 16));
    EXPECT_EQ(chosen.last(), LabelPosition::bottom);
    // The fallback records its box too, even where an equal one is already in the list.
    ASSERT_EQ(manager.occupiedLabelRects().size(), 10);
    EXPECT_EQ(manager.occupiedLabelRects().last(),
              OverlayWindowManager::labelBox(LabelPosition::bottom, window, 16, QSizeF(150, 284)));
}

TEST_F(OverlayWindowManagerTest, WithoutScreensThePreferredIsUsed)
{
    // No candidate can pass the screen test now, so the choice falls back to the preferred
    // position and does not fail.
    desktop().clearScreens();
    EXPECT_EQ(manager.chooseLabelPosition("A", LabelPosition::trailing, std::nullopt, QRectF(0, 0, 800, 600), 64, 16),
              LabelPosition::trailing);
    EXPECT_EQ(manager.occupiedLabelRects().size(), 1);
}

TEST_F(OverlayWindowManagerTest, ShowWindowLabelPlacesBorderAndChip)
{
    defaults().setString("wsLabelPosition", "bogus");
    // In points: the chips' sizes and margins are points of their drawing.
    usePointSizedScreen();
    // Scales the frame so that it measures 800 x 600 points at any pixel ratio, which lets the
    // expected boxes be written in points.
    const double r = pointPixels();
    const QRectF frame(100 * r, 100 * r, 800 * r, 600 * r);
    manager.showWindowLabel("A", windowInfo("Safari", "Start Page"), frame);
    manager.showWindowLabel("S", std::nullopt, frame);
    const auto windows = manager.overlayWindows();
    ASSERT_EQ(windows.size(), 4);
    EXPECT_TRUE(manager.isOverlayVisible());

    EXPECT_EQ(appKitFrame(windows[0]), frame);
    // Sized for the ten characters of the title; topLeft, the fallback position.
    const QRectF first(116 * r, 400 * r, 284 * r, 284 * r);
    // The first box ends at 116 + 284 = 400, so the top position starting at 425 is free. Without
    // info the box has the minimum width of 150.
    const QRectF second(425 * r, 400 * r, 150 * r, 284 * r); // top: avoids the first chip
    EXPECT_EQ(manager.occupiedLabelRects(), (QList<QRectF>{first, second}));
    EXPECT_EQ(pixelGeometry(windows[1]), OverlayGeometry::windowGeometry(first));
    EXPECT_EQ(pixelGeometry(windows[3]), OverlayGeometry::windowGeometry(second));

    auto *chip = qobject_cast<CompactLabelView *>(windows[1]);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->layout().appNameText, "Safari");
    EXPECT_EQ(chip->layout().titleText, "Start Page");
    EXPECT_FALSE(qobject_cast<CompactLabelView *>(windows[3])->layout().hasInfoPlate);
    // The chip is centred in its box.
    EXPECT_DOUBLE_EQ(chip->layout().chip.center().x(), 142);
    // Half of 284 in the widget's own coordinates. The window is larger than the chip drawn in it,
    // leaving a clear margin.
    EXPECT_DOUBLE_EQ(chip->layout().chip.center().y(), 142);
}

TEST_F(OverlayWindowManagerTest, RenderedOverlaysFollowTheSettings)
{
    defaults().setString("overlayBackgroundColor", "#0A84FFCC");
    defaults().setString("wsBackgroundColor", "#FF000080");
    defaults().setString("wsTextBackgroundColor", "#00FF00");
    manager.showZoneOverlay("A", 0, 0, 0.5, 0.5, kVisible);
    manager.showWindowLabel("B", std::nullopt, QRectF(800, 100, 600, 500));
    const auto windows = manager.overlayWindows();
    EXPECT_TRUE(colorNear(rendered(*windows[0]), {40, 40}, QColor(0x0A, 0x84, 0xFF, 0xCC)));
    // The border and its chip are separate windows, so the middle of this one shows its fill.
    const QPointF middle(windows[1]->width() / 2.0, windows[1]->height() / 2.0);
    EXPECT_TRUE(colorNear(rendered(*windows[1]), middle, QColor(255, 0, 0, 128)));
    auto *chip = qobject_cast<CompactLabelView *>(windows[2]);
    const QRectF badge = chip->layout().badge;
    EXPECT_TRUE(colorNear(rendered(*chip), {badge.left() + 4, badge.center().y()}, QColor(0, 255, 0)));
}

// Where the desktop does not blend translucent windows, they would show
// black wherever they are clear: the windows are opaque, coloured as they
// come out there (over black), and shaped to what they show. The fills of
// cells and frames would hide the windows beneath: those show their border
// ring (and a cell its badge); the chip shows all it paints.
TEST_F(OverlayWindowManagerTest, WithoutBlendingTheWindowsAreOpaqueAndShapedToWhatTheyShow)
{
    defaults().setString("overlayBackgroundColor", "#0A84FFCC");
    manager.showZoneOverlay("A", 0, 0, 0.5, 0.5, kVisible);
    // Held by QPointer because the manager may delete this window once it can no longer be used.
    const QPointer<QWidget> translucentCell = manager.overlayWindows().at(0);
    EXPECT_TRUE(translucentCell->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(translucentCell->mask().isEmpty());
    manager.hideOverlays();
    ASSERT_EQ(manager.spareWindowCount(), 1u);

    // From here on the desktop does not blend. The spare left from above is of the translucent
    // kind.
    ownWindows().blends = false;
    manager.showZoneOverlay("A", 0, 0, 0.5, 0.5, kVisible);
    manager.showWindowLabel("B", windowInfo("Mail", "Inbox"), QRectF(800, 100, 600, 500));
    const auto windows = manager.overlayWindows();
    ASSERT_EQ(windows.size(), 3);
    // The translucent cell kept from before cannot serve: it is made anew.
    EXPECT_FALSE(windows.contains(translucentCell.data()));
    for (QWidget *window : windows)
        EXPECT_FALSE(window->testAttribute(Qt::WA_TranslucentBackground)) << window->metaObject()->className();

    // The cell: its 2-point yellow border and its badge, not its fill.
    auto *cell = qobject_cast<OverlayView *>(windows[0]);
    ASSERT_NE(cell, nullptr);
    const QImage cellImage = rendered(*cell);
    const QRegion cellShape = cell->mask();
    EXPECT_TRUE(cellShape.contains(QPoint(0, 40)));
    EXPECT_TRUE(cellShape.contains(QPoint(1, 40)));
    EXPECT_TRUE(colorNear(cellImage, {1, 40}, QColor(255, 255, 0)));
    // The default border covers columns 0 and 1, so column 2 is the first that shows fill.
    EXPECT_FALSE(cellShape.contains(QPoint(2, 40))) << "the fill is left out";
    EXPECT_FALSE(cellShape.contains(cell->rect().center() + QPoint(0, 60)));
    EXPECT_FALSE(cellShape.contains(QPoint(0, 0))) << "the rounded corner is left out";
    const QRectF badge = cell->badgeRect();
    EXPECT_TRUE(cellShape.contains(badge.center().toPoint()));
    // The outline, half of it outside the badge's box.
    EXPECT_TRUE(cellShape.contains(QPoint(int(std::floor(badge.left() - 0.5)), int(badge.center().y()))));
    // An opaque window paints onto black, so the expected colour is built from the bottom up:
    // black, then the cell's fill, then the badge's.
    EXPECT_TRUE(colorNear(cellImage, {badge.left() + 4, badge.center().y()},
                          over(QColor(255, 255, 0, 0x88), over(QColor(0x0A, 0x84, 0xFF, 0xCC), Qt::black))));

    // The frame: its 3-point border with corners of radius 8.
    auto *frame = qobject_cast<WindowBorderOverlay *>(windows[1]);
    ASSERT_NE(frame, nullptr);
    const QRegion frameShape = frame->mask();
    // The last column, as columns count from 0. The 3-point border takes columns 0 to 2 and right
    // - 2 to right.
    const int right = frame->width() - 1;
    const int middle = frame->height() / 2;
    for (int x : {0, 2, right - 2, right})
        EXPECT_TRUE(frameShape.contains(QPoint(x, middle))) << x;
    for (int x : {3, right - 3, right / 2})
        EXPECT_FALSE(frameShape.contains(QPoint(x, middle))) << x;
    EXPECT_FALSE(frameShape.contains(QPoint(right, frame->height() - 1))) << "the rounded corner is left out";
    EXPECT_TRUE(colorNear(rendered(*frame), {double(right - 1), double(middle)}, QColor(0, 0xD4, 0xFF)));

    auto *chip = qobject_cast<CompactLabelView *>(windows[2]);
    ASSERT_NE(chip, nullptr);
    const QRegion shape = chip->mask();
    EXPECT_TRUE(shape.contains(chip->layout().badge.center().toPoint()));
    EXPECT_TRUE(shape.contains(chip->layout().chip.center().toPoint() + QPoint(0, 30))) << "the plate is whole";
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the clear margin around the chip is left out";
    // A shape narrower than the window shows that the margin is cut off at the sides too, not just
    // in the corner.
    EXPECT_LT(shape.boundingRect().width(), chip->width());

    // Shown again with the same content, a kept window keeps its shape.
    manager.hideOverlays();
    manager.showWindowLabel("B", windowInfo("Mail", "Inbox"), QRectF(800, 100, 600, 500));
    // Equal regions mean that a reused window is neither left uncut nor cut to something else.
    EXPECT_EQ(manager.overlayWindows().at(0)->mask(), frameShape);
    EXPECT_EQ(manager.overlayWindows().at(1)->mask(), shape);

    // Once the desktop blends again, the opaque windows are not used again.
    ownWindows().blends = true;
    // Blending is switched back on before hiding, so the opaque windows are dropped at this point
    // and not kept as spares.
    manager.hideOverlays();
    EXPECT_EQ(manager.spareWindowCount(), 0u);
    manager.showWindowLabel("B", windowInfo("Mail", "Inbox"), QRectF(800, 100, 600, 500));
    for (QWidget *window : manager.overlayWindows()) {
        EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(window->mask().isEmpty()) << "a translucent window is not cut";
    }
}

// A kept frame or cell shown again over another window, or after its
// border changed, is cut to the ring of its new size and border.
TEST_F(OverlayWindowManagerTest, AKeptFrameOrCellTakesTheRingOfItsNewSizeAndBorder)
{
    // Set before the first windows are made, so that both rounds use opaque ones and the second
    // can reuse the first's.
    ownWindows().blends = false;
    manager.showWindowLabel("A", std::nullopt, QRectF(800, 100, 600, 500));
    manager.showZoneOverlay("B", 0, 0, 0.5, 0.5, kVisible);
    const QList<QWidget *> first = manager.overlayWindows();
    manager.hideOverlays();

    defaults().setDouble("wsBorderWidth", 10);
    defaults().setDouble("overlayBorderWidth", 10);
    manager.showWindowLabel("A", std::nullopt, QRectF(100, 100, 300, 320));
    manager.showZoneOverlay("B", 0, 0, 1, 1, kVisible);
    const QList<QWidget *> second = manager.overlayWindows();
    ASSERT_EQ(second.size(), 3);
    // An equal size is preferred but not required: these windows are reused although the frame
    // shrinks and the cell grows.
    for (QWidget *window : second)
        EXPECT_TRUE(first.contains(window)) << window->metaObject()->className();
    // Index 1 is the chip, which is cut to what it paints and has no ring.
    for (QWidget *window : {second[0], second[2]}) {
        const QRegion shape = window->mask();
        const QString name = QString::fromLatin1(window->metaObject()->className());
        EXPECT_EQ(shape.boundingRect(), window->rect()) << name.toStdString();
        // A 10-pixel border covers the columns from width - 10 to width - 1, so width - 11 is the
        // first one outside the ring. A mask left from the old width or border would fail one of
        // the two checks.
        EXPECT_TRUE(shape.contains(QPoint(window->width() - 10, 50))) << name.toStdString();
        EXPECT_FALSE(shape.contains(QPoint(window->width() - 11, 50))) << name.toStdString();
    }
}

// Lives in this file's unnamed namespace, so it does not clash with the struct of the same name in
// the view's tests.
struct RingCase
{
    const char *name;
    double borderWidth;
    const char *fill;
    int ring; // the ring's width in pixels; 0: nothing of it shows
    bool lineAtRingsInnerEdge; // else the fill shows there (inside a thinner line)
};

void PrintTo(const RingCase &c, std::ostream *os)
{
    *os << c.name;
}

class OverlayRings : public OverlayWindowManagerTest, public ::testing::WithParamInterface<RingCase>
{
};

// The ring of a cell and of a frame where nothing blends: the border's
// width, at least two pixels so that a thin border or none still shows
// where the cell or the window is (the fill showing inside the line), and
// nothing when neither the line nor the fill paints.
TEST_P(OverlayRings, ACellAndAFrameShowTheirBorderRingAtLeastTwoPixelsWide)
{
    const RingCase &c = GetParam();
    // Cells and frames read the same kinds of settings under different prefixes, so one loop gives
    // both the same border and fill.
    for (const char *prefix : {"overlay", "ws"}) {
        const QString p = QString::fromLatin1(prefix);
        defaults().setString(p + "BorderColor", "#FF0000");
        defaults().setString(p + "BackgroundColor", QString::fromLatin1(c.fill));
        defaults().setDouble(p + "BorderWidth", c.borderWidth);
        // Square corners keep the ring straight, so one probe line per window is enough.
        defaults().setDouble(p + "BorderRadius", 0);
    }
    ownWindows().blends = false;
    manager.showZoneOverlay("A", 0, 0, 0.5, 0.5, kVisible);
    manager.showWindowLabel("B", std::nullopt, QRectF(800, 100, 600, 500));
    const auto windows = manager.overlayWindows();
    ASSERT_EQ(windows.size(), 3);
    // Both fills as they come out over black.
    const QColor fill = QString::fromLatin1(c.fill) == "#0000FF88" ? QColor(0, 0, 0x88) : QColor(Qt::black);
    // Along the cell's left edge, above its badge; along the frame's right edge, clear of its chip.
    const struct
    {
        QWidget *window;
        QPoint edge;
        // The step from one pixel of the ring to the next, towards the middle of the window.
        QPoint inwards;
    } probes[] = {{windows[0], QPoint(0, 40), QPoint(1, 0)},
                  {windows[1], QPoint(windows[1]->width() - 1, 250), QPoint(-1, 0)}};
    for (const auto &probe : probes) {
        const std::string name = probe.window->metaObject()->className();
        const QRegion shape = probe.window->mask();
        const QImage image = rendered(*probe.window);
        // Walks through the ring: pixels 0 to ring - 1 belong to the shape and the one after them
        // does not. With a ring of 0 the loop is skipped and the edge pixel itself must be
        // outside.
        for (int i = 0; i < c.ring; ++i)
            EXPECT_TRUE(shape.contains(probe.edge + i * probe.inwards)) << name << " " << i;
        EXPECT_FALSE(shape.contains(probe.edge + c.ring * probe.inwards)) << name;
        if (c.ring > 0) {
            // With a line of 1 and a ring of 2, pixel 0 shows the line and pixel 1 the fill. With
            // a line of 3 both ends of the ring show the line.
            const QPoint innerEdge = probe.edge + (c.ring - 1) * probe.inwards;
            EXPECT_TRUE(colorNear(image, innerEdge, c.lineAtRingsInnerEdge ? QColor(255, 0, 0) : fill)) << name;
            EXPECT_TRUE(colorNear(image, probe.edge, QColor(c.borderWidth >= 1 ? QColor(255, 0, 0) : fill)))
                << name;
        }
    }
    // Nothing painted: the frame shows nothing at all, the cell its badge alone.
    if (c.ring == 0) {
        // Qt treats an empty mask as no mask at all, which would show the whole window. What is
        // asked here is that no part of the mask falls inside the window.
        EXPECT_FALSE(windows[1]->mask().intersects(windows[1]->rect()));
        auto *cell = qobject_cast<OverlayView *>(windows[0]);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->mask().contains(cell->badgeRect().center().toPoint()));
        // The badge's outline is centred on its box and reaches a little beyond it, so the box is
        // widened by 2 before the comparison.
        EXPECT_TRUE(cell->badgeRect().adjusted(-2, -2, 2, 2).contains(QRectF(cell->mask().boundingRect())));
    }
}

// Widths of 1, 0 and -4 all give the two-pixel minimum as long as the fill shows. On a clear fill
// a width of 1 still gives two pixels, the inner one black, and a width of 0 gives none.
INSTANTIATE_TEST_SUITE_P(
    Borders, OverlayRings,
    ::testing::Values(RingCase{"Wide", 12, "#0000FF88", 12, true}, RingCase{"Default", 3, "#0000FF88", 3, true},
                      RingCase{"One", 1, "#0000FF88", 2, false}, RingCase{"None", 0, "#0000FF88", 2, false},
                      RingCase{"Negative", -4, "#0000FF88", 2, false},
                      RingCase{"ThinOnAClearFill", 1, "#00000000", 2, false},
                      RingCase{"NoneOnAClearFill", 0, "#00000000", 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A kept window given the content it already shows keeps its pixels: no
// repaint stands between mapping it and its being on screen.
TEST_F(OverlayWindowManagerTest, TheSameContentAgainSchedulesNoRepaint)
{
    // Counts the paint events of the views it is installed on. Returning false passes each event
    // on, so the views still paint.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };
    // The views are used directly, without the manager, so the test covers their own check for
    // changed content.
    OverlayView cell("A");
    WindowBorderOverlay border;
    CompactLabelView chip("B", QString("Mail"), QString("Inbox"));
    QList<QWidget *> views{&cell, &border, &chip};
    PaintCounter counter;
    for (QWidget *view : views) {
        view->resize(300, 200);
        view->show();
        view->installEventFilter(&counter);
    }
    // Lets the first paints after show() happen before the counter is reset, as they would
    // otherwise be counted below.
    QCoreApplication::processEvents();
    counter.paints = 0;

    cell.setLabel("A");
    border.reloadSettings();
    chip.setContent("B", QString("Mail"), QString("Inbox"));
    // update() only posts a paint event, so a wrongly scheduled repaint would show up only after
    // the events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    // New content, or a setting changed: each repaints.
    cell.setLabel("C");
    chip.setContent("B", QString("Mail"), QString("Drafts"));
    // Stored before the reload, as the border compares the settings it reads then with the ones it
    // already shows.
    defaults().setDouble("wsBorderWidth", 9.0);
    border.reloadSettings();
    QCoreApplication::processEvents();
    // One paint for each of the three views.
    EXPECT_EQ(counter.paints, 3);
}

TEST_F(OverlayWindowManagerTest, AbsurdTextSizeStillGivesADrawableChip)
{
    defaults().setDouble("wsTextSize", 1e9);
    QElapsedTimer timer;
    timer.start();
    manager.showWindowLabel("A", windowInfo("App", "Title"), QRectF(100, 100, 800, 600));
    QWidget *chip = manager.overlayWindows().last();
    // With the text size held to 1000 at most, the box is no higher than 60 + 3.5 * 1000 = 3560
    // points.
    EXPECT_LE(chip->height(), 4000);
    // Only the time matters here, so the image is dropped. Without the call the drawing itself
    // would not be measured.
    rendered(*chip);
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
