/*
 * Checks the view that lists minimized windows and the frameless panel window that carries it.
 * Most views come from makeView, sized to their hint, so layout() yields rectangles that the tests
 * compare with sums of margins, gaps and font metrics. The drawing tests render such a view to an
 * image and look for colours inside those rectangles, so most sample points follow the layout when
 * it changes. The last tests take a panel through showing, moving, hiding and closing on the fake
 * platform, which records the windows prepared for the desktop.
 */
#include "Pixels.h"
#include "overlay/MinimizedWindowEntry.h"
#include "overlay/MinimizedWindowsListView.h"
#include "overlay/OverlayGeometry.h"
#include "overlay/SwitcherPanelWindow.h"
#include "platform/DevicePixels.h"
#include "support/FakePlatformTest.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPointer>
#include <cmath>

using namespace tilvane;
using namespace tilvane::test;

namespace {

using View = MinimizedWindowsListView;

// Filled by position, in the order plate, plate outline, heading, key letter, key cap outline,
// application name, window title. The brightness checks further down depend on the name being at
// 95 % and the title at 55 %.
View::Colors switcherColors()
{
    auto white = [](double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); };
    return {QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.92f),
            white(0.25),
            white(1),
            white(1),
            white(0.5),
            white(0.95),
            white(0.55)};
}

// The view takes its own size hint, because layout() and the rendering work from the actual size.
// The translucent background keeps the pixels outside the rounded plate from being filled, which
// the corner test relies on.
std::unique_ptr<View> makeView(const QList<MinimizedWindowEntry> &entries,
                               const QString &title = QStringLiteral("Minimized Windows"))
{
    auto view = std::make_unique<View>(entries, title, switcherColors());
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->resize(view->sizeHint());
    return view;
}

// The weights add up to 1000, so a grey keeps its value: white gives 255 * 1000 / 1000 = 255.
// Alpha is ignored.
int luma(const QColor &c)
{
    return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000;
}

// The brightest pixel in `area`.
int brightest(const QImage &image, const QRectF &area)
{
    int best = 0;
    // Rounded outwards so that partly covered edge pixels count, then clipped so that pixelColor
    // is not asked for a point outside the image. If nothing is left, the loops do not run and the
    // result is 0.
    const QRect r = area.toAlignedRect().intersected(image.rect());
    // QRect's bottom() and right() are the last row and column inside it, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, luma(image.pixelColor(x, y)));
    return best;
}

using SwitcherPanelsTest = FakePlatformTest;

// --- entries --------------------------------------------------------------------

TEST_F(SwitcherPanelsTest, EveryEntryGetsItsOwnIdentifier)
{
    // Equal in all three texts, so a difference between the identifiers cannot come from the
    // contents.
    const MinimizedWindowEntry a("A", "Mail", "Inbox");
    const MinimizedWindowEntry b("A", "Mail", "Inbox");
    EXPECT_FALSE(a.id.isNull());
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.label, "A");
    EXPECT_EQ(a.appName, "Mail");
    EXPECT_EQ(a.windowTitle, "Inbox");
}

TEST_F(SwitcherPanelsTest, TheViewKeepsWhatItIsMadeWithInFieldOrder)
{
    // Seven different colours, so that two swapped arguments or fields show up.
    const QColor colors[7] = {Qt::red,     Qt::green,  Qt::blue, Qt::cyan,
                              Qt::magenta, Qt::yellow, Qt::gray};
    View view({{"A", "Mail", ""}}, "Heading", colors[0], colors[1], colors[2], colors[3], colors[4],
              colors[5], colors[6]);
    EXPECT_EQ(view.title(), "Heading");
    EXPECT_EQ(view.entries().size(), 1);
    EXPECT_EQ(view.colors().bgColor, colors[0]);
    EXPECT_EQ(view.colors().borderColor, colors[1]);
    EXPECT_EQ(view.colors().titleColor, colors[2]);
    EXPECT_EQ(view.colors().labelColor, colors[3]);
    EXPECT_EQ(view.colors().labelBorderColor, colors[4]);
    EXPECT_EQ(view.colors().appNameColor, colors[5]);
    EXPECT_EQ(view.colors().windowTitleColor, colors[6]);
}

