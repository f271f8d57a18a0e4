/*
 * Pins down the stored form of the three theme records: their keys, their JSON types, their dates
 * and which input is refused. Records go through the library's encode and decode, and helpers turn
 * the result into JSON objects that a test can alter before reading them back. Reading is all or
 * nothing, so one bad element loses the whole list, and the error text says which element and key
 * were at fault. The values here amount to a file format: a change that breaks a test may also
 * make saved libraries unreadable.
 */
#include "settings/FocusSwitcherDisplayMode.h"
#include "appearance/AbbreviatedDate.h"
#include "appearance/MoveResizeTheme.h"
#include "appearance/ReferenceDate.h"
#include "appearance/SwitcherTheme.h"
#include "appearance/Theme.h"
#include "appearance/ThemeLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tilvane;

namespace {

// The values are awkward on purpose for a round trip: quotation marks outside ASCII, a colour with
// five digits, an empty colour and a zero width. Notes stay unset, so this record also covers the
// case without them.
Theme sampleTheme()
{
    Theme t;
    t.id = QUuid::createUuid();
    t.name = QStringLiteral("Sunny “quoted” name");
    t.overlayBorderColorHex = QStringLiteral("#FFFF00");
    t.overlayBackgroundColorHex = QStringLiteral("#88FFFF00");
    t.overlayBorderWidth = 2.5;
    t.overlayBorderRadius = 2;
    t.textBorderColorHex = QStringLiteral("#12345");
    t.textBackgroundColorHex = QStringLiteral("");
    t.textBorderWidth = 0;
    t.textColorHex = QStringLiteral("#0A0B0CFF");
    t.textSize = 28;
    t.textBorderRadius = 6;
    t.isTextBold = false;
    t.labelPositionRaw = QStringLiteral("bottomRight");
    // Near 7.6e8 neighbouring doubles are about 1.2e-7 apart, so the digits must be written at
    // full precision for the value to come back equal.
    t.createdAt = 763123456.123456789;
    t.updatedAt = 763123456.987654321;
    return t;
}

SwitcherTheme sampleSwitcherTheme()
{
    SwitcherTheme t;
    t.id = QUuid::createUuid();
    t.name = QStringLiteral("Switcher");
    t.overlayBorderColorHex = QStringLiteral("#00D4FF");
    t.overlayBackgroundColorHex = QStringLiteral("#8800D4FF");
    t.overlayBorderWidth = 3;
    t.overlayBorderRadius = 8;
    t.textBorderColorHex = QStringLiteral("#FFFFFF");
    t.textBackgroundColorHex = QStringLiteral("#DD000000");
    t.textBorderWidth = 2;
    t.textColorHex = QStringLiteral("#FFFFFF");
    t.textSize = 64;
    t.textBorderRadius = 8;
    t.isTextBold = true;
    t.labelPositionRaw = QStringLiteral("topLeft");
    t.showWindowInfo = false;
    t.defaultDisplayModeRaw = QStringLiteral("list");
    t.createdAt = 1.5;
    t.updatedAt = 2.25;
    // The one sample with notes, used to check that the key is written when there is something to
    // write.
    t.notes = QStringLiteral("kept");
    return t;
}

MoveResizeTheme sampleMoveResizeTheme()
{
    MoveResizeTheme t;
    t.id = QUuid::createUuid();
    t.name = QStringLiteral("Frames");
    t.selectionColorHex = QStringLiteral("#0A84FFCC");
    t.selectionBorderWidth = 3;
    t.selectionGlow = true;
    t.snapTargetColorHex = QStringLiteral("#30D158CC");
    t.snapTargetBorderWidth = 4.5;
    t.snapTargetGlow = false;
    t.cornerRadius = 14;
    t.snapEnabled = false;
    t.snapThreshold = 20;
    t.snapResistance = 3;
    t.moveStep = 25;
    // A negative date lies before the start of 2001, and zero is that very moment. Both must
    // survive as ordinary values and not be taken for a missing date.
    t.createdAt = -12.75;
    t.updatedAt = 0;
    return t;
}

// Encodes a list of one and takes its only element back out, so tests see the JSON exactly as the
// library writes it.
template <typename Record> QJsonObject encodedObject(const Record &record)
{
    const auto data = ThemeLibrary<Record>::encode({record}, nullptr);
    EXPECT_TRUE(data.has_value());
    return QJsonDocument::fromJson(*data).array().at(0).toObject();
}

// Goes through compact JSON bytes, so altered objects take the same path as a stored library.
template <typename Record> std::optional<QList<Record>> decodeObjects(const QJsonArray &array,
                                                                      QString *error = nullptr)
{
    return ThemeLibrary<Record>::decode(QJsonDocument(array).toJson(QJsonDocument::Compact), error);
}

// JSON objects do not keep the order in which keys were inserted, so names are sorted on both
// sides before they are compared.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Writes the record twice, which also shows that two elements with the same id are accepted. A
// fatal check leaves only this helper, so the calling test goes on with its next record.
template <typename Record> void expectRoundTrip(const Record &record)
{
    const auto data = ThemeLibrary<Record>::encode({record, record}, nullptr);
    ASSERT_TRUE(data.has_value());
    const auto decoded = ThemeLibrary<Record>::decode(*data, nullptr);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), 2);
    EXPECT_TRUE(decoded->at(0) == record);
    EXPECT_TRUE(decoded->at(1) == record);
}

