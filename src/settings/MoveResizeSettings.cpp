/*
 * Reads the keys and behaviour of move/resize mode from the user defaults into one plain struct.
 * read() calls a separate reader for each value, and each falls back by itself, so one bad entry
 * leaves the others intact. The result is a snapshot: later writes to the defaults show up only
 * after another read().
 */
#include "settings/MoveResizeSettings.h"

#include "platform/KeyTap.h"
#include "platform/UserDefaults.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "settings/ShortcutSettings.h"

#include <cmath>

namespace tilvane {

namespace {

using Keys = MoveResizeAppearanceKeys;
using Id = ShortcutSettings::Id;
const QString &ResizeModifierFlagsKey = ShortcutSettings::mrResizeModifierFlagsKey;

// A mode key's stored code; its default when missing, 0 or outside 1-255.
int modeKeyCode(const UserDefaults &defaults, Id id)
{
    // The profile passed here has no effect on the result: row() uses it only for activateOverlay
    // and moveResize, and the mode keys are neither.
    const ShortcutSettings::Row row = ShortcutSettings::row(id, KeyboardLayoutProfile::qwerty);
    return MoveResizeSettings::keyCode(defaults, row.keyCodeKey, row.defaultKeyCode);
}

double positiveDouble(const UserDefaults &defaults, const QString &key, double fallback)
{
    const double value = defaults.doubleForKey(key);
    // NaN already fails the first comparison; the finite test is there for infinity, which is
    // above 0.
    return value > 0 && std::isfinite(value) ? value : fallback;
}

} // namespace

MoveResizeSettings MoveResizeSettings::read(const UserDefaults &defaults)
{
    MoveResizeSettings settings;
    settings.step = moveStep(defaults);
    settings.snapEnabled = snapEnabledSetting(defaults);
    settings.snapThreshold = snapThresholdSetting(defaults);
    settings.snapResistance = snapResistanceSetting(defaults);
    settings.moveLeftKeyCode = modeKeyCode(defaults, Id::mrMoveLeft);
    settings.moveRightKeyCode = modeKeyCode(defaults, Id::mrMoveRight);
    settings.moveUpKeyCode = modeKeyCode(defaults, Id::mrMoveUp);
    settings.moveDownKeyCode = modeKeyCode(defaults, Id::mrMoveDown);
    settings.cycleWindowsKeyCode = modeKeyCode(defaults, Id::mrCycleWindows);
    settings.exitModeKeyCode = modeKeyCode(defaults, Id::mrExitMode);
    settings.minimizeKeyCode = modeKeyCode(defaults, Id::mrMinimize);
    settings.resizeModifierMask = resizeModifierFlags(defaults);
    return settings;
}

double MoveResizeSettings::moveStep(const UserDefaults &defaults)
{
    return positiveDouble(defaults, QString::fromLatin1(Keys::moveStep), defaultMoveStep);
}

bool MoveResizeSettings::snapEnabledSetting(const UserDefaults &defaults)
{
    const QString key = QString::fromLatin1(Keys::snapEnabled);
    // The type is checked before the value, so an entry that is not a boolean gives the default,
    // true, rather than a converted value.
    return defaults.isBool(key) ? defaults.boolForKey(key) : Keys::defaultSnapEnabled;
}

double MoveResizeSettings::snapThresholdSetting(const UserDefaults &defaults)
{
    return positiveDouble(defaults, QString::fromLatin1(Keys::snapThreshold), defaultSnapThreshold);
}

qint64 MoveResizeSettings::snapResistanceSetting(const UserDefaults &defaults)
{
    const qint64 value = defaults.integerForKey(QString::fromLatin1(Keys::snapResistance));
    // The check follows the truncation, so a stored 0.5 has become 0 by now and gives the default.
    return value > 0 ? value : defaultSnapResistance;
}

qint64 MoveResizeSettings::resizeModifierFlags(const UserDefaults &defaults)
{
    if (!defaults.isNumber(ResizeModifierFlagsKey))
        return defaultResizeModifierFlags;
    // Read as a double so that a fraction is still there to be refused. The negated comparison
    // below also refuses NaN, and the upper limit keeps the cast within qint64, which ends near
    // 9.22e18.
    const double value = defaults.doubleForKey(ResizeModifierFlagsKey);
    // A mask is a set of bits: fractions and negative values are no mask.
    if (!(value >= 0) || value != std::floor(value) || value > 9.0e18)
        return defaultResizeModifierFlags;
    return qint64(value);
}

int MoveResizeSettings::keyCode(const UserDefaults &defaults, const QString &key, int fallback)
{
    const qint64 value = defaults.integerForKey(key);
    // The range is tested before narrowing: 4294967297 would otherwise turn into key code 1.
    return value >= 1 && value <= 255 ? int(value) : fallback;
}

bool MoveResizeSettings::resizeModifierHeld(quint64 modifierFlags) const
{
    // Extra modifiers do no harm; only a missing one does. With a mask of Shift and Option,
    // holding Shift alone leaves the Option bit over, so the result is false.
    const quint64 mask = quint64(resizeModifierMask);
    const quint64 held = modifierFlags & ModifierFlag::DeviceIndependentMask;
    return (mask & ~held) == 0;
}

} // namespace tilvane
