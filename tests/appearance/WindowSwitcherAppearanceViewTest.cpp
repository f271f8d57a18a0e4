/*
 * Drives the window switcher's appearance pane through its own widgets and checks the result in
 * the stored settings, the rows and the preview. Most pane tests build a pane, click or apply a
 * theme, then compare three views of the same change: the defaults, the write log and the
 * displayed values. Stored values are set before the pane is built where the test is about how it
 * reads them. Saved themes are read back through a newly made store. The later tests leave the
 * pane aside and check the preview's height, layout, font sizes and colours.
 */
#include "appearance/AppearanceStyle.h"
#include "appearance/DisplayModePicker.h"
#include "appearance/LabelPositionPicker.h"
#include "appearance/SwitcherPreviewBox.h"
#include "appearance/SwitcherThemeStore.h"
#include "appearance/SwitcherThemesListView.h"
#include "appearance/ThemeCardRow.h"
#include "appearance/WindowSwitcherAppearancePreview.h"
#include "appearance/WindowSwitcherAppearanceView.h"

#include "AppearanceTestSupport.h"
#include "overlay/Pixels.h"
#include "support/FakePlatformTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tilvane;
using namespace tilvane::test;

namespace {

class SwitcherPaneTest : public FakePlatformTest
{
protected:
    // Reports a missing row by its key. A fatal ASSERT can't be used in a function that returns a
    // value, so the check is an EXPECT and the pointer is returned either way.
    SliderRow *slider(WindowSwitcherAppearanceView &pane, const char *key)
    {
        auto *row = pane.row<SliderRow>(QString::fromLatin1(key));
        EXPECT_NE(row, nullptr) << key;
        return row;
    }
    DisplayModePicker *modePicker(WindowSwitcherAppearanceView &pane)
    {
        return pane.row<DisplayModePicker>("fsDefaultDisplayMode");
    }
    // Each of the fourteen settings here differs from its default, so applying this theme changes
    // every row and a key that was skipped shows up. The text size of 120 also lies beyond the 96
    // that the slider reaches.
    SwitcherTheme sampleTheme()
    {
        SwitcherTheme t;
        t.id = QUuid::createUuid();
        t.name = "Night";
        t.overlayBorderColorHex = "#FF0000";
        t.overlayBackgroundColorHex = "#00000000";
        t.overlayBorderWidth = 1.5;
        t.overlayBorderRadius = 20;
        t.textBorderColorHex = "#00FF00";
        t.textBackgroundColorHex = "#000000FF";
        t.textBorderWidth = 0;
        t.textColorHex = "#FFFF00";
        t.textSize = 120;
        t.textBorderRadius = 4;
        t.isTextBold = false;
        t.labelPositionRaw = "bottom";
        t.showWindowInfo = false;
        t.defaultDisplayModeRaw = "list";
        return t;
    }
    // The order matters: tests compare this list with the write log as a whole, so it must follow
    // the sequence in which a theme is applied.
    static QStringList allKeys()
    {
        return {"wsBorderColor",         "wsBackgroundColor", "wsBorderWidth", "wsBorderRadius",
                "wsTextBorderColor",     "wsTextBackgroundColor", "wsTextBorderWidth", "wsTextColor",
                "wsTextSize",            "wsTextBorderRadius", "wsTextBold",   "wsLabelPosition",
                "showWindowInfo",        "fsDefaultDisplayMode"};
    }
    // Reads through a new store, so the result is what was saved and not a pane's own copy. An
    // index past the end gives a default theme, which then fails the caller's comparisons.
    SwitcherTheme storedTheme(int index) { return SwitcherThemeStore().themes().value(index); }

