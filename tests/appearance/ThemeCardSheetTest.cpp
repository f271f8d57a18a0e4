/*
 * Checks the two theme card sheets, for the window switcher and for move/resize, and then the
 * thumbnails on their cards. One set of typed tests runs for both sheets, with Family supplying
 * the record, store, settings key and texts in which they differ. A test saves themes through a
 * store of its own, shows a sheet that loads them, acts on its cards and compares the saved data,
 * the cards and the labels. The thumbnail tests draw a widget into an image and sample pixels at
 * points that follow from the frame geometry.
 */
#include "appearance/MoveResizeThemesListView.h"
#include "appearance/SwitcherThemesListView.h"
#include "appearance/AppearanceStyle.h"
#include "appearance/LazyRowList.h"
#include "appearance/ThemeCardRow.h"

#include "overlay/Pixels.h"
#include "support/FakePlatformTest.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>

using namespace tilvane;
using namespace tilvane::test;

namespace {

// Noon UTC on 5 March 2025, in seconds since 2001; the sheets show the day
// it is where the machine is (6 March from UTC+12 on).
constexpr double kCreatedAt = 762868800;

// 978307200 is the Unix time at which 2001 began, so the stored value becomes 978307200 +
// 762868800 = 1741176000. The day is taken in local time and has no leading zero: "5", not "05".
QString createdDay()
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(978307200 + qint64(kCreatedAt), QTimeZone::utc());
    return QString::number(utc.toLocalTime().date().day());
}

// What differs between the two sheets, for the typed tests.
template <typename Sheet> struct Family;

// The primary template is only declared, so a sheet type added to the typed tests without a
// specialisation like this one does not compile.
template <> struct Family<SwitcherThemesListView>
{
    using Record = SwitcherTheme;
    using Store = SwitcherThemeStore;
    // stored() reads the raw data under this key, so it has to be the one the store saves to.
    static constexpr const char *key = "savedSwitcherThemes";
    static constexpr const char *header = "Window Switcher Themes";
    static constexpr const char *hint = "Save your current Window Switcher appearance settings as a theme to reuse later.";
    // Each call draws a new id, so two records with the same name are still different themes. The
    // colours stay at the record's defaults, and SwitcherEmptyColoursFallBack relies on that.
    static Record make(const QString &name)
    {
        Record r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.textSize = 64;
        r.labelPositionRaw = "topLeft";
        r.defaultDisplayModeRaw = "frames";
        r.createdAt = kCreatedAt;
        return r;
    }
};

template <> struct Family<MoveResizeThemesListView>
{
    using Record = MoveResizeTheme;
    using Store = MoveResizeThemeStore;
    static constexpr const char *key = "savedMoveResizeThemes";
    static constexpr const char *header = "Move/Resize Themes";
    static constexpr const char *hint = "Save your current Move/Resize appearance settings as a theme to reuse later.";
    static Record make(const QString &name)
    {
        Record r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.cornerRadius = 10;
        r.selectionBorderWidth = 3;
        r.snapTargetBorderWidth = 3;
        r.createdAt = kCreatedAt;
        return r;
    }
};

// Inside the typed tests this class is a dependent base, so they reach its members through this->
// or TestFixture::; a bare name would not be found.
template <typename Sheet> class ThemeCardSheetTest : public FakePlatformTest
{
protected:
    using F = Family<Sheet>;
    using Record = typename F::Record;

    // Call this before constructing the sheet. The store here is gone by then, so the sheet can
    // get the themes only from the saved settings.
    void storeThemes(const QList<Record> &themes)
    {
        typename F::Store store;
        store.setThemes(themes);
        store.save();
    }
    // Reads through a new store, so the names are the saved ones and not what the sheet holds in
    // memory.
    QStringList storedNames()
    {
        const typename F::Store store;
        QStringList names;
        for (const Record &r : store.themes())
            names << r.name;
        return names;
    }
    QByteArray stored() { return defaults().data(F::key).value_or("<none>"); }
    // Lists the cards that exist at the moment. In a long library that is only part of the themes,
    // so compare it with storedNames() only when every card is in view.
    QStringList shownNames(Sheet &sheet)
    {
        QStringList names;
        for (ThemeCardRow *row : sheet.rows())
            names << row->nameLabel()->text();
        return names;
    }
};

