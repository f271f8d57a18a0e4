#pragma once

#include "engine/States.h"

namespace tilvane {

// Holds the coarse state; the controller reads and writes it directly.
class StateManager final
{
public:
    States currentState = States::normal;
};

} // namespace tilvane
