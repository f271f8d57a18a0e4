/*
 * Drives the Move/Resize pane and its preview by clicks, slider moves and direct calls, then
 * checks the outcome in the stored defaults, in the log of writes and in what the widgets show.
 * Settings flow from the defaults into a pane when it is built or told to reload, and from its
 * controls back into the defaults, so a test that needs other starting values stores them before
 * it builds the pane. The preview tests read the same keys through the box's look and probe single
 * pixels of the rendered picture.
 */
#include "appearance/CornerRadiusPicker.h"
#include "appearance/MoveResizeAppearancePreview.h"
#include "appearance/MoveResizeAppearanceView.h"
#include "appearance/MoveResizePreviewBox.h"
#include "appearance/MoveResizeThemeStore.h"
#include "appearance/MoveResizeThemesListView.h"
#include "appearance/ThemeCardRow.h"

#include "AppearanceTestSupport.h"
#include "overlay/Pixels.h"
#include "support/FakePlatformTest.h"

#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tilvane;
using namespace tilvane::test;

namespace {

class MoveResizePaneTest : public FakePlatformTest
{
protected:
    // Returns the row even when the lookup failed. A fatal ASSERT cannot be used here, because it
    // needs a function returning void, so the message names the key to make a failed lookup easy
    // to place.
    SliderRow *slider(MoveResizeAppearanceView &pane, const char *key)
    {
        auto *row = pane.row<SliderRow>(QString::fromLatin1(key));
        EXPECT_NE(row, nullptr) << key;
        return row;
    }
    CornerRadiusPicker *radius(MoveResizeAppearanceView &pane)
    {
        return pane.row<CornerRadiusPicker>("mrCornerRadius");
    }
    // A widget without an effect counts as fully opaque, so the tests hold whether a row that is
    // enabled again drops its effect or sets it back to 1.0.
    static double opacity(QWidget *w)
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }
    // The order matters: the tests compare this list with the log of writes, so it has to follow
    // the order in which applying a theme stores its keys.
    static QStringList allKeys()
    {
        return {"mrSelectionColorHex",    "mrSelectionBorderWidth", "mrSelectionGlow", "mrSnapTargetColorHex",
                "mrSnapTargetBorderWidth", "mrSnapTargetGlow",      "mrCornerRadius",  "mrSnapEnabled",
                "mrSnapThreshold",        "mrSnapResistance",       "mrMoveStep"};
    }
    // Each setting here differs from its default, so a key that was not applied shows up. Three
    // values also lie outside what the controls offer: a colour that does not parse, a radius of 5
    // that has no segment, and a border of 12.5 beyond the slider's end.
    MoveResizeTheme sampleTheme()
    {
        MoveResizeTheme t;
        t.id = QUuid::createUuid();
        t.name = "Wide";
        t.selectionColorHex = "#FF0000";
        t.selectionBorderWidth = 12.5;
        t.selectionGlow = false;
        t.snapTargetColorHex = "bad";
        t.snapTargetBorderWidth = 2;
        t.snapTargetGlow = false;
        t.cornerRadius = 5;
        t.snapEnabled = false;
        t.snapThreshold = 35;
        t.snapResistance = 7;
        t.moveStep = 45;
        return t;
    }

    // Records writes in order and keeps repeats. It lives as long as the fixture, so a test that
    // cares only about its later steps clears it first.
    WriteLog writes;
};