using Sheets = ::testing::Types<SwitcherThemesListView, MoveResizeThemesListView>;
TYPED_TEST_SUITE(ThemeCardSheetTest, Sheets);

TYPED_TEST(ThemeCardSheetTest, EmptyLibraryShowsTheEmptyState)
{
    using F = typename TestFixture::F;
    TypeParam sheet({});
    sheet.show(); // cards are built as they come into view
    EXPECT_EQ(sheet.size(), QSize(600, 500));
    EXPECT_EQ(sheet.headerLabel()->text(), F::header);
    EXPECT_TRUE(sheet.isShowingEmptyState());
    EXPECT_EQ(sheet.emptyTitleLabel()->text(), "No Themes Saved");
    EXPECT_EQ(sheet.emptyHintLabel()->text(), F::hint);
    EXPECT_EQ(sheet.closeButton()->text(), "Close");
}

TYPED_TEST(ThemeCardSheetTest, CountTextAndRows)
{
    EXPECT_EQ(ThemeCardListBase::countText(1), "1 theme");
    EXPECT_EQ(ThemeCardListBase::countText(2), "2 themes");
    EXPECT_EQ(ThemeCardListBase::countText(12), "12 themes");
    this->storeThemes({TestFixture::F::make("A"), TestFixture::F::make("B")});
    // The default locale is process-wide, so US English is set just while the cards are built, and
    // the C locale is put back before the checks. The expected form "Mar 5, 2025" depends on it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TypeParam sheet({});
    sheet.show(); // cards are built as they come into view
    QLocale::setDefault(QLocale::c());
    EXPECT_FALSE(sheet.isShowingEmptyState());
    EXPECT_EQ(sheet.countLabel()->text(), "2 themes");
    EXPECT_EQ(this->shownNames(sheet), QStringList({"A", "B"}));
    EXPECT_EQ(sheet.rows()[0]->createdLabel()->text(), "Created Mar " + createdDay() + ", 2025");
    EXPECT_EQ(sheet.rows()[0]->thumbnail()->size(), QSize(100, 80));
}

