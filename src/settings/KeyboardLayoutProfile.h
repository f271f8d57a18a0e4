#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace tilvane {

class UserDefaults;

// The user's keyboard layout, as the Shortcuts pane knows it: which character
// each key position (macOS virtual key code) types, and the default keys of the
// two main shortcuts, chosen by character (O for the layout overlay, R for
// move/resize mode). Pure data; a value type that compares and hashes by case.
class KeyboardLayoutProfile final
{
public:
    enum Case : quint8
    {
        qwerty,
        colemak,
        colemakDH,
        dvorak
    };

    // Settings key of the stored profile (its raw value string).
    static inline const QString defaultsKey = QStringLiteral("keyboardLayoutProfile");

    constexpr KeyboardLayoutProfile(Case value = qwerty) noexcept : m_case(value) {}

    // The profile whose raw value is exactly `rawValue` (case-sensitive, no
    // trimming); nullopt for any other string.
    static std::optional<KeyboardLayoutProfile> fromRawValue(const QString &rawValue);
    // The profile a stored string names; QWERTY when absent or naming none.
    static KeyboardLayoutProfile fromStored(const std::optional<QString> &stored);
    // The profile stored under "keyboardLayoutProfile" in `defaults`.
    static KeyboardLayoutProfile stored(const UserDefaults &defaults);
    // The profile stored in the standard user defaults.
    static KeyboardLayoutProfile current();
    // The four profiles in the order the Shortcuts pane offers them.
    static const std::array<KeyboardLayoutProfile, 4> &allCases();

    constexpr Case value() const noexcept { return m_case; }
    // "QWERTY", "Colemak", "Colemak-DH" or "Dvorak".
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // Character (one upper-case letter, digit or punctuation mark) to key code:
    // 47 entries, built once on first use and never changed.
    const QHash<QString, int> &characterKeyCodes() const;
    // Key code to character: the inverse of characterKeyCodes(), a new value
    // on each call.
    QHash<int, QString> keyCodeToCharacter() const;
    // The key that types O: the layout overlay's default key code.
    int defaultOverlayKeyCode() const;
    // The key that types R: move/resize mode's default key code.
    int defaultMoveResizeKeyCode() const;

    static const QHash<QString, int> &qwertyKeyCodes();
    static const QHash<QString, int> &colemakKeyCodes();
    static const QHash<QString, int> &colemakDHKeyCodes();
    static const QHash<QString, int> &dvorakKeyCodes();

    friend constexpr bool operator==(KeyboardLayoutProfile, KeyboardLayoutProfile) = default;

private:
    Case m_case;
};

inline size_t qHash(KeyboardLayoutProfile profile, size_t seed = 0) noexcept
{
    return ::qHash(int(profile.value()), seed);
}

} // namespace tilvane