TEST(ThemeRecordsTest, EveryFamilyRoundTripsExactly)
{
    expectRoundTrip(sampleTheme());
    expectRoundTrip(sampleSwitcherTheme());
    expectRoundTrip(sampleMoveResizeTheme());
}

TEST(ThemeRecordsTest, KeysAreTheFieldNamesAndNotesOnlyWhenPresent)
{
    const QStringList themeKeys{"id", "name", "overlayBorderColorHex", "overlayBackgroundColorHex",
                                "overlayBorderWidth", "overlayBorderRadius", "textBorderColorHex",
                                "textBackgroundColorHex", "textBorderWidth", "textColorHex", "textSize",
                                "textBorderRadius", "isTextBold", "labelPositionRaw", "createdAt",
                                "updatedAt", "notes"};
    EXPECT_EQ(Theme::codingKeys(), themeKeys);
    QStringList switcherKeys = themeKeys;
    // Position 14 is where "createdAt" stands, so the new key goes in front of it. The second key
    // then goes in at 15, between the first and "createdAt".
    switcherKeys.insert(14, "showWindowInfo");
    switcherKeys.insert(15, "defaultDisplayModeRaw");
    EXPECT_EQ(SwitcherTheme::codingKeys(), switcherKeys);
    const QStringList moveResizeKeys{"id", "name", "selectionColorHex", "selectionBorderWidth",
                                     "selectionGlow", "snapTargetColorHex", "snapTargetBorderWidth",
                                     "snapTargetGlow", "cornerRadius", "snapEnabled", "snapThreshold",
                                     "snapResistance", "moveStep", "createdAt", "updatedAt", "notes"};
    EXPECT_EQ(MoveResizeTheme::codingKeys(), moveResizeKeys);

    // No notes: no "notes" key at all (never null).
    QStringList withoutNotes = themeKeys;
    // Works because "notes" is the last name in the list.
    withoutNotes.removeLast();
    EXPECT_EQ(sorted(encodedObject(sampleTheme()).keys()), sorted(withoutNotes));
    EXPECT_EQ(sorted(encodedObject(sampleSwitcherTheme()).keys()), sorted(switcherKeys));
    EXPECT_EQ(encodedObject(sampleSwitcherTheme()).value("notes").toString(), "kept");
}