TYPED_TEST(ThemeCardSheetTest, DeleteRemovesAtOnceAndSaves)
{
    using F = typename TestFixture::F;
    this->storeThemes({F::make("A"), F::make("B"), F::make("C")});
    TypeParam sheet({});
    sheet.show(); // cards are built as they come into view
    // Row 1 is "B". The results are checked before events are drained, so the deletion has to take
    // effect within the click.
    QTest::mouseClick(sheet.rows()[1]->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(this->storedNames(), QStringList({"A", "C"}));
    EXPECT_EQ(this->shownNames(sheet), QStringList({"A", "C"}));
    EXPECT_EQ(sheet.countLabel()->text(), "2 themes");
    this->drainEvents();

    sheet.deleteTheme(sheet.store().themes()[0]);
    sheet.deleteTheme(sheet.store().themes()[0]);
    EXPECT_TRUE(sheet.isShowingEmptyState());
    EXPECT_EQ(this->stored(), QByteArray("[]"));
}

TYPED_TEST(ThemeCardSheetTest, RenameGoesThroughTheAlert)
{
    using F = typename TestFixture::F;
    this->storeThemes({F::make("Old"), F::make("Other")});
    TypeParam sheet({});
    sheet.show(); // cards are built as they come into view
    QTest::mouseClick(sheet.rows()[0]->renameButton(), Qt::LeftButton);
    ThemeNameAlert *alert = sheet.renameAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Rename Theme");
    EXPECT_EQ(alert->messageLabel()->text(), "Enter a new name for this theme.");
    EXPECT_EQ(alert->field()->text(), "Old");
    EXPECT_EQ(alert->field()->placeholderText(), "Theme name");
    ASSERT_TRUE(sheet.renamingTheme().has_value());

    // Cancel (Escape) writes nothing and clears.
    const QByteArray before = this->stored();
    QTest::keyClicks(alert->field(), "xyz");
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_FALSE(sheet.renamingTheme().has_value());
    EXPECT_EQ(sheet.newName(), "");
    EXPECT_EQ(this->stored(), before);
    this->drainEvents();

    // The next rename fills the field again; an empty name is stored.
    sheet.beginRename(sheet.store().themes()[0]);
    ASSERT_NE(sheet.renameAlert(), nullptr);
    EXPECT_EQ(sheet.renameAlert()->field()->text(), "Old");
    sheet.renameAlert()->field()->clear();
    QTest::mouseClick(sheet.renameAlert()->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(this->storedNames(), QStringList({"", "Other"}));
    EXPECT_EQ(this->shownNames(sheet), QStringList({"", "Other"}));
    EXPECT_FALSE(sheet.renamingTheme().has_value());
    this->drainEvents();

    // Sets the name without going through the alert's field, and shows that the two blanks on each
    // side are kept, not trimmed.
    sheet.beginRename(sheet.store().themes()[1]);
    sheet.setNewName("  spaced  ");
    sheet.commitRename();
    EXPECT_EQ(this->storedNames(), QStringList({"", "  spaced  "}));
}

TYPED_TEST(ThemeCardSheetTest, ApplyCallsBackOnceAndCloses)
{
    using F = typename TestFixture::F;
    const typename F::Record theme = F::make("A");
    this->storeThemes({theme});
    QList<typename F::Record> applied;
    TypeParam sheet([&](const typename F::Record &r) { applied.append(r); });
    sheet.show();
    const QByteArray before = this->stored();
    QTest::mouseClick(sheet.rows()[0]->applyButton(), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1);
    // Compares with the record made before saving, so whatever operator== looks at must survive
    // the trip through the settings.
    EXPECT_TRUE(applied[0] == theme);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(this->stored(), before);

    TypeParam other({});
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(this->stored(), before);
}

TYPED_TEST(ThemeCardSheetTest, EmptyStateShowsItsWholeHintAndItsSymbol)
{
    TypeParam sheet({});
    sheet.show();
    QLabel *hint = sheet.emptyHintLabel();
    EXPECT_LE(hint->width(), 320);
    // Two lines of the subheadline style, every one of them in the label.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    EXPECT_GE(hint->height(), 2 * hint->fontMetrics().height());
    // The hint's rect is mapped into sheet coordinates, because its geometry() is relative to its
    // direct parent.
    EXPECT_TRUE(sheet.rect().contains(QRect(hint->mapTo(&sheet, QPoint()), hint->size())));
    auto *symbol = sheet.template findChild<QLabel *>("emptySymbol");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->pixmap().deviceIndependentSize(), QSizeF(48, 48));
    EXPECT_GT(countNear(symbol->pixmap().toImage(), symbol->pixmap().rect(), AppearanceStyle::tertiary(), 8), 50)
        << "the symbol is drawn in the tertiary shade";
}

TYPED_TEST(ThemeCardSheetTest, LongNameIsCutShortAndEveryButtonStaysOnTheCard)
{
    using F = typename TestFixture::F;
    const QString longName = QString("A theme name far too long for any card ").repeated(3);
    this->storeThemes({F::make(longName), F::make("Short")});
    TypeParam sheet({});
    sheet.show();
    ASSERT_EQ(sheet.rows().size(), 2);
    const QRect view = sheet.list()->viewport()->rect();
    for (ThemeCardRow *card : sheet.rows()) {
        EXPECT_LE(card->geometry().right(), view.right()) << "the card fits the sheet";
        for (QWidget *part : {static_cast<QWidget *>(card->nameLabel()), card->thumbnail(),
                              static_cast<QWidget *>(card->applyButton()), static_cast<QWidget *>(card->renameButton()),
                              static_cast<QWidget *>(card->deleteButton())}) {
            // geometry() is relative to the parent, so comparing it with the card's rect works
            // only for direct children of the card.
            EXPECT_TRUE(card->rect().contains(part->geometry())) << part->metaObject()->className();
            EXPECT_GE(part->width(), part->minimumSizeHint().width());
        }
    }
    ElidedLabel *name = sheet.rows()[0]->nameLabel();
    EXPECT_EQ(name->text(), longName);
    EXPECT_TRUE(name->isElided());
    EXPECT_TRUE(name->shownText().endsWith(QString::fromUtf8("…")));
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shownText()), name->contentsRect().width());
    EXPECT_EQ(name->toolTip(), longName);
    EXPECT_FALSE(sheet.rows()[1]->nameLabel()->isElided());
}

