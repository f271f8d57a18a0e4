/*
 * Checks the window border overlay and the letter chip at three levels: the style read from the
 * settings, the computed layout, and the pixels that are painted. Each test stores its settings
 * first and then builds the view, or calls reloadSettings on a view that already exists. Expected
 * sizes are worked out from the view's own fonts, so they hold whatever font the machine supplies.
 * The layout's rectangles then tell the pixel probes where to look, and parameterized suites cover
 * font scaling, absent texts and extreme numbers.
 */
#include "overlay/CompactLabelView.h"
#include "overlay/WindowBorderOverlay.h"

#include "overlay/OverlayPainting.h"
#include "support/FakePlatformTest.h"
#include "Pixels.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <limits>

using namespace tilvane;
using namespace tilvane::test;

namespace {

using SwitcherViewsTest = FakePlatformTest;

// The translucent attribute makes grab() start from a transparent image, so alpha probes see what
// the overlay painted and not a window background. At 400 by 300 the last column is x = 399.
std::unique_ptr<WindowBorderOverlay> makeBorder()
{
    auto view = std::make_unique<WindowBorderOverlay>();
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->resize(400, 300);
    return view;
}

// A text may be empty or absent (nullopt), and the chip treats the two differently. The badge
// letter is "A" throughout, and box is the widget's size, in which the chip is centred.
std::unique_ptr<CompactLabelView> makeChip(const std::optional<QString> &appName = QStringLiteral("Safari"),
                                           const std::optional<QString> &title = QStringLiteral("Start Page"),
                                           QSize box = QSize(300, 300))
{
    auto view = std::make_unique<CompactLabelView>(QStringLiteral("A"), appName, title);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->resize(box);
    return view;
}

TEST_F(SwitcherViewsTest, BorderTintsTheWholeWindowWithAnInsideBorder)
{
    auto border = makeBorder();
    EXPECT_EQ(border->style().borderWidth, 3.0);
    EXPECT_EQ(border->style().borderRadius, 8.0);
    const QImage image = rendered(*border);
    const QColor tint(0, 0xD4, 0xFF, 0x88);
    const QColor line(0, 0xD4, 0xFF);
    EXPECT_TRUE(colorNear(image, {0, 0}, tint)); // the corner outside the rounded border keeps the tint
    EXPECT_TRUE(colorNear(image, {200, 150}, tint));
    // A 3 wide border inside the edge covers columns 0 to 2, so x = 2 is still line and x = 4 is
    // tint again. Column 399 shows that the right side is not clipped off.
    EXPECT_TRUE(colorNear(image, {0, 150}, line));
    EXPECT_TRUE(colorNear(image, {2, 150}, line));
    EXPECT_TRUE(colorNear(image, {4, 150}, tint));
    EXPECT_TRUE(colorNear(image, {399, 150}, line));
}

TEST_F(SwitcherViewsTest, BorderFollowsItsSettingsAndFallsBackToBlue)
{
    // Alpha comes last in the eight digit form: 0x44 is the alpha here, whereas Qt's own parser
    // reads #AARRGGBB.
    defaults().setString("wsBackgroundColor", "#11223344");
    defaults().setString("wsBorderColor", "#AA0000");
    defaults().setDouble("wsBorderWidth", 8);
    defaults().setDouble("wsBorderRadius", 0);
    auto border = makeBorder();
    QImage image = rendered(*border);
    // With radius 0 the line fills the very corner, where the default radius of 8 leaves the tint.
    EXPECT_TRUE(colorNear(image, {0, 0}, QColor(0xAA, 0, 0)));
    EXPECT_TRUE(colorNear(image, {7, 150}, QColor(0xAA, 0, 0)));
    EXPECT_TRUE(colorNear(image, {9, 150}, QColor(0x11, 0x22, 0x33, 0x44)));

    // Neither string is a colour, the second for having five digits. The line falls back to opaque
    // blue and the background to blue at alpha 128, so the window below stays visible.
    defaults().setString("wsBackgroundColor", "nope");
    defaults().setString("wsBorderColor", "#12345");
    border->reloadSettings();
    image = rendered(*border);
    EXPECT_TRUE(colorNear(image, {0, 150}, QColor(0, 0, 255)));
    EXPECT_TRUE(colorNear(image, {200, 150}, QColor(0, 0, 255, 128)));
}

TEST_F(SwitcherViewsTest, ChipDefaults)
{
    auto chip = makeChip();
    const CompactLabelView::Style &s = chip->style();
    EXPECT_EQ(s.textColor, QColor(Qt::white));
    EXPECT_EQ(s.textBackgroundColor, QColor(0, 0, 0, 0xDD));
    EXPECT_EQ(s.textBorderColor, QColor(Qt::white));
    EXPECT_EQ(s.textBorderWidth, 2.0);
    EXPECT_EQ(s.textSize, 64.0);
    EXPECT_EQ(s.textBorderRadius, 8.0);
    EXPECT_TRUE(s.isTextBold);
    EXPECT_TRUE(s.showWindowInfo);
    EXPECT_EQ(chip->letterFont().weight(), QFont::Bold);
    // The info sizes are fractions of the 64 text size: 64 * 0.2 = 12.8 for the app name and 64 *
    // 0.17 = 10.88 for the title.
    EXPECT_DOUBLE_EQ(chip->appNameFontSize(), 12.8);
    EXPECT_DOUBLE_EQ(chip->titleFontSize(), 10.88);
    EXPECT_EQ(chip->appNameFont().weight(), QFont::DemiBold);
    EXPECT_EQ(chip->titleFont().weight(), QFont::Normal);
    // The plate takes the badge background with its alpha cut to 85 %: 221 / 255 * 0.85 is about
    // 0.737.
    EXPECT_NEAR(s.infoPlateColor.alphaF(), 0xDD / 255.0 * 0.85, 0.01);

    // Chip: 12 points around a column of the badge and, 4 below, the info plate.
    const QFontMetricsF letter(chip->letterFont(), chip.get());
    // Passing the chip as paint device measures the text at the widget's own resolution; metrics
    // for another resolution would not match the layout.
    const QFontMetricsF app(chip->appNameFont(), chip.get());
    const QFontMetricsF title(chip->titleFont(), chip.get());
    const CompactLabelView::Layout l = chip->layout();
    // The added 16 and 8 are the badge's padding, both sides together.
    EXPECT_DOUBLE_EQ(l.badge.width(), letter.horizontalAdvance("A") + 16);
    EXPECT_DOUBLE_EQ(l.badge.height(), letter.height() + 8);
    // Stops the test here if there is no plate, since the rectangles checked below would mean
    // nothing.
    ASSERT_TRUE(l.hasInfoPlate);
    EXPECT_DOUBLE_EQ(l.infoPlate.top(), l.badge.bottom() + 4);
    // Two lines with a gap of 2 between them, plus 4 above and 4 below.
    EXPECT_DOUBLE_EQ(l.infoPlate.height(), app.height() + 2 + title.height() + 8);
    EXPECT_DOUBLE_EQ(l.infoPlate.width(),
                     std::max(app.horizontalAdvance("Safari"), title.horizontalAdvance("Start Page")) + 16);
    // The wider of badge and plate sets the width; 24 is the padding of 12 on both sides.
    EXPECT_DOUBLE_EQ(l.chip.width(), std::max(l.badge.width(), l.infoPlate.width()) + 24);
    EXPECT_DOUBLE_EQ(l.chip.height(), l.badge.height() + 4 + l.infoPlate.height() + 24);
    EXPECT_DOUBLE_EQ(l.chip.center().x(), 150);
    EXPECT_DOUBLE_EQ(l.chip.center().y(), 150);
    EXPECT_DOUBLE_EQ(l.badge.center().x(), 150);
    EXPECT_DOUBLE_EQ(l.appNameLine.top(), l.infoPlate.top() + 4);
    EXPECT_DOUBLE_EQ(l.titleLine.top(), l.appNameLine.bottom() + 2);
    EXPECT_EQ(l.appNameText, "Safari");
    EXPECT_EQ(l.titleText, "Start Page");
    // Rounded up, because a hint rounded down would cut a fractional chip.
    EXPECT_EQ(chip->sizeHint(), QSize(int(std::ceil(l.chip.width())), int(std::ceil(l.chip.height()))));
}

// One text size setting with the app name and title sizes it must lead to.
struct InfoSizeCase
{
    double textSize;
    double appName;
    double title;
};

class ChipInfoSizes : public SwitcherViewsTest, public ::testing::WithParamInterface<InfoSizeCase>
{
};

TEST_P(ChipInfoSizes, InfoLinesScaleWithAMinimum)
{
    defaults().setDouble("wsTextSize", GetParam().textSize);
    auto chip = makeChip();
    EXPECT_DOUBLE_EQ(chip->appNameFontSize(), GetParam().appName);
    EXPECT_DOUBLE_EQ(chip->titleFontSize(), GetParam().title);
    // The font holds points while the expected size is in pixels: at 96 dpi, 12.8 pixels are 9.6
    // points, and 9.6 * 96 / 72 gives 12.8 back.
    EXPECT_NEAR(chip->appNameFont().pointSizeF() * chip->logicalDpiY() / 72.0, GetParam().appName, 0.01);
}

// At 40 the fractions give 8 and 6.8, so the minimums of 12 and 10 apply; 64 and 96 are large
// enough to scale freely.
INSTANTIATE_TEST_SUITE_P(Sizes, ChipInfoSizes,
                         ::testing::Values(InfoSizeCase{40, 12, 10}, InfoSizeCase{64, 12.8, 10.88},
                                           InfoSizeCase{96, 19.2, 16.32}));

// The first fields are the setting and the texts given to the chip; the last three booleans are
// what the layout must then show.
struct PlateCase
{
    // Becomes part of the generated test name, so it must be unique and hold only letters and
    // digits.
    const char *name;
    bool showWindowInfo;
    std::optional<QString> appName;
    std::optional<QString> title;
    bool plate;
    bool appLine;
    bool titleLine;
};

class ChipPlate : public SwitcherViewsTest, public ::testing::WithParamInterface<PlateCase>
{
};

TEST_P(ChipPlate, ShowsOnlyTheLinesThatHaveText)
{
    const PlateCase &c = GetParam();
    defaults().setBool("showWindowInfo", c.showWindowInfo);
    auto chip = makeChip(c.appName, c.title);
    const CompactLabelView::Layout l = chip->layout();
    EXPECT_EQ(l.hasInfoPlate, c.plate);
    EXPECT_EQ(!l.appNameLine.isEmpty(), c.appLine);
    EXPECT_EQ(!l.titleLine.isEmpty(), c.titleLine);
    // Without a plate the gap of 4 goes too, leaving the badge and the padding.
    if (!c.plate) {
        EXPECT_DOUBLE_EQ(l.chip.height(), l.badge.height() + 24);
    }
    // Two empty texts still leave a plate, made of padding alone: 8 + 8 wide and 4 + 4 high.
    if (c.plate && !c.appLine && !c.titleLine) {
        EXPECT_EQ(l.infoPlate.size(), QSizeF(16, 8));
    }
    // A lone title moves up to the first line's place, with no room kept for the app name.
    if (c.titleLine && !c.appLine) {
        EXPECT_DOUBLE_EQ(l.titleLine.top(), l.infoPlate.top() + 4);
    }
    // The image is not examined; this takes each combination through painting as well as layout.
    rendered(*chip);
}

// "bothEmpty" and "noInfo" differ on purpose: empty strings keep the plate, absent ones drop it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChipPlate,
    ::testing::Values(PlateCase{"both", true, "Mail", "Inbox", true, true, true},
                      PlateCase{"infoOff", false, "Mail", "Inbox", false, false, false},
                      PlateCase{"emptyAppName", true, "", "Inbox", true, false, true},
                      PlateCase{"emptyTitle", true, "Mail", "", true, true, false},
                      PlateCase{"bothEmpty", true, "", "", true, false, false},
                      PlateCase{"noInfo", true, std::nullopt, std::nullopt, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SwitcherViewsTest, PlateCornersFollowTheBadgeRadius)
{
    // Bright green sets the plate apart from the dark chip behind it.
    defaults().setString("wsTextBackgroundColor", "#00FF00");
    for (double radius : {0.0, 16.0}) {
        defaults().setDouble("wsTextBorderRadius", radius);
        auto chip = makeChip();
        const QImage image = rendered(*chip);
        const auto l = chip->layout();
        // Square corners (radius 0) reach into the corner; rounded ones do not.
        const QColor corner = image.pixelColor((l.infoPlate.topLeft() + QPointF(1.5, 1.5)).toPoint());
        // The probe lies 1.5 in from both edges. For a corner rounded at 16 that is 14.5 * 1.414,
        // about 20.5, from the arc's centre and so outside the shape; a square corner contains it.
        const QColor chipCorner = image.pixelColor((l.chip.topLeft() + QPointF(1.5, 1.5)).toPoint());
        if (radius == 0) {
            EXPECT_GT(corner.green(), 200);
            EXPECT_GT(chipCorner.alpha(), 150);
        } else {
            // Little green means that the dark chip shows where the plate's corner is cut away.
            EXPECT_LT(corner.green(), 60);
            EXPECT_LT(chipCorner.alpha(), 150);
        }
    }
}

TEST_F(SwitcherViewsTest, ChipDrawsItsColours)
{
    defaults().setString("wsTextBackgroundColor", "#00FF00");
    defaults().setString("wsTextBorderColor", "#0000FF");
    defaults().setDouble("wsTextBorderWidth", 4);
    defaults().setString("wsTextColor", "#FF0000");
    defaults().setDouble("wsTextBorderRadius", 4);
    auto chip = makeChip(QStringLiteral("Mail"), QStringLiteral("Inbox"));
    const QImage image = rendered(*chip);
    const auto l = chip->layout();
    const double midY = l.badge.center().y();
    // A 4 wide outline centred on the edge reaches 2 inwards. The next probe, 4 in, is therefore
    // past the outline but still short of the letter, which has 8 of padding.
    EXPECT_TRUE(colorNear(image, {l.badge.left(), midY}, QColor(0, 0, 255)));     // outline, centred
    EXPECT_TRUE(colorNear(image, {l.badge.left() + 4, midY}, QColor(0, 255, 0))); // badge fill
    EXPECT_GT(countNear(image, l.badge.toAlignedRect(), QColor(255, 0, 0)), 50);   // letter
    // The dark plate beside the badge, and the info plate's green at 85 % over it.
    const QColor chipPixel = image.pixelColor(QPointF(l.chip.left() + 6, midY).toPoint());
    // 6 in from the chip's edge is within its padding of 12, so neither badge nor plate covers
    // this pixel.
    EXPECT_LT(chipPixel.red() + chipPixel.green() + chipPixel.blue(), 10);
    EXPECT_GT(chipPixel.alpha(), 180);
    const QColor platePixel = image.pixelColor(QPointF(l.infoPlate.left() + 3, l.infoPlate.center().y()).toPoint());
    // Green at 85 % over black gives about 0.85 * 255 = 217, hence the limit of 200.
    EXPECT_GT(platePixel.green(), 200);
    EXPECT_LT(platePixel.red() + platePixel.blue(), 10);
    // Small text is mostly blended edge pixels, so the tolerance is wider and the count lower than
    // for the letter.
    EXPECT_GT(countNear(image, l.appNameLine.toAlignedRect(), QColor(255, 0, 0), 60), 5);
    // The shadow falls below the chip, beyond its edge.
    EXPECT_GT(image.pixelColor(QPointF(l.chip.center().x(), l.chip.bottom() + 3).toPoint()).alpha(), 20);
    // Far enough above the chip for the shadow not to reach, so nothing at all is painted.
    EXPECT_EQ(image.pixelColor(QPointF(l.chip.center().x(), l.chip.top() - 12).toPoint()).alpha(), 0);
}

// A chip is drawn once per content, look and size; a second chip like it,
// or the same one shown again, is a copy. A changed look or content is drawn anew.
TEST_F(SwitcherViewsTest, AChipIsDrawnOncePerContentLookAndSize)
{
    // No other test here uses "Drafts", so an earlier test cannot have left a picture of this chip
    // that would spoil the first count.
    auto first = makeChip(QStringLiteral("Mail"), QStringLiteral("Drafts"));
    // The counter belongs to the class and runs on across tests, so only differences from this
    // value mean anything.
    const int before = CompactLabelView::picturesDrawn();
    const QImage drawn = rendered(*first);
    EXPECT_EQ(CompactLabelView::picturesDrawn(), before + 1);

    auto second = makeChip(QStringLiteral("Mail"), QStringLiteral("Drafts"));
    EXPECT_EQ(rendered(*second), drawn);
    EXPECT_EQ(rendered(*first), drawn);
    EXPECT_EQ(CompactLabelView::picturesDrawn(), before + 1);

    defaults().setString("wsTextBackgroundColor", "#00FF00");
    // The stored setting reaches the existing chip through this call; the new look then costs one
    // more drawing.
    second->reloadSettings();
    const QImage green = rendered(*second);
    EXPECT_EQ(CompactLabelView::picturesDrawn(), before + 2);
    const QPointF inBadge(second->layout().badge.left() + 4, second->layout().badge.center().y());
    EXPECT_TRUE(colorNear(green, inBadge, QColor(0, 255, 0)));

    // New content and new size are each rendered on their own, so each adds one drawing: before +
    // 3, then before + 4.
    second->setContent(QStringLiteral("A"), QStringLiteral("Mail"), QStringLiteral("Sent"));
    rendered(*second);
    second->resize(320, 300);
    rendered(*second);
    EXPECT_EQ(CompactLabelView::picturesDrawn(), before + 4);
}

TEST_F(SwitcherViewsTest, UnparsableChipColoursFallBack)
{
    for (const char *key : {"wsTextBorderColor", "wsTextBackgroundColor", "wsTextColor"})
        defaults().setString(key, "#GGG");
    auto chip = makeChip();
    const CompactLabelView::Style &s = chip->style();
    // These differ from the defaults for unset keys: the background becomes opaque black instead
    // of alpha 0xDD, and the text takes the palette's colour instead of white.
    EXPECT_EQ(s.textBackgroundColor, QColor(Qt::black));
    EXPECT_EQ(s.textBorderColor, QColor(Qt::white));
    EXPECT_EQ(s.textColor, QGuiApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(s.infoTextColor, QColor(Qt::white));
    EXPECT_EQ(s.infoPlateColor.rgb(), QColor(Qt::black).rgb());
    // With no usable background the plate is black at a fixed 0.4; 85 % of the opaque fallback
    // would have given 0.85.
    EXPECT_NEAR(s.infoPlateColor.alphaF(), 0.4, 0.01);
    const QImage image = rendered(*chip);
    const auto l = chip->layout();
    EXPECT_TRUE(colorNear(image, {l.badge.left(), l.badge.center().y()}, QColor(Qt::white), 40));
}

TEST_F(SwitcherViewsTest, LongInfoIsCutToTheBox)
{
    const QString title(200, u'W');
    auto chip = makeChip(QStringLiteral("App"), title, QSize(300, 300));
    const auto l = chip->layout();
    // Chip padding (2 * 12) and plate padding (2 * 8) leave 260 of the 300 for text, far less than
    // 200 wide letters need.
    EXPECT_LE(l.titleLine.width(), 300 - 24 - 16);
    // U+2026 is the ellipsis that stands for the cut tail.
    EXPECT_TRUE(l.titleText.endsWith(QChar(0x2026)));
    EXPECT_LE(l.chip.width(), 300);
}

struct ChipBadValue
{
    const char *key;
    double value;
};

class ChipBadValues : public SwitcherViewsTest, public ::testing::WithParamInterface<ChipBadValue>
{
};

TEST_P(ChipBadValues, DrawsSomethingSane)
{
    // Stored before either view is built. Some keys concern the chip and others the border, so
    // both are drawn for each value.
    defaults().set(QString::fromUtf8(GetParam().key), QJsonValue(GetParam().value));
    auto chip = makeChip(QStringLiteral("Terminal"), QStringLiteral("~"), QSize(400, 400));
    auto border = makeBorder();
    QElapsedTimer timer;
    timer.start();
    rendered(*chip);
    rendered(*border);
    // Bounds the cost of huge values: a size of 1e9 must not turn into a picture or blur of that
    // scale.
    EXPECT_LT(timer.elapsed(), 3000);
    // 1e9 * 0.2 would be far above the cap. A NaN size fails here too, since comparisons with NaN
    // are false.
    EXPECT_LE(chip->appNameFontSize(), OverlayPainting::kMaxFontSize);
    EXPECT_TRUE(std::isfinite(chip->layout().chip.width()));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Covers huge, negative, NaN and infinite numbers; 1e300 is finite as a double but beyond the
// range of int and float.
INSTANTIATE_TEST_SUITE_P(
    Values, ChipBadValues,
    ::testing::Values(ChipBadValue{"wsTextSize", 1e9}, ChipBadValue{"wsTextSize", -64},
                      ChipBadValue{"wsTextSize", kNaN}, ChipBadValue{"wsTextSize", kInf},
                      ChipBadValue{"wsTextBorderWidth", 1e9}, ChipBadValue{"wsTextBorderWidth", -3},
                      ChipBadValue{"wsTextBorderRadius", -8}, ChipBadValue{"wsTextBorderRadius", 1e300},
                      ChipBadValue{"wsBorderWidth", 1e9}, ChipBadValue{"wsBorderWidth", -3},
                      ChipBadValue{"wsBorderRadius", kNaN}, ChipBadValue{"wsBorderRadius", -1}));

} // namespace
