/*
 * Checks how a cell turns stored settings into a style, a badge rectangle and pixels, and then
 * checks the painting helpers without a cell. A typical test writes to defaults(), calls
 * makeCell(), and reads style(), badgeRect() or the image from rendered(). That order matters,
 * because a cell reads its settings while it is built and again in reloadSettings(). The ring
 * tests compare the region a window can be cut to with the line that strokeInside() really paints.
 */
#include "overlay/OverlayView.h"

#include "overlay/OverlayPainting.h"
#include "support/FakePlatformTest.h"
#include "Pixels.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <limits>

using namespace tilvane;
using namespace tilvane::test;

namespace {

const QColor kYellow(255, 255, 0);
// Alpha 0x88 is 136 of 255, about 53 %. It is the fill when nothing is stored, and differs from
// the 50 % used when a stored colour cannot be parsed.
const QColor kYellow88(255, 255, 0, 0x88);

class OverlayViewTest : public FakePlatformTest
{
protected:
    // A cell of 300 x 200 built from the current settings.
    std::unique_ptr<OverlayView> makeCell(const QString &label = QStringLiteral("A"))
    {
        auto view = std::make_unique<OverlayView>(label);
        // The pixel checks compare alpha as well as colour, so the cell has to be of the
        // translucent kind.
        view->setAttribute(Qt::WA_TranslucentBackground);
        // The probe points below rest on this size: the centre is (150, 100) and the last pixel is
        // (299, 199).
        view->resize(300, 200);
        return view;
    }
};

TEST_F(OverlayViewTest, UnsetSettingsGiveTheDefaultLook)
{
    auto cell = makeCell();
    const OverlayView::Style &s = cell->style();
    EXPECT_EQ(s.borderColor, kYellow);
    EXPECT_EQ(s.backgroundColor, kYellow88);
    EXPECT_EQ(s.borderWidth, 2.0);
    EXPECT_EQ(s.borderRadius, 2.0);
    EXPECT_EQ(s.textBorderColor, kYellow);
    EXPECT_EQ(s.textBackgroundColor, kYellow88);
    EXPECT_EQ(s.textBorderWidth, 2.0);
    EXPECT_EQ(s.textColor, kYellow);
    EXPECT_EQ(s.textSize, 28.0);
    EXPECT_EQ(s.textBorderRadius, 6.0);
    EXPECT_EQ(s.labelPosition, LabelPosition::center);
    EXPECT_TRUE(s.isTextBold);
    EXPECT_EQ(cell->letterFont().weight(), QFont::Bold);

    // Badge: the letter's size plus 8 points on each side and 4 above and below, centred.
    const QFontMetricsF metrics(cell->letterFont(), cell.get());
    // With the default position the badge is centred, so its left edge depends on the font. The
    // probes are therefore taken relative to this rectangle and not at fixed x values.
    const QRectF badge = cell->badgeRect();
    EXPECT_DOUBLE_EQ(badge.width(), metrics.horizontalAdvance(QStringLiteral("A")) + 16);
    EXPECT_DOUBLE_EQ(badge.height(), metrics.height() + 8);
    EXPECT_DOUBLE_EQ(badge.center().x(), 150);
    EXPECT_DOUBLE_EQ(badge.center().y(), 100);

    const QImage image = rendered(*cell);
    EXPECT_TRUE(colorNear(image, {1, 100}, kYellow));         // the 2-point border
    EXPECT_TRUE(colorNear(image, {50, 100}, kYellow88));      // the fill
    EXPECT_TRUE(colorNear(image, {badge.left(), badge.center().y()}, kYellow)); // badge outline
    // The 2-point outline reaches 1 point into the badge and the letter starts 8 points in, so 4
    // points in shows plain badge fill. That fill lies on the cell's own fill, hence two layers of
    // the same colour.
    EXPECT_TRUE(colorNear(image, {badge.left() + 4, badge.center().y()}, over(kYellow88, kYellow88)));
    // The corner radius of 2 leaves the very corner pixel only partly covered.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 255);
}

TEST_F(OverlayViewTest, TheLetterFontFollowsSizeAndWeight)
{
    // Both values differ from the defaults, 28 and bold. The size is checked by converting font
    // points back to pixels: at 96 dpi a 40-pixel letter is 30 font points, and 30 * 96 / 72 = 40.
    defaults().setDouble("textSize", 40);
    defaults().setBool("isTextBold", false);
    auto cell = makeCell();
    EXPECT_EQ(cell->letterFont().weight(), QFont::Normal);
    // One point is one logical pixel.
    EXPECT_NEAR(cell->letterFont().pointSizeF() * cell->logicalDpiY() / 72.0, 40.0, 0.01);
}

TEST_F(OverlayViewTest, DrawsTheStoredColours)
{
    // In an eight-digit colour the last pair is the alpha: CC ends up as the fourth component of
    // the colour expected below.
    defaults().setString("overlayBackgroundColor", "#0A84FFCC");
    defaults().setString("overlayBorderColor", "#FF0000");
    defaults().setDouble("overlayBorderWidth", 6);
    // Without rounding the corner pixel is fully covered by the border, so (0, 0) can be compared
    // with the plain colour.
    defaults().setDouble("overlayBorderRadius", 0);
    defaults().setString("textBackgroundColor", "#00FF00");
    defaults().setString("textBorderColor", "#0000FF");
    defaults().setDouble("textBorderWidth", 6);
    defaults().setString("textColor", "#FF00FF");
    auto cell = makeCell(QStringLiteral("W"));
    const QImage image = rendered(*cell);
    const QRectF badge = cell->badgeRect();

    // The border lies wholly inside: its outer edge is the cell's edge, 6 points inwards.
    EXPECT_TRUE(colorNear(image, {0, 0}, QColor(255, 0, 0)));
    EXPECT_TRUE(colorNear(image, {0, 100}, QColor(255, 0, 0)));
    EXPECT_TRUE(colorNear(image, {5, 100}, QColor(255, 0, 0)));
    // The 6-point border covers columns 0 to 5, so column 7 is past it. Nothing lies under the
    // fill, so its alpha comes through unchanged.
    EXPECT_TRUE(colorNear(image, {7, 100}, QColor(0x0A, 0x84, 0xFF, 0xCC)));
    EXPECT_TRUE(colorNear(image, {299, 199}, QColor(255, 0, 0)));
    // The badge outline is centred on the box: 3 points outside, 3 inside.
    EXPECT_TRUE(colorNear(image, {badge.left() - 2, badge.center().y()}, QColor(0, 0, 255)));
    EXPECT_TRUE(colorNear(image, {badge.left() - 4, badge.center().y()}, QColor(0x0A, 0x84, 0xFF, 0xCC)));
    EXPECT_TRUE(colorNear(image, {badge.left() + 2, badge.center().y()}, QColor(0, 0, 255)));
    // The outline ends 3 points inside the box and the letter starts 8 points in, so 5 points in
    // shows the badge fill alone.
    EXPECT_TRUE(colorNear(image, {badge.left() + 5, badge.center().y()}, QColor(0, 255, 0)));
    // The letter is drawn in its colour.
    EXPECT_GT(countNear(image, badge.toAlignedRect(), QColor(255, 0, 255)), 20);
}

TEST_F(OverlayViewTest, UnparsableColoursFallBack)
{
    // A colour name is refused although QColor itself knows "red". The fallbacks for a refused
    // string are not the ones for an unset key: the badge outline turns black and the badge fill
    // becomes opaque.
    for (const char *key : {"overlayBorderColor", "overlayBackgroundColor", "textBorderColor",
                            "textBackgroundColor", "textColor"})
        defaults().setString(key, "red");
    auto cell = makeCell();
    const OverlayView::Style &s = cell->style();
    EXPECT_EQ(s.borderColor, kYellow);
    EXPECT_EQ(s.backgroundColor.rgb(), kYellow.rgb());
    EXPECT_NEAR(s.backgroundColor.alphaF(), 0.5, 0.01);
    EXPECT_EQ(s.textBorderColor, QColor(Qt::black));
    EXPECT_EQ(s.textBackgroundColor, kYellow);
    // The letter takes the desktop's text colour, not yellow.
    EXPECT_EQ(s.textColor, QGuiApplication::palette().color(QPalette::WindowText));

    const QImage image = rendered(*cell);
    const QRectF badge = cell->badgeRect();
    EXPECT_TRUE(colorNear(image, {50, 100}, QColor(255, 255, 0, 128)));
    EXPECT_TRUE(colorNear(image, {badge.left(), badge.center().y()}, QColor(Qt::black)));
    // The fallback badge fill is opaque, so the cell's half-transparent fill under it does not
    // alter the colour.
    EXPECT_TRUE(colorNear(image, {badge.left() + 4, badge.center().y()}, kYellow));
    EXPECT_GT(countNear(image, badge.toAlignedRect(), s.textColor, 60), 20);
}

TEST_F(OverlayViewTest, ValuesOfTheWrongKindCountAsUnset)
{
    // Each key gets a value of another type than it expects. The string "no" must not be read as
    // false, nor the number 3 as an index into the positions.
    defaults().setDouble("overlayBorderColor", 5);
    defaults().setString("overlayBorderWidth", "wide");
    defaults().setString("isTextBold", "no");
    defaults().setDouble("labelPosition", 3);
    auto cell = makeCell();
    EXPECT_EQ(cell->style().borderColor, kYellow);
    EXPECT_EQ(cell->style().borderWidth, 2.0);
    EXPECT_TRUE(cell->style().isTextBold);
    EXPECT_EQ(cell->style().labelPosition, LabelPosition::center);
}

TEST_F(OverlayViewTest, PrintsOneLinePerBuild)
{
    auto cell = makeCell(QStringLiteral("Q"));
    // Comparing the whole list also shows that resizing the cell in makeCell() prints nothing
    // more.
    EXPECT_EQ(log.lines, QStringList{"📊 OverlayView: label=Q, appName=nil, title=nil, shouldShow=false"});
    defaults().setString("overlayBorderColor", "#FF0000");
    // Reloading works on the existing cell: it takes up the new colour and prints its line again.
    cell->reloadSettings();
    EXPECT_EQ(log.lines.size(), 2);
    EXPECT_EQ(cell->style().borderColor, QColor(255, 0, 0));
}

struct PlacementCase
{
    const char *stored; // nullptr: unset
    double left;        // expected badge x; -1: centred
    double top;         // expected badge y; -1: centred; -2: bottom-aligned; -3: right-aligned for left
};

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class OverlayViewPlacement : public OverlayViewTest, public ::testing::WithParamInterface<PlacementCase>
{
};

// x/y codes: >= 0 literal, -1 centred, -2 ends 16 points from the far edge.
TEST_P(OverlayViewPlacement, PlacesTheBadge16PointsFromTheEdges)
{
    const PlacementCase &c = GetParam();
    // A null name leaves the key unset, which has to give the same centred badge as an unknown
    // name.
    if (c.stored)
        defaults().setString("labelPosition", QString::fromUtf8(c.stored));
    auto cell = makeCell();
    const QRectF badge = cell->badgeRect();
    // Checks one axis. On the 300-point axis, code 16 wants the start at 16, -1 wants the middle
    // at 150, and -2 wants the end at 300 - 16 = 284.
    auto expect = [](double code, double start, double end, double size, const char *axis) {
        if (code >= 0)
            EXPECT_DOUBLE_EQ(start, code) << axis;
        else if (code == -1)
            EXPECT_DOUBLE_EQ(start + (end - start) / 2, size / 2) << axis;
        else
            EXPECT_DOUBLE_EQ(end, size - 16) << axis;
    };
    expect(c.left, badge.left(), badge.right(), 300, "x");
    expect(c.top, badge.top(), badge.bottom(), 200, "y");
}

// "Center" with a capital is no valid name, as matching is case-sensitive. It ends up centred only
// because that is the fallback, as for "nowhere" and for no value.
INSTANTIATE_TEST_SUITE_P(
    Positions, OverlayViewPlacement,
    ::testing::Values(PlacementCase{"topLeft", 16, 16}, PlacementCase{"top", -1, 16},
                      PlacementCase{"topRight", -2, 16}, PlacementCase{"leading", 16, -1},
                      PlacementCase{"center", -1, -1}, PlacementCase{"trailing", -2, -1},
                      PlacementCase{"bottomLeft", 16, -2}, PlacementCase{"bottom", -1, -2},
                      PlacementCase{"bottomRight", -2, -2}, PlacementCase{"Center", -1, -1},
                      PlacementCase{"nowhere", -1, -1}, PlacementCase{nullptr, -1, -1}));

TEST_F(OverlayViewTest, CornerRadiusRoundsTheCell)
{
    defaults().setString("overlayBorderColor", "#FF0000");
    defaults().setDouble("overlayBorderRadius", 30);
    auto cell = makeCell();
    const QImage image = rendered(*cell);
    // The corner's circle has its centre at (30, 30). The middle of pixel (2, 2) is about 39
    // points away from it, beyond the radius of 30, so the pixel must stay clear.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_TRUE(colorNear(image, {150, 0}, QColor(255, 0, 0)));
}

struct BadValue
{
    const char *key;
    double value;
};

class OverlayViewBadValues : public OverlayViewTest, public ::testing::WithParamInterface<BadValue>
{
};

// Stored numbers no pane would write still draw a bounded cell, quickly.
TEST_P(OverlayViewBadValues, DrawsSomethingSane)
{
    defaults().setString("overlayBackgroundColor", "#0000FF");
    defaults().set(QString::fromUtf8(GetParam().key), QJsonValue(GetParam().value));
    auto cell = makeCell();
    QElapsedTimer timer;
    timer.start();
    const QImage image = rendered(*cell);
    // The limit catches a size or width that reaches the painter unbounded, where drawing could
    // take very long.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(image.size(), QSize(300, 200));
    const double size = OverlayPainting::drawableFontSize(cell->style().textSize);
    EXPECT_GE(size, 1.0);
    EXPECT_LE(size, OverlayPainting::kMaxFontSize);
    // A NaN or infinite font size would show up here, since the badge's width comes from the
    // font's metrics.
    EXPECT_TRUE(std::isfinite(cell->badgeRect().width()));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Values, OverlayViewBadValues,
    ::testing::Values(BadValue{"textSize", 1e9}, BadValue{"textSize", -28}, BadValue{"textSize", 0},
                      BadValue{"textSize", kNaN}, BadValue{"textSize", kInf},
                      BadValue{"overlayBorderWidth", -5}, BadValue{"overlayBorderWidth", 1e9},
                      BadValue{"overlayBorderWidth", kNaN}, BadValue{"overlayBorderRadius", -10},
                      BadValue{"overlayBorderRadius", 1e12}, BadValue{"overlayBorderRadius", kInf},
                      BadValue{"textBorderWidth", 1e9}, BadValue{"textBorderWidth", -2},
                      BadValue{"textBorderRadius", -1e9}, BadValue{"textBorderRadius", kNaN}));

TEST_F(OverlayViewTest, NegativeOrZeroWidthsDrawNoLine)
{
    defaults().setString("overlayBackgroundColor", "#0000FF");
    defaults().setString("overlayBorderColor", "#FF0000");
    defaults().setDouble("overlayBorderRadius", 0);
    // A negative width must not be drawn as its absolute value. The opaque blue fill at the very
    // edge would turn red if any line were painted there.
    for (double width : {0.0, -4.0}) {
        defaults().setDouble("overlayBorderWidth", width);
        auto cell = makeCell();
        EXPECT_TRUE(colorNear(rendered(*cell), {0, 100}, QColor(0, 0, 255))) << width;
    }
}

struct RingCase
{
    const char *name;
    double radius;
    double width;
};

// GoogleTest finds this overload by argument type and prints the case's name on a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const RingCase &c, std::ostream *os)
{
    *os << c.name;
}

class InsideRingRegion : public ::testing::TestWithParam<RingCase>
{
};

// The shape a cell or a frame is cut to where nothing blends is the line
// strokeInside() draws: every pixel the line covers at least half is in
// it, and none it leaves clear.
TEST_P(InsideRingRegion, HoldsThePixelsTheInsideStrokeCovers)
{
    const RingCase &c = GetParam();
    const QRect area(0, 0, 120, 80);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the alpha counted below must come from the
    // stroke alone.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        OverlayPainting::strokeInside(painter, area, c.radius, c.width, Qt::black);
    }
    const QRegion ring = OverlayPainting::insideRingRegion(area, c.radius, c.width);
    int missing = 0, extra = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            // An opaque black line on a clear image leaves its coverage as the alpha: 255 is full
            // and 128 about half. Pixels from 1 to 127 may be in the region or not.
            const int coverage = qAlpha(image.pixel(x, y));
            missing += coverage >= 128 && !ring.contains(QPoint(x, y));
            extra += coverage == 0 && ring.contains(QPoint(x, y));
        }
    // A pixel along a rounded corner covered just about half may round either way.
    EXPECT_LE(missing, 2) << "covered pixels outside the shape";
    EXPECT_LE(extra, 2) << "clear pixels inside the shape";
    // Halfway along the left edge even fully rounded ends still touch x = 0, so this holds for all
    // the cases.
    EXPECT_TRUE(ring.contains(QPoint(0, 40)));
    EXPECT_FALSE(ring.isEmpty());
}

