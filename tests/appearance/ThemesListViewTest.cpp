/*
 * Drives the themes sheet as a user would and checks both the widgets and the stored library. The
 * usual order is to store themes, construct the sheet, and show it, because rows exist only once
 * they come into view. Typing in a row renames through the sheet's store at once, deleting passes
 * through a confirmation alert, and applying hands the theme to a callback and closes the sheet.
 * Results are read back through a fresh ThemeStore, so they reflect what was saved and not just
 * what is displayed. The remaining tests cover row heights and the pixels of the thumbnail.
 */
#include "appearance/LazyRowList.h"
#include "appearance/ThemeStore.h"
#include "appearance/ThemeThumbnail.h"
#include "appearance/ThemesListRow.h"
#include "appearance/ThemesListView.h"

#include "overlay/Pixels.h"
#include "support/FakePlatformTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tilvane;
using namespace tilvane::test;

namespace {

// Every part gets a colour of its own, so a sampled pixel tells which part was drawn there. The
// text size is a parameter because it determines the row height.
Theme makeTheme(const QString &name, double textSize = 28)
{
    Theme t;
    t.id = QUuid::createUuid();
    t.name = name;
    t.overlayBorderColorHex = "#FF0000";
    // The alpha comes last: 80 in hex is 128, and the drawing test expects green at alpha 128.
    t.overlayBackgroundColorHex = "#00FF0080";
    t.overlayBorderWidth = 2;
    t.overlayBorderRadius = 4;
    t.textBorderColorHex = "#0000FF";
    t.textBackgroundColorHex = "#000000";
    t.textBorderWidth = 1;
    t.textColorHex = "#FFFFFF";
    t.textSize = textSize;
    t.textBorderRadius = 6;
    t.labelPositionRaw = "center";
    t.createdAt = 762868800; // 5 March 2025, noon UTC
    t.updatedAt = 762868800;
    return t;
}

class ThemesListViewTest : public FakePlatformTest
{
protected:
    void storeThemes(const QList<Theme> &themes)
    {
        ThemeStore store;
        store.setThemes(themes);
        store.save();
    }
    // Builds a new store on each call, so the names come from the defaults and not from the
    // sheet's own list.
    QStringList storedNames()
    {
        QStringList names;
        const ThemeStore store;
    for (const Theme &t : store.themes())
            names << t.name;
        return names;
    }
};

TEST_F(ThemesListViewTest, EmptyLibraryShowsAnEmptyList)
{
    ThemesListView sheet;
    sheet.show(); // rows are built as they come into view
    EXPECT_TRUE(sheet.rows().isEmpty());
    EXPECT_EQ(sheet.minimumSize(), QSize(920, 640));
    EXPECT_EQ(sheet.closeButton()->text(), "Close");
    // Relies on the title being the first label among the sheet's children; the empty list adds no
    // row labels.
    EXPECT_EQ(sheet.findChildren<QLabel *>().first()->text(), "Themes");
}

TEST_F(ThemesListViewTest, RowsShowNameDateAndThumbnailInLibraryOrder)
{
    storeThemes({makeTheme("One", 10), makeTheme("Two", 28), makeTheme("Three", 64)});
    // The created label has an English month, so the locale is fixed before any row is built. It
    // is a process-wide default, and the last line of the test puts it back to C for the tests
    // that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ThemesListView sheet;
    sheet.show(); // rows are built as they come into view
    ASSERT_EQ(sheet.rows().size(), 3);
    EXPECT_EQ(sheet.rows()[0]->nameField()->text(), "One");
    EXPECT_EQ(sheet.rows()[0]->nameField()->placeholderText(), "Theme Name");
    EXPECT_EQ(sheet.rows()[2]->nameField()->text(), "Three");
    // Only month and year are checked. Noon UTC on the 5th may already be the 6th in some time
    // zones, but it is March 2025 in all of them.
    EXPECT_TRUE(sheet.rows()[1]->createdLabel()->text().startsWith("Created Mar ")) 
        << sheet.rows()[1]->createdLabel()->text().toStdString();
    EXPECT_TRUE(sheet.rows()[1]->createdLabel()->text().endsWith(", 2025"));
    EXPECT_EQ(sheet.rows()[0]->thumbnail()->thumbnailSize(), QSizeF(120, 48));
    EXPECT_EQ(sheet.rows()[2]->thumbnail()->thumbnailSize(), QSizeF(120, 124));
    QLocale::setDefault(QLocale::c());
}

TEST_F(ThemesListViewTest, LongNameLeavesEveryControlOnTheRow)
{
    // The name is 306 characters long (51 repeated 6 times), enough to push the buttons out if the
    // field could grow with its text.
    storeThemes({makeTheme(QString("A theme name far too long for any row of the sheet ").repeated(6))});
    ThemesListView sheet;
    sheet.show();
    ASSERT_EQ(sheet.rows().size(), 1);
    ThemesListRow *row = sheet.rows()[0];
    // The row has to fit the viewport and the parts have to fit the row; either check alone could
    // pass with a button out of sight. The second one counts on the parts being direct children,
    // since geometry() is relative to the parent.
    EXPECT_LE(row->geometry().right(), sheet.list()->viewport()->rect().right());
    for (QWidget *part : {static_cast<QWidget *>(row->nameField()), static_cast<QWidget *>(row->thumbnail()),
                          static_cast<QWidget *>(row->applyButton()), static_cast<QWidget *>(row->deleteButton())})
        EXPECT_TRUE(row->rect().contains(part->geometry())) << part->metaObject()->className();
}

TEST_F(ThemesListViewTest, LongLibraryBuildsTheRowsInViewAndTouchesOneRowPerChange)
{
    QList<Theme> themes;
    // Even rows use size 10 and odd rows size 64, so neighbouring rows differ in height and a
    // wrong offset would show.
    for (int i = 0; i < 3000; ++i)
        themes.append(makeTheme(QString("Theme %1").arg(i), i % 2 ? 64 : 10));
    storeThemes(themes);
    ThemesListView sheet;
    sheet.show();
    const QList<ThemesListRow *> built = sheet.rows();
    ASSERT_FALSE(built.isEmpty());
    // With thumbnails at least 48 high, a sheet 640 high has room for about 13 rows. The bound of
    // 40 is generous, yet still fails if all 3000 are built.
    EXPECT_LT(built.size(), 40);
    // Each row is as tall as its thumbnail asks.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(sheet.list()->rowHeightAt(i), ThemesListRow::minimumHeightFor(themes[i]));
    EXPECT_GT(sheet.list()->rowHeightAt(1), sheet.list()->rowHeightAt(0));

    // A QPointer turns null when its widget is destroyed, so these two show which rows survive the
    // changes below.
    QPointer<ThemesListRow> first = built[0];
    QPointer<ThemesListRow> third = built[2];
    // Calls the removal directly, without the alert. The row that was third has to move up to
    // index 1 as the same widget, not as a rebuilt one.
    sheet.deleteTheme(themes[1]);
    drainEvents();
    ASSERT_TRUE(first && third);
    EXPECT_EQ(sheet.rows()[1], third.data());
    // Row 1 starts exactly where row 0 ends, so the gap left by the deleted row is closed.
    EXPECT_EQ(sheet.list()->rowTop(1), sheet.list()->rowTop(0) + sheet.list()->rowHeightAt(0));

    sheet.list()->verticalScrollBar()->setValue(sheet.list()->verticalScrollBar()->maximum());
    drainEvents();
    EXPECT_LT(sheet.rows().size(), 40);
    // Names count from 0, so the last of 3000 themes is "Theme 2999" even after one was deleted.
    EXPECT_EQ(sheet.rows().last()->nameField()->text(), "Theme 2999");
    // Scrolling to the end destroys the rows that left the view, which keeps the number of live
    // widgets bounded.
    EXPECT_FALSE(first);
}

TEST_F(ThemesListViewTest, RowHeightGrowsWithTheLetterSize)
{
    EXPECT_EQ(ThemeThumbnail::rowHeight(10), 64);
    EXPECT_NEAR(ThemeThumbnail::rowHeight(28), 82.4, 1e-9);
    // Sizes 60 and 64 give the same 140, so the height has stopped growing by then. The thumbnail
    // is 16 lower than its row: 82.4 becomes 66.4 at size 28, and 140 becomes 124 at size 64.
    EXPECT_EQ(ThemeThumbnail::rowHeight(60), 140);
    EXPECT_EQ(ThemeThumbnail::rowHeight(64), 140);
    ThemeThumbnail thumbnail(makeTheme("x", 28));
    EXPECT_NEAR(thumbnail.thumbnailSize().height(), 66.4, 1e-9);
}

TEST_F(ThemesListViewTest, TypingRenamesOnEveryKeystroke)
{
    storeThemes({makeTheme("A"), makeTheme("B")});
    ThemesListView sheet;
    sheet.show(); // rows are built as they come into view
    QSignalSpy changes(&sheet.store(), &ThemeStoreBase::themesChanged);
    QLineEdit *field = sheet.rows()[0]->nameField();
    // Three keys mean three renames. The store matches whole records, so the row must take over
    // the renamed theme after each key, or the next one would be refused as a stale copy.
    QTest::keyClicks(field, "xyz");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(storedNames(), QStringList({"Axyz", "B"}));
    EXPECT_EQ(sheet.rows()[0]->theme().name, "Axyz");
    EXPECT_EQ(sheet.rows()[0]->nameField(), field) << "the row and its field survive the rename";

    field->selectAll();
    // Deleting the selection empties the field in one edit, and the empty name is saved like any
    // other.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(storedNames(), QStringList({"", "B"}));
    EXPECT_EQ(ThemesListView::deleteAlertMessage(sheet.rows()[0]->theme()),
              "Are you sure you want to delete the theme “”? This action cannot be undone.");
}

TEST_F(ThemesListViewTest, DeleteAsksFirstAndRemovesExactlyOneTheme)
{
    storeThemes({makeTheme("A"), makeTheme("B"), makeTheme("C")});
    ThemesListView sheet;
    sheet.show(); // rows are built as they come into view
    // The click has to return while the alert is still open. An alert that ran its own event loop
    // would hold the test here.
    QTest::mouseClick(sheet.rows()[1]->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet.themePendingDeletion().has_value());
    EXPECT_EQ(sheet.themePendingDeletion()->name, "B");
    QMessageBox *alert = sheet.deleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Delete Theme");
    EXPECT_EQ(alert->informativeText(),
              "Are you sure you want to delete the theme “B”? This action cannot be undone.");

    // Escape cancels: nothing removed or written.
    const QByteArray before = *defaults().data("savedThemes");
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_FALSE(sheet.themePendingDeletion().has_value());
    EXPECT_EQ(*defaults().data("savedThemes"), before);
    EXPECT_EQ(sheet.rows().size(), 3);
    // Lets queued work from the cancelled alert run before a second one is requested.
    drainEvents();

    sheet.requestDelete(sheet.rows()[1]->theme());
    ASSERT_NE(sheet.deleteAlert(), nullptr);
    // The button is found by its text, so changing the label "Delete" would leave the alert
    // unanswered and fail the checks below.
    for (QAbstractButton *b : sheet.deleteAlert()->buttons())
        if (b->text() == "Delete")
            b->click();
    EXPECT_FALSE(sheet.themePendingDeletion().has_value());
    EXPECT_EQ(storedNames(), QStringList({"A", "C"}));
    ASSERT_EQ(sheet.rows().size(), 2);
    EXPECT_EQ(sheet.rows()[1]->nameField()->text(), "C");

    // A theme the store no longer holds removes nothing.
    sheet.deleteTheme(makeTheme("gone"));
    EXPECT_EQ(storedNames(), QStringList({"A", "C"}));
}

TEST_F(ThemesListViewTest, ApplyHandsTheRowsCopyOverAndCloses)
{
    storeThemes({makeTheme("A")});
    QList<Theme> applied;
    ThemesListView sheet([&](const Theme &t) { applied.append(t); });
    sheet.show();
    // Editing before applying shows that the callback gets the current name and not the one the
    // row was built with.
    QTest::keyClicks(sheet.rows()[0]->nameField(), "!");
    QTest::mouseClick(sheet.rows()[0]->applyButton(), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0].name, "A!");
    EXPECT_FALSE(sheet.isVisible());

