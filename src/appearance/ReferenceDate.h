#pragma once

#include <QDateTime>

namespace tilvane {

// Instants as the theme libraries keep them: seconds, fraction included,
// since 00:00:00 UTC on 1 January 2001.
struct ReferenceDate final
{
    // Seconds between the Unix epoch and 1 January 2001.
    static constexpr double kUnixOffset = 978307200.0;

    // The current instant, to the clock's full precision.
    static double now();
    static QDateTime toDateTime(double secondsSinceReference);
    static double fromDateTime(const QDateTime &dateTime);
};

} // namespace tilvane
