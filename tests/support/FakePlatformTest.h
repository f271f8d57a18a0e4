#pragma once

#include "platform/UserDefaults.h"
#include "platform/fake/FakePlatform.h"
#include "support/LogCapture.h"

#include <QRect>
#include <gtest/gtest.h>

#include <memory>

class QWidget;
class QWindow;

namespace tilvane::test {

// A fixture that installs a fresh fake platform with one 1440x900 screen
// (menu bar 25 points) and a fresh in-memory settings store for each test,
// and captures printed lines.
class FakePlatformTest : public ::testing::Test
{
public:
    // Pixels per point of what our own windows draw: Qt's device pixel
    // ratio, that of the offscreen platform's one screen (QT_SCALE_FACTOR).
    static double pointPixels();

protected:
    // The platform is installed before, and removed after, the members of a
    // derived fixture, so that they may use it while they live.
    FakePlatformTest();
    ~FakePlatformTest() override;

    FakePlatform &platform() { return *m_platform; }
    FakeDesktop &desktop() { return m_platform->desktop; }
    UserDefaults &defaults() { return UserDefaults::standard(); }
    // Makes the fixture's screen 1440 x 900 points (menu bar 25) at that
    // ratio, for tests of how our windows' content fits on it.
    void usePointSizedScreen();
    // The pixels of the desktop that one of our windows was put on
    // (FakeOwnWindows::pixelGeometry); Qt's geometry in device-independent
    // units reaches only some of them where the device pixel ratio is not 1.
    QRect pixelGeometry(const QWidget *window);
    QRect pixelGeometry(const QWindow *window);
    // Runs queued main-loop work (posted tasks, zero timers) until none is left.
    static void drainEvents();

    LogCapture log;

private:
    FakePlatform *m_platform = nullptr;
};

} // namespace tilvane::test
