/*
 * Installs a fake platform and an empty settings store as the process-wide instances around each
 * test, and removes them again afterwards.
 */
#include "support/FakePlatformTest.h"

#include "system/ScreensModel.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tilvane::test {

FakePlatformTest::FakePlatformTest()
{
    auto platform = std::make_unique<FakePlatform>();
    // Ownership moves to Platform below, so only this plain pointer is kept for the accessors.
    m_platform = platform.get();
    m_platform->desktop.addScreen(QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875));
    Platform::setCurrent(std::move(platform));
    UserDefaults::setStandard(std::make_unique<UserDefaults>());
    ScreensModel::resetCurrentScreen();
}

FakePlatformTest::~FakePlatformTest()
{
    // Queued work may still use the platform, so it runs before the platform is removed.
    drainEvents();
    ScreensModel::resetCurrentScreen();
    Platform::setCurrent(nullptr);
    UserDefaults::setStandard(nullptr);
    m_platform = nullptr;
}

void FakePlatformTest::drainEvents()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Deferred deletes are sent explicitly, as processEvents() may leave them pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tilvane::test
