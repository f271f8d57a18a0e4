#pragma once

#include "settings/FocusSwitcherDisplayMode.h"
#include "settings/LabelPosition.h"

#include <QColor>
#include <QJsonValue>
#include <QString>

namespace tilvane {

// How the appearance panes read their settings from the standard user
// defaults: a stored value of the setting's kind is used as stored, without
// clamping; an absent key, or a value of another kind, reads as the
// setting's default.
struct AppearanceSettings final
{
    static QString text(const QString &key, const QString &defaultValue);
    static double number(const QString &key, double defaultValue);
    // A stored number truncated towards zero.
    static qint64 integer(const QString &key, qint64 defaultValue);
    static bool flag(const QString &key, bool defaultValue);
    // A stored text that names no case reads as the default too.
    static LabelPosition labelPosition(const QString &key, LabelPosition defaultValue);
    static FocusSwitcherDisplayMode displayMode(const QString &key, FocusSwitcherDisplayMode defaultValue);
    // The colour of the setting's hex text (as text() reads it), or
    // `fallback` when that text gives no colour.
    static QColor color(const QString &key, const QString &defaultHex, const QColor &fallback);

    // Every write of the panes goes through these, one key at a time.
    static void setText(const QString &key, const QString &value);
    static void setNumber(const QString &key, double value);
    static void setInteger(const QString &key, qint64 value);
    static void setFlag(const QString &key, bool value);

    // Observes the panes' writes, in order (tests). Pass nullptr to stop.
    using WriteSink = void (*)(const QString &key, const QJsonValue &value, void *userData);
    static void setWriteSink(WriteSink sink, void *userData);
};

} // namespace tilvane
