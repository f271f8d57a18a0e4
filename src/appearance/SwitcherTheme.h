#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tilvane {

// A saved look of the focus switcher's frames and labels, with its first
// display: a named, dated snapshot of the Window Switcher Appearance
// settings. Each field's name is its JSON key.
struct SwitcherTheme final
{
    QUuid id;
    QString name;
    QString overlayBorderColorHex;     // "wsBorderColor"
    QString overlayBackgroundColorHex; // "wsBackgroundColor"
    double overlayBorderWidth = 0;     // "wsBorderWidth"
    double overlayBorderRadius = 0;    // "wsBorderRadius"
    QString textBorderColorHex;        // "wsTextBorderColor"
    QString textBackgroundColorHex;    // "wsTextBackgroundColor"
    double textBorderWidth = 0;        // "wsTextBorderWidth"
    QString textColorHex;              // "wsTextColor"
    double textSize = 0;               // "wsTextSize"
    double textBorderRadius = 0;       // "wsTextBorderRadius"
    bool isTextBold = true;            // "wsTextBold"
    QString labelPositionRaw;          // "wsLabelPosition", unchecked
    bool showWindowInfo = true;        // "showWindowInfo"
    QString defaultDisplayModeRaw;     // "fsDefaultDisplayMode", "frames" or "list", unchecked
    double createdAt = 0;              // seconds since 1 January 2001
    double updatedAt = 0;
    std::optional<QString> notes;

    bool operator==(const SwitcherTheme &other) const = default;

    // The JSON keys, one per field, in declaration order.
    static const QStringList &codingKeys();
    static std::optional<SwitcherTheme> fromJson(const QJsonObject &object, QString *error);
    std::optional<QJsonObject> toJson(QString *error) const;
};

} // namespace tilvane
