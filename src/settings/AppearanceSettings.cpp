/*
 * Reads and writes appearance values by key in the standard UserDefaults. The getters test the
 * stored type first and return the caller's default when it does not match. The setters store the
 * value, then pass key and value through wrote() to a single process-wide sink, if one is set.
 */
#include "settings/AppearanceSettings.h"

#include "platform/UserDefaults.h"
#include "settings/HexColor.h"

namespace tilvane {

namespace {

AppearanceSettings::WriteSink g_sink = nullptr;
void *g_sinkData = nullptr;

void wrote(const QString &key, const QJsonValue &value)
{
    if (g_sink)
        g_sink(key, value, g_sinkData);
}

} // namespace

QString AppearanceSettings::text(const QString &key, const QString &defaultValue)
{
    const UserDefaults &d = UserDefaults::standard();
    return d.isString(key) ? d.string(key).value_or(defaultValue) : defaultValue;
}

double AppearanceSettings::number(const QString &key, double defaultValue)
{
    const UserDefaults &d = UserDefaults::standard();
    return d.isNumber(key) ? d.doubleForKey(key) : defaultValue;
}

qint64 AppearanceSettings::integer(const QString &key, qint64 defaultValue)
{
    const UserDefaults &d = UserDefaults::standard();
    return d.isNumber(key) ? d.integerForKey(key) : defaultValue;
}

bool AppearanceSettings::flag(const QString &key, bool defaultValue)
{
    const UserDefaults &d = UserDefaults::standard();
    // Numbers are accepted besides booleans, unlike in the other getters, which take one stored
    // type.
    return d.isBool(key) || d.isNumber(key) ? d.boolForKey(key) : defaultValue;
}

LabelPosition AppearanceSettings::labelPosition(const QString &key, LabelPosition defaultValue)
{
    const UserDefaults &d = UserDefaults::standard();
    if (!d.isString(key))
        return defaultValue;
    // A stored string that matches no position gives the default as well, just like a missing one.
    return labelPositionFromRawValue(d.string(key).value_or(QString())).value_or(defaultValue);
}

FocusSwitcherDisplayMode AppearanceSettings::displayMode(const QString &key,
                                                         FocusSwitcherDisplayMode defaultValue)
{
    const UserDefaults &d = UserDefaults::standard();
    if (!d.isString(key))
        return defaultValue;
    return focusSwitcherDisplayModeFromRawValue(d.string(key).value_or(QString())).value_or(defaultValue);
}

QColor AppearanceSettings::color(const QString &key, const QString &defaultHex, const QColor &fallback)
{
    // defaultHex replaces a missing string; fallback is left for fromHex() to apply.
    return HexColor::fromHex(text(key, defaultHex), fallback);
}

void AppearanceSettings::setText(const QString &key, const QString &value)
{
    UserDefaults::standard().setString(key, value);
    // Reported after storing, so a sink that reads the key back finds the new value.
    wrote(key, value);
}

void AppearanceSettings::setNumber(const QString &key, double value)
{
    UserDefaults::standard().setDouble(key, value);
    wrote(key, value);
}

void AppearanceSettings::setInteger(const QString &key, qint64 value)
{
    UserDefaults::standard().setInteger(key, value);
    wrote(key, value);
}

void AppearanceSettings::setFlag(const QString &key, bool value)
{
    UserDefaults::standard().setBool(key, value);
    wrote(key, value);
}

void AppearanceSettings::setWriteSink(WriteSink sink, void *userData)
{
    // A null sink turns reporting off. userData is kept as a bare pointer and not owned, so it
    // must outlast its use by the sink.
    g_sink = sink;
    g_sinkData = userData;
}

} // namespace tilvane
