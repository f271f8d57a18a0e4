#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tilvane {

// Guides the user through the two permissions at launch: Accessibility, then
// Input Monitoring. For each missing one an alert offers to open the matching
// privacy settings; after that the permission is polled once a second until
// it is granted. When both are found granted the completion runs (once). When
// Input Monitoring is granted while we run, the key tap could only use it
// after a restart, so a relaunch is offered instead.
class PermissionsOnboarding final : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    explicit PermissionsOnboarding(QObject *parent = nullptr);
    ~PermissionsOnboarding() override;

    // The one onboarding of the process, created on first use.
    static PermissionsOnboarding &shared();

    // The completion to run once both permissions are granted. Replaces (and
    // releases) one set before.
    void setOnAllGranted(Completion completion);
    bool hasOnAllGranted() const { return static_cast<bool>(m_onAllGranted); }

    // Checks both permissions and asks for the missing ones, in order.
    void start();

    // Stops the poll and runs the completion, which is then cleared: it runs
    // at most once.
    void finish();
    // Stops the poll and drops the completion without running it.
    void cancel();

    bool isPolling() const { return m_pollTimer.isActive(); }
    // The poll interval; one second unless a test shortens it.
    void setPollInterval(std::chrono::milliseconds interval);
    // What asks the application to quit after a relaunch; quits the main loop
    // unless replaced.
    void setTerminate(std::function<void()> terminate);

private:
    void startInputMonitoringStep();
    void startPolling(std::function<bool()> check, std::function<void()> onGranted);
    void stopPolling();
    void pollTick();
    void promptRestart();
    void relaunch();
    // Shows a step alert; true when "Open System Settings" was chosen.
    bool ask(const QString &title, const QString &message);
    void openPrivacySettings(const QString &anchor);

    static bool accessibilityGranted();
    static bool inputMonitoringGranted();

    QTimer m_pollTimer;
    std::function<bool()> m_pollCheck;
    std::function<void()> m_pollOnGranted;
    Completion m_onAllGranted;
    std::function<void()> m_terminate;
};

} // namespace tilvane
