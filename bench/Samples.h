#pragma once

#include <QString>

#include <vector>

namespace tilvane::bench {

// The latencies of one figure, in milliseconds, and how many tries could not
// be measured (the awaited event never came).
class Samples final
{
public:
    explicit Samples(QString name) : m_name(std::move(name)) {}

    void add(double milliseconds) { m_values.push_back(milliseconds); }
    void addTimeout() { ++m_timeouts; }

    const QString &name() const { return m_name; }
    size_t count() const { return m_values.size(); }
    int timeouts() const { return m_timeouts; }
    double median() const;
    // The nearest-rank 95th percentile.
    double p95() const;
    double max() const;

    // "name: median 3.1 ms, p95 4.0 ms (target 16 ms) OK"; the 95th
    // percentile is held to the target.
    QString line(double targetMs) const;

private:
    std::vector<double> sorted() const;

    QString m_name;
    std::vector<double> m_values;
    int m_timeouts = 0;
};

} // namespace tilvane::bench
