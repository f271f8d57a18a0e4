#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tilvane {

// A saved look and behaviour of move/resize mode: a named, dated snapshot
// of the Move/Resize Appearance settings. Each field's name is its JSON key.
struct MoveResizeTheme final
{
    QUuid id;
    QString name;
    QString selectionColorHex;        // "mrSelectionColorHex"
    double selectionBorderWidth = 0;  // "mrSelectionBorderWidth"
    bool selectionGlow = true;        // "mrSelectionGlow"
    QString snapTargetColorHex;       // "mrSnapTargetColorHex"
    double snapTargetBorderWidth = 0; // "mrSnapTargetBorderWidth"
    bool snapTargetGlow = true;       // "mrSnapTargetGlow"
    qint64 cornerRadius = 0;          // "mrCornerRadius", a whole number
    bool snapEnabled = true;          // "mrSnapEnabled"
    double snapThreshold = 0;         // "mrSnapThreshold"
    double snapResistance = 0;        // "mrSnapResistance"
    double moveStep = 0;              // "mrMoveStep"
    double createdAt = 0;             // seconds since 1 January 2001
    double updatedAt = 0;
    std::optional<QString> notes;

    bool operator==(const MoveResizeTheme &other) const = default;

    // The JSON keys, one per field, in declaration order.
    static const QStringList &codingKeys();
    static std::optional<MoveResizeTheme> fromJson(const QJsonObject &object, QString *error);
    std::optional<QJsonObject> toJson(QString *error) const;
};

} // namespace tilvane
