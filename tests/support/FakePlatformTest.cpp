/*
 * Gives each test its own process-wide state: the current platform, the standard settings store
 * and the screens model's current screen. The constructor hands the fake to Platform, which owns
 * it from then on, and keeps a raw pointer for the accessors; that pointer is good only until the
 * destructor replaces the platform.
 */
#include "support/FakePlatformTest.h"

#include "platform/DevicePixels.h"
#include "system/ScreensModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tilvane::test {

FakePlatformTest::FakePlatformTest()
{
    auto platform = std::make_unique<FakePlatform>();
    m_platform = platform.get();
    m_platform->desktop.addScreen(QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875));
    Platform::setCurrent(std::move(platform));
    UserDefaults::setStandard(std::make_unique<UserDefaults>());
    ScreensModel::resetCurrentScreen();
}

FakePlatformTest::~FakePlatformTest()
{
    // Queued work may still use the platform and the settings, so it runs before either is taken
    // away.
    drainEvents();
    ScreensModel::resetCurrentScreen();
    Platform::setCurrent(nullptr);
    UserDefaults::setStandard(nullptr);
    m_platform = nullptr;
}

double FakePlatformTest::pointPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void FakePlatformTest::usePointSizedScreen()
{
    const double r = pointPixels();
    desktop().clearScreens();
    // At a ratio of 2 this is a screen of 2880 x 1800 pixels, of which 2880 x 1750 are usable.
    desktop().addScreen(QRectF(0, 0, 1440 * r, 900 * r), QRectF(0, 0, 1440 * r, 875 * r));
}

QRect FakePlatformTest::pixelGeometry(const QWidget *window)
{
    if (!window)
        return QRect();
    if (const QWindow *handle = window->windowHandle())
        return pixelGeometry(handle);
    return DevicePixels::toPixels(window->geometry(), window->screen());
}

QRect FakePlatformTest::pixelGeometry(const QWindow *window)
{
    return m_platform->fakeOwnWindows().pixelGeometry(window);
}

void FakePlatformTest::drainEvents()
{
    // Several rounds, because a posted task can post another. Deferred deletes need the explicit
    // call below, as processEvents() leaves them queued.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tilvane::test
