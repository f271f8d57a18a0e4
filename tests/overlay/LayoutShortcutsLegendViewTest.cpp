/*
 * Checks the shortcuts legend by the rectangles it reports and by the pixels it paints. makeLegend
 * builds a view from a list of rows and gives it its size hint. The layout tests then work out the
 * same positions from font metrics, while the drawing test samples an image at points taken from
 * the view's own row rectangles. Text widths are measured at run time, so the expected numbers
 * follow whichever font the machine supplies.
 */
#include "overlay/LayoutShortcutsLegendView.h"

#include "overlay/OverlayPainting.h"
#include "support/FakePlatformTest.h"
#include "Pixels.h"

#include <QFontMetricsF>

using namespace tilvane;
using namespace tilvane::test;

namespace {

const QColor kPlate(0, 0, 0, 199); // black at 0.78

using LegendViewTest = FakePlatformTest;

// Nothing else sizes this view, as it sits in no layout. At its size hint the row rectangles lie
// inside the image that the drawing test samples.
std::unique_ptr<LayoutShortcutsLegendView> makeLegend(const QList<LegendRow> &rows)
{
    auto view = std::make_unique<LayoutShortcutsLegendView>(rows);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->resize(view->sizeHint());
    return view;
}

TEST_F(LegendViewTest, LaysOutHeadingAndRowsInAColumn)
{
    auto legend = makeLegend({{"1", "Halves", true}, {"3", "Thirds", false}});
    const QFontMetricsF heading(OverlayPainting::font(11, QFont::DemiBold), legend.get());
    const QFontMetricsF semibold(OverlayPainting::font(12, QFont::DemiBold), legend.get());
    const QFontMetricsF regular(OverlayPainting::font(12, QFont::Normal), legend.get());

    EXPECT_EQ(legend->headingRect().topLeft(), QPointF(12, 12));
    EXPECT_DOUBLE_EQ(legend->headingRect().width(), heading.horizontalAdvance("Jump to layout"));
    const auto &rows = legend->rowLayouts();
    ASSERT_EQ(rows.size(), 2);
    // y is the bottom of what has been placed so far. A row starts 6 points below it and is as
    // tall as the larger of the 20-point key cap and its font, with cap and name centred: a
    // 24-point font puts the cap 2 points below the row's top.
    double y = legend->headingRect().bottom();
    for (int i = 0; i < 2; ++i) {
        const QFontMetricsF &metrics = i == 0 ? semibold : regular;
        const double rowHeight = std::max(20.0, metrics.height());
        EXPECT_EQ(rows[i].keyCap.size(), QSizeF(20, 20));
        EXPECT_DOUBLE_EQ(rows[i].keyCap.left(), 12);
        EXPECT_DOUBLE_EQ(rows[i].keyCap.center().y(), y + 6 + rowHeight / 2);
        EXPECT_DOUBLE_EQ(rows[i].name.left(), 12 + 20 + 8);
        EXPECT_DOUBLE_EQ(rows[i].name.center().y(), rows[i].keyCap.center().y());
        y += 6 + rowHeight;
    }
    EXPECT_DOUBLE_EQ(rows[0].name.width(), semibold.horizontalAdvance("Halves"));
    EXPECT_DOUBLE_EQ(rows[1].name.width(), regular.horizontalAdvance("Thirds"));
    EXPECT_DOUBLE_EQ(legend->idealSize().height(), y + 12);
    // 28 is the 20-point key cap plus the 8-point gap before the name, and 24 is the 12-point
    // margin on both sides. The heading competes as well, so short names cannot make the legend
    // narrower than its title.
    const double content = std::max({heading.horizontalAdvance("Jump to layout"), 28 + rows[0].name.width(),
                                     28 + rows[1].name.width()});
    EXPECT_DOUBLE_EQ(legend->idealSize().width(), content + 24);
}

TEST_F(LegendViewTest, ALongNameWidensTheLegend)
{
    const QString name = QStringLiteral("A layout with a rather long name that must not be cut short");
    auto shortLegend = makeLegend({{"1", "Halves", false}});
    auto longLegend = makeLegend({{"1", name, false}});
    const QFontMetricsF regular(OverlayPainting::font(12, QFont::Normal), longLegend.get());
    EXPECT_GT(longLegend->idealSize().width(), shortLegend->idealSize().width());
    EXPECT_DOUBLE_EQ(longLegend->rowLayouts()[0].name.width(), regular.horizontalAdvance(name));
    // The size hint is in whole pixels while the name's width is fractional, so this is a bound
    // and not an equality.
    EXPECT_LE(longLegend->rowLayouts()[0].name.right() + 12, longLegend->sizeHint().width());
}

TEST_F(LegendViewTest, DrawsActiveAndInactiveKeyCapsOnTheDarkPlate)
{
    auto legend = makeLegend({{"1", "Halves", true}, {"3", "Thirds", false}});
    const QImage image = rendered(*legend);
    const auto &rows = legend->rowLayouts();
    const QColor accent = LayoutShortcutsLegendView::accentColor();

    // Plate, and the faint white line inside its edge.
    EXPECT_TRUE(colorNear(image, {4, image.height() / 2.0}, kPlate));
    EXPECT_TRUE(colorNear(image, {0, image.height() / 2.0}, over(QColor(255, 255, 255, 31), kPlate)));
    // Beside the digit, the key cap shows its fill.
    const QPointF side(3, 10);
    EXPECT_TRUE(colorNear(image, rows[0].keyCap.topLeft() + side, over(accent, kPlate)));
    EXPECT_TRUE(colorNear(image, rows[1].keyCap.topLeft() + side, over(QColor(255, 255, 255, 38), kPlate)));
    // Digits, heading and names are white (the heading at 0.6).
    EXPECT_GT(countNear(image, rows[0].keyCap.toAlignedRect(), Qt::white, 30), 5);
    EXPECT_GT(countNear(image, rows[1].name.toAlignedRect(), Qt::white, 30), 5);
    EXPECT_GT(countNear(image, legend->headingRect().toAlignedRect(), QColor(153, 153, 153), 40), 5);
}

} // namespace
