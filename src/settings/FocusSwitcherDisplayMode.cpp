/*
 * Converts the display mode to and from its stored text; reading searches the listed cases through
 * rawValue(), so one switch defines both directions.
 */
#include "settings/FocusSwitcherDisplayMode.h"

namespace tilvane {

QString rawValue(FocusSwitcherDisplayMode mode)
{
    switch (mode) {
    case FocusSwitcherDisplayMode::framesAndLabels:
        return QStringLiteral("frames");
    case FocusSwitcherDisplayMode::windowList:
        return QStringLiteral("list");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("frames");
}

std::optional<FocusSwitcherDisplayMode> focusSwitcherDisplayModeFromRawValue(const QString &raw)
{
    for (FocusSwitcherDisplayMode mode : allFocusSwitcherDisplayModes)
        if (raw == rawValue(mode))
            return mode;
    return std::nullopt;
}

} // namespace tilvane
