#include "appearance/MoveResizeTheme.h"

#include "appearance/ThemeJsonReader.h"
#include "appearance/ThemeJsonWriter.h"

namespace tilvane {

const QStringList &MoveResizeTheme::codingKeys()
{
    static const QStringList keys{
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("selectionColorHex"),
        QStringLiteral("selectionBorderWidth"),
        QStringLiteral("selectionGlow"),
        QStringLiteral("snapTargetColorHex"),
        QStringLiteral("snapTargetBorderWidth"),
        QStringLiteral("snapTargetGlow"),
        QStringLiteral("cornerRadius"),
        QStringLiteral("snapEnabled"),
        QStringLiteral("snapThreshold"),
        QStringLiteral("snapResistance"),
        QStringLiteral("moveStep"),
        QStringLiteral("createdAt"),
        QStringLiteral("updatedAt"),
        QStringLiteral("notes"),
    };
    return keys;
}

std::optional<MoveResizeTheme> MoveResizeTheme::fromJson(const QJsonObject &object, QString *error)
{
    const QStringList &k = codingKeys();
    ThemeJsonReader r(object);
    MoveResizeTheme t;
    r.uuid(k[0], t.id);
    r.text(k[1], t.name);
    r.text(k[2], t.selectionColorHex);
    r.number(k[3], t.selectionBorderWidth);
    r.flag(k[4], t.selectionGlow);
    r.text(k[5], t.snapTargetColorHex);
    r.number(k[6], t.snapTargetBorderWidth);
    r.flag(k[7], t.snapTargetGlow);
    r.integer(k[8], t.cornerRadius);
    r.flag(k[9], t.snapEnabled);
    r.number(k[10], t.snapThreshold);
    r.number(k[11], t.snapResistance);
    r.number(k[12], t.moveStep);
    r.number(k[13], t.createdAt);
    r.number(k[14], t.updatedAt);
    r.optionalText(k[15], t.notes);
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return t;
}

std::optional<QJsonObject> MoveResizeTheme::toJson(QString *error) const
{
    const QStringList &k = codingKeys();
    ThemeJsonWriter w;
    w.uuid(k[0], id);
    w.text(k[1], name);
    w.text(k[2], selectionColorHex);
    w.number(k[3], selectionBorderWidth);
    w.flag(k[4], selectionGlow);
    w.text(k[5], snapTargetColorHex);
    w.number(k[6], snapTargetBorderWidth);
    w.flag(k[7], snapTargetGlow);
    w.integer(k[8], cornerRadius);
    w.flag(k[9], snapEnabled);
    w.number(k[10], snapThreshold);
    w.number(k[11], snapResistance);
    w.number(k[12], moveStep);
    w.number(k[13], createdAt);
    w.number(k[14], updatedAt);
    w.optionalText(k[15], notes);
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return std::nullopt;
    }
    return w.object();
}

} // namespace tilvane
