/*
 * Checks how two versions of a list are reduced to one run of removed and inserted rows plus the
 * rows that stay but look different. Each case spells its lists as short strings, which are parsed
 * into records and handed to the comparison.
 */
#include "appearance/RowChanges.h"

#include <gtest/gtest.h>

#include <string>

using namespace tilvane;

namespace {

// A record of one letter: its id is the letter, its look what follows it
// ("b'" is b changed).
struct Record
{
    char id;
    std::string look;
    bool operator==(const Record &) const = default;
};

// An apostrophe marks the record before it, so the text must not begin with one: "ab'c" gives
// three records, the second with a changed look.
QList<Record> records(const std::string &text)
{
    QList<Record> list;
    for (char c : text) {
        if (c == '\'')
            list.back().look += c;
        else
            list.append(Record{c, {}});
    }
    return list;
}

// The changed positions count in the new list: from "abcde" to "a'bde'" the last record moves from
// 4 to 3 and is reported as 3. When no ids differ, first is the length of the list.
struct Case
{
    const char *name;
    const char *before;
    const char *after;
    int first;
    int removed;
    int inserted;
    QList<int> changed;
};

class RowChangesTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(RowChangesTest, TouchesOnlyWhatChanged)
{
    const Case &c = GetParam();
    const RowChanges changes = RowChanges::between(records(c.before), records(c.after));
    EXPECT_EQ(changes.first, c.first);
    EXPECT_EQ(changes.removed, c.removed);
    EXPECT_EQ(changes.inserted, c.inserted);
    EXPECT_EQ(changes.changed, c.changed);
    EXPECT_EQ(changes.isEmpty(), c.removed == 0 && c.inserted == 0 && c.changed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RowChangesTest,
    ::testing::Values(Case{"Same", "abc", "abc", 3, 0, 0, {}},
                      Case{"Renamed", "abc", "ab'c", 3, 0, 0, {1}},
                      Case{"SavedAtTheEnd", "abc", "abcd", 3, 0, 1, {}},
                      Case{"DeletedFirst", "abc", "bc", 0, 1, 0, {}},
                      Case{"DeletedMiddle", "abcd", "abd", 2, 1, 0, {}},
                      Case{"DeletedLast", "abc", "ab", 2, 1, 0, {}},
                      Case{"DeletedOnly", "a", "", 0, 1, 0, {}},
                      Case{"FromEmpty", "", "ab", 0, 0, 2, {}},
                      Case{"ChangedAroundADelete", "abcde", "a'bde'", 2, 1, 0, {0, 3}},
                      Case{"Replaced", "abc", "xyz", 0, 3, 3, {}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
