#pragma once

#include <QString>

namespace tilvane {

// One row of the "Jump to layout" legend: a digit, the layout's name and
// whether that layout is the one shown now.
struct LegendRow
{
    QString digit;
    QString name;
    bool isActive = false;

    bool operator==(const LegendRow &) const = default;
};

} // namespace tilvane
