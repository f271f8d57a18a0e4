/*
 * Drives LayoutsManager through a real JSON file in a temporary directory and through the settings
 * store that defaults() returns. Most tests write the resource, load a manager over it, put a
 * selection or digit bindings straight into the store, and then query the manager. The manager
 * therefore has to combine two sources: the layouts it loaded, and the settings as they stand at
 * the time of the query. The order matters, since the resource must be written before loadLayouts
 * runs, while settings may change at any later point. The last group covers the one-time seeding,
 * which writes to the store instead of reading from it.
 */
#include "engine/LayoutsManager.h"

#include "support/FakePlatformTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

// Corners at 0 and 1 cover the unit square exactly, so the frame comes back unchanged as QRectF(0,
// 0, 1, 1).
QJsonObject fullScreenWindow()
{
    return QJsonObject{
        {"bottom_left_x", 0}, {"bottom_left_y", 0}, {"top_right_x", 1}, {"top_right_y", 1}};
}

// A resource of one-window layouts with these ids, named "Layout <id>".
QByteArray resourceWithIDs(const QStringList &ids)
{
    QJsonArray layouts;
    // The ids are appended as given, so the list order becomes the file order. Tests without a
    // stored selection depend on this.
    for (const QString &id : ids) {
        layouts.append(QJsonObject{
            {"id", id}, {"name", "Layout " + id}, {"windows", QJsonArray{fullScreenWindow()}}});
    }
    return QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson();
}

// Keeps order and repeats, so one comparison checks which layouts are offered, in what order and
// how often.
QStringList idsOf(const QList<LayoutModel> &layouts)
{
    QStringList ids;
    for (const LayoutModel &layout : layouts)
        ids << layout.id;
    return ids;
}

// The current layout's id, or "(none)".
QString currentID(const LayoutsManager &manager)
{
    const std::optional<LayoutModel> current = manager.currentLayout();
    // The fallback text makes a missing layout show up as a readable mismatch instead of
    // dereferencing an empty optional.
    return current ? current->id : QStringLiteral("(none)");
}

// GoogleTest builds a new fixture for each test, so each one starts with its own empty directory.
class LayoutsManagerTest : public FakePlatformTest
{
protected:
    // EXPECT is used because the ASSERT macros return from the enclosing function, which a
    // constructor does not allow.
    LayoutsManagerTest() { EXPECT_TRUE(m_dir.isValid()); }

    // Only names the file. Nothing exists there until writeResource runs, which is how tests get a
    // missing resource.
    QString resourcePath() const { return m_dir.filePath("layouts.json"); }

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function,
    // so the caller still goes on.
    void writeResource(const QByteArray &json)
    {
        QFile file(resourcePath());
        // Truncate matters when a test writes twice: a shorter second text must not keep the tail
        // of the first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(json), json.size());
    }

    // A loaded manager over a resource of the layouts a to e.
    std::unique_ptr<LayoutsManager>
    makeManager(const QByteArray &json = resourceWithIDs({"a", "b", "c", "d", "e"}))
    {
        // The file is closed, and so flushed, when writeResource returns. That has to happen
        // before loadLayouts reads it.
        writeResource(json);
        auto manager = std::make_unique<LayoutsManager>("selectedLayoutIDs", resourcePath());
        manager->loadLayouts();
        return manager;
    }

