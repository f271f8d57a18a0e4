/*
 * Holds compile-time constants only: first the user defaults key names, then the default value
 * that goes with each key. Key and default are tied by name alone, so whoever looks up a setting
 * has to pass the matching pair.
 */
#pragma once

#include "settings/FocusSwitcherDisplayMode.h"
#include "settings/LabelPosition.h"

namespace tilvane {

// The settings of the focus switcher's look and first display, as the
// Window Switcher Appearance pane and its preview read and write them,
// with their defaults.
struct WindowSwitcherAppearanceKeys final
{
    // These strings are the stored names: changing one leaves values already saved under the old
    // name unread, and the setting drops back to its default.
    static constexpr const char *borderColor = "wsBorderColor";
    static constexpr const char *backgroundColor = "wsBackgroundColor";
    static constexpr const char *borderWidth = "wsBorderWidth";
    static constexpr const char *borderRadius = "wsBorderRadius";
    static constexpr const char *textBorderColor = "wsTextBorderColor";
    static constexpr const char *textBackgroundColor = "wsTextBackgroundColor";
    static constexpr const char *textBorderWidth = "wsTextBorderWidth";
    static constexpr const char *textColor = "wsTextColor";
    static constexpr const char *textSize = "wsTextSize";
    static constexpr const char *textBorderRadius = "wsTextBorderRadius";
    static constexpr const char *textBold = "wsTextBold";
    static constexpr const char *labelPosition = "wsLabelPosition";
    static constexpr const char *showWindowInfo = "showWindowInfo";
    static constexpr const char *defaultDisplayMode = "fsDefaultDisplayMode";

    static constexpr const char *defaultBorderColor = "#00D4FF";
    // The border colour's six digits with 88 appended. QColor's own eight-digit form puts alpha
    // first and would read this text as a different colour.
    static constexpr const char *defaultBackgroundColor = "#00D4FF88";
    static constexpr double defaultBorderWidth = 3;
    static constexpr double defaultBorderRadius = 8;
    static constexpr const char *defaultTextBorderColor = "#FFFFFF";
    static constexpr const char *defaultTextBackgroundColor = "#000000DD";
    static constexpr double defaultTextBorderWidth = 2;
    static constexpr const char *defaultTextColor = "#FFFFFF";
    static constexpr double defaultTextSize = 64;
    static constexpr double defaultTextBorderRadius = 8;
    static constexpr bool defaultTextBold = true;
    static constexpr LabelPosition defaultLabelPosition = LabelPosition::topLeft;
    static constexpr bool defaultShowWindowInfo = true;
    // Carries the suffix because defaultDisplayMode above already names the key.
    static constexpr FocusSwitcherDisplayMode defaultDisplayModeValue = FocusSwitcherDisplayMode::framesAndLabels;
};

} // namespace tilvane
