#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tilvane {

// A date in the locale's abbreviated style, without the time: the long
// date form with the weekday left out and the month name shortened, such as
// "Mar 5, 2025" in US English.
struct AbbreviatedDate final
{
    static QString text(const QDateTime &dateTime, const QLocale &locale = QLocale());
    // "Created " and the abbreviated local date of an instant of a theme.
    static QString createdText(double secondsSinceReference, const QLocale &locale = QLocale());
};

} // namespace tilvane
