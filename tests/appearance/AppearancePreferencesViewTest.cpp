/*
 * Tests the layout appearance pane from control to stored setting and back. The fixture finds rows
 * by settings key, and its write log records what the pane writes, in order, while values seeded
 * through defaults() stay out of the log. Tests that seed settings do so before building the pane,
 * which takes up the stored values when constructed. Saving gathers the current settings into a
 * ThemeStore entry; applying or resetting writes a whole set of keys. Dialogs are driven through
 * the pane's accessors, with events drained before a closed one is reopened.
 */
#include "appearance/AppearancePreferencesView.h"
#include "appearance/LabelPositionPicker.h"
#include "appearance/LayoutAppearancePreview.h"
#include "appearance/LayoutPreviewBox.h"
#include "appearance/ReferenceDate.h"
#include "appearance/ThemeNameAlert.h"
#include "appearance/ThemeStore.h"
#include "appearance/ThemesListRow.h"
#include "appearance/ThemesListView.h"

#include "AppearanceTestSupport.h"
#include "support/FakePlatformTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tilvane;
using namespace tilvane::test;

namespace {

class LayoutPaneTest : public FakePlatformTest
{
protected:
    // Returns null after recording a failure when the pane has no slider under `key`. EXPECT is
    // used because ASSERT needs a function returning void, so a test that cannot go on must check
    // the result itself.
    SliderRow *slider(AppearancePreferencesView &pane, const char *key)
    {
        auto *row = pane.row<SliderRow>(QString::fromLatin1(key));
        EXPECT_NE(row, nullptr) << key;
        return row;
    }
    // The colour row titled `title` in the section titled `section`.
    ColorRow *colorRow(AppearancePreferencesView &pane, const char *key)
    {
        auto *row = pane.row<ColorRow>(QString::fromLatin1(key));
        EXPECT_NE(row, nullptr) << key;
        return row;
    }
    // Each call builds a new store, so it sees what has been saved rather than a pane's own state.
    // An index past the end yields a default-constructed Theme.
    Theme storedTheme(int index) { return ThemeStore().themes().value(index); }

    // Every styling value set here differs from its default, so a key that apply or reset misses
    // shows up. The text size of 100 is beyond the 64 that the slider cases reach, and "#12345"
    // has five digits and is no readable colour; both must still be applied as they stand.
    Theme sampleTheme()
    {
        Theme t;
        t.id = QUuid::createUuid();
        t.name = "Ocean";
        t.overlayBorderColorHex = "#0000FFFF";
        t.overlayBackgroundColorHex = "#12345";
        t.overlayBorderWidth = 4.5;
        t.overlayBorderRadius = 12;
        t.textBorderColorHex = "#00FF00";
        t.textBackgroundColorHex = "#00000080";
        t.textBorderWidth = 1;
        t.textColorHex = "#FFFFFFFF";
        t.textSize = 100;
        t.textBorderRadius = 3;
        t.isTextBold = false;
        t.labelPositionRaw = "bottomRight";
        return t;
    }

    WriteLog writes;
};

TEST_F(LayoutPaneTest, FreshPaneShowsTheDefaults)
{
    AppearancePreferencesView pane;
    QStringList titles;
    for (QGroupBox *box : pane.sections())
        titles << box->title();
    EXPECT_EQ(titles, QStringList({"Overlay", "Text"}));
    EXPECT_EQ(pane.settingsColumn()->width(), 420);
    EXPECT_EQ(pane.previewColumn()->minimumWidth(), 360);

    EXPECT_EQ(slider(pane, "overlayBorderWidth")->valueText(), "2.0");
    EXPECT_EQ(slider(pane, "overlayBorderRadius")->valueText(), "2");
    EXPECT_EQ(slider(pane, "textBorderWidth")->valueText(), "2.0");
    EXPECT_EQ(slider(pane, "textSize")->valueText(), "28");
    EXPECT_EQ(slider(pane, "textBorderRadius")->valueText(), "6");
    auto *picker = pane.row<LabelPositionPicker>("labelPosition");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->comboBox()->currentText(), "Center");
    EXPECT_TRUE(pane.row<ToggleRow>("isTextBold")->checkBox()->isChecked());
    EXPECT_EQ(pane.row<ToggleRow>("isTextBold")->checkBox()->text(), "Bold");
    EXPECT_FALSE(pane.row<ToggleRow>("showPreviewGrid")->checkBox()->isChecked());
    EXPECT_EQ(colorRow(pane, "overlayBorderColor")->displayColor(), QColor(255, 255, 0));
    EXPECT_EQ(colorRow(pane, "overlayBackgroundColor")->displayColor(), QColor(0xFF, 0xFF, 0, 0x88));
    // Showing the pane writes nothing.
    EXPECT_TRUE(writes.writes.isEmpty());
    EXPECT_TRUE(defaults().keys().isEmpty());
}

