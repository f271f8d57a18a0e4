/*
 * Checks the tables that link characters to key codes in the four keyboard layout profiles. The
 * expected data are 47 key codes and, for each profile, a string of 47 characters in the same
 * order. The parameterized tests run each profile through its table, the inverse table, its stored
 * name and its default keys. The plain tests then compare the profiles with one another and check
 * which stored values fall back to QWERTY.
 */
#include "settings/KeyboardLayoutProfile.h"

#include "platform/UserDefaults.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tilvane;

namespace {

// The key codes every profile covers, in ascending order; the profile strings
// below give the character of each, in the same order.
constexpr int keyCodes[47] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                              33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 50};

// The expected data of one profile. A character's position in the string, not the character
// itself, leads to its key code.
struct ProfileCase
{
    KeyboardLayoutProfile profile;
    const char *rawValue;
    const char *characters; // 47 characters, one per entry of keyCodes
    // Key codes of the keys that type O and R in this profile, so they change with the layout.
    int overlayKeyCode;
    int moveResizeKeyCode;
    // A pointer to a static function that returns the profile's table by reference, which allows
    // the test to compare addresses.
    const QHash<QString, int> &(*namedTable)();
};

// Makes GoogleTest name a case by its raw value instead of dumping the bytes of the struct.
void PrintTo(const ProfileCase &c, std::ostream *os)
{
    *os << c.rawValue;
}

// To check an entry, count from zero: in the QWERTY string O is at position 30, and keyCodes[30]
// is 31, the overlay key. Position and code differ from position 10 on, because code 10 is left
// out. A backslash takes two characters in the source but counts as one.
const ProfileCase profileCases[] = {
    {KeyboardLayoutProfile::qwerty, "QWERTY", "ASDFHGZXCVBQWERYT123465=97-80]OU[IPLJ'K;\\,/NM.`",
     31, 15, &KeyboardLayoutProfile::qwertyKeyCodes},
    {KeyboardLayoutProfile::colemak, "Colemak", "ARSTHDZXCVBQWFPJG123465=97-80]YL[U;IN'EO\\,/KM.`",
     41, 1, &KeyboardLayoutProfile::colemakKeyCodes},
    {KeyboardLayoutProfile::colemakDH, "Colemak-DH",
     "ARSTMDZXCBKQWFPJG123465=97-80]YL[U;IN'EO\\,/VH.`", 41, 1,
     &KeyboardLayoutProfile::colemakDHKeyCodes},
    {KeyboardLayoutProfile::dvorak, "Dvorak", "AOEUDI;QJKX',.PFY123465=97[80\\RG]CLNH-TS/WVBMZ`", 1,
     31, &KeyboardLayoutProfile::dvorakKeyCodes},
};

class EachProfile : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(EachProfile, RawValueNamesTheProfile)
{
    const ProfileCase &c = GetParam();
    EXPECT_EQ(c.profile.rawValue(), c.rawValue);
    EXPECT_EQ(c.profile.id(), c.rawValue);
    EXPECT_EQ(KeyboardLayoutProfile::fromRawValue(c.rawValue), c.profile);

    // The setting holds the same raw value, so a profile written as text must come back as itself.
    UserDefaults defaults;
    defaults.setString(KeyboardLayoutProfile::defaultsKey, c.rawValue);
    EXPECT_EQ(KeyboardLayoutProfile::stored(defaults), c.profile);
}

TEST_P(EachProfile, TableHoldsEachCharacterAtItsKey)
{
    const ProfileCase &c = GetParam();
    const QHash<QString, int> &table = c.profile.characterKeyCodes();
    const QString characters = QString::fromLatin1(c.characters);
    ASSERT_EQ(characters.size(), 47);
    // The size together with the 47 lookups below rules out extra entries. The lookups default to
    // -1 because 0 is a real key code, that of A, and would hide a missing character.
    EXPECT_EQ(table.size(), 47);
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(table.value(characters.mid(i, 1), -1), keyCodes[i])
            << "character " << characters.mid(i, 1).toStdString();
    // The named table is the same object, built once.
    EXPECT_EQ(&table, &c.namedTable());
    // Asking again must return the same object and not a fresh copy.
    EXPECT_EQ(&table, &c.profile.characterKeyCodes());
}

TEST_P(EachProfile, InverseIsExactAndRoundTrips)
{
    const ProfileCase &c = GetParam();
    const QHash<QString, int> &table = c.profile.characterKeyCodes();
    const QHash<int, QString> inverse = c.profile.keyCodeToCharacter();
    ASSERT_EQ(inverse.size(), 47);
    const QString characters = QString::fromLatin1(c.characters);
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(inverse.value(keyCodes[i]), characters.mid(i, 1)) << "key code " << keyCodes[i];
    // Goes the other way, from the table to its inverse. If two characters shared a key code, one
    // of them would not come back here.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_EQ(inverse.value(it.value()), it.key());
    // Codes that no profile covers: 10 and 36 are gaps inside the list, 48 and 49 lie just before
    // its last entry, and the others beyond it.
    for (int absent : {10, 36, 48, 49, 51, 53, 54, 123})
        EXPECT_FALSE(inverse.contains(absent)) << absent;
    EXPECT_EQ(inverse.value(50), QStringLiteral("`"));
}

