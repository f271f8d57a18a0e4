/*
 * Looks up fixed preview lengths and alignments for a label position. Corners share 40, 26 and 16,
 * the middles of the edges share 24, 22 and 16, and the centre has no extra height or margin.
 */
#include "appearance/PreviewPositionTable.h"

namespace tilvane {

PreviewPositionTable::Entry PreviewPositionTable::entry(LabelPosition position)
{
    switch (position) {
    case LabelPosition::topLeft:
        return {40, 26, 16, 0, 0};
    case LabelPosition::top:
        return {24, 22, 16, 0.5, 0};
    case LabelPosition::topRight:
        return {40, 26, 16, 1, 0};
    case LabelPosition::leading:
        return {24, 22, 16, 0, 0.5};
    case LabelPosition::center:
        return {0, 18, 0, 0.5, 0.5};
    case LabelPosition::trailing:
        return {24, 22, 16, 1, 0.5};
    case LabelPosition::bottomLeft:
        return {40, 26, 16, 0, 1};
    case LabelPosition::bottom:
        return {24, 22, 16, 0.5, 1};
    case LabelPosition::bottomRight:
        return {40, 26, 16, 1, 1};
    }
    // Reached when no case matches; repeats the centre entry.
    return {0, 18, 0, 0.5, 0.5};
}

} // namespace tilvane