TEST_F(LayoutPaneTest, LabelPositionOptionsAreTheCapitalizedRawValues)
{
    // The order matters as well as the text: the combo box index picks the position, so index 8 is
    // "Bottomright" and stores "bottomRight".
    EXPECT_EQ(LabelPositionPicker::options(),
              QStringList({"Topleft", "Top", "Topright", "Leading", "Center", "Trailing", "Bottomleft", "Bottom",
                           "Bottomright"}));
    EXPECT_EQ(LabelPositionPicker::capitalized("hello wORLD"), "Hello World");
}

// A slider position and the value it stores.
struct SliderCase
{
    const char *key;
    const char *label;
    // Slider units, not the stored unit: widths step by 0.5, so position 5 is 2.5, and text size
    // starts at 10, so position 54 is 64.
    int position;
    double stored;
    const char *text;
};

class LayoutSliderTest : public LayoutPaneTest, public ::testing::WithParamInterface<SliderCase>
{
};

TEST_P(LayoutSliderTest, MovingTheSliderStoresItsStepAtOnce)
{
    const SliderCase &c = GetParam();
    AppearancePreferencesView pane;
    SliderRow *row = slider(pane, c.key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), c.label);
    // QSlider signals only a change of value, so each case must use a position other than the
    // default's. Border width starts at 2.0, position 4; text size starts at 28, position 18.
    moveSlider(row, c.position);
    ASSERT_EQ(writes.writes.size(), 1);
    EXPECT_EQ(writes.writes[0].first, c.key);
    // Exact comparison holds because steps of 0.5 and 1 have exact binary forms.
    EXPECT_EQ(writes.writes[0].second.toDouble(), c.stored);
    EXPECT_EQ(defaults().doubleForKey(c.key), c.stored);
    EXPECT_EQ(row->valueText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LayoutSliderTest,
    ::testing::Values(SliderCase{"overlayBorderWidth", "Border width", 5, 2.5, "2.5"},
                      SliderCase{"overlayBorderWidth", "Border width", 20, 10, "10.0"},
                      SliderCase{"overlayBorderRadius", "Corner radius", 32, 32, "32"},
                      SliderCase{"textBorderWidth", "Border width", 1, 0.5, "0.5"},
                      SliderCase{"textSize", "Size", 0, 10, "10"},
                      SliderCase{"textSize", "Size", 54, 64, "64"},
                      SliderCase{"textBorderRadius", "Corner radius", 16, 16, "16"}));

TEST_F(LayoutPaneTest, ControlsStoreTheirKeys)
{
    AppearancePreferencesView pane;
    pane.row<LabelPositionPicker>("labelPosition")->comboBox()->setCurrentIndex(8);
    EXPECT_TRUE(writes.writes.isEmpty()) << "only the user's choice writes";
    QComboBox *combo = pane.row<LabelPositionPicker>("labelPosition")->comboBox();
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the combo
    // box can be updated from the settings without writing back. The test emits the signal itself
    // to stand for that choice.
    emit combo->activated(8);
    EXPECT_EQ(defaults().string("labelPosition"), "bottomRight");
    pane.row<ToggleRow>("isTextBold")->checkBox()->click();
    EXPECT_EQ(defaults().object("isTextBold"), QJsonValue(false));
    pane.row<ToggleRow>("showPreviewGrid")->checkBox()->click();
    EXPECT_EQ(defaults().object("showPreviewGrid"), QJsonValue(true));
    EXPECT_EQ(writes.keys(), QStringList({"labelPosition", "isTextBold", "showPreviewGrid"}));
}

