#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tilvane {

// What the focus switcher shows when it opens. Stored under
// "fsDefaultDisplayMode" as its raw value.
enum class FocusSwitcherDisplayMode {
    framesAndLabels, // "frames": a border and a letter label on each window
    windowList,      // "list": the "All Windows" list panel
};

// Every case, in declaration order.
inline constexpr std::array<FocusSwitcherDisplayMode, 2> allFocusSwitcherDisplayModes{
    FocusSwitcherDisplayMode::framesAndLabels,
    FocusSwitcherDisplayMode::windowList,
};

// The raw value: "frames" or "list".
QString rawValue(FocusSwitcherDisplayMode mode);

// The case whose raw value is exactly `raw` (case-sensitive, nothing
// trimmed); nullopt for any other string.
std::optional<FocusSwitcherDisplayMode> focusSwitcherDisplayModeFromRawValue(const QString &raw);

} // namespace tilvane
