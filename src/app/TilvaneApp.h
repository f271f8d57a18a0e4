#pragma once

namespace tilvane {

// The application value: sets up Qt, the platform, the engine and the
// delegate, and runs the main loop.
class TilvaneApp final
{
public:
    static int main(int argc, char **argv);
};

} // namespace tilvane
