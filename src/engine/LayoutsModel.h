#pragma once

#include "engine/LayoutModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tilvane {

// The decoded layouts resource: every predefined layout, in file order.
struct LayoutsModel final
{
    QList<LayoutModel> layouts;

    // Decodes the resource's JSON. Every key is required and must have its
    // JSON type; other keys are ignored. The first failure ends decoding:
    // the result is nullopt and `errorDescription` (when given) says what
    // failed and where. Ranges are not checked.
    static std::optional<LayoutsModel> fromJson(const QByteArray &json,
                                                QString *errorDescription = nullptr);
};

} // namespace tilvane
