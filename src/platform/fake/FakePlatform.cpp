/*
 * Builds the fake platform and finds it again behind the installed one.
 */
#include "platform/fake/FakePlatform.h"

namespace tilvane {

FakePlatform::FakePlatform() = default;

FakePlatform *FakePlatform::current()
{
    return Platform::hasCurrent() ? dynamic_cast<FakePlatform *>(&Platform::current()) : nullptr;
}

} // namespace tilvane
