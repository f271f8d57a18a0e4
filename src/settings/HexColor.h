#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tilvane {

// Colours as text: "#RRGGBBAA" (alpha last) or "#RRGGBB" (opaque). Note that
// Qt's own "#AARRGGBB" form puts alpha first; never mix the two.
struct HexColor final
{
    // Reads a colour. Non-alphanumeric characters at both ends are ignored;
    // the remaining text must be 6 or 8 characters long, else nullopt. Its
    // leading hexadecimal digits (after an optional 0x) give the value.
    static std::optional<QColor> fromHex(const QString &text);
    // Like fromHex, with `fallback` for text that does not parse.
    static QColor fromHex(const QString &text, const QColor &fallback);
    // "#" and eight upper-case digits, RRGGBBAA; each component rounded half
    // away from zero and clamped to 0-255. nullopt for an invalid colour.
    static std::optional<QString> hexString(const QColor &color);
};

} // namespace tilvane