    // Writes to the store and not to the manager, so a changed answer shows that the manager read
    // the store.
    void select(const QStringList &ids) { defaults().setStringArray("selectedLayoutIDs", ids); }
    // Maps layout id to digit, for example {"a": "3"}, and replaces the whole dictionary instead
    // of merging into it.
    void bind(const QJsonObject &shortcuts) { defaults().set("layoutShortcuts", shortcuts); }

private:
    // Deletes the directory and the resource in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Loading

TEST_F(LayoutsManagerTest, MissingResourceLeavesNoModelSilently)
{
    // No resource was written, so the path points at nothing. An absent file is not an error and
    // logs no line.
    LayoutsManager manager("selectedLayoutIDs", resourcePath());
    manager.loadLayouts();
    EXPECT_FALSE(manager.hasLayoutsModel());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(LayoutsManagerTest, BrokenResourceIsReportedOnceAndGivesNoModel)
{
    // The null name is enough to reject the whole document, even though the rest of it is well
    // formed.
    const auto manager = makeManager(R"({"layouts": [{"id": "a", "name": null, "windows": []}]})");
    EXPECT_FALSE(manager->hasLayoutsModel());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("Error reading layouts JSON asset: "))
        << log.lines[0].toStdString();
    // A line longer than the prefix proves that a reason follows it.
    EXPECT_GT(log.lines[0].size(), QString("Error reading layouts JSON asset: ").size());
}

TEST_F(LayoutsManagerTest, BrokenResourceOnReloadKeepsThePreviousModel)
{
    const auto manager = makeManager(resourceWithIDs({"a", "b"}));
    // The second load fails to parse. It is logged once, and the layouts a and b from the first
    // load must survive it.
    writeResource("not json");
    manager->loadLayouts();
    EXPECT_EQ(log.startingWith("Error reading layouts JSON asset: ").size(), 1);
    EXPECT_EQ(idsOf(manager->layouts()), QStringList({"a", "b"}));
}

TEST_F(LayoutsManagerTest, WithoutAModelEveryQueryIsEmpty)
{
    LayoutsManager manager("selectedLayoutIDs", resourcePath());
    // The binding is there so that an empty legend comes from the missing model and not from
    // missing digits.
    bind({{"a", "1"}});
    EXPECT_TRUE(manager.layouts().isEmpty());
    EXPECT_TRUE(manager.layoutSummaries().isEmpty());
    EXPECT_FALSE(manager.currentLayout());
    EXPECT_TRUE(manager.shortcutLegendEntries().isEmpty());
    EXPECT_TRUE(manager.frames("a").isEmpty());
    EXPECT_FALSE(manager.selectLayout("a"));
    // With nothing to step through, both directions must leave the index at 0 and never make it
    // negative.
    manager.selectNextLayout();
    EXPECT_EQ(manager.selectedLayoutIndex(), 0);
    manager.selectPreviousLayout();
    EXPECT_EQ(manager.selectedLayoutIndex(), 0);
}

TEST_F(LayoutsManagerTest, ResourcePathCanBeReplacedForNewManagers)
{
    writeResource(resourceWithIDs({"only"}));
    // The path is shared by the class, so it is reset right after construction to keep it from
    // leaking into other tests. Loading after the reset also proves that a manager takes its path
    // when it is constructed.
    LayoutsManager::setResourcePath(resourcePath());
    LayoutsManager manager;
    LayoutsManager::setResourcePath(QString());
    manager.loadLayouts();
    EXPECT_EQ(idsOf(manager.layouts()), QStringList({"only"}));
    EXPECT_EQ(LayoutsManager::resourcePath(), ":/layouts.json");
}

TEST_F(LayoutsManagerTest, RepeatedIDKeepsTheFirstLayout)
{
    // The two layouts with id "a" differ in name and window count, so both the summaries and the
    // frames reveal which one was kept. One frame means the first, none would mean the second.
    QJsonArray layouts{
        QJsonObject{{"id", "a"}, {"name", "First"}, {"windows", QJsonArray{fullScreenWindow()}}},
        QJsonObject{{"id", "b"}, {"name", "Other"}, {"windows", QJsonArray{}}},
        QJsonObject{{"id", "a"}, {"name", "Second"}, {"windows", QJsonArray{}}}};
    const auto manager = makeManager(QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson());
    EXPECT_EQ(manager->layoutSummaries(), (QList<LayoutSummary>{{"a", "First"}, {"b", "Other"}}));
    EXPECT_EQ(manager->frames("a").size(), 1);
    select({"a"});
    ASSERT_EQ(manager->layouts().size(), 1);
    EXPECT_EQ(manager->layouts()[0].name, "First");
}

// Summaries and frames

TEST_F(LayoutsManagerTest, SummariesListTheWholeResourceInFileOrder)
{
    // The file order is deliberately not alphabetical, so sorted summaries would fail, and so
    // would summaries narrowed to the selected "b".
    const auto manager = makeManager(resourceWithIDs({"c", "a", "b"}));
    select({"b"});
    EXPECT_EQ(manager->layoutSummaries(),
              (QList<LayoutSummary>{{"c", "Layout c"}, {"a", "Layout a"}, {"b", "Layout b"}}));
}

TEST_F(LayoutsManagerTest, FramesAreFoundInTheResourceWhateverTheSelection)
{
    QJsonArray layouts{
        QJsonObject{{"id", "spill"},
                    {"name", "Spill"},
                    {"windows", QJsonArray{QJsonObject{{"bottom_left_x", 0},
                                                       {"bottom_left_y", 0},
                                                       {"top_right_x", 0.6},
                                                       {"top_right_y", 1}},
                                           QJsonObject{{"bottom_left_x", 0.6},
                                                       {"bottom_left_y", 0},
                                                       {"top_right_x", 1.2},
                                                       {"top_right_y", 1}}}}},
        QJsonObject{{"id", "none"}, {"name", "None"}, {"windows", QJsonArray{}}},
        QJsonObject{{"id", "full"}, {"name", "Full"}, {"windows", QJsonArray{fullScreenWindow()}}}};
    const auto manager = makeManager(QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson());
    // Only "full" is offered, yet frames must still find "spill" and "none" by id.
    select({"full"});

    const QList<QRectF> spill = manager->frames("spill");
    ASSERT_EQ(spill.size(), 2);
    // The two windows together span 0 to 1.2 along x, so x values are divided by 1.2: the width
    // 0.6 becomes 0.5 and the second window starts at 0.6 / 1.2 = 0.5. The height already fits and
    // stays 1.
    EXPECT_DOUBLE_EQ(spill[0].width(), 0.5);
    EXPECT_DOUBLE_EQ(spill[1].x(), 0.5);
    EXPECT_DOUBLE_EQ(spill[1].height(), 1.0);
    EXPECT_EQ(manager->frames("full"), (QList<QRectF>{QRectF(0, 0, 1, 1)}));
    EXPECT_TRUE(manager->frames("none").isEmpty());
    // An unknown id gives the same empty list as a layout without windows, so callers cannot tell
    // the two apart by frames alone.
    EXPECT_TRUE(manager->frames("absent").isEmpty());
}

// The offered layouts

TEST_F(LayoutsManagerTest, NoSelectionOffersEveryLayoutAndStartsOnTheFirst)
{
    const auto manager = makeManager();
    EXPECT_EQ(idsOf(manager->layouts()), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(currentID(*manager), "a");
}

// One stored selection and the ids it must lead to. The stored value is raw JSON so that cases can
// also hold values of the wrong type.
struct SelectionCase
{
    // Becomes part of the test name, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    const char *name;
    QJsonValue stored;
    QStringList offered;

    // GoogleTest finds this by argument lookup and prints the case name in place of the raw value.
    friend void PrintTo(const SelectionCase &c, std::ostream *os) { *os << c.name; }
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in a second Test base.
class LayoutsManagerSelection : public LayoutsManagerTest,
                                public ::testing::WithParamInterface<SelectionCase>
{
};

TEST_P(LayoutsManagerSelection, OffersTheStoredOrder)
{
    const auto manager = makeManager(resourceWithIDs({"a", "b", "c"}));
    defaults().set("selectedLayoutIDs", GetParam().stored);
    EXPECT_EQ(idsOf(manager->layouts()), GetParam().offered);
}

// Unknown ids drop out one by one, but a value that is not an array of strings is ignored as a
// whole. So ["b", "gone", "a"] offers b and a, while ["b", 3] offers all three layouts. An empty
// array also offers all, whereas an array of only unknown ids offers none.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutsManagerSelection,
    ::testing::Values(
        SelectionCase{"UserOrder", QJsonArray{"c", "a"}, {"c", "a"}},
        SelectionCase{"UnknownIDIsSkipped", QJsonArray{"b", "gone", "a"}, {"b", "a"}},
        SelectionCase{"OnlyUnknownIDsOfferNothing", QJsonArray{"gone", "lost"}, {}},
        SelectionCase{"RepeatedIDIsOfferedTwice", QJsonArray{"a", "b", "a"}, {"a", "b", "a"}},
        SelectionCase{"EmptyArrayOffersAll", QJsonArray{}, {"a", "b", "c"}},
        SelectionCase{"ArrayWithANumberOffersAll", QJsonArray{"b", 3}, {"a", "b", "c"}},
        SelectionCase{"StringOffersAll", QJsonValue("b"), {"a", "b", "c"}},
        SelectionCase{"DictionaryOffersAll", QJsonObject{{"b", "b"}}, {"a", "b", "c"}}),
    [](const ::testing::TestParamInfo<SelectionCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(LayoutsManagerTest, SelectionUsesTheKeyGivenAtConstruction)
{
    writeResource(resourceWithIDs({"a", "b"}));
    LayoutsManager manager("otherSelection", resourcePath());
    manager.loadLayouts();
    // Both keys hold a selection, so reading the wrong one would give "a" instead of "b".
    select({"a"});
    defaults().setStringArray("otherSelection", {"b"});
    EXPECT_EQ(idsOf(manager.layouts()), QStringList({"b"}));
}

TEST_F(LayoutsManagerTest, AnotherManagersWritesAreSeenAtTheNextQuery)
{
    const auto engine = makeManager();
    LayoutsManager pane("selectedLayoutIDs", resourcePath());
    pane.loadLayouts();
    // This query comes before the writes on purpose: an answer remembered from here would make the
    // later checks fail.
    EXPECT_EQ(engine->layouts().size(), 5);

    // The pane's writes go through the settings store only.
    select({"d", "b"});
    bind({{"b", "7"}});
    EXPECT_EQ(idsOf(engine->layouts()), QStringList({"d", "b"}));
    EXPECT_EQ(engine->layoutID("7"), "b");
}

// Stepping and selecting

TEST_F(LayoutsManagerTest, StepsWrapAround)
{
    const auto manager = makeManager(resourceWithIDs({"a", "b", "c"}));
    // Starts on the last of three so that the first step has to wrap. The index goes 2, 0, 2, 1.
    ASSERT_TRUE(manager->selectLayout("c"));
    EXPECT_EQ(manager->selectedLayoutIndex(), 2);
    manager->selectNextLayout();
    EXPECT_EQ(manager->selectedLayoutIndex(), 0);
    manager->selectPreviousLayout();
    EXPECT_EQ(manager->selectedLayoutIndex(), 2);
    manager->selectPreviousLayout();
    EXPECT_EQ(manager->selectedLayoutIndex(), 1);
    EXPECT_EQ(currentID(*manager), "b");
}

TEST_F(LayoutsManagerTest, StepsWithNothingOfferedGoToZero)
{
    const auto manager = makeManager(resourceWithIDs({"a", "b", "c"}));
    ASSERT_TRUE(manager->selectLayout("c"));
    // The index is still 2 when the offered list becomes empty, so both steps have to bring it to
    // 0 without a valid layout to land on.
    select({"gone"});
    manager->selectNextLayout();
    EXPECT_EQ(manager->selectedLayoutIndex(), 0);
    EXPECT_FALSE(manager->selectLayout("a"));
    manager->selectPreviousLayout();
    EXPECT_EQ(manager->selectedLayoutIndex(), 0);
    EXPECT_FALSE(manager->currentLayout());
}

TEST_F(LayoutsManagerTest, ShrunkenSelectionIsBroughtBackIntoRangeByEitherStep)
{
    for (const bool forward : {true, false}) {
        const auto manager = makeManager();
        // Needed on the second pass, because the store still holds the two-layout selection that
        // the first pass left behind.
        select({"a", "b", "c", "d", "e"});
        ASSERT_TRUE(manager->selectLayout("e"));
        EXPECT_EQ(manager->selectedLayoutIndex(), 4);

        select({"a", "b"});
        // Index 4 is now past the end of two offered layouts. Reading gives no layout; it takes a
        // step to recover.
        EXPECT_FALSE(manager->currentLayout());
        EXPECT_TRUE(manager->shortcutLegendEntries().isEmpty());
        if (forward)
            manager->selectNextLayout();
        else
            manager->selectPreviousLayout();
        // Either direction must land on 1, the last valid index for two layouts, so the direction
        // makes no difference here.
        EXPECT_EQ(manager->selectedLayoutIndex(), 1) << (forward ? "next" : "previous");
        EXPECT_EQ(currentID(*manager), "b");
    }
}

TEST_F(LayoutsManagerTest, SelectLayoutOnlyReachesOfferedLayouts)
{
    const auto manager = makeManager();
    // The offered positions are c = 0, a = 1 and c = 2. Selecting "c" takes the first match, so
    // position 2 is not reached by id.
    select({"c", "a", "c"});
    EXPECT_TRUE(manager->selectLayout("c"));
    EXPECT_EQ(manager->selectedLayoutIndex(), 0); // the first of the two
    EXPECT_TRUE(manager->selectLayout("a"));
    EXPECT_EQ(manager->selectedLayoutIndex(), 1);

    EXPECT_FALSE(manager->selectLayout("b")); // in the resource, not offered
    EXPECT_FALSE(manager->selectLayout("gone"));
    // A refused selection leaves the index where the last successful one put it.
    EXPECT_EQ(manager->selectedLayoutIndex(), 1);
}

// Digits and the legend

TEST_F(LayoutsManagerTest, LegendIsSortedByDigitAndMarksTheCurrentLayout)
{
    const auto manager = makeManager();
    select({"a", "b"});
    // The digits run against the offered order, so b with "1" must come before a with "3". The
    // third field marks the current layout.
    bind({{"a", "3"}, {"b", "1"}});
    ASSERT_TRUE(manager->selectLayout("b"));
    EXPECT_EQ(manager->shortcutLegendEntries(),
              (QList<ShortcutLegendEntry>{{"1", "Layout b", true}, {"3", "Layout a", false}}));
}

TEST_F(LayoutsManagerTest, LegendLeavesOutUnboundAndUnofferedLayouts)
{
    const auto manager = makeManager();
    select({"a", "b", "c"});
    // Here c is offered without a digit and d has a digit without being offered, so only a gets a
    // row. It is marked because the index starts at 0.
    bind({{"a", "2"}, {"d", "1"}});
    EXPECT_EQ(manager->shortcutLegendEntries(),
              (QList<ShortcutLegendEntry>{{"2", "Layout a", true}}));

    // The digit of a layout that is not offered still names it; selecting it fails.
    EXPECT_EQ(manager->layoutID("1"), "d");
    EXPECT_FALSE(manager->selectLayout("d"));
    EXPECT_FALSE(manager->layoutID("5"));
}

TEST_F(LayoutsManagerTest, LegendKeepsOfferedOrderForEqualDigits)
{
    const auto manager = makeManager();
    select({"c", "a", "b"});
    // Both a and c have the digit "1". QJsonObject keeps its keys sorted, so c before a can only
    // come from the selection order.
    bind({{"a", "1"}, {"b", "0"}, {"c", "1"}});
    EXPECT_EQ(manager->shortcutLegendEntries(),
              (QList<ShortcutLegendEntry>{
                  {"0", "Layout b", false}, {"1", "Layout c", true}, {"1", "Layout a", false}}));
}

TEST_F(LayoutsManagerTest, LegendSortIsStableOverAFullSelection)
{
    QStringList ids;
    QJsonObject shortcuts;
    // Digits cycle through 1, 2 and 3: a gets "1", b "2", c "3" and d "1" again. An unstable sort
    // can leave a short list in order by chance, so all 26 letters are used.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QString id(QChar::fromLatin1(letter));
        ids << id;
        shortcuts.insert(id, QString::number((letter - 'a') % 3 + 1));
    }
    // The resource then runs from z to a. With no selection stored this is also the offered order,
    // opposite to the key order of the bindings.
    std::reverse(ids.begin(), ids.end());
    const auto manager = makeManager(resourceWithIDs(ids));
    bind(shortcuts);

    QStringList expected;
    // Builds the stable order without sorting: for each digit in turn, take the ids in offered
    // order. The list starts with "1 Layout y", then "1 Layout v".
    for (const QString &digit : QStringList{"1", "2", "3"}) {
        for (const QString &id : std::as_const(ids)) {
            if (shortcuts.value(id).toString() == digit)
                expected << digit + " Layout " + id;
        }
    }
    QStringList rows;
    for (const ShortcutLegendEntry &entry : manager->shortcutLegendEntries())
        rows << entry.digit + " " + entry.name;
    EXPECT_EQ(rows, expected);
}

TEST_F(LayoutsManagerTest, LegendRowsRepeatForARepeatedLayout)
{
    const auto manager = makeManager();
    // The layout a stands at positions 0 and 2. Both rows are marked current although the index is
    // 0, so the mark follows the layout id and not the position.
    select({"a", "b", "a"});
    bind({{"a", "1"}});
    ASSERT_TRUE(manager->selectLayout("a"));
    EXPECT_EQ(manager->shortcutLegendEntries(),
              (QList<ShortcutLegendEntry>{{"1", "Layout a", true}, {"1", "Layout a", true}}));
}

TEST_F(LayoutsManagerTest, DigitSharedByTwoLayoutsPrefersTheOfferedOne)
{
    const auto manager = makeManager();
    bind({{"a", "4"}, {"c", "4"}});
    select({"c"});
    EXPECT_EQ(manager->layoutID("4"), "c");
    // Neither holder of "4" is offered now, so the lookup falls back to a, which comes first in
    // the resource.
    select({"e"});
    EXPECT_EQ(manager->layoutID("4"), "a");
}

// One stored value for the bindings that must be treated as if no digits were set.
struct BindingsCase
{
    const char *name;
    QJsonValue stored;

    friend void PrintTo(const BindingsCase &c, std::ostream *os) { *os << c.name; }
};

class LayoutsManagerBadBindings : public LayoutsManagerTest,
                                  public ::testing::WithParamInterface<BindingsCase>
{
};

TEST_P(LayoutsManagerBadBindings, CountAsNoBindingsAtAll)
{
    const auto manager = makeManager();
    defaults().set("layoutShortcuts", GetParam().stored);
    // No selection is stored, so every layout is offered and an empty legend can only come from
    // the rejected bindings.
    EXPECT_TRUE(manager->shortcutLegendEntries().isEmpty());
    EXPECT_FALSE(manager->layoutID("1"));
    EXPECT_FALSE(manager->layoutID("2"));
}

// One bad value spoils the whole dictionary: {"a": "1", "b": 2} loses a valid "1" for a as well,
// and the number 2 is not read as the digit "2".
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutsManagerBadBindings,
    ::testing::Values(BindingsCase{"OneValueIsANumber", QJsonObject{{"a", "1"}, {"b", 2}}},
                      BindingsCase{"OneValueIsNull",
                                   QJsonObject{{"a", "1"}, {"b", QJsonValue::Null}}},
                      BindingsCase{"Array", QJsonArray{"a", "1"}},
                      BindingsCase{"String", QJsonValue("1")},
                      BindingsCase{"Absent", QJsonValue()}),
    [](const ::testing::TestParamInfo<BindingsCase> &info) {
        return std::string(info.param.name);
    });

// First-run seeding

const QStringList kSeededIDs{"one_full_screen", "centered",           "two_side_by_side",
                             "two_stacked",     "three_side_by_side", "four_tiled"};

TEST_F(LayoutsManagerTest, FirstRunOnAnEmptyStoreSeedsSelectionAndDigits)
{
    const auto manager = makeManager(resourceWithIDs({"a"})); // seeding ignores the resource
    // This earlier binding must be gone afterwards: seeding replaces the dictionary and does not
    // add to it.
    bind({{"a", "9"}});
    manager->seedDefaultLayoutsIfNeeded();

    // The seeded order and the digits go together: the layout at position i gets the digit i + 1,
    // so the third, two_side_by_side, gets "3".
    EXPECT_EQ(defaults().stringArray("selectedLayoutIDs"), kSeededIDs);
    EXPECT_EQ(defaults().dictionary("layoutShortcuts"), (QJsonObject{{"one_full_screen", "1"},
                                                                     {"centered", "2"},
                                                                     {"two_side_by_side", "3"},
                                                                     {"two_stacked", "4"},
                                                                     {"three_side_by_side", "5"},
                                                                     {"four_tiled", "6"}}));
    // Checks the stored type as well as the value, so the flag has to be a real boolean.
    EXPECT_TRUE(defaults().isBool("didSeedDefaultLayouts"));
    EXPECT_TRUE(defaults().boolForKey("didSeedDefaultLayouts"));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(LayoutsManagerTest, FirstRunTreatsASelectionOfTheWrongTypeAsEmpty)
{
    const auto manager = makeManager();
    // An array with a number in it is no valid selection, so it does not hold seeding back.
    defaults().set("selectedLayoutIDs", QJsonArray{"a", 1});
    manager->seedDefaultLayoutsIfNeeded();
    EXPECT_EQ(defaults().stringArray("selectedLayoutIDs"), kSeededIDs);
}

TEST_F(LayoutsManagerTest, FirstRunWithASelectionOnlySetsTheFlag)
{
    const auto manager = makeManager();
    // An existing selection counts as the user's choice: it and the bindings stay as they are, and
    // only the flag is written.
    select({"b", "a"});
    bind({{"a", "9"}});
    manager->seedDefaultLayoutsIfNeeded();
    EXPECT_EQ(defaults().stringArray("selectedLayoutIDs"), QStringList({"b", "a"}));
    EXPECT_EQ(defaults().dictionary("layoutShortcuts"), (QJsonObject{{"a", "9"}}));
    EXPECT_TRUE(defaults().boolForKey("didSeedDefaultLayouts"));
}

TEST_F(LayoutsManagerTest, SeedingNeverRunsTwice)
{
    const auto manager = makeManager();
    manager->seedDefaultLayoutsIfNeeded();
    // Clearing both settings leaves the flag as the only thing that can stop a second seeding.
    select({});
    bind({});
    manager->seedDefaultLayoutsIfNeeded();
    // A second manager has no memory of the first seeding, so it must find the flag in the store.
    LayoutsManager another("selectedLayoutIDs", resourcePath());
    another.seedDefaultLayoutsIfNeeded();
    EXPECT_EQ(defaults().stringArray("selectedLayoutIDs"), QStringList());
    EXPECT_EQ(defaults().dictionary("layoutShortcuts"), QJsonObject());
}

} // namespace