TEST(ThemeRecordsTest, ValuesAreWrittenInTheirJsonForms)
{
    const Theme t = sampleTheme();
    const QJsonObject o = encodedObject(t);
    const QString id = o.value("id").toString();
    // Upper case and no braces is not what QUuid's own text gives, which is lower case in braces,
    // so the writer has to convert it.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_EQ(QUuid::fromString(id), t.id);
    EXPECT_EQ(o.value("overlayBackgroundColorHex").toString(), "#88FFFF00");
    EXPECT_EQ(o.value("textBorderColorHex").toString(), "#12345");
    EXPECT_TRUE(o.value("isTextBold").isBool());
    EXPECT_TRUE(o.value("textSize").isDouble());
    // An exact comparison: the date must not lose its fraction or be rounded to milliseconds.
    EXPECT_EQ(o.value("createdAt").toDouble(), 763123456.123456789);

    const QJsonObject m = encodedObject(sampleMoveResizeTheme());
    EXPECT_EQ(m.value("cornerRadius").toInteger(), 14);
    // A whole number is written without a fraction.
    const auto data = ThemeLibrary<MoveResizeTheme>::encode({sampleMoveResizeTheme()}, nullptr);
    // Either ending is accepted, because the key may stand anywhere in the object. Both forms rule
    // out "14.0".
    EXPECT_TRUE(data->contains("\"cornerRadius\":14,") || data->endsWith("\"cornerRadius\":14}]"));
    // The library is one compact line.
    EXPECT_FALSE(data->contains('\n'));
}

TEST(ThemeRecordsTest, DatesCountSecondsFromTheStartOf2001)
{
    EXPECT_EQ(ReferenceDate::toDateTime(0).toUTC(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // From the start of 2001 to 5 March 2025 there are 8829 days, and noon adds a half: 8829.5 *
    // 86400 = 762868800.
    EXPECT_EQ(ReferenceDate::fromDateTime(QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC)),
              762868800.0);
    const double now = ReferenceDate::now();
    // The clock is read twice, so the two results may differ slightly; one second of slack covers
    // that.
    EXPECT_NEAR(now, ReferenceDate::fromDateTime(QDateTime::currentDateTimeUtc()), 1.0);
}

// Dates are plain numbers in the file and can hold any size, so the conversion limits them before
// they reach QDateTime. Not-a-number has no nearest date and gives an invalid one.
TEST(ThemeRecordsTest, DatesBeyondTheShownYearsAreClampedToThem)
{
    EXPECT_EQ(ReferenceDate::toDateTime(1e300).toUTC().date(), QDate(9999, 12, 30));
    EXPECT_EQ(ReferenceDate::toDateTime(-1e300).toUTC().date(), QDate(1, 1, 2));
    // Large enough to matter: 9.3e15 seconds are 9.3e18 milliseconds, just above the 9.22e18 that
    // a signed 64-bit count can hold.
    EXPECT_EQ(ReferenceDate::toDateTime(9.3e15).toUTC().date(), QDate(9999, 12, 30));
    EXPECT_FALSE(ReferenceDate::toDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    const QString shown = AbbreviatedDate::createdText(1e300, QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The day is left open, since a time zone shift of less than a day from 30 December still ends
    // in "Dec 9999".
    EXPECT_TRUE(shown.startsWith("Created ") && shown.endsWith(" Dec 9999")) << shown.toStdString();
}

TEST(ThemeRecordsTest, EqualityComparesEveryField)
{
    const Theme a = sampleTheme();
    Theme b = a;
    EXPECT_TRUE(a == b);
    // The date of the last change counts too, so two themes with the same look but different dates
    // are not equal.
    b.updatedAt += 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.name += "x";
    EXPECT_FALSE(a == b);
    b = a;
    // Assigning a null string still fills the optional, so the field is present but empty.
    b.notes = QString();
    EXPECT_FALSE(a == b) << "empty notes differ from no notes";
    MoveResizeTheme m = sampleMoveResizeTheme(), n = m;
    n.cornerRadius = 15;
    EXPECT_FALSE(m == n);
}

// One change to the JSON object of a valid Theme, and what reading gives.
struct DecodeCase
{
    // Serves both as the failure message and, once cleaned up, as the name of the test.
    const char *label;
    const char *key;
    QJsonValue value; // Undefined removes the key
    bool readable;
};

class ThemeDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ThemeDecodeTest, ReadsOrRejectsTheWholeLibrary)
{
    const DecodeCase &c = GetParam();
    QJsonObject changed = encodedObject(sampleTheme());
    if (c.value.isUndefined())
        changed.remove(QString::fromLatin1(c.key));
    else
        changed.insert(QString::fromLatin1(c.key), c.value);
    // The changed object follows a valid one: a bad element fails everything.
    QString error;
    // Elements are counted from zero, so the altered one in second place is reported as "element
    // 1".
    const auto decoded = decodeObjects<Theme>({encodedObject(sampleTheme()), changed}, &error);
    EXPECT_EQ(decoded.has_value(), c.readable) << c.label;
    if (!c.readable) {
        // The message is checked only for refused input, and it has to name the key, so that a
        // case cannot pass by failing for some other reason.
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.key))) << error.toStdString();
        EXPECT_TRUE(error.contains("element 1")) << error.toStdString();
    }
}

