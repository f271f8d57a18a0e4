#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tilvane {

// A saved look of the layout overlay: a named, dated snapshot of the Layout
// Appearance settings. Each field's name is its JSON key; the colour fields
// hold hex text exactly as the setting held it.
struct Theme final
{
    QUuid id;
    QString name;
    QString overlayBorderColorHex;     // "overlayBorderColor"
    QString overlayBackgroundColorHex; // "overlayBackgroundColor"
    double overlayBorderWidth = 0;     // "overlayBorderWidth"
    double overlayBorderRadius = 0;    // "overlayBorderRadius"
    QString textBorderColorHex;        // "textBorderColor"
    QString textBackgroundColorHex;    // "textBackgroundColor"
    double textBorderWidth = 0;        // "textBorderWidth"
    QString textColorHex;              // "textColor"
    double textSize = 0;               // "textSize"
    double textBorderRadius = 0;       // "textBorderRadius"
    bool isTextBold = true;            // "isTextBold"
    QString labelPositionRaw;          // "labelPosition", a LabelPosition raw value, unchecked
    double createdAt = 0;              // seconds since 1 January 2001
    double updatedAt = 0;
    std::optional<QString> notes;

    // Every field compared, in declaration order.
    bool operator==(const Theme &other) const = default;

    // The JSON keys, one per field, in declaration order.
    static const QStringList &codingKeys();
    // Reads a record; on failure nullopt, with the key and cause in `error`.
    static std::optional<Theme> fromJson(const QJsonObject &object, QString *error);
    // Writes the record; nullopt (with `error`) when a number is not finite.
    std::optional<QJsonObject> toJson(QString *error) const;
};

} // namespace tilvane
