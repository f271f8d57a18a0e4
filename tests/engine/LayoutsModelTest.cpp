/*
 * Checks the data layer below the manager in three steps: decoding JSON text into a LayoutsModel,
 * comparing and hashing WindowModel values, and turning windows into frames inside the unit
 * square. The decoding tests start from one valid document, damage a single spot and expect the
 * whole decode to fail with a message naming that spot. Decoding does no range checks, so fitting
 * odd coordinates into the square is tested separately on unitSquareFrames. The tests share no
 * mutable state and can run in any order.
 */
#include "engine/LayoutsModel.h"

#include "engine/LayoutFramesProviding.h"
#include "engine/WindowModel.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <unordered_set>

using namespace tilvane;

namespace {

// Takes the corners as left, bottom, right, top. The last name ends in an underscore because try
// is a keyword.
QJsonObject windowObject(double blx, double bly, double trx, double try_)
{
    return QJsonObject{{"bottom_left_x", blx},
                       {"bottom_left_y", bly},
                       {"top_right_x", trx},
                       {"top_right_y", try_}};
}

// Two layouts: "halves" with two windows and "empty" with none.
QJsonObject goodDocument()
{
    // The order of the two layouts matters: withFirstWindow needs a window in layouts[0], and the
    // expected messages name layouts[0] and layouts[1].
    const QJsonObject halves{
        {"id", "halves"},
        {"name", "Halves"},
        {"windows", QJsonArray{windowObject(0, 0, 0.5, 1), windowObject(0.5, 0, 1, 1)}}};
    const QJsonObject empty{{"id", "empty"}, {"name", "Nothing"}, {"windows", QJsonArray{}}};
    return QJsonObject{{"layouts", QJsonArray{halves, empty}}};
}

QByteArray toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// Applies `edit` to the first window of the first layout.
QByteArray withFirstWindow(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = goodDocument();
    // toArray and toObject return copies, so an edit changes nothing in the root by itself. Each
    // level has to be stored back from the inside out; leaving one out would lose the edit, and a
    // case meant to fail would decode.
    QJsonArray layouts = root["layouts"].toArray();
    QJsonObject layout = layouts[0].toObject();
    QJsonArray windows = layout["windows"].toArray();
    QJsonObject window = windows[0].toObject();
    edit(window);
    windows[0] = window;
    layout["windows"] = windows;
    layouts[0] = layout;
    root["layouts"] = layouts;
    return toJson(root);
}

// Applies `edit` to the second layout.
QByteArray withSecondLayout(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = goodDocument();
    QJsonArray layouts = root["layouts"].toArray();
    // Also a copy, stored back at both levels below.
    QJsonObject layout = layouts[1].toObject();
    edit(layout);
    layouts[1] = layout;
    root["layouts"] = layouts;
    return toJson(root);
}

TEST(LayoutsModelDecode, DecodesEveryFieldInFileOrder)
{
    QString error;
    const auto model = LayoutsModel::fromJson(toJson(goodDocument()), &error);
    ASSERT_TRUE(model) << error.toStdString();
    ASSERT_EQ(model->layouts.size(), 2);
    EXPECT_EQ(model->layouts[0].id, "halves");
    EXPECT_EQ(model->layouts[0].name, "Halves");
    ASSERT_EQ(model->layouts[0].windows.size(), 2);
    // The second window is compared because its left edge is 0.5, which sets it apart from the
    // first.
    EXPECT_EQ(model->layouts[0].windows[1], (WindowModel{0.5, 0, 1, 1}));
    EXPECT_EQ(model->layouts[1].id, "empty");
    EXPECT_TRUE(model->layouts[1].windows.isEmpty());
}

TEST(LayoutsModelDecode, ReadsIntegersAndFractionsAsDoublesWithoutRangeChecks)
{
    // Covers a negative value, one above 1, exponent notation and a top edge (0) below the bottom
    // edge (2.5). All must pass through unchanged, as decoding judges only presence and type.
    const QByteArray json = R"({"layouts": [{"id": "x", "name": "X", "windows": [
        {"bottom_left_x": -1, "bottom_left_y": 2.5, "top_right_x": 1e0, "top_right_y": 0}]}]})";
    const auto model = LayoutsModel::fromJson(json);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->layouts[0].windows[0], (WindowModel{-1, 2.5, 1, 0}));
}

TEST(LayoutsModelDecode, IgnoresKeysItDoesNotKnow)
{
    QJsonObject root = goodDocument();
    root["version"] = 3;
    QJsonArray layouts = root["layouts"].toArray();
    QJsonObject layout = layouts[0].toObject();
    layout["comment"] = "not used";
    QJsonArray windows = layout["windows"].toArray();
    QJsonObject window = windows[0].toObject();
    // Null is rejected for a known key but must be harmless under an unknown one. The extra keys
    // sit at root, layout and window level.
    window["z"] = QJsonValue::Null;
    windows[0] = window;
    layout["windows"] = windows;
    layouts[0] = layout;
    root["layouts"] = layouts;

    const auto model = LayoutsModel::fromJson(toJson(root));
    // Decoding the untouched document gives the reference, so the comparison shows that the extra
    // keys had no effect.
    const auto plain = LayoutsModel::fromJson(toJson(goodDocument()));
    ASSERT_TRUE(model);
    ASSERT_TRUE(plain);
    ASSERT_EQ(model->layouts.size(), plain->layouts.size());
    for (qsizetype i = 0; i < model->layouts.size(); ++i) {
        EXPECT_EQ(model->layouts[i].id, plain->layouts[i].id);
        EXPECT_EQ(model->layouts[i].name, plain->layouts[i].name);
        EXPECT_EQ(model->layouts[i].windows, plain->layouts[i].windows);
    }
}