TEST_P(EachProfile, DefaultKeysTypeOAndR)
{
    const ProfileCase &c = GetParam();
    EXPECT_EQ(c.profile.defaultOverlayKeyCode(), c.overlayKeyCode);
    EXPECT_EQ(c.profile.defaultMoveResizeKeyCode(), c.moveResizeKeyCode);
    // Ties the default to the table: the key has to type O in this very layout, which is 31 in
    // QWERTY, 41 in both Colemak profiles and 1 in Dvorak.
    EXPECT_EQ(c.profile.characterKeyCodes().value("O"), c.overlayKeyCode);
    EXPECT_EQ(c.profile.characterKeyCodes().value("R"), c.moveResizeKeyCode);
}

INSTANTIATE_TEST_SUITE_P(Profiles, EachProfile, ::testing::ValuesIn(profileCases),
                         [](const auto &info) {
                             // GoogleTest does not accept a hyphen in a test name, so this one raw
                             // value is spelled without it.
                             return std::string(info.param.rawValue) == "Colemak-DH"
                                        ? std::string("ColemakDH")
                                        : std::string(info.param.rawValue);
                         });

TEST(KeyboardLayoutProfile, AllProfilesCoverTheSameKeysAndCharacters)
{
    const auto keysOf = [](KeyboardLayoutProfile p) {
        const auto values = p.characterKeyCodes().values();
        return QSet<int>(values.begin(), values.end());
    };
    const auto charactersOf = [](KeyboardLayoutProfile p) {
        const auto keys = p.characterKeyCodes().keys();
        return QSet<QString>(keys.begin(), keys.end());
    };
    // As sets, the order in which a hash returns its entries does not matter.
    const QSet<int> expectedKeys(std::begin(keyCodes), std::end(keyCodes));
    const QSet<QString> qwertyCharacters = charactersOf(KeyboardLayoutProfile::qwerty);
    EXPECT_EQ(qwertyCharacters.size(), 47);
    // The literal holds 26 letters, 10 digits and 11 signs, 47 in all. With the size checked
    // above, this fixes the exact set that the other profiles are compared with.
    for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-=[];',./\\`"))
        EXPECT_TRUE(qwertyCharacters.contains(QString(c))) << QString(c).toStdString();
    for (KeyboardLayoutProfile p : KeyboardLayoutProfile::allCases()) {
        EXPECT_EQ(keysOf(p), expectedKeys) << p.rawValue().toStdString();
        EXPECT_EQ(charactersOf(p), qwertyCharacters) << p.rawValue().toStdString();
    }
}

TEST(KeyboardLayoutProfile, AllCasesInPaneOrder)
{
    const auto &all = KeyboardLayoutProfile::allCases();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], KeyboardLayoutProfile::qwerty);
    EXPECT_EQ(all[1], KeyboardLayoutProfile::colemak);
    EXPECT_EQ(all[2], KeyboardLayoutProfile::colemakDH);
    EXPECT_EQ(all[3], KeyboardLayoutProfile::dvorak);
    // A set drops duplicates, so four entries show that the profiles differ and can serve as hash
    // keys.
    const QSet<KeyboardLayoutProfile> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 4);
}

TEST(KeyboardLayoutProfile, OnlyExactRawValuesNameAProfile)
{
    // Case, outer spaces and the hyphen all count, so there is no trimming or folding. "ColemakDH"
    // is a test name above but not a raw value.
    for (const char *text : {"qwerty", "colemak", "COLEMAK-DH", "dvorak", " Dvorak", "Dvorak ",
                             "Colemak DH", "ColemakDH", "AZERTY", ""})
        EXPECT_FALSE(KeyboardLayoutProfile::fromRawValue(QString::fromUtf8(text))) << text;
}

TEST(KeyboardLayoutProfile, StoredStringThatNamesNoProfileCountsAsQwerty)
{
    UserDefaults defaults;
    EXPECT_EQ(KeyboardLayoutProfile::stored(defaults), KeyboardLayoutProfile::qwerty); // absent

    // Differs from the raw value "Colemak" by its first letter, and so names no profile.
    defaults.setString(KeyboardLayoutProfile::defaultsKey, "colemak");
    const KeyboardLayoutProfile profile = KeyboardLayoutProfile::stored(defaults);
    EXPECT_EQ(profile, KeyboardLayoutProfile::qwerty);
    // Key code 1 types S in QWERTY but R in Colemak, so the fallback shows in the table too and
    // not just in the name.
    EXPECT_EQ(profile.keyCodeToCharacter().value(1), "S");
    EXPECT_EQ(profile.defaultOverlayKeyCode(), 31);
    EXPECT_EQ(profile.defaultMoveResizeKeyCode(), 15);

    // A number is not taken as a position in the list of profiles, where 2 would be Colemak-DH.
    defaults.setInteger(KeyboardLayoutProfile::defaultsKey, 2);
    EXPECT_EQ(KeyboardLayoutProfile::stored(defaults), KeyboardLayoutProfile::qwerty);
    EXPECT_EQ(KeyboardLayoutProfile::fromStored(std::nullopt), KeyboardLayoutProfile::qwerty);
}

TEST(KeyboardLayoutProfile, DvorakInverseSpotChecks)
{
    // These pairs are written out by hand, so they hold independently of the position counting in
    // the tables above.
    const QHash<int, QString> inverse =
        KeyboardLayoutProfile(KeyboardLayoutProfile::dvorak).keyCodeToCharacter();
    EXPECT_EQ(inverse.value(1), "O");
    EXPECT_EQ(inverse.value(31), "R");
    EXPECT_EQ(inverse.value(6), ";");
    // 0x5C is the backslash, given by its code to avoid an escaped literal.
    EXPECT_EQ(inverse.value(30), QString(QChar(0x5C)));
}

} // namespace
