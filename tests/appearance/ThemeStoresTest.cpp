/*
 * Checks how the three theme stores read and write their libraries in the fake defaults that the
 * fixture supplies. A store loads when it is constructed, so most tests seed the defaults first,
 * act on one store, and then build another to see what was really persisted. Load and save
 * failures are observed through the captured log lines and the bytes left under the key. The
 * parameterised suite repeats the unreadable-library checks for each family, while the plain
 * fixture covers list edits, renames and encoding failures, mainly through ThemeStore.
 */
#include "appearance/MoveResizeThemeStore.h"
#include "appearance/SwitcherThemeStore.h"
#include "appearance/ThemeStore.h"

#include "support/FakePlatformTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <limits>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

// Each call creates a new id, so two themes made with the same name are still unequal records. The
// times end in .5 and .75, which a double holds exactly, so comparing with == after a trip through
// JSON is not upset by rounding. The notes field is left unset, which the stale-copy test relies
// on.
Theme makeTheme(const QString &name)
{
    Theme t;
    t.id = QUuid::createUuid();
    t.name = name;
    t.overlayBorderColorHex = QStringLiteral("#FFFF00");
    t.overlayBackgroundColorHex = QStringLiteral("#88FFFF00");
    t.overlayBorderWidth = 2;
    t.overlayBorderRadius = 2;
    t.textBorderColorHex = QStringLiteral("#FFFF00");
    t.textBackgroundColorHex = QStringLiteral("#88FFFF00");
    t.textBorderWidth = 2;
    t.textColorHex = QStringLiteral("#FFFF00");
    t.textSize = 28;
    t.textBorderRadius = 6;
    t.labelPositionRaw = QStringLiteral("center");
    t.createdAt = 700000000.5;
    t.updatedAt = 700000000.75;
    return t;
}

class ThemeStoresTest : public FakePlatformTest
{
protected:
    QByteArray stored(const char *key = "savedThemes") { return defaults().data(key).value_or("<none>"); }
    QStringList names(const ThemeStore &store)
    {
        QStringList list;
        for (const Theme &t : store.themes())
            list << t.name;
        return list;
    }
    // Replaces the stored library through a separate writer. Only stores constructed or reloaded
    // after this call see the result.
    void storeThemes(const QList<Theme> &themes)
    {
        ThemeStore writer;
        writer.setThemes(themes);
        writer.save();
    }
};

TEST_F(ThemeStoresTest, NothingStoredOrNoDataValueGivesAnEmptyListSilently)
{
    {
        ThemeStore store;
        EXPECT_TRUE(store.themes().isEmpty());
        EXPECT_EQ(store.storageKey(), "savedThemes");
    }
    // A string or an integer under the key is not a data value, so it has to count as nothing
    // stored, not as an unreadable library.
    defaults().setString("savedThemes", "[]");
    defaults().setInteger("savedSwitcherThemes", 3);
    ThemeStore store;
    SwitcherThemeStore switcherStore;
    EXPECT_TRUE(store.themes().isEmpty());
    EXPECT_TRUE(switcherStore.themes().isEmpty());
    defaults().setData("savedMoveResizeThemes", "[]");
    MoveResizeThemeStore moveResizeStore;
    EXPECT_TRUE(moveResizeStore.themes().isEmpty());
    // All three lists are empty whether loading was skipped or failed; the empty log is what tells
    // the two apart.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}

// Each family prints its own words when its library does not decode.
struct FamilyCase
{
    // Seeds the defaults and also selects the store class in loadAndSave().
    const char *key;
    const char *loadMessage;
    const char *saveMessage;
};

class ThemeStoreFamilyTest : public FakePlatformTest, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    // The unreadable libraries kept aside for the family, oldest first.
    QList<QByteArray> keptLibraries()
    {
        const QString prefix = QString::fromLatin1(GetParam().key) + ".unreadable-";
        QStringList keys;
        for (const QString &key : defaults().keys())
            if (key.startsWith(prefix))
                keys << key;
        // The order is that of the key text, so "oldest first" holds only while the suffixes after
        // the prefix sort in the order they were created.
        keys.sort();
        QList<QByteArray> kept;
        for (const QString &key : keys)
            kept << defaults().data(key).value_or("<not data>");
        return kept;
    }
    // Loads a store of the family under test, then saves it.
    qsizetype loadAndSave()
    {
        const QString key = QString::fromLatin1(GetParam().key);
        // Generic because the three stores are separate classes. The size is taken before save(),
        // so the result is what the constructor managed to load.
        auto run = [](auto &store) {
            const qsizetype n = store.themes().size();
            store.save();
            return n;
        };
        if (key == "savedThemes") {
            ThemeStore s;
            return run(s);
        }
        if (key == "savedSwitcherThemes") {
            SwitcherThemeStore s;
            return run(s);
        }
        // Any key other than the two above ends up here, so a new family needs a branch of its
        // own.
        MoveResizeThemeStore s;
        return run(s);
    }
};

