#pragma once

#include <QString>

namespace tilvane {

// One row of the overlay's "Jump to layout" legend.
struct ShortcutLegendEntry final
{
    QString digit;
    QString name;
    // The row's layout is the current layout.
    bool isActive = false;

    friend bool operator==(const ShortcutLegendEntry &, const ShortcutLegendEntry &) = default;
};

} // namespace tilvane