// Types are strict but contents are not. A 1 is no boolean and "28" is no number, while an unknown
// label position is read as plain text. Ids are stricter than QUuid itself, which would take the
// braces. Null notes count as absent, and the sample has none to begin with, so removing them
// leaves the object as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeDecodeTest,
    ::testing::Values(DecodeCase{"missing updatedAt", "updatedAt", QJsonValue(QJsonValue::Undefined), false},
                      DecodeCase{"missing name", "name", QJsonValue(QJsonValue::Undefined), false},
                      DecodeCase{"missing createdAt", "createdAt", QJsonValue(QJsonValue::Undefined), false},
                      DecodeCase{"null name", "name", QJsonValue(QJsonValue::Null), false},
                      DecodeCase{"bold as 1", "isTextBold", QJsonValue(1), false},
                      DecodeCase{"size as text", "textSize", QJsonValue("28"), false},
                      DecodeCase{"size as integer", "textSize", QJsonValue(28), true},
                      DecodeCase{"date as text", "createdAt", QJsonValue("2025-01-01"), false},
                      DecodeCase{"id not a UUID", "id", QJsonValue("not-a-uuid"), false},
                      DecodeCase{"id in braces", "id", QJsonValue("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), false},
                      DecodeCase{"id as number", "id", QJsonValue(7), false},
                      DecodeCase{"id lower case", "id", QJsonValue("6f9619ff-8b86-d011-b42d-00c04fc964ff"), true},
                      DecodeCase{"unknown position", "labelPositionRaw", QJsonValue("Nowhere"), true},
                      DecodeCase{"notes missing", "notes", QJsonValue(QJsonValue::Undefined), true},
                      DecodeCase{"notes null", "notes", QJsonValue(QJsonValue::Null), true},
                      DecodeCase{"notes as number", "notes", QJsonValue(3), false},
                      DecodeCase{"extra key", "favourite", QJsonValue(true), true}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) {
        // Test names may hold only letters, digits and underscores, so "bold as 1" becomes
        // "bold_as_1". Labels must still differ after this. The cast below is needed because
        // isalnum is undefined for negative char values.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ThemeRecordsTest, NotesAndExtraKeysReadAsSpecified)
{
    const Theme base = sampleTheme();
    QJsonObject o = encodedObject(base);
    o.insert("notes", QJsonValue::Null);
    o.insert("favourite", true);
    auto decoded = decodeObjects<Theme>({o});
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->at(0).notes.has_value());
    // Null notes and no notes give equal records, so the difference is lost on reading.
    EXPECT_TRUE(decoded->at(0) == base);
    // The extra key is not kept.
    EXPECT_FALSE(encodedObject(decoded->at(0)).contains("favourite"));

    o.insert("notes", "");
    decoded = decodeObjects<Theme>({o});
    ASSERT_TRUE(decoded);
    // An empty text is kept as present, unlike null.
    ASSERT_TRUE(decoded->at(0).notes.has_value());
    EXPECT_EQ(*decoded->at(0).notes, "");

    o.insert("id", "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    decoded = decodeObjects<Theme>({o});
    ASSERT_TRUE(decoded);
    // Either case is read, but the id is always written back in capitals.
    EXPECT_EQ(encodedObject(decoded->at(0)).value("id").toString(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
}

TEST(ThemeRecordsTest, CornerRadiusMustBeAWholeNumber)
{
    QJsonObject o = encodedObject(sampleMoveResizeTheme());
    o.insert("cornerRadius", 10.5);
    QString error;
    EXPECT_FALSE(decodeObjects<MoveResizeTheme>({o}, &error));
    EXPECT_TRUE(error.contains("cornerRadius")) << error.toStdString();
    o.insert("cornerRadius", 10);
    auto decoded = decodeObjects<MoveResizeTheme>({o});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0).cornerRadius, 10);
    // This is a whole number, but far beyond the range of an int, so it has to be refused and not
    // cut down to fit.
    o.insert("cornerRadius", 1e30);
    EXPECT_FALSE(decodeObjects<MoveResizeTheme>({o}));
    // A number field takes a whole number as its floating-point value.
    o = encodedObject(sampleMoveResizeTheme());
    o.insert("snapResistance", 4);
    decoded = decodeObjects<MoveResizeTheme>({o});
    ASSERT_TRUE(decoded);
    // The reverse of the radius rule: a field for fractions accepts 4 and holds 4.0.
    EXPECT_EQ(decoded->at(0).snapResistance, 4.0);
}

TEST(ThemeRecordsTest, SwitcherRecordKeepsUnknownDisplayModes)
{
    QJsonObject o = encodedObject(sampleSwitcherTheme());
    // Differs from the valid "list" only in its capital letter. The record keeps the raw text, so
    // reading a theme and saving it again does not lose a mode this program does not know.
    o.insert("defaultDisplayModeRaw", "List");
    const auto decoded = decodeObjects<SwitcherTheme>({o});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0).defaultDisplayModeRaw, "List");
    // An unknown value is tolerated, but a missing key is not, even for a simple switch.
    o.remove("showWindowInfo");
    EXPECT_FALSE(decodeObjects<SwitcherTheme>({o}));
}

TEST(ThemeRecordsTest, LibraryShapeErrors)
{
    QString error;
    EXPECT_FALSE(ThemeLibrary<Theme>::decode("not json", &error));
    EXPECT_FALSE(error.isEmpty());
    // Valid JSON of the wrong shape: the library must be an array at the top, and its elements
    // must be objects.
    EXPECT_FALSE(ThemeLibrary<Theme>::decode("{\"id\":1}", &error));
    EXPECT_FALSE(ThemeLibrary<Theme>::decode("[1]", &error));
    EXPECT_TRUE(error.contains("element 0")) << error.toStdString();
    // An empty library is a result in its own right, a filled optional with no themes, so callers
    // can tell it from a failure.
    const auto empty = ThemeLibrary<Theme>::decode("[]", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(*ThemeLibrary<Theme>::encode({}, nullptr), QByteArray("[]"));
}

// JSON has no notation for NaN or infinity. One such number stops the whole list from being
// written, even though the first record is fine, and the error names the field.
TEST(ThemeRecordsTest, NonFiniteNumbersCannotBeWritten)
{
    Theme t = sampleTheme();
    t.textSize = std::numeric_limits<double>::quiet_NaN();
    QString error;
    EXPECT_FALSE(ThemeLibrary<Theme>::encode({sampleTheme(), t}, &error));
    EXPECT_TRUE(error.contains("textSize")) << error.toStdString();
    MoveResizeTheme m = sampleMoveResizeTheme();
    m.moveStep = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(ThemeLibrary<MoveResizeTheme>::encode({m}, &error));
}

// These texts are what the settings store, so the match is exact: no trimming, no change of case,
// and the enumerator's own name does not count. Anything else gives an empty result and leaves the
// choice of a default to the caller.
TEST(ThemeRecordsTest, DisplayModeRawValuesAreExact)
{
    EXPECT_EQ(rawValue(FocusSwitcherDisplayMode::framesAndLabels), "frames");
    EXPECT_EQ(rawValue(FocusSwitcherDisplayMode::windowList), "list");
    EXPECT_EQ(focusSwitcherDisplayModeFromRawValue("list"), FocusSwitcherDisplayMode::windowList);
    EXPECT_EQ(focusSwitcherDisplayModeFromRawValue("frames"), FocusSwitcherDisplayMode::framesAndLabels);
    EXPECT_FALSE(focusSwitcherDisplayModeFromRawValue("List"));
    EXPECT_FALSE(focusSwitcherDisplayModeFromRawValue(" list"));
    EXPECT_FALSE(focusSwitcherDisplayModeFromRawValue(""));
    EXPECT_FALSE(focusSwitcherDisplayModeFromRawValue("framesAndLabels"));
}

} // namespace