// --- layout ------------------------------------------------------------------------

TEST_F(SwitcherPanelsTest, AnEmptyListIsTheHeadingAloneOnThePlate)
{
    auto view = makeView({});
    const QFontMetricsF heading(View::headingFont());
    // The 32 is a margin of 16 on both sides. The 4 belongs to the heading and remains without
    // rows, while the gap of 6 before a row does not appear.
    const double width = heading.horizontalAdvance("Minimized Windows");
    EXPECT_EQ(view->fittingSize(),
              QSizeF(std::ceil(width + 32), std::ceil(heading.height() + 4 + 32)));
    const View::Layout l = view->layout();
    EXPECT_TRUE(l.rows.isEmpty());
    EXPECT_EQ(l.heading.topLeft(), QPointF(16, 16));
    EXPECT_EQ(view->headingFont().bold(), true);
    const QImage image = rendered(*view);
    EXPECT_GT(countNear(image, l.heading.toAlignedRect(), Qt::white, 60), 0);
}

TEST_F(SwitcherPanelsTest, RowsHoldAKeyCapTheNameAndTheTitle)
{
    // One entry with a window title and one without, to cover both row heights in a single layout.
    auto view = makeView({{"A", "Safari", "Start Page"}, {"B", "Mail", ""}});
    const View::Layout l = view->layout();
    ASSERT_EQ(l.rows.size(), 2);
    const QFontMetricsF label(View::labelFont());
    const QFontMetricsF appName(View::appNameFont());
    const QFontMetricsF title(View::windowTitleFont());
    EXPECT_TRUE(View::labelFont().bold());
    EXPECT_EQ(View::labelFont().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(View::appNameFont().weight(), QFont::DemiBold);
    EXPECT_EQ(View::windowTitleFont().weight(), QFont::Normal);

    const View::Row &first = l.rows[0];
    EXPECT_EQ(first.row.left(), 16);
    // The heading's 4 below it, then the same gap of 6 that separates the two rows.
    EXPECT_DOUBLE_EQ(first.row.top(), l.heading.bottom() + 4 + 6);
    EXPECT_EQ(first.row.width(), view->width() - 32);
    // The row starts at 16 and pads its content by 8, so the key cap spans 24 to 60. The label
    // frame of 28 shares its centre and therefore spans 28 to 56, leaving 4 on both sides.
    EXPECT_EQ(first.keyCap.left(), 24);
    EXPECT_EQ(first.keyCap.width(), 36);
    EXPECT_DOUBLE_EQ(first.keyCap.height(), label.height() + 8);
    EXPECT_EQ(first.labelFrame.width(), 28);
    EXPECT_EQ(first.labelFrame.center(), first.keyCap.center());
    EXPECT_DOUBLE_EQ(first.appName.left(), first.keyCap.right() + 10);
    EXPECT_DOUBLE_EQ(first.appName.height(), appName.height());
    EXPECT_DOUBLE_EQ(first.windowTitle.top(), first.appName.bottom() + 1);
    EXPECT_DOUBLE_EQ(first.windowTitle.height(), title.height());
    EXPECT_EQ(first.windowTitleText, "Start Page");
    const double texts = appName.height() + 1 + title.height();
    // The taller of texts and key cap decides, plus 8 in all. With texts of 31 and a key cap of
    // 24, for example, the row would be 39 high.
    EXPECT_DOUBLE_EQ(first.row.height(), std::max(texts, label.height() + 8) + 8);
    // Key cap and texts are centred in the row.
    EXPECT_NEAR(first.keyCap.center().y(), first.row.center().y(), 1e-9);
    // The two texts are centred as one block, from the top of the name to the bottom of the title.
    // The tolerance allows for rounding in the halved sums.
    EXPECT_NEAR((first.appName.top() + first.windowTitle.bottom()) / 2, first.row.center().y(),
                1e-9);

    // No title: a single line, the application's name.
    const View::Row &second = l.rows[1];
    EXPECT_TRUE(second.windowTitle.isEmpty());
    EXPECT_DOUBLE_EQ(second.row.top(), first.row.bottom() + 6);
    EXPECT_DOUBLE_EQ(second.row.height(), std::max(appName.height(), label.height() + 8) + 8);
    EXPECT_EQ(second.row.width(), first.row.width());
    // Row positions may be fractional, but a widget's height is whole, so the sum is rounded up
    // and the bottom margin is not cut.
    EXPECT_EQ(view->height(), int(std::ceil(second.row.bottom() + 16)));
}

TEST_F(SwitcherPanelsTest, TheWidestRowOrTheHeadingSetsTheWidth)
{
    const QFontMetricsF appName(View::appNameFont());
    const QFontMetricsF title(View::windowTitleFont());
    const QString longTitle = QStringLiteral("Quarterly report - final revision (3).docx");
    auto view = makeView({{"A", "Mail", ""}, {"B", "Writer", longTitle}});
    // Padding, key cap, gap, title, trailing gap, padding: 72 besides the text. With the outer
    // margins that makes 104, so a title 250.3 wide would give a view of 355. The title has to
    // stay below kMaxWindowTitleWidth, or it would be cut and this sum would not hold.
    const double row = 8 + 36 + 10 + title.horizontalAdvance(longTitle) + 10 + 8;
    EXPECT_EQ(view->fittingSize().width(), std::ceil(row + 32));
    // Short rows: the heading is the widest item, and the rows stretch to it.
    auto narrow = makeView({{"A", "X", ""}}, "All Windows");
    const QFontMetricsF heading(View::headingFont());
    EXPECT_EQ(narrow->fittingSize().width(),
              std::ceil(heading.horizontalAdvance("All Windows") + 32));
    EXPECT_EQ(narrow->layout().rows[0].row.width(), narrow->width() - 32);
}

TEST_F(SwitcherPanelsTest, TwoEqualEntriesAreTwoRows)
{
    auto view = makeView({{"A", "Mail", "Inbox"}, {"A", "Mail", "Inbox"}});
    const View::Layout l = view->layout();
    ASSERT_EQ(l.rows.size(), 2);
    // Strictly less, since the gap between rows has to remain even when the contents are equal.
    EXPECT_LT(l.rows[0].row.bottom(), l.rows[1].row.top());
}

TEST_F(SwitcherPanelsTest, AVeryLongTitleIsCutToOneLineOfBoundedWidth)
{
    // 27 characters repeated 20 times make 540, well past the limit, and the line break checks
    // that a second line does not survive the cut.
    const QString title = QString("Lorem ipsum dolor sit amet ").repeated(20) + "\nsecond line";
    auto view = makeView({{"A", "Browser", title}});
    const View::Layout l = view->layout();
    const View::Row &row = l.rows[0];
    EXPECT_LE(row.windowTitle.width(), View::kMaxWindowTitleWidth);
    EXPECT_TRUE(row.windowTitleText.endsWith(QChar(0x2026)));
    EXPECT_FALSE(row.windowTitleText.contains(u'\n'));
    // Outer margins, row padding, key cap and the two gaps of 10 around the text, then 1 for
    // rounding the width up.
    EXPECT_LE(view->width(), 32 + 16 + 36 + 20 + View::kMaxWindowTitleWidth + 1);
}

TEST_F(SwitcherPanelsTest, AnApplicationNameWithALineBreakTakesTwoLines)
{
    auto one = makeView({{"A", "Text Editor", ""}});
    auto two = makeView({{"A", "Text\nEditor", ""}});
    const QFontMetricsF appName(View::appNameFont());
    // Compares the difference of the two heights, because a further line adds the line spacing,
    // which includes the font's leading, and not the font height.
    EXPECT_NEAR(two->layout().rows[0].appName.height() - one->layout().rows[0].appName.height(),
                appName.lineSpacing(), 1e-9);
}

// --- drawing ------------------------------------------------------------------------

TEST_F(SwitcherPanelsTest, DrawsTheDarkPlateKeyCapsAndTexts)
{
    auto view = makeView({{"A", "Safari", "Start Page"}, {"B", "Mail", ""}});
    const View::Layout l = view->layout();
    const QImage image = rendered(*view);
    // The plate's fill over its own shadow, which shows through the fill's 8 % transparency.
    const QColor plate =
        over(QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.92f), QColor::fromRgbF(0, 0, 0, 0.5f));

    // Inside the plate, away from any text and the shadow's soft edge.
    EXPECT_TRUE(colorNear(image, {8, view->height() / 2.0}, plate));
    // 8 is the middle of the margin of 16, clear of the rows on either side.
    EXPECT_TRUE(colorNear(image, {view->width() - 8.0, view->height() / 2.0}, plate));
    // The key cap's fill: white at 10 % over the plate.
    const View::Row &row = l.rows[0];
    // 2.5 in from the key cap's left edge lies between its outline and the label frame, which
    // starts at 4, so neither the outline nor the letter can tint the sample.
    EXPECT_TRUE(colorNear(image, {row.keyCap.left() + 2.5, row.keyCap.center().y()},
                          over(QColor::fromRgbF(1, 1, 1, 0.1f), plate)));
    // The key cap's outline is lighter than its fill.
    EXPECT_GT(luma(image.pixelColor(int(row.keyCap.left()), int(row.keyCap.center().y()))),
              luma(over(QColor::fromRgbF(1, 1, 1, 0.1f), plate)) + 20);
    // The plate's outline along the edge.
    EXPECT_GT(luma(image.pixelColor(0, view->height() / 2)), luma(plate) + 5);
    // The letter and the name in near-white, the title dimmer.
    EXPECT_GT(brightest(image, row.labelFrame), 200);
    EXPECT_GT(brightest(image, row.appName), 200);
    // Two bounds: clearly brighter than the plate shows that the title is drawn at all, and darker
    // than the name shows that it uses the dimmer colour.
    const int titleBrightness = brightest(image, row.windowTitle);
    EXPECT_GT(titleBrightness, luma(plate) + 40);
    EXPECT_LT(titleBrightness, brightest(image, row.appName));
    EXPECT_GT(brightest(image, l.heading), 200);
}