    // Without a callback Apply only closes.
    ThemesListView plain;
    plain.show();
    // The theme passed here is in no library; applyTheme() closes the sheet all the same.
    plain.applyTheme(makeTheme("x"));
    EXPECT_FALSE(plain.isVisible());
}

TEST_F(ThemesListViewTest, CloseAndEscapeWriteNothing)
{
    storeThemes({makeTheme("A")});
    const QByteArray before = *defaults().data("savedThemes");
    ThemesListView sheet;
    sheet.show();
    QTest::mouseClick(sheet.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    ThemesListView other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(*defaults().data("savedThemes"), before);
}

TEST_F(ThemesListViewTest, ThumbnailDrawsTheThemesColoursAndNothingForEmptyOnes)
{
    Theme t = makeTheme("x", 28);
    ThemeThumbnail thumbnail(t);
    // Without a translucent background the widget's own fill would hide the transparent pixels
    // expected further down.
    thumbnail.setAttribute(Qt::WA_TranslucentBackground);
    QImage image = rendered(thumbnail);
    EXPECT_TRUE(colorNear(image, {10, 10}, QColor(0, 255, 0, 128)));
    // The border is 2 wide and centred on the edge, so 1 pixel falls inside, at x = 0. At y = 30
    // the sample is well clear of the rounded corner of radius 4.
    EXPECT_TRUE(colorNear(image, {0, 30}, QColor(255, 0, 0))) << "border, half inside";
    const QRectF badge = thumbnail.badgeRect();
    // The offset (3, 8) lies past the 1 wide badge border and below its corner of radius 6, so it
    // hits plain badge background.
    EXPECT_TRUE(colorNear(image, badge.topLeft() + QPointF(3, 8), QColor(0, 0, 0)));

    t.overlayBackgroundColorHex = t.overlayBorderColorHex = t.textBackgroundColorHex = t.textBorderColorHex =
        t.textColorHex = "";
    thumbnail.setTheme(t);
    image = rendered(thumbnail);
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 30).alpha(), 0);
    // The badge rectangle measured earlier is reused, which works because only colours changed and
    // not the text size.
    EXPECT_EQ(image.pixelColor((badge.topLeft() + QPointF(3, 8)).toPoint()).alpha(), 0);
    // The letter is drawn in the palette's text colour.
    const QColor text = thumbnail.palette().color(QPalette::WindowText);
    // A minimum count is used because the exact number of letter pixels depends on the font and
    // its smoothing.
    EXPECT_GT(countNear(image, badge.toAlignedRect(), text, 30), 10);
}

} // namespace
