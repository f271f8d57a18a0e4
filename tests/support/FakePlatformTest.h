#pragma once

#include "platform/UserDefaults.h"
#include "platform/fake/FakePlatform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tilvane::test {

// A fixture that installs a fresh fake platform with one 1440x900 screen
// (menu bar 25 points) and a fresh in-memory settings store for each test,
// and captures printed lines.
class FakePlatformTest : public ::testing::Test
{
protected:
    // The platform is installed before, and removed after, the members of a
    // derived fixture, so that they may use it while they live.
    FakePlatformTest();
    ~FakePlatformTest() override;

    FakePlatform &platform() { return *m_platform; }
    FakeDesktop &desktop() { return m_platform->desktop; }
    UserDefaults &defaults() { return UserDefaults::standard(); }
    // Runs queued main-loop work (posted tasks, zero timers) until none is left.
    static void drainEvents();

    LogCapture log;

private:
    FakePlatform *m_platform = nullptr;
};

} // namespace tilvane::test
