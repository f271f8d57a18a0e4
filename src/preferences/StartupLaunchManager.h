#pragma once

#include <QObject>
#include <QString>

namespace tilvane {

// Starting Tilvane at login, through the platform's login item. The state is
// read once, when the manager is made; afterwards it changes only through
// setEnabled(), so changes made elsewhere while we run are not picked up.
// After every change request the outcome is noted under
// "startAtLoginEnabled" (nothing reads it back).
class StartupLaunchManager final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
public:
    static inline const QString userDefaultsKey = QStringLiteral("startAtLoginEnabled");

    // Reads the login item's status: enabled only when the item is enabled
    // (not when it is unregistered, awaits the user's approval or is missing).
    explicit StartupLaunchManager(QObject *parent = nullptr);

    // The one manager of the process, created on first use. Deleting it lets
    // the next call make a new one (which reads the status afresh).
    static StartupLaunchManager &shared();

    // Whether the login item is enabled, as far as the manager knows.
    bool isEnabled() const { return m_isEnabled; }

    // Registers (true) or unregisters (false) the login item. A refusal is
    // not shown to the user: the state then follows the item's actual status
    // and that is stored, and the reason is kept in lastError().
    void setEnabled(bool enabled);

    // Why the last change request failed; empty after a success.
    QString lastError() const { return m_lastError; }

signals:
    void isEnabledChanged(bool enabled);

private:
    void updateEnabled(bool enabled);

    bool m_isEnabled = false;
    QString m_lastError;
};

} // namespace tilvane
