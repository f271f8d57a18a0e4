/*
 * Turns stored preferences into one filled settings value. read() uses one reader for each field,
 * and every reader tests what is stored and puts a default in place of a value it cannot use, so a
 * bad entry costs its own field alone and read() has no error to report. resizeModifierHeld() then
 * works on the filled value, without going back to the store.
 */
#include "engine/MoveResizeSettings.h"

#include "platform/KeyTap.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeys.h"

#include <cmath>

namespace tilvane {

namespace {

const QString MoveStepKey = QStringLiteral("mrMoveStep");
const QString SnapEnabledKey = QStringLiteral("mrSnapEnabled");
const QString SnapThresholdKey = QStringLiteral("mrSnapThreshold");
const QString SnapResistanceKey = QStringLiteral("mrSnapResistance");
const QString ResizeModifierFlagsKey = QStringLiteral("mrResizeModifierFlags");

// Zero, negative, NaN and infinite values all give the fallback, so the result is positive and
// finite as long as the fallback is.
double positiveDouble(const UserDefaults &defaults, const QString &key, double fallback)
{
    const double value = defaults.doubleForKey(key);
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
    settings.moveLeftKeyCode = keyCode(defaults, "mrMoveLeftKeyCode", VirtualKey::LeftArrow);
    settings.moveRightKeyCode = keyCode(defaults, "mrMoveRightKeyCode", VirtualKey::RightArrow);
    settings.moveUpKeyCode = keyCode(defaults, "mrMoveUpKeyCode", VirtualKey::UpArrow);
    settings.moveDownKeyCode = keyCode(defaults, "mrMoveDownKeyCode", VirtualKey::DownArrow);
    settings.cycleWindowsKeyCode = keyCode(defaults, "mrCycleWindowsKeyCode", VirtualKey::Tab);
    settings.exitModeKeyCode = keyCode(defaults, "mrExitModeKeyCode", VirtualKey::Escape);
    settings.minimizeKeyCode = keyCode(defaults, "mrMinimizeKeyCode", VirtualKey::M);
    settings.resizeModifierMask = resizeModifierFlags(defaults);
    return settings;
}

double MoveResizeSettings::moveStep(const UserDefaults &defaults)
{
    return positiveDouble(defaults, MoveStepKey, defaultMoveStep);
}

bool MoveResizeSettings::snapEnabledSetting(const UserDefaults &defaults)
{
    // The type is tested first, so a stored false is kept while an entry that is not a boolean
    // counts as true.
    return defaults.isBool(SnapEnabledKey) ? defaults.boolForKey(SnapEnabledKey) : true;
}

double MoveResizeSettings::snapThresholdSetting(const UserDefaults &defaults)
{
    return positiveDouble(defaults, SnapThresholdKey, defaultSnapThreshold);
}

qint64 MoveResizeSettings::snapResistanceSetting(const UserDefaults &defaults)
{
    const qint64 value = defaults.integerForKey(SnapResistanceKey);
    return value > 0 ? value : defaultSnapResistance;
}

qint64 MoveResizeSettings::resizeModifierFlags(const UserDefaults &defaults)
{
    if (!defaults.isNumber(ResizeModifierFlagsKey))
        return defaultResizeModifierFlags;
    // Read as a double so that the test below can see a fraction. NaN fails value >= 0, and
    // infinity is stopped by the upper bound, which lies under the qint64 maximum of about 9.22e18
    // because converting a larger double is undefined.
    const double value = defaults.doubleForKey(ResizeModifierFlagsKey);
    // A mask is a set of bits: fractions and negative values are no mask.
    if (!(value >= 0) || value != std::floor(value) || value > 9.0e18)
        return defaultResizeModifierFlags;
    return qint64(value);
}

int MoveResizeSettings::keyCode(const UserDefaults &defaults, const char *key, int fallback)
{
    const qint64 value = defaults.integerForKey(QString::fromLatin1(key));
    // The range is tested on the 64-bit value, before the narrowing to int could wrap a large
    // number into it.
    return value >= 1 && value <= 255 ? int(value) : fallback;
}

// True when no mask bit is missing from the held flags; further modifiers do not matter. Mask
// 0b0110 with 0b0111 held leaves nothing over, but with 0b0100 held it leaves 0b0010 and fails. A
// mask of 0 passes whatever is held.
bool MoveResizeSettings::resizeModifierHeld(quint64 modifierFlags) const
{
    const quint64 mask = quint64(resizeModifierMask);
    const quint64 held = modifierFlags & ModifierFlag::DeviceIndependentMask;
    return (mask & ~held) == 0;
}

} // namespace tilvane
