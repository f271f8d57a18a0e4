#include "preferences/StartupLaunchManager.h"

#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace tilvane {

Q_LOGGING_CATEGORY(lcStartup, "tilvane.preferences.startup", QtWarningMsg)

namespace {

bool loginItemEnabled()
{
    return Platform::current().loginItems().status() == LoginItems::Status::Enabled;
}

} // namespace

StartupLaunchManager::StartupLaunchManager(QObject *parent) : QObject(parent)
{
    m_isEnabled = loginItemEnabled();
}

StartupLaunchManager &StartupLaunchManager::shared()
{
    // Lives until the main loop ends; never outlives the application object.
    static QPointer<StartupLaunchManager> instance;
    if (!instance) {
        instance = new StartupLaunchManager;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete instance; });
    }
    return *instance;
}

void StartupLaunchManager::setEnabled(bool enabled)
{
    LoginItems &loginItems = Platform::current().loginItems();
    QString error;
    const bool succeeded = enabled ? loginItems.registerItem(error) : loginItems.unregisterItem(error);
    if (!succeeded) {
        // The item stays as it was: show and note what it actually is, so
        // that a failed removal does not pass for a successful one.
        m_lastError = error;
        qCInfo(lcStartup) << (enabled ? "Registering" : "Unregistering")
                          << "the login item failed:" << error;
        updateEnabled(loginItemEnabled());
        UserDefaults::standard().setBool(userDefaultsKey, m_isEnabled);
        return;
    }
    m_lastError.clear();
    // A registered item may still await the user's approval: it counts as
    // enabled only once the system says so, while the request is noted.
    updateEnabled(enabled && loginItemEnabled());
    UserDefaults::standard().setBool(userDefaultsKey, enabled);
}

void StartupLaunchManager::updateEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged(enabled);
}

} // namespace tilvane