TEST_P(ThemeStoreFamilyTest, UnreadableLibraryPrintsItsMessageAndIsKeptBeforeBeingReplaced)
{
    const FamilyCase &c = GetParam();
    // The second element lacks "createdAt".
    const QByteArray unreadable = QStringLiteral("[{\"id\":\"%1\"},{\"name\":\"x\"}]")
                                      .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                                      .toUtf8();
    defaults().setData(c.key, unreadable);
    const qsizetype count = loadAndSave();
    // One bad element rejects the whole array; no partial list is kept.
    EXPECT_EQ(count, 0);
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.lines[0].startsWith(QString::fromUtf8(c.loadMessage))) << log.lines[0].toStdString();
    // Being longer than the prefix means that some detail about the failure follows it.
    EXPECT_GT(log.lines[0].size(), qsizetype(strlen(c.loadMessage)));
    // The save after a failed load does not destroy the unreadable library.
    EXPECT_EQ(keptLibraries(), QList<QByteArray>{unreadable});
    EXPECT_EQ(defaults().data(c.key), QByteArray("[]"));
}

TEST_P(ThemeStoreFamilyTest, EachUnreadableLibraryIsKeptUnderAKeyOfItsOwn)
{
    // The two libraries fail in different ways: the first is valid JSON whose name has the wrong
    // type, the second does not parse at all.
    const QByteArray first = "[{\"name\": 1}]";
    const QByteArray second = "not json";
    defaults().setData(GetParam().key, first);
    loadAndSave();
    defaults().setData(GetParam().key, second);
    loadAndSave();
    // The same unreadable library once more is not kept twice.
    defaults().setData(GetParam().key, first);
    loadAndSave();
    // Three failed loads leave two kept copies, as the third repeats the first. The extra
    // parentheses stop the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(keptLibraries(), (QList<QByteArray>{first, second}));
    EXPECT_EQ(defaults().data(GetParam().key), QByteArray("[]"));
}

INSTANTIATE_TEST_SUITE_P(Families, ThemeStoreFamilyTest,
                         ::testing::Values(FamilyCase{"savedThemes", "Failed to decode themes: ",
                                                      "Failed to encode themes: "},
                                           FamilyCase{"savedSwitcherThemes", "Failed to decode switcher themes: ",
                                                      "Failed to encode switcher themes: "},
                                           FamilyCase{"savedMoveResizeThemes",
                                                      "Failed to decode move/resize themes: ",
                                                      "Failed to encode move/resize themes: "}));

