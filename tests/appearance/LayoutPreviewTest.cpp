/*
 * Tests the layout preview: its height for a text size and label position, where window and label
 * sit, the grid lines, the painted colours and the animation. Settings go into defaults(), and the
 * box picks them up when built or on reload(); the tests then read its geometry, look or motion,
 * or sample a rendered image. Whether the preview is shown matters: hidden, a reload is expected
 * to take effect at once, while shown, a new height is reached over time.
 */
#include "appearance/AppearanceStyle.h"
#include "appearance/LayoutAppearancePreview.h"
#include "appearance/LayoutPreviewBox.h"
#include "appearance/PreviewGrid.h"
#include "appearance/ToggleRow.h"

#include "overlay/Pixels.h"
#include "support/FakePlatformTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainterPath>
#include <QTest>

using namespace tilvane;
using namespace tilvane::test;

namespace {

using LayoutPreviewTest = FakePlatformTest;

struct HeightCase
{
    double textSize;
    LabelPosition position;
    double height;
};

class LayoutPreviewHeightTest : public ::testing::TestWithParam<HeightCase>
{
};

TEST_P(LayoutPreviewHeightTest, HeightFollowsSizeAndPosition)
{
    const HeightCase &c = GetParam();
    EXPECT_EQ(LayoutPreviewBox::previewHeight(c.textSize, c.position), c.height);
}

// An edge position adds 24 to the centred height and a corner 40: size 64 gives 328, 352 and 368.
// Results stay between 220 and 420, so size 10 is no lower than 28, and size 100 gives 420 in all
// three positions tried.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutPreviewHeightTest,
                         ::testing::Values(HeightCase{28, LabelPosition::center, 220},
                                           HeightCase{10, LabelPosition::center, 220},
                                           HeightCase{28, LabelPosition::top, 244},
                                           HeightCase{28, LabelPosition::topLeft, 260},
                                           HeightCase{64, LabelPosition::center, 328},
                                           HeightCase{64, LabelPosition::trailing, 352},
                                           HeightCase{64, LabelPosition::bottomRight, 368},
                                           HeightCase{100, LabelPosition::center, 420},
                                           HeightCase{100, LabelPosition::bottom, 420},
                                           HeightCase{100, LabelPosition::topLeft, 420}));

// The preview is left hidden; a test that needs animation shows it itself. Settings meant to be
// read at construction must be stored before this call.
std::unique_ptr<LayoutAppearancePreview> makePreview()
{
    auto preview = std::make_unique<LayoutAppearancePreview>();
    preview->resize(400, 500);
    return preview;
}

TEST_F(LayoutPreviewTest, ColumnHoldsHeaderPictureAndNote)
{
    auto preview = makePreview();
    EXPECT_EQ(preview->gridSwitch()->checkBox()->text(), "Show grid");
    EXPECT_EQ(preview->gridSwitch()->key(), "showPreviewGrid");
    EXPECT_EQ(preview->note()->text(), "Changes are saved automatically.");
    EXPECT_TRUE(preview->note()->wordWrap());
    EXPECT_EQ(preview->box()->height(), 220);
}

TEST_F(LayoutPreviewTest, CentreAndCornerPlacement)
{
    auto preview = makePreview();
    LayoutPreviewBox *box = preview->box();
    box->resize(376, box->height());
    const QRectF area = box->drawingArea();
    // 12 is taken off each side: 376 - 24 = 352 and 220 - 24 = 196.
    EXPECT_EQ(area, QRectF(12, 12, 352, 196));
    EXPECT_EQ(box->windowRect(), area.adjusted(18, 18, -18, -18));
    const QRectF label = box->labelRect();
    EXPECT_NEAR(label.center().x(), area.center().x(), 1e-9);
    EXPECT_NEAR(label.center().y(), area.center().y(), 1e-9);

    defaults().setString("labelPosition", "topLeft");
    box->reload();
    EXPECT_EQ(box->height(), 260);
    const QRectF cornerArea = box->drawingArea();
    EXPECT_EQ(box->windowRect(), cornerArea.adjusted(26, 26, -26, -26));
    // 42 is the window's inset of 26 and a further 16.
    EXPECT_EQ(box->labelRect().topLeft(), cornerArea.topLeft() + QPointF(42, 42));

    defaults().setString("labelPosition", "bottomRight");
    box->reload();
    EXPECT_EQ(box->labelRect().bottomRight(), box->drawingArea().bottomRight() - QPointF(42, 42));
}

