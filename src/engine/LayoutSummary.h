/*
 * Pairs a layout's id with its name as a value that can be compared and hashed, so summaries work
 * as keys in both Qt and standard hashed containers.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>

namespace tilvane {

// One layout as the Layouts pane lists it.
struct LayoutSummary final
{
    QString id;
    QString name;

    friend bool operator==(const LayoutSummary &, const LayoutSummary &) = default;
};

// Mixes the same two fields that equality compares, so equal summaries hash alike.
inline size_t qHash(const LayoutSummary &summary, size_t seed = 0) noexcept
{
    return qHashMulti(seed, summary.id, summary.name);
}

} // namespace tilvane

template <> struct std::hash<tilvane::LayoutSummary>
{
    size_t operator()(const tilvane::LayoutSummary &summary) const noexcept
    {
        return tilvane::qHash(summary);
    }
};
