#pragma once

#include "settings/LabelPosition.h"

namespace tilvane {

// The settings of the layout overlay's look, as the Layout Appearance pane
// and its preview read and write them, with their defaults.
struct LayoutAppearanceKeys final
{
    static constexpr const char *overlayBorderColor = "overlayBorderColor";
    static constexpr const char *overlayBackgroundColor = "overlayBackgroundColor";
    static constexpr const char *overlayBorderWidth = "overlayBorderWidth";
    static constexpr const char *overlayBorderRadius = "overlayBorderRadius";
    static constexpr const char *textBorderColor = "textBorderColor";
    static constexpr const char *textBackgroundColor = "textBackgroundColor";
    static constexpr const char *textBorderWidth = "textBorderWidth";
    static constexpr const char *textColor = "textColor";
    static constexpr const char *textSize = "textSize";
    static constexpr const char *textBorderRadius = "textBorderRadius";
    static constexpr const char *labelPosition = "labelPosition";
    static constexpr const char *isTextBold = "isTextBold";
    static constexpr const char *showPreviewGrid = "showPreviewGrid";

    // The defaults are the overlay views' own, so that a reset looks like a fresh start.
    static constexpr const char *defaultOverlayBorderColor = "#FFFF00";
    static constexpr const char *defaultOverlayBackgroundColor = "#FFFF0088";
    static constexpr double defaultOverlayBorderWidth = 2;
    static constexpr double defaultOverlayBorderRadius = 2;
    static constexpr const char *defaultTextBorderColor = "#FFFF00";
    static constexpr const char *defaultTextBackgroundColor = "#FFFF0088";
    static constexpr double defaultTextBorderWidth = 2;
    static constexpr const char *defaultTextColor = "#FFFF00";
    static constexpr double defaultTextSize = 28;
    static constexpr double defaultTextBorderRadius = 6;
    static constexpr LabelPosition defaultLabelPosition = LabelPosition::center;
    static constexpr bool defaultIsTextBold = true;
    static constexpr bool defaultShowPreviewGrid = false;
};

} // namespace tilvane
