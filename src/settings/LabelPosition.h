#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tilvane {

// Where a badge, label or panel sits on a rectangle. Leading is always the
// left edge and trailing the right edge. Stored as its raw value, the case
// name; the declaration order is the order of every picker that offers them.
enum class LabelPosition {
    topLeft,
    top,
    topRight,
    leading,
    center,
    trailing,
    bottomLeft,
    bottom,
    bottomRight,
};

// Every case, in declaration order.
inline constexpr std::array<LabelPosition, 9> allLabelPositions{
    LabelPosition::topLeft,    LabelPosition::top,    LabelPosition::topRight,
    LabelPosition::leading,    LabelPosition::center, LabelPosition::trailing,
    LabelPosition::bottomLeft, LabelPosition::bottom, LabelPosition::bottomRight,
};

// The raw value: the case name, such as "bottomRight".
QString rawValue(LabelPosition position);

// The case whose raw value equals `raw` exactly (letter case included);
// nullopt for any other string.
std::optional<LabelPosition> labelPositionFromRawValue(const QString &raw);

} // namespace tilvane
