#include "appearance/ReferenceDate.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tilvane {

double ReferenceDate::now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return double(sinceEpoch.count()) / 1e6 - kUnixOffset;
}

QDateTime ReferenceDate::toDateTime(double secondsSinceReference)
{
    if (!std::isfinite(secondsSinceReference))
        return {};
    // Any JSON number is a valid date: keep it to the years a date is shown
    // with (a day inside, so that every time zone agrees), well inside what
    // converts to a 64-bit count of milliseconds.
    static const double earliest = double(QDateTime(QDate(1, 1, 2), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    static const double latest = double(QDateTime(QDate(9999, 12, 30), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    const double msecs = std::clamp(std::round((secondsSinceReference + kUnixOffset) * 1000.0), earliest, latest);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC).toLocalTime();
}

double ReferenceDate::fromDateTime(const QDateTime &dateTime)
{
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0 - kUnixOffset;
}

} // namespace tilvane
