/*
 * Maps each label position to its stored text and back, with the switch in rawValue() as the only
 * list of texts.
 */
#include "settings/LabelPosition.h"

namespace tilvane {

// These texts are what the settings hold, so changing one makes values saved earlier read as no
// case.
QString rawValue(LabelPosition position)
{
    switch (position) {
    case LabelPosition::topLeft:
        return QStringLiteral("topLeft");
    case LabelPosition::top:
        return QStringLiteral("top");
    case LabelPosition::topRight:
        return QStringLiteral("topRight");
    case LabelPosition::leading:
        return QStringLiteral("leading");
    case LabelPosition::center:
        return QStringLiteral("center");
    case LabelPosition::trailing:
        return QStringLiteral("trailing");
    case LabelPosition::bottomLeft:
        return QStringLiteral("bottomLeft");
    case LabelPosition::bottom:
        return QStringLiteral("bottom");
    case LabelPosition::bottomRight:
        return QStringLiteral("bottomRight");
    }
    return QStringLiteral("center");
}

std::optional<LabelPosition> labelPositionFromRawValue(const QString &raw)
{
    // A case left out of allLabelPositions could be written but not read back.
    for (LabelPosition position : allLabelPositions)
        if (raw == rawValue(position))
            return position;
    return std::nullopt;
}

} // namespace tilvane
