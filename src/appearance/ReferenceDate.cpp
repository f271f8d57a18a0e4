#include "appearance/ReferenceDate.h"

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
    const double msecs = std::round((secondsSinceReference + kUnixOffset) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs));
}

double ReferenceDate::fromDateTime(const QDateTime &dateTime)
{
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0 - kUnixOffset;
}

} // namespace tilvane