// With radius 2 and width 8 the line's middle would need a radius of 2 - 4 = -2. A width of 500
// leaves no hole in the 120 x 80 area.
INSTANTIATE_TEST_SUITE_P(Lines, InsideRingRegion,
                         ::testing::Values(RingCase{"SquareCorners", 0, 3}, RingCase{"DefaultCell", 2, 2},
                                           RingCase{"DefaultFrame", 8, 3}, RingCase{"WideLineRound", 20, 6},
                                           RingCase{"RadiusBelowHalfTheLine", 2, 8},
                                           RingCase{"RadiusAsLargeAsItGets", 1000, 5},
                                           RingCase{"LineFillsTheShape", 10, 500}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InsideRingWidth, ABorderThinnerThanTheMinimumOrNoneStillGivesARingUnlessNothingIsPainted)
{
    const QColor line(255, 0, 0), fill(0, 0, 255, 0x88), clear(0, 0, 0, 0);
    EXPECT_EQ(OverlayPainting::ringWidth(6, line, fill), 6.0);
    EXPECT_EQ(OverlayPainting::ringWidth(1, line, fill), OverlayPainting::kMinimumRingWidth);
    // With no line, the visible fill alone is reason enough for a ring, which then gets the
    // minimum width.
    EXPECT_EQ(OverlayPainting::ringWidth(0, line, fill), OverlayPainting::kMinimumRingWidth);
    EXPECT_EQ(OverlayPainting::ringWidth(-3, line, fill), OverlayPainting::kMinimumRingWidth);
    EXPECT_EQ(OverlayPainting::ringWidth(kNaN, line, fill), OverlayPainting::kMinimumRingWidth);
    EXPECT_EQ(OverlayPainting::ringWidth(1e9, line, fill), OverlayPainting::kMaxLength);
    EXPECT_EQ(OverlayPainting::ringWidth(4, clear, fill), 4.0); // the ring shows the fill
    // A clear fill and no line: nothing to show.
    EXPECT_EQ(OverlayPainting::ringWidth(0, line, clear), 0.0);
    // A width of 4 counts for nothing when line and fill are both fully transparent.
    EXPECT_EQ(OverlayPainting::ringWidth(4, clear, clear), 0.0);
}

TEST_F(OverlayViewTest, NaNSizeCountsAsUnset)
{
    defaults().setDouble("textSize", kNaN);
    // The temporary cell lives until the end of the statement, so its style can be read here.
    EXPECT_EQ(makeCell()->style().textSize, 28.0);
}

} // namespace
