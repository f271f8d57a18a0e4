#include "app/TilvaneApp.h"

#include "app/AppDelegate.h"
#include "app/SingleInstance.h"
#include "engine/MainController.h"
#include "preferences/PreferencesManager.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "system/GlobalEventBlocker.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tilvane {

namespace {

// How long a relaunched instance waits for the one that started it to quit.
constexpr int kRelaunchWaitMs = 10000;

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT, SIGTERM and SIGHUP (a logout, a Ctrl+C in the terminal) quit the
// main loop like "Quit", so that the key tap is stopped on the way out.
void quitOnTerminationSignals(QObject *context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int TilvaneApp::main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationName(QStringLiteral("Tilvane"));
    QApplication::setApplicationVersion(QStringLiteral(TILVANE_VERSION));
    // Ties our windows and tray icon to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(TILVANE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ColorLogoTransparent.png")));
    // A tray application: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keyboard-driven window manager that lives in the system tray."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption showPreferencesOption(
        QStringLiteral("show-preferences"),
        QStringLiteral("Open the preferences window at start-up, as the menu's \"Preferences...\" does."));
    parser.addOption(showPreferencesOption);
    QCommandLineOption relaunchedOption(Workspace::relaunchArgument().mid(2),
                                        QStringLiteral("Wait for the instance that relaunched this one to quit."));
    relaunchedOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(relaunchedOption);
    parser.process(app); // --help, --version and unknown options end the process here
    const bool showPreferencesAtStart = parser.isSet(showPreferencesOption);

    // Before anything reads the settings or takes a key: one instance per
    // display. A relaunch waits for the instance that started it to go.
    SingleInstance instance;
    switch (instance.claim(parser.isSet(relaunchedOption) ? kRelaunchWaitMs : 0)) {
    case SingleInstance::Claim::Running:
        break;
    case SingleInstance::Claim::Asked:
        printLine(QStringLiteral("Tilvane is already running on this display; asked it to show its preferences "
                                 "window."));
        return 0;
    case SingleInstance::Claim::NoAnswer:
        printLine(QStringLiteral("Tilvane is already running on this display but did not answer; exiting."));
        return 1;
    }

    quitOnTerminationSignals(&app);

    Platform::setCurrent(Platform::createDefault());
    int result = 0;
    {
        // The key blocker, then the main controller, are made here, before the
        // delegate, and handed to it as its services.
        auto blocker = std::make_shared<GlobalEventBlocker>();
        MainController controller(blocker, std::make_unique<PreferencesManager>());
        AppDelegate::Services services;
        services.startKeyTap = [blocker] { blocker->start(); };
        services.stopKeyTap = [blocker] { blocker->stop(); };
        services.showPreferences = [&controller] { controller.showPreferences(); };
        AppDelegate delegate(std::move(services));
        instance.setShowPreferencesHandler([&delegate] { delegate.onShowPreferences(); });
        QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
        if (showPreferencesAtStart)
            QTimer::singleShot(0, &delegate, &AppDelegate::onShowPreferences);
        // The overlays' windows are made once the loop runs, while nothing waits for them.
        controller.overlayWindowManager().prepareSpareWindows();
        result = QApplication::exec();
        instance.setShowPreferencesHandler(nullptr);
    }
    // Work still queued for the main loop (a window move, an observer's
    // notice) holds window models whose observers belong to the platform:
    // drop it while the platform is still there.
    QCoreApplication::removePostedEvents(nullptr);
    Platform::setCurrent(nullptr);
    // The next instance reads the settings once this one is gone: all of
    // them written first.
    UserDefaults::standard().synchronize();
    instance.release();
    return result;
}

} // namespace tilvane
