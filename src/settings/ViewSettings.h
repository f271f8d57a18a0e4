#pragma once

#include "settings/LabelPosition.h"

#include <QColor>
#include <QString>

namespace tilvane {

// How the overlay views read their look from the standard user defaults: a
// stored value of the right kind is used as stored; an unset key, or one that
// holds a value of another kind, gives the setting's default.
struct ViewSettings final
{
    // A number (a stored boolean counts as 0 or 1). NaN counts as no number.
    static double number(const QString &key, double defaultValue);
    // A boolean (a stored number counts as true when it is not 0).
    static bool boolean(const QString &key, bool defaultValue);
    // A string.
    static QString text(const QString &key, const QString &defaultValue);
    // The colour of the hex text stored under `key` (`defaultHex` when
    // unset); `fallback` when that text does not read as a colour.
    static QColor color(const QString &key, const QString &defaultHex, const QColor &fallback);
    // A position stored as its raw value; `defaultValue` when unset or when
    // the string names no position.
    static LabelPosition position(const QString &key, LabelPosition defaultValue);
};

} // namespace tilvane
