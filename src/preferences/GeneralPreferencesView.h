#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace tilvane {

class UpdaterViewModel;

// The General pane: starting Tilvane at login, the automatic update check
// with a button to check at once, and the state of the two permissions with
// a link to the matching privacy settings for each, above a footer with a
// "Close" button (also Escape) that closes the window.
class GeneralPreferencesView final : public QWidget
{
    Q_OBJECT
public:
    // Reads the permissions and the login item's state (making the shared
    // StartupLaunchManager on first use); the updater is the shared one.
    explicit GeneralPreferencesView(QWidget *parent = nullptr);

    // The login toggle was changed to `enabled`: asks for the change and then
    // shows the state the login item arrived at.
    void startAtLoginChanged(bool enabled);
    // Starts an update check at the user's request.
    void checkForUpdates();
    // Reads both permissions again and updates their rows. Runs each time the
    // pane comes on screen.
    void refreshPermissions();
    // Opens a privacy settings link; an invalid or empty link opens nothing.
    void openSettings(const QUrl &settingsUrl);

    bool isStartAtLoginEnabled() const;
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool inputMonitoringGranted() const { return m_inputMonitoringGranted; }
    UpdaterViewModel &updaterViewModel() const { return *m_updaterViewModel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct PermissionRow
    {
        QWidget *row = nullptr;
        QLabel *statusIcon = nullptr;
    };

    QWidget *makeStartupSection();
    QWidget *makeUpdatesSection();
    QWidget *makePermissionsSection();
    PermissionRow makePermissionRow(QWidget *parent, const QString &title, const QString &detail,
                                    const QString &anchor);
    void showPermission(const PermissionRow &row, bool granted);
    void showStartAtLogin(bool enabled);

    UpdaterViewModel *m_updaterViewModel = nullptr; // child
    QCheckBox *m_startAtLoginToggle = nullptr;
    QCheckBox *m_automaticUpdatesToggle = nullptr;
    PermissionRow m_accessibilityRow;
    PermissionRow m_inputMonitoringRow;
    bool m_accessibilityGranted = false;
    bool m_inputMonitoringGranted = false;
};

} // namespace tilvane
