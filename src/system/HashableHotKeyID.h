#pragma once

#include "platform/HotKeys.h"

#include <QHashFunctions>
#include <cstddef>
#include <functional>

namespace tilvane {

// A hot-key id usable as a table key: equal when signature and id are equal.
struct HashableHotKeyID
{
    EventHotKeyID id;

    bool operator==(const HashableHotKeyID &other) const
    {
        return id.signature == other.id.signature && id.id == other.id.id;
    }
};

inline size_t qHash(const HashableHotKeyID &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.id.signature, key.id.id);
}

} // namespace tilvane

template <> struct std::hash<tilvane::HashableHotKeyID>
{
    size_t operator()(const tilvane::HashableHotKeyID &key) const noexcept
    {
        return tilvane::qHash(key);
    }
};
