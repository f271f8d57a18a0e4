#include "appearance/Theme.h"

#include "appearance/ThemeJsonReader.h"
#include "appearance/ThemeJsonWriter.h"

namespace tilvane {

const QStringList &Theme::codingKeys()
{
    static const QStringList keys{
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("overlayBorderColorHex"),
        QStringLiteral("overlayBackgroundColorHex"),
        QStringLiteral("overlayBorderWidth"),
        QStringLiteral("overlayBorderRadius"),
        QStringLiteral("textBorderColorHex"),
        QStringLiteral("textBackgroundColorHex"),
        QStringLiteral("textBorderWidth"),
        QStringLiteral("textColorHex"),
        QStringLiteral("textSize"),
        QStringLiteral("textBorderRadius"),
        QStringLiteral("isTextBold"),
        QStringLiteral("labelPositionRaw"),
        QStringLiteral("createdAt"),
        QStringLiteral("updatedAt"),
        QStringLiteral("notes"),
    };
    return keys;
}

std::optional<Theme> Theme::fromJson(const QJsonObject &object, QString *error)
{
    const QStringList &k = codingKeys();
    ThemeJsonReader r(object);
    Theme t;
    r.uuid(k[0], t.id);
    r.text(k[1], t.name);
    r.text(k[2], t.overlayBorderColorHex);
    r.text(k[3], t.overlayBackgroundColorHex);
    r.number(k[4], t.overlayBorderWidth);
    r.number(k[5], t.overlayBorderRadius);
    r.text(k[6], t.textBorderColorHex);
    r.text(k[7], t.textBackgroundColorHex);
    r.number(k[8], t.textBorderWidth);
    r.text(k[9], t.textColorHex);
    r.number(k[10], t.textSize);
    r.number(k[11], t.textBorderRadius);
    r.flag(k[12], t.isTextBold);
    r.text(k[13], t.labelPositionRaw);
    r.number(k[14], t.createdAt);
    r.number(k[15], t.updatedAt);
    r.optionalText(k[16], t.notes);
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return t;
}

std::optional<QJsonObject> Theme::toJson(QString *error) const
{
    const QStringList &k = codingKeys();
    ThemeJsonWriter w;
    w.uuid(k[0], id);
    w.text(k[1], name);
    w.text(k[2], overlayBorderColorHex);
    w.text(k[3], overlayBackgroundColorHex);
    w.number(k[4], overlayBorderWidth);
    w.number(k[5], overlayBorderRadius);
    w.text(k[6], textBorderColorHex);
    w.text(k[7], textBackgroundColorHex);
    w.number(k[8], textBorderWidth);
    w.text(k[9], textColorHex);
    w.number(k[10], textSize);
    w.number(k[11], textBorderRadius);
    w.flag(k[12], isTextBold);
    w.text(k[13], labelPositionRaw);
    w.number(k[14], createdAt);
    w.number(k[15], updatedAt);
    w.optionalText(k[16], notes);
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return std::nullopt;
    }
    return w.object();
}

} // namespace tilvane