TEST(LayoutsModelDecode, AcceptsAResourceWithoutLayouts)
{
    // An empty list is a valid result, unlike a missing "layouts" key, which is an error.
    const auto model = LayoutsModel::fromJson(R"({"layouts": []})");
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->layouts.isEmpty());
}

// Holds a function instead of the text, so the broken document is built only when the test calls
// it.
struct BrokenCase
{
    const char *name;
    std::function<QByteArray()> json;
    // A fragment the error description must contain (the key or the place).
    const char *mentions;

    friend void PrintTo(const BrokenCase &c, std::ostream *os) { *os << c.name; }
};

class LayoutsModelBroken : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(LayoutsModelBroken, FailsAsAWholeAndSaysWhy)
{
    QString error;
    const auto model = LayoutsModel::fromJson(GetParam().json(), &error);
    // One bad field must leave no model at all, not one with the remaining layouts.
    EXPECT_FALSE(model);
    // Looks for a fragment only, so the rest of the wording may change as long as the key or place
    // is still named.
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().mentions))) << error.toStdString();
}

// The cases move inwards from the text to the root, the layouts and single window values. A
// missing key and a null value have to be reported in different words.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutsModelBroken,
    ::testing::Values(
        BrokenCase{"NotJson", [] { return QByteArray("{\"layouts\": [ "); }, "not valid JSON"},
        BrokenCase{"EmptyText", [] { return QByteArray(); }, "not valid JSON"},
        BrokenCase{"RootIsArray", [] { return QByteArray("[]"); }, "root"},
        BrokenCase{"NoLayoutsKey", [] { return QByteArray(R"({"Layouts": []})"); }, "\"layouts\""},
        BrokenCase{"LayoutsIsObject", [] { return QByteArray(R"({"layouts": {}})"); },
                   "\"layouts\""},
        BrokenCase{"LayoutIsString", [] { return QByteArray(R"({"layouts": ["a"]})"); },
                   "layouts[0]"},
        BrokenCase{"MissingTopRightY",
                   [] { return withFirstWindow([](QJsonObject &w) { w.remove("top_right_y"); }); },
                   "\"top_right_y\" is missing in layouts[0].windows[0]"},
        BrokenCase{"WindowValueIsString",
                   [] { return withFirstWindow([](QJsonObject &w) { w["bottom_left_x"] = "0"; }); },
                   "\"bottom_left_x\""},
        BrokenCase{"WindowValueIsNull",
                   [] {
                       return withFirstWindow(
                           [](QJsonObject &w) { w["top_right_x"] = QJsonValue::Null; });
                   },
                   "\"top_right_x\" is null"},
        BrokenCase{
            "NameIsNull",
            [] { return withSecondLayout([](QJsonObject &l) { l["name"] = QJsonValue::Null; }); },
            "\"name\" is null in layouts[1]"},
        BrokenCase{"IdIsNumber",
                   [] { return withSecondLayout([](QJsonObject &l) { l["id"] = 7; }); }, "\"id\""},
        BrokenCase{"WindowsMissing",
                   [] { return withSecondLayout([](QJsonObject &l) { l.remove("windows"); }); },
                   "\"windows\""},
        BrokenCase{"WindowIsArray",
                   [] {
                       // Four numbers in an array would be enough to describe a window, but only
                       // an object with named keys is accepted.
                       return withSecondLayout([](QJsonObject &l) {
                           l["windows"] = QJsonArray{QJsonArray{0, 0, 1, 1}};
                       });
                   },
                   "layouts[1].windows[0]"},
        BrokenCase{"KeysAreCaseSensitive",
                   [] {
                       // take removes the key and returns its value, so the number itself stays
                       // valid and only the spelling of its key is wrong.
                       return withFirstWindow(
                           [](QJsonObject &w) { w["Bottom_Left_X"] = w.take("bottom_left_x"); });
                   },
                   "\"bottom_left_x\""}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

TEST(WindowModelEquality, EqualValuesCompareAndHashAlike)
{
    const WindowModel a{0, 0, 0.5, 1};
    const WindowModel b{0, 0, 0.5, 1};
    EXPECT_EQ(a, b);
    // Hashed containers need equal values to have equal hashes. Both qHash and std::hash are
    // checked, as Qt and standard containers each use their own.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(std::hash<WindowModel>{}(a), std::hash<WindowModel>{}(b));
    // The same numbers in swapped places make a different window.
    EXPECT_NE(a, (WindowModel{0, 0, 1, 0.5}));

    // As keys of hashed tables, two identical windows are one key.
    QHash<WindowModel, int> table;
    table.insert(a, 1);
    // Inserting under an equal key overwrites the value, so the table still has one entry.
    table.insert(b, 2);
    EXPECT_EQ(table.size(), 1);
    std::unordered_set<WindowModel> set{a, b};
    EXPECT_EQ(set.size(), 1u);
}

TEST(WindowModelEquality, NegativeZeroEqualsZeroAndNaNEqualsNothing)
{
    const WindowModel zero{0, 0, 1, 1};
    // -0.0 equals 0.0 but has a different bit pattern, so a hash taken over the raw bits would
    // split two equal windows.
    const WindowModel negativeZero{-0.0, -0.0, 1, 1};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
    // Repeated with an explicit seed, since equal hashes must not depend on the default one.
    EXPECT_EQ(qHash(zero, 42), qHash(negativeZero, 42));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const WindowModel withNaN{nan, 0, 1, 1};
    // Calls the equality operator directly because that is what is being tested. NaN is unequal
    // even to itself, so a window holding one does not equal itself either.
    EXPECT_FALSE(withNaN == withNaN);
}

// The two lists use different notations: windows are given by two corners, expected frames by
// origin and size. The window {0.5, 0.5, 1, 1} therefore becomes QRectF(0.5, 0.5, 0.5, 0.5).
struct FramesCase
{
    const char *name;
    QList<WindowModel> windows;
    QList<QRectF> expected;

    friend void PrintTo(const FramesCase &c, std::ostream *os) { *os << c.name; }
};

class UnitSquareFrames : public ::testing::TestWithParam<FramesCase>
{
};

TEST_P(UnitSquareFrames, NormalisesAsExpected)
{
    const QList<QRectF> frames = LayoutFramesProviding::unitSquareFrames(GetParam().windows);
    // Stops here on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(frames.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRectF &got = frames[i];
        const QRectF &want = GetParam().expected[i];
        // Allows for rounding, as differences such as 0.9 - 0.1 are not exact in binary. Separate
        // checks also show which value is off.
        EXPECT_DOUBLE_EQ(got.x(), want.x()) << "window " << i;
        EXPECT_DOUBLE_EQ(got.y(), want.y()) << "window " << i;
        EXPECT_DOUBLE_EQ(got.width(), want.width()) << "window " << i;
        EXPECT_DOUBLE_EQ(got.height(), want.height()) << "window " << i;
    }
}