// The last check is the point of the test: the defaults are shown without being stored, so merely
// opening the pane leaves the settings empty.
TEST_F(MoveResizePaneTest, FreshPaneShowsTheDefaults)
{
    MoveResizeAppearanceView pane;
    QStringList titles;
    for (QGroupBox *box : pane.sections())
        titles << box->title();
    EXPECT_EQ(titles, QStringList({"Selection Frame", "Snap Target Frame", "Corner Radius", "Behavior"}));
    EXPECT_EQ(pane.previewColumn()->minimumWidth(), 300);
    EXPECT_EQ(pane.row<ColorRow>("mrSelectionColorHex")->displayColor(), QColor(0x0A, 0x84, 0xFF, 0xCC));
    EXPECT_EQ(pane.row<ColorRow>("mrSnapTargetColorHex")->displayColor(), QColor(0x30, 0xD1, 0x58, 0xCC));
    EXPECT_EQ(slider(pane, "mrSelectionBorderWidth")->valueText(), "3.0");
    EXPECT_EQ(slider(pane, "mrSnapTargetBorderWidth")->valueText(), "3.0");
    EXPECT_TRUE(pane.row<ToggleRow>("mrSelectionGlow")->checkBox()->isChecked());
    EXPECT_EQ(pane.row<ToggleRow>("mrSnapTargetGlow")->checkBox()->text(), "Glow effect");
    EXPECT_EQ(pane.radiusLabel()->text(), "Radius (px)");
    // The radius segments are split over two rows, and -1 means that nothing is checked in that
    // row. A radius of 10 therefore gives 10 in the first row and -1 in the second.
    EXPECT_EQ(radius(pane)->checkedInFirstRow(), 10);
    EXPECT_EQ(radius(pane)->checkedInSecondRow(), -1);
    EXPECT_EQ(slider(pane, "mrMoveStep")->valueText(), "20");
    EXPECT_EQ(slider(pane, "mrSnapThreshold")->valueText(), "20");
    EXPECT_EQ(slider(pane, "mrSnapResistance")->valueText(), "3");
    EXPECT_EQ(slider(pane, "mrSnapThreshold")->titleLabel()->text(), "Snap distance (px)");
    EXPECT_TRUE(slider(pane, "mrSnapThreshold")->isEnabled());
    EXPECT_TRUE(pane.preview()->snapSwitch()->checkBox()->isChecked());
    EXPECT_EQ(pane.preview()->snapSwitch()->checkBox()->text(), "Snap to neighbor windows");
    EXPECT_EQ(pane.preview()->note()->text(), "Changes are saved automatically.");
    EXPECT_TRUE(defaults().keys().isEmpty());
}

