#pragma once

#include "engine/WindowModel.h"

#include <QList>
#include <QString>

namespace tilvane {

// One predefined layout. Identified by `id`, which the settings use to refer
// to it; the order of `windows` gives the overlay's cell letters A, B, C, ...
struct LayoutModel final
{
    QString id;
    QString name;
    QList<WindowModel> windows;
};

} // namespace tilvane
