#pragma once

#include "settings/LabelPosition.h"

namespace tilvane {

// How a label position shapes the Layout and Window Switcher previews.
struct PreviewPositionTable final
{
    struct Entry
    {
        double extraHeight;  // E: added to the preview's height
        double windowInset;  // I: the sample window's inset in the drawing area
        double labelMargin;  // M: the label's further inset inside the window
        double alignX;       // 0 leading, 0.5 centred, 1 trailing
        double alignY;       // 0 top, 0.5 centred, 1 bottom
    };

    static Entry entry(LabelPosition position);
};

} // namespace tilvane