TEST_F(SwitcherPanelsTest, TheShadowDarkensTheRoundedCornersBelow)
{
    auto view = makeView({{"A", "Safari", "Start Page"}});
    const QImage image = rendered(*view);
    // The bottom left pixel lies outside the rounded plate, so what is seen there is the shadow.
    // The alpha shows that something was painted, and the low luma that it is dark.
    const QColor corner = image.pixelColor(0, view->height() - 1);
    EXPECT_GT(corner.alpha(), 20);
    EXPECT_LT(luma(corner), 40);
}

TEST_F(SwitcherPanelsTest, BothPanelsLookTheSameBelowTheirHeadings)
{
    // The long title makes the first row wider than both headings. Otherwise the headings would
    // set different widths and the images could not be compared.
    const QList<MinimizedWindowEntry> entries{
        {"A", "Safari", "A rather long page title, longer than headings"}, {"B", "Mail", "Inbox"}};
    auto minimized = makeView(entries, "Minimized Windows");
    auto all = makeView(entries, "All Windows");
    ASSERT_EQ(minimized->size(), all->size());
    // Rounded up and one pixel further, so that no smoothed edge of the heading's text gets into
    // the comparison, which is exact.
    const int top = int(std::ceil(minimized->layout().heading.bottom())) + 1;
    const QRect below(0, top, minimized->width(), minimized->height() - top);
    EXPECT_EQ(rendered(*minimized).copy(below), rendered(*all).copy(below));
}

