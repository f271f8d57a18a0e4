/*
 * Each lookup fetches its value afresh from the standard user defaults and checks its kind before
 * using it, so nothing is cached between calls. Colours and positions go through text() first and
 * are parsed afterwards, which gives them two points of fallback: wrong kind, then unreadable
 * text.
 */
#include "settings/ViewSettings.h"

#include "platform/UserDefaults.h"
#include "settings/HexColor.h"

#include <cmath>

namespace tilvane {

double ViewSettings::number(const QString &key, double defaultValue)
{
    const auto value = UserDefaults::standard().object(key);
    if (!value)
        return defaultValue;
    if (value->isBool())
        return value->toBool() ? 1.0 : 0.0;
    if (value->isDouble() && !std::isnan(value->toDouble()))
        return value->toDouble();
    return defaultValue;
}

bool ViewSettings::boolean(const QString &key, bool defaultValue)
{
    const auto value = UserDefaults::standard().object(key);
    if (!value)
        return defaultValue;
    if (value->isBool())
        return value->toBool();
    if (value->isDouble())
        return value->toDouble() != 0.0;
    return defaultValue;
}

QString ViewSettings::text(const QString &key, const QString &defaultValue)
{
    const auto value = UserDefaults::standard().object(key);
    if (!value || !value->isString())
        return defaultValue;
    return value->toString();
}

QColor ViewSettings::color(const QString &key, const QString &defaultHex, const QColor &fallback)
{
    // When the key is unset, `defaultHex` is parsed like a stored value.
    return HexColor::fromHex(text(key, defaultHex), fallback);
}

LabelPosition ViewSettings::position(const QString &key, LabelPosition defaultValue)
{
    // An unset key sends the default through its raw value and back.
    return labelPositionFromRawValue(text(key, rawValue(defaultValue))).value_or(defaultValue);
}

} // namespace tilvane