TEST_F(LayoutPaneTest, PickedColoursAreStoredWithAlphaLast)
{
    AppearancePreferencesView pane;
    ColorRow *row = colorRow(pane, "textBackgroundColor");
    // The stored form is #RRGGBBAA, so alpha 0x80 comes last. QColor's own eight-digit form puts
    // alpha first and would read the same text differently.
    row->pickColor(QColor(0x12, 0x34, 0x56, 0x80));
    EXPECT_EQ(defaults().string("textBackgroundColor"), "#12345680");
    EXPECT_EQ(row->displayColor(), QColor(0x12, 0x34, 0x56, 0x80));
    // A colour without an RGB form stores the row's default literal.
    row->pickColor(QColor());
    EXPECT_EQ(defaults().string("textBackgroundColor"), "#FFFF0088");

    // Through the colour dialog, which offers opacity.
    ColorRow *border = colorRow(pane, "overlayBorderColor");
    QTest::mouseClick(border->colorWell(), Qt::LeftButton);
    QColorDialog *dialog = border->colorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    dialog->setCurrentColor(QColor(255, 0, 0, 0x40));
    dialog->accept();
    EXPECT_EQ(defaults().string("overlayBorderColor"), "#FF000040");
}

TEST_F(LayoutPaneTest, UnreadableColourShowsTheDefaultAndStaysStored)
{
    defaults().setString("textColor", "#12345");
    AppearancePreferencesView pane;
    // The fallback is for display only: five digits give no colour, so the row shows yellow, yet
    // the stored text must survive being shown.
    EXPECT_EQ(colorRow(pane, "textColor")->displayColor(), QColor(255, 255, 0));
    EXPECT_EQ(defaults().string("textColor"), "#12345");
    EXPECT_TRUE(writes.writes.isEmpty());
}

TEST_F(LayoutPaneTest, StoredValuesOffTheSlidersShowAsStored)
{
    defaults().setDouble("textSize", 100);
    defaults().setDouble("overlayBorderWidth", 2.5);
    defaults().setString("labelPosition", "Center");
    AppearancePreferencesView pane;
    EXPECT_EQ(slider(pane, "textSize")->valueText(), "100");
    // The handle stops at its maximum while the text still gives 100, so the two need not agree.
    EXPECT_EQ(slider(pane, "textSize")->slider()->value(), slider(pane, "textSize")->slider()->maximum());
    EXPECT_EQ(slider(pane, "overlayBorderWidth")->valueText(), "2.5");
    EXPECT_EQ(pane.row<LabelPositionPicker>("labelPosition")->comboBox()->currentText(), "Center");
    EXPECT_EQ(defaults().string("labelPosition"), "Center");
}

TEST_F(LayoutPaneTest, SaveAlertSavesTheCurrentSettingsUnderTheTypedName)
{
    // An unknown position is seeded to show that the theme takes the resolved value, "center",
    // while the setting itself is left as it was.
    defaults().setString("labelPosition", "nowhere");
    defaults().setDouble("textSize", 40);
    AppearancePreferencesView pane;
    QTest::mouseClick(pane.saveButton(), Qt::LeftButton);
    ThemeNameAlert *alert = pane.saveAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Save Theme");
    EXPECT_EQ(alert->messageLabel()->text(), "Enter a name for this theme.");
    EXPECT_EQ(alert->field()->placeholderText(), "Theme name");
    EXPECT_EQ(alert->field()->text(), "");
    QTest::keyClicks(alert->field(), "Dusk");
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);

    const Theme t = storedTheme(0);
    EXPECT_EQ(t.name, "Dusk");
    // Keys never stored enter the theme as their defaults, so a saved theme is complete: size 40
    // comes from the setting, radius 6 from the fallback.
    EXPECT_EQ(t.overlayBorderColorHex, "#FFFF00");
    EXPECT_EQ(t.overlayBackgroundColorHex, "#FFFF0088");
    EXPECT_EQ(t.textSize, 40);
    EXPECT_EQ(t.textBorderRadius, 6);
    EXPECT_TRUE(t.isTextBold);
    EXPECT_EQ(t.labelPositionRaw, "center");
    EXPECT_FALSE(t.notes.has_value());
    EXPECT_LE(t.createdAt, t.updatedAt);
    EXPECT_NEAR(t.createdAt, ReferenceDate::now(), 5);
    EXPECT_EQ(defaults().string("labelPosition"), "nowhere");
    EXPECT_EQ(pane.themeNameToSave(), "");
    drainEvents();

    // The field is empty again; an empty name saves "Untitled".
    QTest::mouseClick(pane.saveButton(), Qt::LeftButton);
    ASSERT_NE(pane.saveAlert(), nullptr);
    EXPECT_EQ(pane.saveAlert()->field()->text(), "");
    QTest::mouseClick(pane.saveAlert()->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(storedTheme(1).name, "Untitled");
    EXPECT_NE(storedTheme(1).id, storedTheme(0).id);
}