// --- the panel window -----------------------------------------------------------------

TEST_F(SwitcherPanelsTest, APanelIsAHiddenClickThroughStatusBarWindowAtItsFrame)
{
    const QList<MinimizedWindowEntry> entries{{"A", "Safari", "Start Page"}};
    // Available without a panel, so a caller can work out the frame before creating one.
    const QSizeF size = SwitcherPanelWindow::fittingSize(entries, "All Windows");
    EXPECT_EQ(size, View::fittingSize(entries, "All Windows"));
    // The half point in x shows that frame() returns the rectangle as given, not rounded to
    // pixels.
    const QRectF frame(QPointF(100.5, 200), size);
    SwitcherPanelWindow panel(entries, "All Windows", switcherColors(), frame);

    QWidget *window = panel.contentView();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.frame(), frame);
    // No native window yet: what Qt takes for the pixels.
    EXPECT_EQ(window->geometry(), DevicePixels::toDeviceIndependent(OverlayGeometry::windowGeometry(frame)));
    EXPECT_EQ(panel.contentView()->title(), "All Windows");
    EXPECT_EQ(panel.contentView()->entries().size(), 1);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));

    // The desktop hears of the panel when it is first shown.
    const auto &prepared = platform().fakeOwnWindows().prepared;
    EXPECT_TRUE(prepared.isEmpty());
    EXPECT_EQ(window->windowHandle(), nullptr);
    // Shown, hidden and shown again, yet prepared once: the native window is created on the first
    // showing and kept while the panel is hidden.
    panel.orderFrontRegardless();
    panel.orderOut();
    panel.orderFrontRegardless();
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_EQ(prepared[0].window, window->windowHandle());
    EXPECT_EQ(prepared[0].level, WindowLevel::StatusBar);
    EXPECT_FALSE(prepared[0].acceptsFocus);
}

