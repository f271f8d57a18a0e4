/*
 * Holds one character-to-key-code table per keyboard layout and turns a stored profile name into
 * the profile that selects among them. current() passes through stored(), fromStored() and
 * fromRawValue(), so a missing or unknown name ends as QWERTY. Each constexpr entry array becomes
 * a hash on first use, which is then shared by reference. The inverse map is computed from that
 * hash, while the two default key codes are written out by hand and have to agree with the arrays.
 */
#include "settings/KeyboardLayoutProfile.h"

#include "platform/UserDefaults.h"

namespace tilvane {

namespace {

// One key of a layout. The character is a single UTF-16 unit, which is enough for the letters,
// digits and punctuation listed here.
struct Entry
{
    char16_t character;
    int keyCode;
};

// qwerty: the character each key types, by key code.
constexpr Entry qwertyEntries[] = {
    {u'A', 0},  {u'S', 1},  {u'D', 2},   {u'F', 3},  {u'H', 4},  {u'G', 5},   {u'Z', 6},
    {u'X', 7},  {u'C', 8},  {u'V', 9},   {u'B', 11}, {u'Q', 12}, {u'W', 13},  {u'E', 14},
    {u'R', 15}, {u'Y', 16}, {u'T', 17},  {u'1', 18}, {u'2', 19}, {u'3', 20},  {u'4', 21},
    {u'6', 22}, {u'5', 23}, {u'=', 24},  {u'9', 25}, {u'7', 26}, {u'-', 27},  {u'8', 28},
    {u'0', 29}, {u']', 30}, {u'O', 31},  {u'U', 32}, {u'[', 33}, {u'I', 34},  {u'P', 35},
    {u'L', 37}, {u'J', 38}, {u'\'', 39}, {u'K', 40}, {u';', 41}, {u'\\', 42}, {u',', 43},
    {u'/', 44}, {u'N', 45}, {u'M', 46},  {u'.', 47}, {u'`', 50},
};

// colemak: the character each key types, by key code.
constexpr Entry colemakEntries[] = {
    {u'A', 0},  {u'R', 1},  {u'S', 2},   {u'T', 3},  {u'H', 4},  {u'D', 5},   {u'Z', 6},
    {u'X', 7},  {u'C', 8},  {u'V', 9},   {u'B', 11}, {u'Q', 12}, {u'W', 13},  {u'F', 14},
    {u'P', 15}, {u'J', 16}, {u'G', 17},  {u'1', 18}, {u'2', 19}, {u'3', 20},  {u'4', 21},
    {u'6', 22}, {u'5', 23}, {u'=', 24},  {u'9', 25}, {u'7', 26}, {u'-', 27},  {u'8', 28},
    {u'0', 29}, {u']', 30}, {u'Y', 31},  {u'L', 32}, {u'[', 33}, {u'U', 34},  {u';', 35},
    {u'I', 37}, {u'N', 38}, {u'\'', 39}, {u'E', 40}, {u'O', 41}, {u'\\', 42}, {u',', 43},
    {u'/', 44}, {u'K', 45}, {u'M', 46},  {u'.', 47}, {u'`', 50},
};

// colemakDH: the character each key types, by key code.
constexpr Entry colemakDHEntries[] = {
    {u'A', 0},  {u'R', 1},  {u'S', 2},   {u'T', 3},  {u'M', 4},  {u'D', 5},   {u'Z', 6},
    {u'X', 7},  {u'C', 8},  {u'B', 9},   {u'K', 11}, {u'Q', 12}, {u'W', 13},  {u'F', 14},
    {u'P', 15}, {u'J', 16}, {u'G', 17},  {u'1', 18}, {u'2', 19}, {u'3', 20},  {u'4', 21},
    {u'6', 22}, {u'5', 23}, {u'=', 24},  {u'9', 25}, {u'7', 26}, {u'-', 27},  {u'8', 28},
    {u'0', 29}, {u']', 30}, {u'Y', 31},  {u'L', 32}, {u'[', 33}, {u'U', 34},  {u';', 35},
    {u'I', 37}, {u'N', 38}, {u'\'', 39}, {u'E', 40}, {u'O', 41}, {u'\\', 42}, {u',', 43},
    {u'/', 44}, {u'V', 45}, {u'H', 46},  {u'.', 47}, {u'`', 50},
};

// dvorak: the character each key types, by key code.
constexpr Entry dvorakEntries[] = {
    {u'A', 0},  {u'O', 1},   {u'E', 2},  {u'U', 3},  {u'D', 4},   {u'I', 5},  {u';', 6},
    {u'Q', 7},  {u'J', 8},   {u'K', 9},  {u'X', 11}, {u'\'', 12}, {u',', 13}, {u'.', 14},
    {u'P', 15}, {u'F', 16},  {u'Y', 17}, {u'1', 18}, {u'2', 19},  {u'3', 20}, {u'4', 21},
    {u'6', 22}, {u'5', 23},  {u'=', 24}, {u'9', 25}, {u'7', 26},  {u'[', 27}, {u'8', 28},
    {u'0', 29}, {u'\\', 30}, {u'R', 31}, {u'G', 32}, {u']', 33},  {u'C', 34}, {u'L', 35},
    {u'N', 37}, {u'H', 38},  {u'-', 39}, {u'T', 40}, {u'S', 41},  {u'/', 42}, {u'W', 43},
    {u'V', 44}, {u'B', 45},  {u'M', 46}, {u'Z', 47}, {u'`', 50},
};
// Turns an entry array into a lookup by character. insert() replaces, so a character listed twice
// would keep only its last key code.
template <size_t N> QHash<QString, int> buildTable(const Entry (&entries)[N])
{
    // Stops the build when a layout gains or loses an entry. It checks the count alone, not that
    // the characters or the codes differ.
    static_assert(N == 47);
    QHash<QString, int> table;
    table.reserve(int(N));
    for (const Entry &entry : entries)
        table.insert(QString(QChar(entry.character)), entry.keyCode);
    return table;
}

} // namespace

std::optional<KeyboardLayoutProfile> KeyboardLayoutProfile::fromRawValue(const QString &rawValue)
{
    // Compares with rawValue() itself, so a renamed profile needs one change only. "Colemak" is
    // found, while "colemak" matches nothing.
    for (KeyboardLayoutProfile profile : allCases())
        if (profile.rawValue() == rawValue)
            return profile;
    return std::nullopt;
}

KeyboardLayoutProfile KeyboardLayoutProfile::fromStored(const std::optional<QString> &stored)
{
    if (!stored)
        return qwerty;
    // An unknown name is treated like an absent one, so callers get a usable profile either way.
    return fromRawValue(*stored).value_or(qwerty);
}

KeyboardLayoutProfile KeyboardLayoutProfile::stored(const UserDefaults &defaults)
{
    return fromStored(defaults.string(defaultsKey));
}

KeyboardLayoutProfile KeyboardLayoutProfile::current()
{
    return stored(UserDefaults::standard());
}

const std::array<KeyboardLayoutProfile, 4> &KeyboardLayoutProfile::allCases()
{
    // The array is constexpr and static, so the returned reference stays valid after the call.
    static constexpr std::array<KeyboardLayoutProfile, 4> cases{qwerty, colemak, colemakDH, dvorak};
    return cases;
}

QString KeyboardLayoutProfile::rawValue() const
{
    switch (m_case) {
    case colemak:
        return QStringLiteral("Colemak");
    case colemakDH:
        return QStringLiteral("Colemak-DH");
    case dvorak:
        return QStringLiteral("Dvorak");
    case qwerty:
        break;
    }
    // Serves qwerty, which breaks out of the switch, and also a value outside the enum.
    return QStringLiteral("QWERTY");
}

// The reference leads to a static table shared by every profile of the same case, so a lookup
// copies nothing.
const QHash<QString, int> &KeyboardLayoutProfile::characterKeyCodes() const
{
    switch (m_case) {
    case colemak:
        return colemakKeyCodes();
    case colemakDH:
        return colemakDHKeyCodes();
    case dvorak:
        return dvorakKeyCodes();
    case qwerty:
        break;
    }
    return qwertyKeyCodes();
}

QHash<int, QString> KeyboardLayoutProfile::keyCodeToCharacter() const
{
    // Nothing is lost in the inversion because the key codes within each layout are distinct. If
    // two characters shared a code, the one visited last in hash order would stay, which is not a
    // predictable choice.
    const QHash<QString, int> &table = characterKeyCodes();
    QHash<int, QString> inverse;
    inverse.reserve(table.size());
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        inverse.insert(it.value(), it.key());
    return inverse;
}

// Must match where O stands in the entry arrays: 41 in both Colemak variants, 1 in Dvorak and 31
// in QWERTY. A change to an array does not carry over to here.
int KeyboardLayoutProfile::defaultOverlayKeyCode() const
{
    switch (m_case) {
    case colemak:
    case colemakDH:
        return 41;
    case dvorak:
        return 1;
    case qwerty:
        break;
    }
    return 31;
}

// The same agreement holds for R: 1 in both Colemak variants, 31 in Dvorak and 15 in QWERTY.
int KeyboardLayoutProfile::defaultMoveResizeKeyCode() const
{
    switch (m_case) {
    case colemak:
    case colemakDH:
        return 1;
    case dvorak:
        return 31;
    case qwerty:
        break;
    }
    return 15;
}

// Function-local statics: built once, on first use, safely under concurrent first use.
const QHash<QString, int> &KeyboardLayoutProfile::qwertyKeyCodes()
{
    static const QHash<QString, int> table = buildTable(qwertyEntries);
    return table;
}

const QHash<QString, int> &KeyboardLayoutProfile::colemakKeyCodes()
{
    static const QHash<QString, int> table = buildTable(colemakEntries);
    return table;
}

const QHash<QString, int> &KeyboardLayoutProfile::colemakDHKeyCodes()
{
    static const QHash<QString, int> table = buildTable(colemakDHEntries);
    return table;
}

const QHash<QString, int> &KeyboardLayoutProfile::dvorakKeyCodes()
{
    static const QHash<QString, int> table = buildTable(dvorakEntries);
    return table;
}

} // namespace tilvane
