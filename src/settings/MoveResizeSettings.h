#pragma once

#include "platform/VirtualKeys.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "settings/ShortcutSettings.h"

#include <QString>
#include <QtGlobal>

namespace tilvane {

class UserDefaults;

// The keys and behaviour of move/resize mode, read once when the mode starts.
// Every value falls back to its default when missing or invalid.
struct MoveResizeSettings
{
    static constexpr double defaultMoveStep = MoveResizeAppearanceKeys::defaultMoveStep;
    static constexpr double defaultSnapThreshold = MoveResizeAppearanceKeys::defaultSnapThreshold;
    static constexpr qint64 defaultSnapResistance =
        qint64(MoveResizeAppearanceKeys::defaultSnapResistance);
    static constexpr qint64 defaultResizeModifierFlags =
        ShortcutSettings::mrResizeModifierFlagsDefault;

    double step = defaultMoveStep;
    bool snapEnabled = MoveResizeAppearanceKeys::defaultSnapEnabled;
    double snapThreshold = defaultSnapThreshold;
    qint64 snapResistance = defaultSnapResistance;
    qint64 resizeModifierMask = defaultResizeModifierFlags;
    int moveLeftKeyCode = VirtualKey::LeftArrow;
    int moveRightKeyCode = VirtualKey::RightArrow;
    int moveUpKeyCode = VirtualKey::UpArrow;
    int moveDownKeyCode = VirtualKey::DownArrow;
    int cycleWindowsKeyCode = VirtualKey::Tab;
    int exitModeKeyCode = VirtualKey::Escape;
    int minimizeKeyCode = VirtualKey::M;

    // All of the settings at once.
    static MoveResizeSettings read(const UserDefaults &defaults);

    // "mrMoveStep": points per press; 20 when missing or not positive.
    static double moveStep(const UserDefaults &defaults);
    // "mrSnapEnabled": true unless a boolean false is stored.
    static bool snapEnabledSetting(const UserDefaults &defaults);
    // "mrSnapThreshold": points; 20 when missing or not positive.
    static double snapThresholdSetting(const UserDefaults &defaults);
    // "mrSnapResistance": whole presses (a stored fraction is truncated); 3
    // when missing or not positive.
    static qint64 snapResistanceSetting(const UserDefaults &defaults);
    // "mrResizeModifierFlags": AppKit modifier-flag bits; Shift when missing,
    // not a whole number, or negative. 0 is kept: every press then counts as
    // holding the modifier.
    static qint64 resizeModifierFlags(const UserDefaults &defaults);
    // A mode key code; `fallback` when missing, 0 (not set) or no key code
    // of a keyboard (outside 1-255).
    static int keyCode(const UserDefaults &defaults, const QString &key, int fallback);

    // Whether the resize modifier counts as held for a press with these
    // device-independent flags: every bit of the mask is among bits 16-31
    // of the flags.
    bool resizeModifierHeld(quint64 modifierFlags) const;
};

} // namespace tilvane
