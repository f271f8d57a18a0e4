/*
 * Ties each theme field to its JSON key in one list, which the key listing, the reading and the
 * writing all go through, so the three cannot drift apart.
 */
#include "appearance/MoveResizeTheme.h"

#include "appearance/ThemeCoding.h"

namespace tilvane {

namespace {

using Coding = ThemeCoding<MoveResizeTheme>;

// Every field with its JSON key, in declaration order.
const Coding::Fields &fields()
{
    // Built once, on first use. A new field needs an entry here to be read and written, although
    // the defaulted comparison takes it in by itself. The order of the entries is meant to follow
    // the struct's declaration.
    static const Coding::Fields fields{
        {QStringLiteral("id"), &MoveResizeTheme::id},
        {QStringLiteral("name"), &MoveResizeTheme::name},
        {QStringLiteral("selectionColorHex"), &MoveResizeTheme::selectionColorHex},
        {QStringLiteral("selectionBorderWidth"), &MoveResizeTheme::selectionBorderWidth},
        {QStringLiteral("selectionGlow"), &MoveResizeTheme::selectionGlow},
        {QStringLiteral("snapTargetColorHex"), &MoveResizeTheme::snapTargetColorHex},
        {QStringLiteral("snapTargetBorderWidth"), &MoveResizeTheme::snapTargetBorderWidth},
        {QStringLiteral("snapTargetGlow"), &MoveResizeTheme::snapTargetGlow},
        {QStringLiteral("cornerRadius"), &MoveResizeTheme::cornerRadius},
        {QStringLiteral("snapEnabled"), &MoveResizeTheme::snapEnabled},
        {QStringLiteral("snapThreshold"), &MoveResizeTheme::snapThreshold},
        {QStringLiteral("snapResistance"), &MoveResizeTheme::snapResistance},
        {QStringLiteral("moveStep"), &MoveResizeTheme::moveStep},
        {QStringLiteral("createdAt"), &MoveResizeTheme::createdAt},
        {QStringLiteral("updatedAt"), &MoveResizeTheme::updatedAt},
        {QStringLiteral("notes"), &MoveResizeTheme::notes},
    };
    return fields;
}

} // namespace

const QStringList &MoveResizeTheme::codingKeys()
{
    // Kept for the life of the program, so the returned reference stays valid.
    static const QStringList keys = Coding::keys(fields());
    return keys;
}

std::optional<MoveResizeTheme> MoveResizeTheme::fromJson(const QJsonObject &object, QString *error)
{
    return Coding::read(fields(), object, error);
}

// An empty result means the theme could not be written; `error` is handed on for the reason.
std::optional<QJsonObject> MoveResizeTheme::toJson(QString *error) const
{
    return Coding::write(fields(), *this, error);
}

} // namespace tilvane
