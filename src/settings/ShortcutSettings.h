#pragma once

#include "settings/KeyboardLayoutProfile.h"

#include <QString>
#include <array>

namespace tilvane {

class NotificationCenter;
class UserDefaults;

// The shortcut settings of the whole system, in one table: the sixteen
// shortcuts of the layout overlay, the focus switcher and move/resize mode
// (each a macOS virtual key code under "<base>KeyCode" and a Carbon modifier
// mask under "<base>Modifiers"; key code 0 = not set), their defaults per
// keyboard profile, the fill-in, reset and migration rules of the Shortcuts
// pane, and the pane's three other settings. Every reader and writer of these
// keys takes the names from here.
//
// The static lookups are for everyone. The writers are the Shortcuts pane's:
// each writes through the user defaults at once and posts
// "ShortcutDidChangeNotification" exactly as documented on it. Readers in the
// engine keep their own fallbacks for absent or unusable values.
class ShortcutSettings final
{
public:
    // The sixteen rows, in the order the Shortcuts pane lists them.
    enum class Id : quint8
    {
        activateOverlay,
        nextLayout,
        previousLayout,
        nextScreen,
        previousScreen,
        focusSwitcher,
        fsToggleMinimized,
        fsToggleAllWindows,
        moveResize,
        mrMoveLeft,
        mrMoveRight,
        mrMoveUp,
        mrMoveDown,
        mrCycleWindows,
        mrMinimize,
        mrExitMode,
    };
    static constexpr int rowCount = 16;

    // The pane's groups ("Focus Switcher" is a sub-heading of the Layout Mode box).
    enum class Group : quint8
    {
        layoutMode,
        focusSwitcher,
        moveResizeMode
    };

    // When the fill-in writes a row's default, and what it writes.
    enum class FillIn : quint8
    {
        bothZero,                 // key code and modifiers both 0: default key code and modifiers
        keyCodeZero,              // key code 0: default key code, modifiers 0
        keyCodeZeroKeepModifiers, // key code 0: default key code, modifiers unchanged
    };

    struct Row
    {
        Id id;
        QString base;         // e.g. "activateOverlay"
        QString keyCodeKey;   // "<base>KeyCode"
        QString modifiersKey; // "<base>Modifiers"
        QString title;        // the pane's row title, e.g. "Activate"
        Group group;
        int defaultKeyCode; // for the profile the row was looked up with
        quint32 defaultModifiers;
        FillIn fillIn;
    };

    // A row's stored values as the pane reads them: an absent key (or one that
    // is not a number) reads as 0. Raw integers: a value from outside may lie
    // beyond a 32-bit mask; it is kept as it is and never counts as 0.
    struct Shortcut
    {
        qint64 keyCode = 0;
        qint64 modifiers = 0;
        friend bool operator==(const Shortcut &, const Shortcut &) = default;
    };

    static inline const QString shortcutDidChangeNotification =
        QStringLiteral("ShortcutDidChangeNotification");
    // Where the focus switcher's panels sit: a label position raw value.
    static inline const QString fsPopupPositionKey = QStringLiteral("fsPopupPosition");
    static inline const QString fsPopupPositionDefault = QStringLiteral("center");
    // Modifiers that make move/resize mode's arrows resize, as AppKit flag
    // bits (not Carbon bits); never 0.
    static inline const QString mrResizeModifierFlagsKey = QStringLiteral("mrResizeModifierFlags");
    static constexpr qint64 mrResizeModifierFlagsDefault = 0x20000; // Shift
    // The keyboard profile's key is KeyboardLayoutProfile::defaultsKey.

    // The sixteen rows in pane order.
    static const std::array<Id, rowCount> &allIds();
    // A row with its defaults for the profile stored in the standard user defaults.
    static Row row(Id id);
    // A row with its defaults for `profile`. The profile only changes the
    // default key codes of activateOverlay (the key that types O) and
    // moveResize (the key that types R).
    static Row row(Id id, KeyboardLayoutProfile profile);
    // A row's two settings keys, "<base>KeyCode" and "<base>Modifiers".
    static QString keyCodeKey(Id id);
    static QString modifiersKey(Id id);
    // "Layout Mode", "Focus Switcher" or "Move/Resize Mode".
    static QString groupTitle(Group group);

    // Works on the standard user defaults and the default notification
    // center, looked up at each call.
    ShortcutSettings() = default;
    // Works on the given store and center (tests); both must outlive this.
    ShortcutSettings(UserDefaults &defaults, NotificationCenter &center);

    Shortcut shortcut(Id id) const;
    // Write one value of a row; post nothing (the recorder posts once after both).
    void setKeyCode(Id id, int keyCode) const;
    void setModifiers(Id id, quint32 modifiers) const;
    // A finished recording: writes the key code, then the modifiers, then posts once.
    void storeRecording(Id id, int keyCode, quint32 modifiers) const;
    // Clear: writes 0 and 0, then posts once, even when the row was clear already.
    void clearShortcut(Id id) const;

    // Writes the default of every row that is not set (see FillIn), with the
    // stored profile's defaults; posts once when anything was written.
    void fillMissingDefaults() const;
    // Writes every row's default key code and modifiers and "center" as the
    // popup position; keeps the resize modifier and the profile; posts once.
    void resetAllShortcuts() const;
    // Turns a Command+arrow layout or screen shortcut (rows 2 to 5, modifiers
    // exactly Command) into the bare arrow; posts once when anything changed.
    void migrateArrowKeyModifiers() const;

    // The stored resize modifier flags; the default when absent or not a number.
    qint64 resizeModifierFlags() const;
    // Whether every bit of `bit` (an AppKit modifier flag) is in the stored flags.
    bool isResizeModifierOn(quint64 bit) const;
    // Sets or clears `bit`. A result without any of Shift, Control, Option and
    // Command is refused: nothing is stored or posted, so the last modifier
    // stays. A new value is stored and posted once; an unchanged one is neither.
    void setResizeModifier(quint64 bit, bool isOn) const;

    // The stored popup position string, unchecked; "center" when absent.
    QString fsPopupPosition() const;
    // Stores the popup position; posts nothing.
    void setFsPopupPosition(const QString &position) const;

    // The stored profile string, unchecked (the pane's picker shows no
    // selection for one that names no profile); "QWERTY" when absent.
    QString layoutProfileRaw() const;
    // The profile that defaults and key names follow (QWERTY for an unknown string).
    KeyboardLayoutProfile layoutProfile() const;
    // Stores the profile; rewrites no shortcut and posts nothing.
    void setLayoutProfile(KeyboardLayoutProfile profile) const;

    // Posts "ShortcutDidChangeNotification" with no object and no user info.
    void postShortcutDidChange() const;

private:
    UserDefaults &defaults() const;
    NotificationCenter &center() const;

    UserDefaults *m_defaults = nullptr;
    NotificationCenter *m_center = nullptr;
};

} // namespace tilvane