// Windows that fit stay put, even with free space around them. Once one spills over, the group
// moves so that its lowest x and y become 0, and an axis is scaled only if its extent exceeds 1.
// For {0.25, 0.5, 0.75, 2.5} the height 2 shrinks to 1, while the width stays 0.5 and x still
// moves to 0. Reversed corners keep their first coordinate and get size 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitSquareFrames,
    ::testing::Values(
        FramesCase{"InsideIsUnchanged",
                   {{0, 0, 0.5, 1}, {0.5, 0.5, 1, 1}},
                   {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0.5, 0.5, 0.5)}},
        FramesCase{"EdgesOfTheSquareAreInside", {{0, 0, 1, 1}}, {QRectF(0, 0, 1, 1)}},
        FramesCase{"NoWindows", {}, {}},
        FramesCase{"ReversedXGivesZeroWidth", {{0.6, 0.1, 0.2, 0.9}}, {QRectF(0.6, 0.1, 0, 0.8)}},
        FramesCase{"ReversedYGivesZeroHeight", {{0.1, 0.9, 0.4, 0.2}}, {QRectF(0.1, 0.9, 0.3, 0)}},
        FramesCase{"WiderThanTheSquareIsShrunkAlongXOnly",
                   {{0, 0, 0.6, 1}, {0.6, 0, 1.2, 1}},
                   {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)}},
        FramesCase{"NegativeOriginIsShiftedNotScaled", {{-0.1, 0, 0.5, 1}}, {QRectF(0, 0, 0.6, 1)}},
        FramesCase{"TallerThanTheSquareIsShrunkAlongYOnly",
                   {{0.25, 0.5, 0.75, 2.5}},
                   {QRectF(0, 0, 0.5, 1)}},
        FramesCase{"ShiftedOnBothAxes",
                   {{0.5, 0.5, 1.1, 1.15}, {0.2, 0.2, 0.3, 0.3}},
                   {QRectF(0.3, 0.3, 0.6, 0.65), QRectF(0, 0, 0.1, 0.1)}},
        FramesCase{"LargerOnBothAxes", {{-1, -1, 1, 1}}, {QRectF(0, 0, 1, 1)}}),
    [](const ::testing::TestParamInfo<FramesCase> &info) { return std::string(info.param.name); });

TEST(UnitSquareFramesRobustness, HugeValuesGiveNumbersNotACrash)
{
    // The extent from -max to max overflows a double to infinity, and the call must still return
    // one frame per window.
    const double big = std::numeric_limits<double>::max();
    const QList<QRectF> frames =
        LayoutFramesProviding::unitSquareFrames({{-big, -big, big, big}, {0, 0, 1, 1}});
    ASSERT_EQ(frames.size(), 2);
}

} // namespace