// A long library: only the cards near the view exist, and a change makes
// again only the card it touches.
TYPED_TEST(ThemeCardSheetTest, LongLibraryBuildsTheCardsInViewAndTouchesOneCardPerChange)
{
    using F = typename TestFixture::F;
    QList<typename F::Record> themes;
    for (int i = 0; i < 3000; ++i)
        themes.append(F::make(QString("Theme %1").arg(i)));
    this->storeThemes(themes);
    TypeParam sheet({});
    sheet.show();
    EXPECT_EQ(sheet.countLabel()->text(), "3000 themes");
    const QList<ThemeCardRow *> built = sheet.rows();
    ASSERT_FALSE(built.isEmpty());
    // How many cards exist depends on the heights of the view and of a card, so the test sets an
    // upper bound and not an exact number.
    EXPECT_LT(built.size(), 30);
    EXPECT_EQ(built[0]->nameLabel()->text(), "Theme 0");

    // Deleting the second theme: the others keep their cards.
    QPointer<ThemeCardRow> first = built[0];
    // A QPointer turns null when its object is deleted, so it tells a card that was kept from a
    // new one with the same text.
    QPointer<ThemeCardRow> third = built[2];
    QTest::mouseClick(built[1]->deleteButton(), Qt::LeftButton);
    this->drainEvents();
    EXPECT_EQ(sheet.countLabel()->text(), "2999 themes");
    ASSERT_TRUE(first && third);
    EXPECT_EQ(sheet.rows()[0], first.data());
    EXPECT_EQ(sheet.rows()[1], third.data());
    EXPECT_EQ(third->nameLabel()->text(), "Theme 2");

    // Renaming makes only that card again.
    sheet.beginRename(sheet.store().themes()[0]);
    sheet.setNewName("Renamed");
    sheet.commitRename();
    // The old card may be deleted only once events run, so first is looked at after this.
    this->drainEvents();
    EXPECT_FALSE(first) << "the renamed card is made anew";
    EXPECT_EQ(sheet.rows()[0]->nameLabel()->text(), "Renamed");
    EXPECT_EQ(sheet.rows()[1], third.data());

    // Scrolling to the end builds the last cards and drops the first ones.
    sheet.list()->verticalScrollBar()->setValue(sheet.list()->verticalScrollBar()->maximum());
    // 2999 themes are left, but their names were fixed beforehand, so the last one is still "Theme
    // 2999".
    this->drainEvents();
    EXPECT_LT(sheet.rows().size(), 30);
    EXPECT_EQ(sheet.rows().last()->nameLabel()->text(), "Theme 2999");
    EXPECT_FALSE(third);
}

// The thumbnails.

using ThumbnailTest = FakePlatformTest;

// The expected sizes are 0.4 times the text size with a ceiling of 28: 10 gives 4, 64 gives 25.6,
// 70 gives exactly 28, and 96, which would give 38.4, stays at 28.
TEST_F(ThumbnailTest, SwitcherLetterFollowsTheTextSize)
{
    EXPECT_EQ(SwitcherThemeThumbnail::letterSize(10), 4);
    EXPECT_NEAR(SwitcherThemeThumbnail::letterSize(64), 25.6, 1e-9);
    EXPECT_EQ(SwitcherThemeThumbnail::letterSize(70), 28);
    EXPECT_EQ(SwitcherThemeThumbnail::letterSize(96), 28);
    SwitcherTheme t = Family<SwitcherThemesListView>::make("x");
    t.showWindowInfo = false;
    EXPECT_TRUE(SwitcherThemeThumbnail(t).infoRect().isEmpty());
    t.showWindowInfo = true;
    SwitcherThemeThumbnail withInfo(t);
    EXPECT_FALSE(withInfo.infoRect().isEmpty());
    EXPECT_GT(withInfo.infoRect().top(), withInfo.badgeRect().bottom());
}

