#include "app/TilvaneApp.h"

#include "app/AppDelegate.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QTimer>

namespace tilvane {

int TilvaneApp::main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationName(QStringLiteral("Tilvane"));
    QApplication::setApplicationVersion(QStringLiteral(TILVANE_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    Platform::setCurrent(Platform::createDefault());
    int result = 0;
    {
        AppDelegate delegate;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                         &AppDelegate::applicationWillTerminate);
        QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
        result = QApplication::exec();
    }
    Platform::setCurrent(nullptr);
    return result;
}

} // namespace tilvane
