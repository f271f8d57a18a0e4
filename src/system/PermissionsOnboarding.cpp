/*
 * Leads the user through two permissions with modal alerts and a timer that watches for the grant.
 * start handles the first permission and startInputMonitoringStep the second; each goes straight
 * on if its permission is there, and otherwise asks, opens the settings and starts a poll whose
 * success action is the next step. The run ends in finish, which runs the completion, or in
 * cancel, which drops it; a grant seen by the second poll leads to promptRestart instead. Both
 * steps share one timer, so only one poll is active at a time.
 */
#include "system/PermissionsOnboarding.h"

#include "platform/Log.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

namespace tilvane {

namespace {

const QString openSettingsButton = QStringLiteral("Open System Settings");
const QString laterButton = QStringLiteral("Later");
const QString logoResource = QStringLiteral(":/icons/ColorLogoTransparent.png");

const QString accessibilityTitle = QStringLiteral("Step 1 of 2 \u2014 Accessibility");
const QString accessibilityMessage = QStringLiteral(
    "Tilvane needs Accessibility to move, resize and focus your windows and to run global "
    "shortcuts.\n\nClick \u201COpen System Settings\u201D and enable Tilvane under Accessibility. "
    "The status updates automatically when you\u2019re done.");
const QString accessibilityAnchor = QStringLiteral("Privacy_Accessibility");

const QString inputMonitoringTitle = QStringLiteral("Step 2 of 2 \u2014 Input Monitoring");
const QString inputMonitoringMessage = QStringLiteral(
    "Tilvane needs Input Monitoring for keyboard handling in move/resize mode.\n\nClick "
    "\u201COpen System Settings\u201D and enable Tilvane under Input Monitoring. The status "
    "updates automatically when you\u2019re done.");
const QString inputMonitoringAnchor = QStringLiteral("Privacy_ListenEvent");

const QString restartTitle = QStringLiteral("Restart Tilvane");
const QString restartMessage =
    QStringLiteral("Input Monitoring is enabled. Tilvane needs to restart to start using it.");
const QString restartButton = QStringLiteral("Restart Now");

constexpr std::chrono::milliseconds defaultPollInterval{1000};

} // namespace

PermissionsOnboarding::PermissionsOnboarding(QObject *parent)
    : QObject(parent), m_terminate([] { QCoreApplication::quit(); })
{
    m_pollTimer.setInterval(defaultPollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &PermissionsOnboarding::pollTick);
}

PermissionsOnboarding::~PermissionsOnboarding() = default;

PermissionsOnboarding &PermissionsOnboarding::shared()
{
    // Lives until the main loop ends; never outlives the application object.
    static QPointer<PermissionsOnboarding> instance;
    // The pointer turns null when the object is deleted, so a call after that builds a new
    // instance instead of returning a dead one.
    if (!instance) {
        instance = new PermissionsOnboarding;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete instance; });
    }
    return *instance;
}

void PermissionsOnboarding::setOnAllGranted(Completion completion)
{
    m_onAllGranted = std::move(completion);
}

void PermissionsOnboarding::setPollInterval(std::chrono::milliseconds interval)
{
    // This also applies to a poll that is already running, since QTimer restarts an active timer
    // with the new interval.
    m_pollTimer.setInterval(interval);
}

void PermissionsOnboarding::setTerminate(std::function<void()> terminate)
{
    m_terminate = std::move(terminate);
}

bool PermissionsOnboarding::accessibilityGranted()
{
    return Platform::current().permissions().isAccessibilityTrusted();
}

bool PermissionsOnboarding::inputMonitoringGranted()
{
    return Platform::current().permissions().inputMonitoringAccess() ==
           Permissions::Access::Granted;
}

// With both permissions present this reaches finish without any alert, so the completion can run
// before start returns. Choosing "Later" in either step ends the whole run and drops the
// completion.
void PermissionsOnboarding::start()
{
    if (accessibilityGranted()) {
        startInputMonitoringStep();
        return;
    }
    if (!ask(accessibilityTitle, accessibilityMessage)) {
        cancel();
        return;
    }
    // Only registers us in the system's list; the result is the poll's business.
    Platform::current().permissions().isAccessibilityTrustedWithPrompt(false);
    openPrivacySettings(accessibilityAnchor);
    // The poll has no time limit: it goes on until the permission is found or something stops it.
    // The second step then starts from the timer's tick, not from this call.
    startPolling(&PermissionsOnboarding::accessibilityGranted,
                 [this] { startInputMonitoringStep(); });
}