    // Tests rely on this holding the pane's writes in order, with repeats kept, and not their own
    // setString calls on the defaults.
    WriteLog writes;
};

TEST_F(SwitcherPaneTest, FreshPaneShowsTheDefaults)
{
    WindowSwitcherAppearanceView pane;
    QStringList titles;
    for (QGroupBox *box : pane.sections())
        titles << box->title();
    EXPECT_EQ(titles, QStringList({"Window Border", "Label", "Window Info", "Default Display Mode"}));
    EXPECT_EQ(pane.row<ColorRow>("wsBorderColor")->displayColor(), QColor(0, 0xD4, 0xFF));
    // Stored colours put alpha last: #00D4FF88 is red 0, green 0xD4, blue 0xFF, alpha 0x88. Qt's
    // own eight-digit form puts alpha first.
    EXPECT_EQ(pane.row<ColorRow>("wsBackgroundColor")->displayColor(), QColor(0, 0xD4, 0xFF, 0x88));
    EXPECT_EQ(pane.row<ColorRow>("wsTextBackgroundColor")->displayColor(), QColor(0, 0, 0, 0xDD));
    // Widths are shown with one decimal, radii and sizes as whole numbers.
    EXPECT_EQ(slider(pane, "wsBorderWidth")->valueText(), "3.0");
    EXPECT_EQ(slider(pane, "wsBorderRadius")->valueText(), "8");
    EXPECT_EQ(slider(pane, "wsTextBorderWidth")->valueText(), "2.0");
    EXPECT_EQ(slider(pane, "wsTextSize")->valueText(), "64");
    EXPECT_EQ(slider(pane, "wsTextBorderRadius")->valueText(), "8");
    EXPECT_EQ(pane.row<LabelPositionPicker>("wsLabelPosition")->comboBox()->currentText(), "Topleft");
    EXPECT_TRUE(pane.row<ToggleRow>("wsTextBold")->checkBox()->isChecked());
    ToggleRow *info = pane.row<ToggleRow>("showWindowInfo");
    EXPECT_EQ(info->checkBox()->text(), "Show app name and window title");
    EXPECT_TRUE(info->checkBox()->isChecked());
    EXPECT_EQ(modePicker(pane)->titleLabel()->text(), "When activating focus switcher");
    EXPECT_EQ(modePicker(pane)->framesButton()->text(), "Show frames and labels");
    EXPECT_EQ(modePicker(pane)->listButton()->text(), "Show window list");
    EXPECT_TRUE(modePicker(pane)->framesButton()->isChecked());
    EXPECT_EQ(pane.windowInfoCaption()->text(),
              "When enabled, displays the application name and window title below the keyboard shortcut label.");
    EXPECT_EQ(pane.displayModeCaption()->text(),
              "Choose what is shown when you first activate the focus switcher. You can toggle between modes "
              "using the configured key.");
    EXPECT_FALSE(pane.showPreviewGrid());
    EXPECT_EQ(pane.preview()->note()->text(), "These settings are independent from Layout Appearance.");
    // Checked after all rows have been read: showing a default must not store it.
    EXPECT_TRUE(defaults().keys().isEmpty());
}

TEST_F(SwitcherPaneTest, DisplayModeStoresItsRawValue)
{
    WindowSwitcherAppearanceView pane;
    modePicker(pane)->listButton()->click();
    EXPECT_EQ(defaults().string("fsDefaultDisplayMode"), "list");
    EXPECT_TRUE(modePicker(pane)->listButton()->isChecked());
    modePicker(pane)->framesButton()->click();
    EXPECT_EQ(defaults().string("fsDefaultDisplayMode"), "frames");
    // One entry for each click, so a click that wrote twice, or also wrote another key, would fail
    // here.
    EXPECT_EQ(writes.keys(), QStringList({"fsDefaultDisplayMode", "fsDefaultDisplayMode"}));
}

TEST_F(SwitcherPaneTest, UnknownDisplayModeShowsFramesAndStaysStored)
{
    // Neither value names a mode. "List" differs from "list" in case alone, so the match has to be
    // case-sensitive.
    for (const char *stored : {"", "List"}) {
        defaults().setString("fsDefaultDisplayMode", stored);
        // Built anew in each round, so that it reads the value stored just above.
        WindowSwitcherAppearanceView pane;
        EXPECT_TRUE(modePicker(pane)->framesButton()->isChecked()) << stored;
        // Falling back to frames is a matter of display; building the pane must leave the stored
        // text as it was.
        EXPECT_EQ(defaults().string("fsDefaultDisplayMode"), stored);
        pane.setThemeNameToSave(stored);
        // The saved theme takes the mode that is shown, not the unknown text, hence "frames" for
        // both themes below.
        pane.saveCurrentTheme();
    }
    EXPECT_EQ(storedTheme(0).defaultDisplayModeRaw, "frames");
    EXPECT_EQ(storedTheme(1).defaultDisplayModeRaw, "frames");
}

TEST_F(SwitcherPaneTest, SavedThemeMirrorsTheSettings)
{
    WindowSwitcherAppearanceView pane;
    pane.saveCurrentTheme();
    // Nothing has been stored yet, so this theme can get its values from the defaults alone. It
    // must still be complete, and the missing name becomes "Untitled".
    SwitcherTheme fresh = storedTheme(0);
    EXPECT_EQ(fresh.name, "Untitled");
    EXPECT_EQ(fresh.defaultDisplayModeRaw, "frames");
    EXPECT_EQ(fresh.labelPositionRaw, "topLeft");
    EXPECT_EQ(fresh.overlayBackgroundColorHex, "#00D4FF88");
    EXPECT_EQ(fresh.textBackgroundColorHex, "#000000DD");
    EXPECT_EQ(fresh.textSize, 64);
    EXPECT_TRUE(fresh.showWindowInfo);

    modePicker(pane)->listButton()->click();
    pane.row<ToggleRow>("showWindowInfo")->checkBox()->click();
    pane.setThemeNameToSave("List");
    pane.saveCurrentTheme();
    // The second save appends, which leaves the first theme at index 0 and puts this one at index
    // 1.
    const SwitcherTheme list = storedTheme(1);
    EXPECT_EQ(list.name, "List");
    EXPECT_EQ(list.defaultDisplayModeRaw, "list");
    EXPECT_FALSE(list.showWindowInfo);
}

TEST_F(SwitcherPaneTest, ApplyWritesAllFourteenKeysInOrder)
{
    WindowSwitcherAppearanceView pane;
    pane.applyTheme(sampleTheme());
    EXPECT_EQ(writes.keys(), allKeys());
    EXPECT_EQ(defaults().doubleForKey("wsTextSize"), 120);
    // The text shows the stored 120 although the slider ends at 96, so applying a theme must not
    // clamp the value to the slider's range.
    EXPECT_EQ(slider(pane, "wsTextSize")->valueText(), "120");
    EXPECT_EQ(defaults().string("fsDefaultDisplayMode"), "list");
    EXPECT_TRUE(modePicker(pane)->listButton()->isChecked());
    EXPECT_FALSE(defaults().contains("textSize")) << "the Layout pane's keys are never touched";
}

TEST_F(SwitcherPaneTest, ApplySkipsRawValuesThatNameNoCase)
{
    defaults().setString("fsDefaultDisplayMode", "list");
    defaults().setString("wsLabelPosition", "center");
    WindowSwitcherAppearanceView pane;
    SwitcherTheme t = sampleTheme();
    // No mode has this name. The other thirteen keys are still written; the mode key is left alone
    // and keeps "list".
    t.defaultDisplayModeRaw = "windows";
    pane.applyTheme(t);
    QStringList expected = allKeys();
    expected.removeAll("fsDefaultDisplayMode");
    EXPECT_EQ(writes.keys(), expected);
    EXPECT_EQ(defaults().string("fsDefaultDisplayMode"), "list");

    writes.clear();
    // The first apply wrote "bottom" over this key, so "center" is put back to make a skipped
    // write visible.
    defaults().setString("wsLabelPosition", "center");
    t = sampleTheme();
    // The capital B makes this an unknown position, as names are matched by case.
    t.labelPositionRaw = "Bottom";
    pane.applyTheme(t);
    expected = allKeys();
    expected.removeAll("wsLabelPosition");
    EXPECT_EQ(writes.keys(), expected);
    EXPECT_EQ(defaults().string("wsLabelPosition"), "center");
}

TEST_F(SwitcherPaneTest, SizeSliderRunsTo96AndWritesOnlyItsOwnKey)
{
    WindowSwitcherAppearanceView pane;
    SliderRow *size = slider(pane, "wsTextSize");
    // Slider positions are not the values themselves: the last position, 86, stands for size 96,
    // an offset of ten.
    EXPECT_EQ(size->slider()->maximum(), 86);
    moveSlider(size, 86);
    EXPECT_EQ(defaults().doubleForKey("wsTextSize"), 96);
    EXPECT_FALSE(defaults().contains("textSize"));
    // The preview must follow the slider at once, without a reload call from the test.
    EXPECT_EQ(pane.preview()->box()->look().textSize, 96);
}

TEST_F(SwitcherPaneTest, ResetWritesTheFourteenDefaultsAndKeepsGridAndThemes)
{
    WindowSwitcherAppearanceView pane;
    pane.saveCurrentTheme();
    // Moves all fourteen settings away from their defaults, so the reset has something to undo in
    // each row.
    pane.applyTheme(sampleTheme());
    pane.preview()->gridSwitch()->click();
    // The save above guarantees that this entry exists, which the dereference needs. The bytes are
    // compared after the reset.
    const QByteArray library = *defaults().data("savedSwitcherThemes");
    // Drops the entries made by applying the theme, so that the log below holds the reset alone.
    writes.clear();

    pane.showResetConfirm();
    ASSERT_NE(pane.resetConfirm(), nullptr);
    EXPECT_EQ(pane.resetConfirm()->text(), "Reset Window Switcher appearance to defaults?");
    EXPECT_EQ(pane.resetConfirm()->informativeText(), "This will discard your current Window Switcher customizations.");
    // The button is found by its text. If no button matched, nothing would be reset and the
    // comparison of writes would fail.
    for (QAbstractButton *b : pane.resetConfirm()->buttons())
        if (b->text() == "Reset to Defaults")
            b->click();
    // Keys, values and order are all compared. A reset stores the defaults explicitly; it does not
    // remove the keys.
    const QList<QPair<QString, QJsonValue>> expected{
        {"wsBorderColor", "#00D4FF"},   {"wsBackgroundColor", "#00D4FF88"}, {"wsBorderWidth", 3.0},
        {"wsBorderRadius", 8.0},        {"wsTextBorderColor", "#FFFFFF"},   {"wsTextBackgroundColor", "#000000DD"},
        {"wsTextBorderWidth", 2.0},     {"wsTextColor", "#FFFFFF"},         {"wsTextSize", 64.0},
        {"wsTextBorderRadius", 8.0},    {"wsTextBold", true},               {"wsLabelPosition", "topLeft"},
        {"showWindowInfo", true},       {"fsDefaultDisplayMode", "frames"}};
    EXPECT_EQ(writes.writes, expected);
    EXPECT_TRUE(pane.showPreviewGrid());
    EXPECT_TRUE(pane.preview()->box()->showGrid());
    EXPECT_EQ(*defaults().data("savedSwitcherThemes"), library);
    // The grid choice outlives the reset but is held by the pane, not by the settings.
    EXPECT_FALSE(defaults().contains("showPreviewGrid"));
}

TEST_F(SwitcherPaneTest, GridSwitchLivesWithThePane)
{
    {
        // This pane is destroyed at the end of the block, so the second one could show the grid
        // only if the choice had been stored.
        WindowSwitcherAppearanceView pane;
        pane.preview()->gridSwitch()->click();
        // The target is read right after the click, so the test need not wait for the grid to fade
        // in.
        EXPECT_TRUE(pane.preview()->box()->motion().target().gridOpacity == 1.0);
    }
    WindowSwitcherAppearanceView pane;
    EXPECT_FALSE(pane.showPreviewGrid());
    EXPECT_TRUE(defaults().keys().isEmpty());
}

TEST_F(SwitcherPaneTest, ManageThemesAppliesTheChosenThemeThroughThePane)
{
    {
        SwitcherThemeStore store;
        // The theme is saved before the pane exists, and the store is gone by then, so the list
        // has to load it from the settings.
        store.append(sampleTheme());
        store.save();
    }
    WindowSwitcherAppearanceView pane;
    pane.showThemesList();
    auto *sheet = qobject_cast<SwitcherThemesListView *>(pane.themesListSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 1);
    QTest::mouseClick(sheet->rows()[0]->applyButton(), Qt::LeftButton);
    // The same keys in the same order as a direct applyTheme call.
    EXPECT_EQ(writes.keys(), allKeys());
    // The sheet hides at once but is deleted later. Its visibility must be checked before the
    // events are drained, because the pointer dangles afterwards.
    EXPECT_FALSE(sheet->isVisible());
    drainEvents();
    EXPECT_EQ(pane.themesListSheet(), nullptr);
}

// The switcher preview.

struct SwitcherHeightCase
{
    double size;
    LabelPosition position;
    bool info;
    double height;
};

class SwitcherPreviewHeightTest : public ::testing::TestWithParam<SwitcherHeightCase>
{
};

TEST_P(SwitcherPreviewHeightTest, HeightFollowsSizePositionAndInfo)
{
    const SwitcherHeightCase &c = GetParam();
    EXPECT_EQ(SwitcherPreviewBox::previewHeight(c.size, c.position, c.info), c.height);
}

// The center rows fit 3 * size + 136, plus 80 with the info lines: 28 gives 84 + 136 = 220, and 96
// with info gives 288 + 136 + 80 = 504. A corner label needs more room: 520 at the same size.
INSTANTIATE_TEST_SUITE_P(Cases, SwitcherPreviewHeightTest,
                         ::testing::Values(SwitcherHeightCase{28, LabelPosition::center, false, 220},
                                           SwitcherHeightCase{28, LabelPosition::center, true, 300},
                                           SwitcherHeightCase{64, LabelPosition::topLeft, true, 448},
                                           SwitcherHeightCase{64, LabelPosition::topLeft, false, 368},
                                           SwitcherHeightCase{96, LabelPosition::center, true, 504},
                                           SwitcherHeightCase{96, LabelPosition::bottomRight, true, 520}));

using SwitcherPreviewTest = FakePlatformTest;

TEST_F(SwitcherPreviewTest, InfoLinesHaveFloors)
{
    // The sizes at 96 fit factors of 0.2 and 0.17. At 40 these would give 8 and 6.8, so the floors
    // of 12 and 10 apply.
    EXPECT_EQ(SwitcherPreviewBox::appNameFontSize(40), 12);
    EXPECT_EQ(SwitcherPreviewBox::titleFontSize(40), 10);
    EXPECT_NEAR(SwitcherPreviewBox::appNameFontSize(96), 19.2, 1e-9);
    EXPECT_NEAR(SwitcherPreviewBox::titleFontSize(96), 16.32, 1e-9);
}

TEST_F(SwitcherPreviewTest, CardSitsAtThePositionWithOrWithoutInfo)
{
    WindowSwitcherAppearancePreview preview;
    preview.resize(400, 600);
    SwitcherPreviewBox *box = preview.box();
    box->resize(376, box->height());
    // The default settings: size 64, top left, info shown, as in the table above.
    EXPECT_EQ(box->height(), 448);
    const QRectF area = box->drawingArea();
    EXPECT_EQ(box->windowRect(), area.adjusted(26, 26, -26, -26));
    SwitcherPreviewBox::CardLayout c = box->cardLayout();
    // 42 is the window's inset of 26 plus a further 16 inside the window.
    EXPECT_EQ(c.card.topLeft(), area.topLeft() + QPointF(42, 42));
    EXPECT_FALSE(c.info.isEmpty());
    EXPECT_GT(c.info.top(), c.badge.bottom());
    // The small margin lets the two lines touch without failing on rounding.
    EXPECT_LT(c.appNameLine.bottom(), c.titleLine.top() + 0.01);

    defaults().setBool("showWindowInfo", false);
    defaults().setString("wsLabelPosition", "center");
    // The settings were changed behind the box's back, so it has to be told to read them again.
    box->reload();
    // 3 * 64 + 136, the center height without info.
    EXPECT_EQ(box->height(), 328);
    c = box->cardLayout();
    EXPECT_TRUE(c.info.isEmpty());
    EXPECT_NEAR(c.card.center().x(), box->drawingArea().center().x(), 1e-9);
    EXPECT_NEAR(c.card.center().y(), box->drawingArea().center().y(), 1e-9);
}

TEST_F(SwitcherPreviewTest, ColoursFallBackAsDrawn)
{
    defaults().setString("wsBackgroundColor", "");
    defaults().setString("wsTextBackgroundColor", "");
    SwitcherPreviewBox::Look look = SwitcherPreviewBox::readLook();
    // The preview has fallback colours of its own, which differ from the pane's defaults: alpha
    // 51, 204 and 153 are 0.2, 0.8 and 0.6 of 255.
    EXPECT_EQ(look.backgroundColor, QColor(0, 0, 255, 51));
    EXPECT_EQ(look.textBackgroundColor, QColor(0, 0, 0, 204));
    EXPECT_EQ(look.infoBackgroundColor, QColor(0, 0, 0, 153));

    defaults().setString("wsTextBackgroundColor", "#102030FF");
    look = SwitcherPreviewBox::readLook();
    EXPECT_EQ(look.textBackgroundColor, QColor(0x10, 0x20, 0x30));
    // With a stored colour the info background is derived from it: 0.85 * 255 = 216.75, rounded to
    // 217. The fallback of 153 does not follow this factor.
    EXPECT_EQ(look.infoBackgroundColor.alpha(), qRound(0.85 * 255));

    // The sample window's fill, drawn.
    WindowSwitcherAppearancePreview preview;
    preview.resize(400, 600);
    SwitcherPreviewBox *box = preview.box();
    box->resize(376, box->height());
    const QImage image = rendered(*box);
    const QRectF window = box->windowRect();
    // A point 30 in from the lower right corner, far from the top-left label, shows the fill
    // alone: blue at one fifth over the window background.
    EXPECT_TRUE(colorNear(image, QPointF(window.right() - 30, window.bottom() - 30),
                          over(QColor(0, 0, 255, 51), AppearanceStyle::windowBackground())));
}

} // namespace
