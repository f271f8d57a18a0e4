#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tilvane {

class PermissionsOnboarding;
class UpdaterController;

// The application's delegate: lives for the whole process, holds the status
// item and its menu, starts the key tap once the permissions are granted and
// stops it when the application terminates.
//
// Start-up, in order:
//   1. the key blocker, then the main controller (which registers the global
//      shortcuts) are made before the delegate, which reaches them through
//      its Services;
//   2. applicationDidFinishLaunching() builds the status item and its menu
//      (setupStatusItem()) and queues the onboarding;
//   3. startPermissionsOnboarding() hands the onboarding a completion that
//      starts the key tap, and starts it.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    // What the shell asks of the key blocker and the engine.
    struct Services
    {
        std::function<void()> startKeyTap;     // creates the key-capturing tap
        std::function<void()> stopKeyTap;      // removes it and hides the capture panel
        std::function<void()> showPreferences; // pauses the shortcuts, opens Preferences
    };
    // Where the delegate's collaborators come from; the defaults serve the
    // application, tests replace them.
    struct Options
    {
        PermissionsOnboarding *onboarding = nullptr; // null: the shared one
        UpdaterController *updater = nullptr;        // null: the shared one
        std::function<bool()> systemTrayAvailable;   // empty: ask Qt
    };

    explicit AppDelegate(Services services, QObject *parent = nullptr);
    AppDelegate(Services services, Options options, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Called once the main loop runs: builds the status item.
    void applicationDidFinishLaunching();
    // Called when the application is about to quit (once).
    void applicationWillTerminate();

    void setupStatusItem();
    void startPermissionsOnboarding();

    // The menu commands.
    void onShowAbout();
    void onShowPreferences();
    void onShowGuide();
    void onCheckForUpdates();
    void onQuit();

    QMenu *statusMenu() const { return m_menu.get(); }
    QSystemTrayIcon *statusItem() const { return m_statusItem.get(); }
    // Whether the tray is still being watched for (none was there yet).
    bool isWaitingForTray() const { return m_trayObserver != 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PermissionsOnboarding &onboarding() const;
    UpdaterController &updater() const;
    bool systemTrayAvailable() const;
    void showStatusItemWhenTrayAppears();
    void stopWaitingForTray();
    void updateStatusIcon();

    Services m_services;
    Options m_options;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    int m_trayObserver = 0; // the workspace's tray observer while waiting for a tray
    bool m_terminated = false;
};

} // namespace tilvane
