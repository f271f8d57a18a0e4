/*
 * Reads and writes a SwitcherTheme as a JSON object through one table that pairs each key with a
 * pointer to the member it fills. The key list, the reader and the writer all take that table, so
 * a key changed there changes for all three together. The conversion and its errors are left to
 * ThemeCoding, whose result is returned as it comes.
 */
#include "appearance/SwitcherTheme.h"

#include "appearance/ThemeCoding.h"

namespace tilvane {

namespace {

using Coding = ThemeCoding<SwitcherTheme>;

// Every field with its JSON key, in declaration order.
const Coding::Fields &fields()
{
    // A field left out here still compiles, but ThemeCoding never hears of it, so its value would
    // not be carried into or out of JSON. The keys are also the stored format: a renamed key no
    // longer matches records written under the old one.
    static const Coding::Fields fields{
        {QStringLiteral("id"), &SwitcherTheme::id},
        {QStringLiteral("name"), &SwitcherTheme::name},
        {QStringLiteral("overlayBorderColorHex"), &SwitcherTheme::overlayBorderColorHex},
        {QStringLiteral("overlayBackgroundColorHex"), &SwitcherTheme::overlayBackgroundColorHex},
        {QStringLiteral("overlayBorderWidth"), &SwitcherTheme::overlayBorderWidth},
        {QStringLiteral("overlayBorderRadius"), &SwitcherTheme::overlayBorderRadius},
        {QStringLiteral("textBorderColorHex"), &SwitcherTheme::textBorderColorHex},
        {QStringLiteral("textBackgroundColorHex"), &SwitcherTheme::textBackgroundColorHex},
        {QStringLiteral("textBorderWidth"), &SwitcherTheme::textBorderWidth},
        {QStringLiteral("textColorHex"), &SwitcherTheme::textColorHex},
        {QStringLiteral("textSize"), &SwitcherTheme::textSize},
        {QStringLiteral("textBorderRadius"), &SwitcherTheme::textBorderRadius},
        {QStringLiteral("isTextBold"), &SwitcherTheme::isTextBold},
        {QStringLiteral("labelPositionRaw"), &SwitcherTheme::labelPositionRaw},
        {QStringLiteral("showWindowInfo"), &SwitcherTheme::showWindowInfo},
        {QStringLiteral("defaultDisplayModeRaw"), &SwitcherTheme::defaultDisplayModeRaw},
        {QStringLiteral("createdAt"), &SwitcherTheme::createdAt},
        {QStringLiteral("updatedAt"), &SwitcherTheme::updatedAt},
        {QStringLiteral("notes"), &SwitcherTheme::notes},
    };
    return fields;
}

} // namespace

const QStringList &SwitcherTheme::codingKeys()
{
    // Built from the table on the first call and kept until the program ends, so callers may hold
    // the reference.
    static const QStringList keys = Coding::keys(fields());
    return keys;
}

std::optional<SwitcherTheme> SwitcherTheme::fromJson(const QJsonObject &object, QString *error)
{
    return Coding::read(fields(), object, error);
}

std::optional<QJsonObject> SwitcherTheme::toJson(QString *error) const
{
    return Coding::write(fields(), *this, error);
}

} // namespace tilvane