void PermissionsOnboarding::startInputMonitoringStep()
{
    if (inputMonitoringGranted()) {
        finish();
        return;
    }
    if (!ask(inputMonitoringTitle, inputMonitoringMessage)) {
        cancel();
        return;
    }
    Platform::current().permissions().requestInputMonitoring();
    openPrivacySettings(inputMonitoringAnchor);
    // Unlike the check at the top of this step, a grant found by this poll does not lead to
    // finish, so the completion is not run on this path.
    startPolling(&PermissionsOnboarding::inputMonitoringGranted, [this] { promptRestart(); });
}

void PermissionsOnboarding::startPolling(std::function<bool()> check,
                                         std::function<void()> onGranted)
{
    // Ends a poll that may still be active, so that its check and success action cannot mix with
    // the new ones.
    stopPolling();
    m_pollCheck = std::move(check);
    m_pollOnGranted = std::move(onGranted);
    // The first check comes one interval after the alert closed.
    m_pollTimer.start();
}

void PermissionsOnboarding::stopPolling()
{
    m_pollTimer.stop();
    // Clearing the functions also releases whatever they captured.
    m_pollCheck = {};
    m_pollOnGranted = {};
}

void PermissionsOnboarding::pollTick()
{
    if (!m_pollCheck || !m_pollCheck())
        return;
    // The success action may start the next poll; take it before clearing.
    auto onGranted = std::move(m_pollOnGranted);
    stopPolling();
    // This must come after stopPolling: the action for the first step may call startPolling, and
    // stopping afterwards would end that new poll.
    if (onGranted)
        onGranted();
}

void PermissionsOnboarding::finish()
{
    stopPolling();
    // The completion is taken out of the member before it runs, so a nested finish cannot run it
    // twice, and one that it sets itself through setOnAllGranted is kept. The explicit reset is
    // needed because a moved-from std::function has no specified content.
    auto completion = std::move(m_onAllGranted);
    m_onAllGranted = {};
    if (completion)
        completion();
}

void PermissionsOnboarding::cancel()
{
    stopPolling();
    m_onAllGranted = {};
}

void PermissionsOnboarding::promptRestart()
{
    Platform::current().workspace().activateSelf();
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.messageText = restartTitle;
    alert.informativeText = restartMessage;
    alert.iconResource = logoResource;
    // The order matters: FirstButtonReturn stands for the first entry, here the restart. Any other
    // result counts as "Later" and goes to cancel.
    alert.buttons = {restartButton, laterButton};
    if (Platform::current().alerts().runModal(alert) == Alerts::FirstButtonReturn)
        relaunch();
    else
        cancel();
}

void PermissionsOnboarding::relaunch()
{
    // The tap of this run cannot use the new permission either way.
    cancel();
    QString error;
    if (!Platform::current().workspace().relaunch(error)) {
        // Quitting now would leave the user with no Tilvane at all.
        printLine(error.isEmpty()
                      ? QStringLiteral("Could not restart Tilvane; keeping this instance running. "
                                       "Quit and open Tilvane again to use Input Monitoring.")
                      : QStringLiteral("Could not restart Tilvane (%1); keeping this instance "
                                       "running. Quit and open Tilvane again to use Input "
                                       "Monitoring.")
                            .arg(error));
        return;
    }
    // The zero delay lets the current alert and timer calls return to the event loop before the
    // application is asked to quit. With this object as context, the call is dropped if the object
    // is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_terminate)
            m_terminate();
    });
}

bool PermissionsOnboarding::ask(const QString &title, const QString &message)
{
    Platform::current().workspace().activateSelf();
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.messageText = title;
    alert.informativeText = message;
    alert.iconResource = logoResource;
    alert.buttons = {openSettingsButton, laterButton};
    // The settings button has to stay first in the list, because the callers take true as consent
    // to open the settings and start polling.
    return Platform::current().alerts().runModal(alert) == Alerts::FirstButtonReturn;
}

void PermissionsOnboarding::openPrivacySettings(const QString &anchor)
{
    const QUrl url = Platform::current().workspace().privacySettingsUrl(anchor);
    // Without a usable address nothing is opened, but the caller still starts its poll, so a
    // permission granted by hand is noticed all the same.
    if (url.isValid() && !url.isEmpty())
        Platform::current().workspace().openUrl(url);
}

} // namespace tilvane