TEST_F(LayoutPreviewTest, GridDrawsThirdsAndMiddles)
{
    const QPainterPath path = PreviewGrid::path(QRectF(10, 20, 90, 60));
    ASSERT_EQ(path.elementCount(), 12);
    // Thirds of the 90 by 60 rectangle fall at x 10 + 30 = 40 and 70 and at y 40 and 60; the
    // middles are x 55 and y 50. Each of the six lines is a move followed by a line, hence 12
    // elements with moves at even indices.
    const QList<QPointF> expected{{40, 20}, {40, 80}, {70, 20},  {70, 80},  {10, 40}, {100, 40},
                                  {10, 60}, {100, 60}, {55, 20}, {55, 80}, {10, 50}, {100, 50}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(path.elementAt(i).x, expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(path.elementAt(i).y, expected[i].y(), 1e-9) << i;
        EXPECT_EQ(path.elementAt(i).isMoveTo(), i % 2 == 0) << i;
    }

    auto preview = makePreview();
    preview->gridSwitch()->checkBox()->click();
    EXPECT_EQ(defaults().object("showPreviewGrid"), QJsonValue(true));
    // The click has stored the setting; the reload makes sure the box has read it.
    preview->reload();
    EXPECT_TRUE(preview->box()->look().showGrid);
    EXPECT_EQ(preview->box()->motion().current().gridOpacity, 1.0);
}

TEST_F(LayoutPreviewTest, ColoursFollowTheSettingsWithTheirFallbacks)
{
    defaults().setString("overlayBackgroundColor", "#FF000080");
    defaults().setString("overlayBorderColor", "#0000FF");
    defaults().setDouble("overlayBorderWidth", 6);
    auto preview = makePreview();
    LayoutPreviewBox *box = preview->box();
    box->resize(376, box->height());
    const QRectF window = box->windowRect();
    QImage image = rendered(*box);
    const QColor card = AppearanceStyle::windowBackground();
    // 30 pixels in from the corner is past the 6 pixel border, so the sample shows fill over the
    // card colour.
    const QPointF inside = window.topLeft() + QPointF(30, 30);
    EXPECT_TRUE(colorNear(image, inside, over(QColor(255, 0, 0, 128), card)));
    // One pixel in from the left edge lies within the border.
    EXPECT_TRUE(colorNear(image, QPointF(window.left() + 1, window.center().y() + 40), QColor(0, 0, 255)));

    // Text that gives no colour: yellow at 0.2 for the fill, yellow for the border.
    defaults().setString("overlayBackgroundColor", "");
    defaults().setString("overlayBorderColor", "nope");
    box->reload();
    image = rendered(*box);
    EXPECT_TRUE(colorNear(image, inside, over(QColor(255, 255, 0, 51), card)));
    EXPECT_TRUE(colorNear(image, QPointF(window.left() + 1, window.center().y() + 40), QColor(255, 255, 0)));
    EXPECT_EQ(box->look().textColor, QColor(255, 255, 0));
    EXPECT_EQ(defaults().string("overlayBackgroundColor"), "");
}

TEST_F(LayoutPreviewTest, OnlySizePositionAndGridMoveSmoothly)
{
    auto preview = makePreview();
    preview->show();
    LayoutPreviewBox *box = preview->box();
    defaults().setDouble("overlayBorderWidth", 5);
    box->reload();
    EXPECT_FALSE(box->motion().isRunning());

    defaults().setDouble("textSize", 64);
    box->reload();
    EXPECT_TRUE(box->motion().isRunning());
    // The target holds the final height from the start, 328 for size 64 centred, while the box
    // itself is checked only once the motion has ended.
    EXPECT_EQ(box->motion().target().height, 328);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->motion().isRunning(); }, 2000));
    EXPECT_EQ(box->height(), 328);
}

} // namespace
