/*
 * Shortens a date by editing the locale's long format pattern before formatting, so that the
 * locale keeps its own order of day, month and year.
 */
#include "appearance/AbbreviatedDate.h"

#include "appearance/ReferenceDate.h"

#include <QRegularExpression>

namespace tilvane {

QString AbbreviatedDate::text(const QDateTime &dateTime, const QLocale &locale)
{
    if (!dateTime.isValid())
        return QString();
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Leave out the weekday with the punctuation and space that follow it
    // (or, where it comes last, precede it).
    static const QRegularExpression leadingWeekday(QStringLiteral("d{3,4}[,.،]?\\s*"));
    static const QRegularExpression trailingWeekday(QStringLiteral("[,،]?\\s*d{3,4}$"));
    if (format.contains(QStringLiteral("ddd"))) {
        const QString before = format;
        // The end is tried first: in "yyyy MMMM d, dddd" the leading pattern would match too, and
        // leave the comma behind.
        format.remove(trailingWeekday);
        if (format == before)
            format.remove(leadingWeekday);
    }
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The conversion comes before date(), since near midnight the local day can differ from the
    // stored one.
    return locale.toString(dateTime.toLocalTime().date(), format.trimmed());
}

QString AbbreviatedDate::createdText(double secondsSinceReference, const QLocale &locale)
{
    return QStringLiteral("Created ") + text(ReferenceDate::toDateTime(secondsSinceReference), locale);
}

} // namespace tilvane