TEST_F(MoveResizePaneTest, CornerRadiusSegmentsStoreIntegers)
{
    MoveResizeAppearanceView pane;
    QStringList labels;
    for (int v : CornerRadiusPicker::firstRowValues() + CornerRadiusPicker::secondRowValues())
        labels << radius(pane)->segment(v)->text();
    EXPECT_EQ(labels, QStringList({"0", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22"}));

    radius(pane)->segment(14)->click();
    EXPECT_EQ(defaults().object("mrCornerRadius"), QJsonValue(14));
    // JSON has a single number type, so an integer also answers true here. The check rules out a
    // radius stored as text.
    EXPECT_TRUE(defaults().object("mrCornerRadius")->isDouble());
    EXPECT_EQ(radius(pane)->checkedInFirstRow(), -1);
    EXPECT_EQ(radius(pane)->checkedInSecondRow(), 14);
    radius(pane)->segment(0)->click();
    EXPECT_EQ(defaults().integerForKey("mrCornerRadius"), 0);
    EXPECT_EQ(radius(pane)->checkedInFirstRow(), 0);
    EXPECT_EQ(radius(pane)->checkedInSecondRow(), -1);
    EXPECT_EQ(pane.preview()->box()->look().cornerRadius, 0);
    // Two clicks give two entries. Unchecking the old segment in the other row must not add a
    // write of its own.
    EXPECT_EQ(writes.keys(), QStringList({"mrCornerRadius", "mrCornerRadius"}));
}

TEST_F(MoveResizePaneTest, SnapSwitchFadesTheSnapRowsOnly)
{
    MoveResizeAppearanceView pane;
    // A value other than the default is stored first, so that the check after the switch can tell
    // a kept value from one that was reset to 20.
    moveSlider(slider(pane, "mrSnapThreshold"), 6);
    EXPECT_EQ(defaults().doubleForKey("mrSnapThreshold"), 35);
    pane.preview()->snapSwitch()->checkBox()->click();
    EXPECT_EQ(defaults().object("mrSnapEnabled"), QJsonValue(false));
    for (const char *key : {"mrSnapThreshold", "mrSnapResistance"}) {
        EXPECT_FALSE(slider(pane, key)->isEnabled()) << key;
        EXPECT_EQ(opacity(slider(pane, key)), 0.5) << key;
    }
    EXPECT_TRUE(slider(pane, "mrMoveStep")->isEnabled());
    EXPECT_EQ(opacity(slider(pane, "mrMoveStep")), 1.0);
    EXPECT_EQ(defaults().doubleForKey("mrSnapThreshold"), 35) << "disabling changes no value";
    // One entry for the slider and one for the switch: fading the rows must not make their sliders
    // store anything.
    EXPECT_EQ(writes.keys(), QStringList({"mrSnapThreshold", "mrSnapEnabled"}));

    pane.preview()->snapSwitch()->checkBox()->click();
    EXPECT_TRUE(slider(pane, "mrSnapResistance")->isEnabled());
    EXPECT_EQ(opacity(slider(pane, "mrSnapResistance")), 1.0);
}

// The number given to moveSlider is a position, not the value. For the border widths, positions 0
// and 18 give 1 and 10, which on an even scale is 0.5 a step, so the default of 3.0 sits at
// position 4.
TEST_F(MoveResizePaneTest, SlidersStoreTheirSteps)
{
    MoveResizeAppearanceView pane;
    moveSlider(slider(pane, "mrSelectionBorderWidth"), 0);
    EXPECT_EQ(defaults().doubleForKey("mrSelectionBorderWidth"), 1);
    moveSlider(slider(pane, "mrSnapTargetBorderWidth"), 18);
    EXPECT_EQ(defaults().doubleForKey("mrSnapTargetBorderWidth"), 10);
    moveSlider(slider(pane, "mrMoveStep"), 9);
    EXPECT_EQ(defaults().doubleForKey("mrMoveStep"), 50);
    moveSlider(slider(pane, "mrSnapResistance"), 0);
    EXPECT_EQ(defaults().doubleForKey("mrSnapResistance"), 1);
    EXPECT_TRUE(defaults().isNumber("mrSnapResistance"));
}

TEST_F(MoveResizePaneTest, ApplyWritesElevenKeysUncheckedAndShowsThem)
{
    MoveResizeAppearanceView pane;
    pane.applyTheme(sampleTheme());
    EXPECT_EQ(writes.keys(), allKeys());
    EXPECT_EQ(defaults().string("mrSnapTargetColorHex"), "bad");
    EXPECT_EQ(defaults().doubleForKey("mrSelectionBorderWidth"), 12.5);
    // The text shows the stored 12.5 although the handle can go no further than its maximum.
    // Moving the handle there must not write the clamped value back.
    EXPECT_EQ(slider(pane, "mrSelectionBorderWidth")->valueText(), "12.5");
    EXPECT_EQ(slider(pane, "mrSelectionBorderWidth")->slider()->value(),
              slider(pane, "mrSelectionBorderWidth")->slider()->maximum());
    EXPECT_EQ(radius(pane)->checkedInFirstRow(), -1);
    EXPECT_EQ(radius(pane)->checkedInSecondRow(), -1);
    EXPECT_FALSE(slider(pane, "mrSnapThreshold")->isEnabled());
    // The text "bad" is stored as it came, and only the drawing replaces it. The replacement is a
    // different green from the default #30D158CC, which would be 48, 209, 88 with alpha.
    EXPECT_EQ(pane.preview()->box()->look().snapTargetColor, QColor(52, 199, 89));

    // The same values again still write every key.
    writes.clear();
    // Without the clear above, the log would still hold the first eleven keys as well.
    pane.applyTheme(sampleTheme());
    EXPECT_EQ(writes.keys(), allKeys());
}

TEST_F(MoveResizePaneTest, ResetWritesTheElevenDefaultsInOrder)
{
    MoveResizeAppearanceView pane;
    // Saving first creates the library key, which the dereference two lines down relies on. Its
    // bytes are compared again at the end, because a reset must leave saved themes alone.
    pane.saveCurrentTheme();
    pane.applyTheme(sampleTheme());
    const QByteArray library = *defaults().data("savedMoveResizeThemes");
    writes.clear();

    pane.showResetConfirm();
    ASSERT_NE(pane.resetConfirm(), nullptr);
    EXPECT_EQ(pane.resetConfirm()->text(), "Reset Move/Resize appearance to defaults?");
    EXPECT_EQ(pane.resetConfirm()->informativeText(), "This will discard your current Move/Resize customizations.");
    for (QAbstractButton *b : pane.resetConfirm()->buttons())
        if (b->text() == "Cancel")
            b->click();
    EXPECT_TRUE(writes.writes.isEmpty());
    // Events queued by the cancelled box run before the next one is asked for.
    drainEvents();

    pane.showResetConfirm();
    for (QAbstractButton *b : pane.resetConfirm()->buttons())
        if (b->text() == "Reset to Defaults")
            b->click();
    // Comparing pairs checks the values as well as the order. The sample theme was in force
    // before, so these values cannot be leftovers.
    const QList<QPair<QString, QJsonValue>> expected{
        {"mrSelectionColorHex", "#0A84FFCC"}, {"mrSelectionBorderWidth", 3.0}, {"mrSelectionGlow", true},
        {"mrSnapTargetColorHex", "#30D158CC"}, {"mrSnapTargetBorderWidth", 3.0}, {"mrSnapTargetGlow", true},
        {"mrCornerRadius", 10},               {"mrSnapEnabled", true},          {"mrSnapThreshold", 20.0},
        {"mrSnapResistance", 3.0},            {"mrMoveStep", 20.0}};
    EXPECT_EQ(writes.writes, expected);
    EXPECT_EQ(*defaults().data("savedMoveResizeThemes"), library);
    EXPECT_EQ(radius(pane)->checkedInFirstRow(), 10);
}

TEST_F(MoveResizePaneTest, SaveAndApplyThroughTheSheet)
{
    defaults().setInteger("mrCornerRadius", 14);
    defaults().setDouble("mrSnapResistance", 5);
    MoveResizeAppearanceView pane;
    pane.setThemeNameToSave("   ");
    pane.saveCurrentTheme();
    EXPECT_EQ(pane.themeNameToSave(), "");
    // A new store reads what was really saved, not the pane's memory. If the list were empty,
    // value(0) would give a blank record, and the checks would fail without an index out of range.
    const MoveResizeTheme saved = MoveResizeThemeStore().themes().value(0);
    EXPECT_EQ(saved.name, "   ");
    EXPECT_EQ(saved.cornerRadius, 14);
    EXPECT_EQ(saved.snapResistance, 5);
    // This colour was never stored, so the saved theme takes the default that the pane shows.
    EXPECT_EQ(saved.selectionColorHex, "#0A84FFCC");
    EXPECT_TRUE(saved.snapEnabled);

    defaults().setInteger("mrCornerRadius", 4);
    // The radius was changed behind the pane's back, so it has to be told to read again. With 4 in
    // force, going back to 14 proves that the sheet's button reached the pane.
    pane.reloadSettings();
    pane.showThemesList();
    auto *sheet = qobject_cast<MoveResizeThemesListView *>(pane.themesListSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 1);
    writes.clear();
    QTest::mouseClick(sheet->rows()[0]->applyButton(), Qt::LeftButton);
    EXPECT_EQ(writes.keys(), allKeys());
    EXPECT_EQ(defaults().integerForKey("mrCornerRadius"), 14);
    EXPECT_EQ(radius(pane)->checkedInSecondRow(), 14);
}

// The preview.

using MoveResizePreviewTest = FakePlatformTest;

// The windows are fixed shares of the area. For 276 by 256, window A runs from 0.16 to 0.52 of the
// width (44.16 to 143.52) and from 0.2 to 0.8 of the height, and window B starts exactly where A
// ends. The area itself is the 300 by 280 box less 12 on each side.
TEST_F(MoveResizePreviewTest, MockUpGeometryFor300PointColumn)
{
    const QSizeF area(276, 256);
    const QRectF a = MoveResizePreviewBox::windowA(area);
    const QRectF b = MoveResizePreviewBox::windowB(area);
    EXPECT_NEAR(a.left(), 44.16, 1e-9);
    EXPECT_NEAR(a.right(), 143.52, 1e-9);
    EXPECT_NEAR(a.top(), 51.2, 1e-9);
    EXPECT_NEAR(a.bottom(), 204.8, 1e-9);
    EXPECT_NEAR(b.left(), 143.52, 1e-9);
    EXPECT_NEAR(b.right(), 248.4, 1e-9);
    EXPECT_NEAR(b.top(), 38.4, 1e-9);
    EXPECT_NEAR(b.bottom(), 217.6, 1e-9);
    EXPECT_EQ(a.right(), b.left());
    EXPECT_EQ(MoveResizePreviewBox::screenRect(area), QRectF(12, 12, 252, 232));

    MoveResizeAppearancePreview preview;
    preview.resize(300, 400);
    EXPECT_EQ(preview.box()->height(), 280);
    // The preview is never shown here, so the box gets its size by hand instead of through a
    // layout pass.
    preview.box()->resize(300, 280);
    EXPECT_EQ(preview.box()->drawingArea().size(), area);
}

TEST_F(MoveResizePreviewTest, FramesDrawTheirColoursAndGlowOnlyWhenOn)
{
    defaults().setBool("mrSelectionGlow", false);
    defaults().setBool("mrSnapTargetGlow", false);
    defaults().setString("mrSelectionColorHex", "#FF0000");
    defaults().setDouble("mrSelectionBorderWidth", 6);
    defaults().setInteger("mrCornerRadius", 0);
    MoveResizeAppearancePreview preview;
    preview.resize(300, 400);
    MoveResizePreviewBox *box = preview.box();
    box->resize(300, 280);
    const QRectF area = box->drawingArea();
    // windowA is relative to the drawing area, so it is shifted by the area's origin to match
    // pixels of the whole box.
    const QRectF a = MoveResizePreviewBox::windowA(area.size()).translated(area.topLeft());
    QImage image = rendered(*box);
    // The line is centred on the window's edge, so at 6 wide it reaches 3 outwards. A point 2 out
    // is still on it, and one 8 out is clear of it.
    EXPECT_TRUE(colorNear(image, QPointF(a.left(), a.center().y() + 30), QColor(255, 0, 0)));
    // Square corner: the very corner is the frame's colour.
    EXPECT_TRUE(colorNear(image, a.topLeft() + QPointF(-2, -2), QColor(255, 0, 0)));
    // No glow: just outside the line the screen shows, untouched.
    const QPointF outside(a.left() - 8, a.center().y() + 30);
    const QColor plain = image.pixelColor(outside.toPoint());

    defaults().setBool("mrSelectionGlow", true);
    // The box draws from a look it has read earlier, so the new setting shows only after a reload.
    box->reload();
    image = rendered(*box);
    const QColor glowing = image.pixelColor(outside.toPoint());
    // Red minus green measures the tint rather than the brightness, which makes the check
    // independent of how light the backdrop is.
    EXPECT_GT(glowing.red() - glowing.green(), plain.red() - plain.green() + 10) << "a red halo";

    // Unparsable colours fall back to blue and green, opaque.
    defaults().setString("mrSelectionColorHex", "");
    defaults().setString("mrSnapTargetColorHex", "12345");
    EXPECT_EQ(MoveResizePreviewBox::readLook().selectionColor, QColor(0, 122, 255));
    EXPECT_EQ(MoveResizePreviewBox::readLook().snapTargetColor, QColor(52, 199, 89));
    // The default colours keep their alpha.
    defaults().remove("mrSelectionColorHex");
    // A missing key and an unreadable one differ: removing the key gives the default blue with its
    // alpha, while bad text gives the opaque fallback.
    EXPECT_EQ(MoveResizePreviewBox::readLook().selectionColor, QColor(0x0A, 0x84, 0xFF, 0xCC));
}

TEST_F(MoveResizePreviewTest, SnapSwitchLeavesThePictureAlone)
{
    MoveResizeAppearancePreview preview;
    preview.resize(300, 400);
    preview.box()->resize(300, 280);
    const QImage before = rendered(*preview.box());
    preview.snapSwitch()->checkBox()->click();
    // The reload makes the box read its settings again, so a picture that did depend on the switch
    // could not pass by being out of date.
    preview.reload();
    EXPECT_EQ(rendered(*preview.box()), before);
}

} // namespace