TEST_F(LayoutPaneTest, NamesAreTakenAsTypedAndCancelClearsTheField)
{
    AppearancePreferencesView pane;
    pane.setThemeNameToSave("   ");
    pane.saveCurrentTheme();
    // Only an empty name becomes "Untitled"; spaces count as a name and are not trimmed.
    EXPECT_EQ(storedTheme(0).name, "   ");

    pane.showSaveAlert();
    ASSERT_NE(pane.saveAlert(), nullptr);
    QTest::keyClicks(pane.saveAlert()->field(), "Draft");
    // The pane's name follows the field while typing, before either button is pressed, so
    // cancelling has to clear it or the next alert would open with "Draft".
    EXPECT_EQ(pane.themeNameToSave(), "Draft");
    QTest::mouseClick(pane.saveAlert()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(pane.themeNameToSave(), "");
    EXPECT_EQ(ThemeStore().themes().size(), 1);
    drainEvents();
    pane.showSaveAlert();
    EXPECT_EQ(pane.saveAlert()->field()->text(), "");
}

TEST_F(LayoutPaneTest, ApplyWritesEveryFieldInOrder)
{
    AppearancePreferencesView pane;
    pane.applyTheme(sampleTheme());
    // One write per styling key, in the same order that reset uses. The grid switch is no part of
    // a theme, so showPreviewGrid must not appear.
    EXPECT_EQ(writes.keys(), QStringList({"overlayBorderColor", "overlayBackgroundColor", "overlayBorderWidth",
                                          "overlayBorderRadius", "textBorderColor", "textBackgroundColor",
                                          "textBorderWidth", "textColor", "textSize", "textBorderRadius",
                                          "isTextBold", "labelPosition"}));
    EXPECT_EQ(defaults().string("overlayBackgroundColor"), "#12345");
    EXPECT_EQ(defaults().doubleForKey("textSize"), 100);
    EXPECT_EQ(defaults().string("labelPosition"), "bottomRight");
    // The controls follow.
    EXPECT_EQ(slider(pane, "textSize")->valueText(), "100");
    EXPECT_EQ(slider(pane, "overlayBorderWidth")->valueText(), "4.5");
    EXPECT_EQ(pane.row<LabelPositionPicker>("labelPosition")->comboBox()->currentText(), "Bottomright");
    EXPECT_FALSE(pane.row<ToggleRow>("isTextBold")->checkBox()->isChecked());
    EXPECT_EQ(pane.preview()->box()->look().labelPosition, LabelPosition::bottomRight);
}

TEST_F(LayoutPaneTest, ApplySkipsAPositionThatNamesNoCase)
{
    defaults().setString("labelPosition", "top");
    AppearancePreferencesView pane;
    Theme t = sampleTheme();
    // Raw values match by exact case, so "BottomRight" is not "bottomRight". The other 11 of the
    // 12 fields are still written and the position stays "top".
    t.labelPositionRaw = "BottomRight";
    pane.applyTheme(t);
    EXPECT_EQ(writes.writes.size(), 11);
    EXPECT_FALSE(writes.keys().contains("labelPosition"));
    EXPECT_EQ(defaults().string("labelPosition"), "top");
    EXPECT_EQ(defaults().string("textColor"), "#FFFFFFFF");
}

TEST_F(LayoutPaneTest, ResetAfterConfirmationWritesTheDefaultsInOrder)
{
    defaults().setBool("showPreviewGrid", true);
    AppearancePreferencesView pane;
    pane.setThemeNameToSave("Keep");
    pane.saveCurrentTheme();
    pane.applyTheme(sampleTheme());
    const QByteArray library = *defaults().data("savedThemes");
    // Drops the 12 writes made by applyTheme(), which would otherwise precede those of the reset.
    writes.clear();

    // Cancel writes nothing.
    QTest::mouseClick(pane.resetButton(), Qt::LeftButton);
    QMessageBox *box = pane.resetConfirm();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Reset Layout appearance to defaults?");
    EXPECT_EQ(box->informativeText(), "This will discard your current Layout overlay customizations.");
    QAbstractButton *cancel = nullptr, *reset = nullptr;
    // The conditional yields an lvalue, so each button is stored in one of the two pointers;
    // whatever is not "Cancel" lands in reset, and its text is checked below.
    for (QAbstractButton *b : box->buttons())
        (b->text() == "Cancel" ? cancel : reset) = b;
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), "Reset to Defaults");
    EXPECT_EQ(box->buttonRole(reset), QMessageBox::DestructiveRole);
    cancel->click();
    EXPECT_TRUE(writes.writes.isEmpty());
    drainEvents();

    pane.showResetConfirm();
    ASSERT_NE(pane.resetConfirm(), nullptr);
    for (QAbstractButton *b : pane.resetConfirm()->buttons())
        if (b->text() == "Reset to Defaults")
            b->click();
    // Reset stores the defaults as values instead of removing the keys, and order counts in this
    // comparison. The grid setting and the saved themes are outside its scope.
    const QList<QPair<QString, QJsonValue>> expected{
        {"overlayBorderColor", "#FFFF00"}, {"overlayBackgroundColor", "#FFFF0088"},
        {"overlayBorderWidth", 2.0},       {"overlayBorderRadius", 2.0},
        {"textBorderColor", "#FFFF00"},    {"textBackgroundColor", "#FFFF0088"},
        {"textBorderWidth", 2.0},          {"textColor", "#FFFF00"},
        {"textSize", 28.0},                {"textBorderRadius", 6.0},
        {"isTextBold", true},              {"labelPosition", "center"}};
    EXPECT_EQ(writes.writes, expected);
    EXPECT_EQ(defaults().object("showPreviewGrid"), QJsonValue(true));
    EXPECT_EQ(*defaults().data("savedThemes"), library);
    EXPECT_EQ(slider(pane, "textSize")->valueText(), "28");
}

