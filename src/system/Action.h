#pragma once

#include <QHashFunctions>
#include <cstddef>

namespace tilvane {

// What a shortcut or a mode key asks of the engine. Carries no data: the
// arguments of a request travel beside it.
enum class Action
{
    cancel,
    activateOverlay,
    moveResizeFrontmost,
    moveClientWindow,
    nextLayout,
    previousLayout,
    jumpToLayout,
    nextScreen,
    previousScreen,
    focusSwitcher,
};

inline size_t qHash(Action action, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(action), seed);
}

} // namespace tilvane
