/*
 * Holds the process's one Platform in a function-local static and picks which backend to build.
 * createDefault only builds a backend; the caller hands it to setCurrent, and current() then
 * serves it until it is replaced.
 */
#include "platform/Platform.h"

#include "platform/Log.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Platform.h"

#include <QGuiApplication>
#include <QScreen>

namespace tilvane {

namespace {
std::unique_ptr<Platform> &currentPlatform()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}

std::unique_ptr<Platform> makeFake()
{
    auto fake = std::make_unique<FakePlatform>();
    fake->desktop.addScreen(QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875));
    return fake;
}
} // namespace

Platform &Platform::current()
{
    // The assertion drops out of release builds, so a platform must be installed before this call;
    // hasCurrent() tests for that.
    auto &platform = currentPlatform();
    Q_ASSERT_X(platform, "Platform::current", "no platform installed");
    return *platform;
}

bool Platform::hasCurrent()
{
    return currentPlatform() != nullptr;
}

std::unique_ptr<Platform> Platform::setCurrent(std::unique_ptr<Platform> platform)
{
    // Passing null uninstalls the platform, and the returned pointer keeps the old one alive for
    // the caller.
    auto previous = std::move(currentPlatform());
    currentPlatform() = std::move(platform);
    return previous;
}

std::unique_ptr<Platform> Platform::createDefault()
{
    QString choice = qEnvironmentVariable("TILVANE_PLATFORM").trimmed().toLower();
    if (choice.isEmpty())
        choice = QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("x11")
                                                                         : QStringLiteral("fake");
    if (choice == QLatin1String("x11")) {
        QString error;
        // The failure reason comes back through error, and the program still starts, on the fake
        // desktop.
        if (auto x11 = createX11Platform(error))
            return x11;
        printLine(QStringLiteral("Cannot use the X11 desktop (%1); using the built-in fake desktop.").arg(error));
        return makeFake();
    }
    if (choice != QLatin1String("fake"))
        printLine(QStringLiteral("Unknown TILVANE_PLATFORM \"%1\"; using the built-in fake desktop.").arg(choice));
    return makeFake();
}

} // namespace tilvane
