/*
 * Gives the settings readers and the appearance pane one shared set of key names and defaults, as
 * compile-time constants without any logic.
 */
#pragma once

namespace tilvane {

// The settings of move/resize mode's frames and behaviour, as the
// Move/Resize Appearance pane and its preview read and write them, with
// their defaults.
struct MoveResizeAppearanceKeys final
{
    // Kept as Latin-1 literals so they can be constexpr; MoveResizeSettings converts them with
    // fromLatin1() where it reads.
    static constexpr const char *selectionColor = "mrSelectionColorHex";
    static constexpr const char *selectionBorderWidth = "mrSelectionBorderWidth";
    static constexpr const char *selectionGlow = "mrSelectionGlow";
    static constexpr const char *snapTargetColor = "mrSnapTargetColorHex";
    static constexpr const char *snapTargetBorderWidth = "mrSnapTargetBorderWidth";
    static constexpr const char *snapTargetGlow = "mrSnapTargetGlow";
    static constexpr const char *cornerRadius = "mrCornerRadius";
    static constexpr const char *snapEnabled = "mrSnapEnabled";
    static constexpr const char *snapThreshold = "mrSnapThreshold";
    static constexpr const char *snapResistance = "mrSnapResistance";
    static constexpr const char *moveStep = "mrMoveStep";

    // Alpha comes last, as HexColor reads it: the final CC is 204 of 255, about 80 percent opaque.
    static constexpr const char *defaultSelectionColor = "#0A84FFCC";
    static constexpr double defaultSelectionBorderWidth = 3.0;
    static constexpr bool defaultSelectionGlow = true;
    static constexpr const char *defaultSnapTargetColor = "#30D158CC";
    static constexpr double defaultSnapTargetBorderWidth = 3.0;
    static constexpr bool defaultSnapTargetGlow = true;
    static constexpr long long defaultCornerRadius = 10;
    static constexpr bool defaultSnapEnabled = true;
    static constexpr double defaultSnapThreshold = 20.0;
    // MoveResizeSettings casts this to a whole number for its own default, so 3.5 here would
    // become 3 there.
    static constexpr double defaultSnapResistance = 3.0;
    static constexpr double defaultMoveStep = 20.0;
};

} // namespace tilvane