TEST_F(SwitcherPanelsTest, APanelIsOrderedFrontAndOutMovedAndClosed)
{
    const QList<MinimizedWindowEntry> entries{{"A", "Safari", ""}};
    const QSizeF size = SwitcherPanelWindow::fittingSize(entries, "Minimized Windows");
    SwitcherPanelWindow panel(entries, "Minimized Windows", switcherColors(),
                              QRectF(QPointF(20, 20), size));
    panel.orderFrontRegardless();
    EXPECT_TRUE(panel.isVisible());
    // Ordering a visible panel to the front again has to leave it visible.
    panel.orderFrontRegardless();
    EXPECT_TRUE(panel.isVisible());

    // The frame is flipped around the primary screen, 900 points high.
    const QRectF moved(QPointF(40, 700), size);
    panel.setFrame(moved);
    EXPECT_EQ(panel.frame(), moved);
    // Panel frames count y upwards from the bottom of the screen, Qt counts downwards from the
    // top. A panel 100 high at y = 700 would have its top edge at 900 - 700 - 100 = 100.
    EXPECT_EQ(pixelGeometry(panel.contentView()).topLeft(),
              QPoint(40, int(900 - 700 - size.height())));

    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
    // Shown again first, so that it is close() that hides the panel and not the earlier
    // orderOut().
    panel.orderFrontRegardless();
    panel.close();
    EXPECT_FALSE(panel.isVisible());
    // A QPointer turns null when its widget is deleted. Draining the events gives a deferred
    // deletion the chance to happen before the check.
    QPointer<QWidget> window = panel.contentView();
    drainEvents();
    EXPECT_FALSE(window.isNull()); // closing does not release the panel
}

} // namespace