TEST_F(LayoutPaneTest, ThemesSheetAppliesThroughThePaneAndCloses)
{
    Theme t = sampleTheme();
    {
        // The scoped store saves the theme before the pane exists, so the sheet finds it in the
        // stored library.
        ThemeStore store;
        store.append(t);
        store.save();
    }
    AppearancePreferencesView pane;
    QTest::mouseClick(pane.manageThemesButton(), Qt::LeftButton);
    auto *sheet = qobject_cast<ThemesListView *>(pane.themesListSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_EQ(sheet->rows().size(), 1);
    QTest::mouseClick(sheet->rows()[0]->applyButton(), Qt::LeftButton);
    EXPECT_EQ(defaults().string("labelPosition"), "bottomRight");
    EXPECT_EQ(slider(pane, "textSize")->valueText(), "100");
    drainEvents();
    EXPECT_EQ(pane.themesListSheet(), nullptr);
}

TEST_F(LayoutPaneTest, SavingAfterTheSheetChangedTheLibraryKeepsThoseChanges)
{
    AppearancePreferencesView pane;
    pane.setThemeNameToSave("First");
    pane.saveCurrentTheme();
    pane.setThemeNameToSave("Second");
    pane.saveCurrentTheme();

    pane.showThemesList();
    auto *sheet = qobject_cast<ThemesListView *>(pane.themesListSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 2);
    // The deletion must refresh rows() at once: rows()[0] is "First" here and "Second" on the next
    // line, which is the one renamed.
    sheet->deleteTheme(sheet->rows()[0]->theme());
    sheet->commitRename(sheet->rows()[0]->theme(), "Renamed");
    sheet->dismissThemeList();
    drainEvents();

    // The pane's last save held "First" and "Second". Saving must start from the library as the
    // sheet left it, or "First" would return and "Renamed" be lost.
    pane.setThemeNameToSave("Third");
    pane.saveCurrentTheme();
    QStringList names;
    const ThemeStore store;
    for (const Theme &t : store.themes())
        names << t.name;
    EXPECT_EQ(names, QStringList({"Renamed", "Third"}));
}

TEST_F(LayoutPaneTest, KeyboardShortcutsSaveAndClose)
{
    QWidget window;
    // The window owns the pane through Qt's parent link, so no delete is needed. Shortcuts work
    // only in an active window, hence the wait before each key.
    auto *pane = new AppearancePreferencesView(&window);
    window.resize(900, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(pane->saveAlert(), nullptr);
    EXPECT_TRUE(pane->saveAlert()->isVisible());
    // The dialog has to go and the window be active again, or Escape would not reach the window.
    pane->saveAlert()->reject();
    drainEvents();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
