/*
 * Converts a Theme to and from a JSON object by way of a single table of keys and member pointers.
 * codingKeys, fromJson and toJson each hand that table to ThemeCoding, which does the work and
 * reports errors through the caller's string.
 */
#include "appearance/Theme.h"

#include "appearance/ThemeCoding.h"

namespace tilvane {

namespace {

using Coding = ThemeCoding<Theme>;

// Every field with its JSON key, in declaration order.
const Coding::Fields &fields()
{
    // A new member of Theme needs a row here to be saved and restored; comparison covers it
    // without one, since the defaulted operator== takes in every member. Keep existing keys as
    // they are, or stored records stop matching.
    static const Coding::Fields fields{
        {QStringLiteral("id"), &Theme::id},
        {QStringLiteral("name"), &Theme::name},
        {QStringLiteral("overlayBorderColorHex"), &Theme::overlayBorderColorHex},
        {QStringLiteral("overlayBackgroundColorHex"), &Theme::overlayBackgroundColorHex},
        {QStringLiteral("overlayBorderWidth"), &Theme::overlayBorderWidth},
        {QStringLiteral("overlayBorderRadius"), &Theme::overlayBorderRadius},
        {QStringLiteral("textBorderColorHex"), &Theme::textBorderColorHex},
        {QStringLiteral("textBackgroundColorHex"), &Theme::textBackgroundColorHex},
        {QStringLiteral("textBorderWidth"), &Theme::textBorderWidth},
        {QStringLiteral("textColorHex"), &Theme::textColorHex},
        {QStringLiteral("textSize"), &Theme::textSize},
        {QStringLiteral("textBorderRadius"), &Theme::textBorderRadius},
        {QStringLiteral("isTextBold"), &Theme::isTextBold},
        {QStringLiteral("labelPositionRaw"), &Theme::labelPositionRaw},
        {QStringLiteral("createdAt"), &Theme::createdAt},
        {QStringLiteral("updatedAt"), &Theme::updatedAt},
        {QStringLiteral("notes"), &Theme::notes},
    };
    return fields;
}

} // namespace

const QStringList &Theme::codingKeys()
{
    // Made on first use and shared by later calls.
    static const QStringList keys = Coding::keys(fields());
    return keys;
}

std::optional<Theme> Theme::fromJson(const QJsonObject &object, QString *error)
{
    return Coding::read(fields(), object, error);
}

std::optional<QJsonObject> Theme::toJson(QString *error) const
{
    return Coding::write(fields(), *this, error);
}

} // namespace tilvane