TEST_F(ThumbnailTest, SwitcherEmptyColoursFallBack)
{
    SwitcherTheme t = Family<SwitcherThemesListView>::make("x");
    t.overlayBorderWidth = 4;
    t.overlayBorderRadius = 0;
    t.textBorderWidth = 2;
    SwitcherThemeThumbnail thumbnail(t);
    // Keeps the background from being filled, so that the image holds the alpha the thumbnail
    // paints with and the 128 can be read back.
    thumbnail.setAttribute(Qt::WA_TranslucentBackground);
    const QImage image = rendered(thumbnail);
    EXPECT_TRUE(colorNear(image, {0, 40}, QColor(0, 0, 255))) << "blue border";
    EXPECT_TRUE(colorNear(image, {10, 10}, QColor(0, 0, 255, 128))) << "half-transparent blue frame";
    // No badge fill or outline: just beside the letter the frame shows through.
    const QRectF badge = thumbnail.badgeRect();
    // One pixel inside the badge's corner: a fill or the 2 pixel outline, if drawn, would cover
    // this point.
    EXPECT_TRUE(colorNear(image, badge.topLeft() + QPointF(1, 1), QColor(0, 0, 255, 128)));
    EXPECT_GT(countNear(image, badge.toAlignedRect(), QColor(255, 255, 255), 20), 5) << "white letter";
}

TEST_F(ThumbnailTest, MoveResizeFramesAndTheirFallbacks)
{
    EXPECT_EQ(MoveResizeThemeThumbnail::selectionRect(), QRectF(12, 10, 40, 50));
    EXPECT_EQ(MoveResizeThemeThumbnail::snapTargetRect(), QRectF(48, 20, 40, 50));
    MoveResizeTheme t = Family<MoveResizeThemesListView>::make("x");
    t.cornerRadius = 0;
    t.selectionGlow = t.snapTargetGlow = false;
    t.selectionBorderWidth = 10; // drawn 8 wide: 4 each side of the outline
    t.snapTargetBorderWidth = 10;
    // Alpha comes last: FF0000 is the red and 80, which is 128 of 255, the opacity. QColor's own
    // eight-digit form puts alpha first and would read this as an opaque dark blue.
    t.selectionColorHex = "#FF000080";
    t.snapTargetColorHex = "";
    MoveResizeThemeThumbnail thumbnail(t);
    thumbnail.setAttribute(Qt::WA_TranslucentBackground);
    const QImage image = rendered(thumbnail);
    // 0.05 * 255 = 12.75 rounds to an alpha of 13. The strokes reach 4 pixels to each side, so the
    // selection's corner starts at 8,6 and covers 9,7; the snap target's right stroke runs from 84
    // to 92 and covers 86; and 30,72 lies below the selection, which ends at 64, and left of the
    // snap target, which starts at 44.
    const QColor backdrop(142, 142, 147, qRound(0.05 * 255));
    // Square corner of the selection frame, in its own colour and opacity.
    EXPECT_TRUE(colorNear(image, {9, 7}, over(QColor(255, 0, 0, 128), backdrop), 4));
    // The snap-target frame falls back to green.
    EXPECT_TRUE(colorNear(image, {86, 40}, over(QColor(52, 199, 89), backdrop)));
    // Nothing glows with both glows off.
    EXPECT_TRUE(colorNear(image, {30, 72}, backdrop, 12)) << "alpha 13 leaves coarse colour steps";
    // Empty selection colour: blue.
    t.selectionColorHex = "";
    // A new widget, built from the changed record. The sample at x 13 lies in the selection's left
    // stroke, which runs from 8 to 16.
    MoveResizeThemeThumbnail blue(t);
    blue.setAttribute(Qt::WA_TranslucentBackground);
    EXPECT_TRUE(colorNear(rendered(blue), {13, 35}, over(QColor(0, 122, 255), backdrop)));
}

} // namespace