TEST_F(ThemeStoresTest, SaveWritesTheWholeListAndAnEmptyListAsAnEmptyArray)
{
    ThemeStore store;
    const Theme a = makeTheme("A"), b = makeTheme("B");
    store.append(a);
    store.append(b);
    store.save();
    // Parsing the bytes keeps the check independent of the order in which the object's fields are
    // written.
    const QJsonArray array = QJsonDocument::fromJson(stored()).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[0].toObject().value("name").toString(), "A");
    EXPECT_EQ(array[1].toObject().value("name").toString(), "B");

    ThemeStore reader;
    ASSERT_EQ(reader.themes().size(), 2);
    EXPECT_TRUE(reader.themes()[0] == a);
    EXPECT_TRUE(reader.themes()[1] == b);

    EXPECT_TRUE(store.removeTheme(a.id));
    EXPECT_TRUE(store.removeTheme(b.id));
    // The id went with the previous call, so a second removal finds nothing and reports false.
    EXPECT_FALSE(store.removeTheme(b.id));
    store.save();
    EXPECT_EQ(stored(), QByteArray("[]"));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(ThemeStoresTest, RenameChangesOnlyTheFirstEqualRecordAndSaves)
{
    Theme a = makeTheme("Same");
    // Two fully identical records, id included, show that a rename stops at the first match.
    storeThemes({a, a, makeTheme("Other")});
    ThemeStore store;
    QSignalSpy changes(&store, &ThemeStoreBase::themesChanged);

    store.renameTheme(a, "Renamed");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(names(store), QStringList({"Renamed", "Same", "Other"}));
    EXPECT_EQ(store.themes()[0].updatedAt, a.updatedAt);
    // The temporary store reads from the defaults, which proves that renameTheme() saved without a
    // separate save() call.
    EXPECT_EQ(names(ThemeStore()), QStringList({"Renamed", "Same", "Other"}));

    // The same name still notifies and saves; an empty name is stored.
    Theme renamed = store.themes()[0];
    // With the key gone, data found there afterwards can only come from the next rename. Otherwise
    // an unchanged name would leave the same bytes and prove nothing.
    defaults().remove("savedThemes");
    store.renameTheme(renamed, "Renamed");
    EXPECT_EQ(changes.count(), 2);
    EXPECT_NE(stored(), QByteArray("<none>"));
    renamed = store.themes()[0];
    store.renameTheme(renamed, "");
    EXPECT_EQ(names(ThemeStore()), QStringList({"", "Same", "Other"}));
}

// A rename matches on the whole record, not on the id alone. The three copies differ in turn by
// update time, by an empty note where the stored one is unset, and by id.
TEST_F(ThemeStoresTest, RenameOfAStaleOrUnknownCopyChangesAndWritesNothing)
{
    const Theme a = makeTheme("A");
    storeThemes({a});
    ThemeStore store;
    QSignalSpy changes(&store, &ThemeStoreBase::themesChanged);
    const QByteArray before = stored();

    Theme stale = a;
    stale.updatedAt += 1;
    store.renameTheme(stale, "X");
    stale = a;
    stale.notes = QStringLiteral("");
    store.renameTheme(stale, "X");
    store.renameTheme(makeTheme("A"), "X");

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(names(store), QStringList({"A"}));
    EXPECT_EQ(stored(), before);
}

TEST_F(ThemeStoresTest, StoresLoadOnceWhenCreated)
{
    // Constructed before anything is written, so it keeps its empty list until load() is called;
    // stores do not follow each other's saves.
    ThemeStore older;
    ThemeStore writer;
    writer.append(makeTheme("New"));
    writer.save();
    ThemeStore newer;
    EXPECT_EQ(names(newer), QStringList({"New"}));
    EXPECT_TRUE(older.themes().isEmpty());
    // An explicit reload brings the older store up to date.
    older.load();
    EXPECT_EQ(names(older), QStringList({"New"}));
}

TEST_F(ThemeStoresTest, ListThatDoesNotEncodeIsReportedAndNothingIsWritten)
{
    // A good library is in place first, so that a partial or empty write would show up as changed
    // bytes.
    storeThemes({makeTheme("Good")});
    const QByteArray before = stored();
    ThemeStore store;
    Theme bad = makeTheme("Bad");
    // JSON has no notation for infinity, so this single value makes the whole list fail to encode.
    bad.overlayBorderWidth = std::numeric_limits<double>::infinity();
    store.append(bad);
    store.save();
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("Failed to encode themes: ")) << log.lines[0].toStdString();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(store.themes().size(), 2) << "the list in memory keeps the change";
}

TEST_F(ThemeStoresTest, SwitcherAndMoveResizeStoresUseTheirOwnKeys)
{
    SwitcherThemeStore switcher;
    SwitcherTheme s;
    s.id = QUuid::createUuid();
    s.name = "S";
    switcher.append(s);
    switcher.save();
    MoveResizeThemeStore moveResize;
    MoveResizeTheme m;
    m.id = QUuid::createUuid();
    m.cornerRadius = 10;
    moveResize.append(m);
    moveResize.save();
    EXPECT_EQ(switcher.storageKey(), "savedSwitcherThemes");
    EXPECT_EQ(moveResize.storageKey(), "savedMoveResizeThemes");
    EXPECT_EQ(SwitcherThemeStore().themes().size(), 1);
    EXPECT_TRUE(MoveResizeThemeStore().themes().at(0) == m);
    // Neither save may touch the key that belongs to ThemeStore.
    EXPECT_FALSE(defaults().contains("savedThemes"));
}

} // namespace
