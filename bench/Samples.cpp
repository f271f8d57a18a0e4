/*
 * Sums up a series of latencies as median, 95th percentile and maximum, and holds the percentile
 * against a target in one line of text. Each figure is computed afresh from the stored values,
 * which keep their order because sorting works on a copy; with no values each is 0.
 */
#include "Samples.h"

#include <algorithm>
#include <cmath>

namespace tilvane::bench {

std::vector<double> Samples::sorted() const
{
    std::vector<double> values = m_values;
    std::sort(values.begin(), values.end());
    return values;
}

double Samples::median() const
{
    const std::vector<double> v = sorted();
    if (v.empty())
        return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double Samples::p95() const
{
    const std::vector<double> v = sorted();
    if (v.empty())
        return 0;
    // Ranks count from 1: for 30 values, 0.95 * 30 = 28.5 rounds up to 29, so v[28] is returned.
    const size_t rank = size_t(std::ceil(0.95 * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

double Samples::max() const
{
    return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

QString Samples::line(double targetMs) const
{
    // A single timeout gives MISSED however low the percentile is, and so does a percentile equal
    // to the target.
    const double p = p95();
    QString text = QStringLiteral("%1: median %2 ms, p95 %3 ms (target %4 ms) %5")
                       .arg(m_name, QString::number(median(), 'f', 1), QString::number(p, 'f', 1),
                            QString::number(targetMs), (m_timeouts == 0 && p < targetMs)
                                                           ? QStringLiteral("OK")
                                                           : QStringLiteral("MISSED"));
    QString notes = QStringLiteral("%1 runs, max %2 ms").arg(count()).arg(max(), 0, 'f', 1);
    if (m_timeouts)
        notes += QStringLiteral(", %1 never came").arg(m_timeouts);
    return text + QStringLiteral(" [") + notes + QStringLiteral("]");
}

} // namespace tilvane::bench
