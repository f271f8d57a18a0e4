/*
 * Runs update checks one at a time and arranges the next automatic one. A single-shot timer or the
 * user enters beginCheck(), which fetches the feed; replyFinished() turns the reply into a Result,
 * with evaluate() comparing versions, and complete() records the time, rearms the timer, emits the
 * signal and queues the alert. m_reply marks a running fetch, and m_userWaiting carries the user's
 * interest across to its completion. Automatic checks need startUpdater() first, whereas
 * checkForUpdates() works without it.
 */
#include "preferences/UpdaterController.h"

#include "platform/Alerts.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "preferences/ProductLinks.h"
#include "preferences/ReleaseFeed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tilvane {

Q_LOGGING_CATEGORY(lcUpdater, "tilvane.preferences.updater", QtWarningMsg)

namespace {

using namespace std::chrono_literals;

constexpr qint64 maximumFeedSize = 1024 * 1024;
constexpr int transferTimeoutMs = 15000;
// Used after a failed check in place of the full interval; scheduleNextCheck() shortens it when
// the interval itself is less.
constexpr std::chrono::milliseconds failedCheckRetry = 1h;
// Seconds between 1 January 1970 and 1 January 2001.
constexpr qint64 referenceDateOffset = 978307200;

const QString logoResource = QStringLiteral(":/icons/ColorLogoTransparent.png");

double nowSinceReferenceDate()
{
    // Converts milliseconds since 1970: 1000000000000 becomes 1000000000 - 978307200 = 21692800
    // seconds.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - double(referenceDateOffset);
}

} // namespace

UpdaterController::UpdaterController(QObject *parent)
    : QObject(parent), m_currentVersion(QStringLiteral(TILVANE_VERSION)), m_firstCheckDelay(1min),
      m_checkInterval(24h)
{
    // Single shot, because each completed check works out the delay to the next one anew.
    m_scheduleTimer.setSingleShot(true);
    connect(&m_scheduleTimer, &QTimer::timeout, this, &UpdaterController::checkInBackground);
}

UpdaterController::~UpdaterController()
{
    if (m_reply) {
        // abort() emits finished(), so the connections go first; otherwise replyFinished() would
        // run on an object being destroyed.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

UpdaterController &UpdaterController::shared()
{
    // Lives until the main loop ends; never outlives the application object.
    static QPointer<UpdaterController> instance;
    if (!instance) {
        instance = new UpdaterController;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete instance; });
    }
    return *instance;
}

void UpdaterController::startUpdater()
{
    if (m_started)
        return;
    // Must be set before scheduling, since scheduleNextCheck() only stops the timer while this is
    // false.
    m_started = true;
    scheduleNextCheck();
}

bool UpdaterController::automaticallyChecksForUpdates() const
{
    const UserDefaults &defaults = UserDefaults::standard();
    // A stored value that is not a boolean counts as unset, which means on.
    return defaults.isBool(automaticChecksKey) ? defaults.boolForKey(automaticChecksKey) : true;
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool enabled)
{
    // Compared before the write below; afterwards the two would already agree and the change
    // signal would be lost.
    const bool changed = enabled != automaticallyChecksForUpdates();
    UserDefaults::standard().setBool(automaticChecksKey, enabled);
    scheduleNextCheck();
    if (changed)
        emit automaticallyChecksForUpdatesChanged(enabled);
}

void UpdaterController::setSchedule(std::chrono::milliseconds firstCheckDelay,
                                    std::chrono::milliseconds interval)
{
    m_firstCheckDelay = firstCheckDelay;
    m_checkInterval = interval;
    // An idle timer is left alone: the new durations take effect when startUpdater() or a
    // finishing check next schedules.
    if (m_scheduleTimer.isActive())
        scheduleNextCheck();
}

void UpdaterController::scheduleNextCheck(std::chrono::milliseconds retryAfter)
{
    if (!m_started || !automaticallyChecksForUpdates()) {
        m_scheduleTimer.stop();
        return;
    }
    if (retryAfter > 0ms) {
        m_scheduleTimer.start(std::min(retryAfter, m_checkInterval));
        return;
    }
    const double last = UserDefaults::standard().doubleForKey(lastCheckKey);
    const auto sinceLast =
        std::chrono::milliseconds(qint64((nowSinceReferenceDate() - last) * 1000.0));
    auto delay = m_checkInterval - sinceLast;
    // With a 24 h interval, a check 5 h ago gives 19 h. One 72 h ago gives -48 h, raised to the
    // first-check delay, and a last time in the future, after the clock was set back, is capped at
    // 24 h. The inner max keeps the upper bound from dropping below the lower one, which
    // std::clamp does not allow.
    delay = std::clamp(delay, m_firstCheckDelay, std::max(m_firstCheckDelay, m_checkInterval));
    m_scheduleTimer.start(delay);
}

void UpdaterController::checkForUpdates()
{
    beginCheck(true);
}

void UpdaterController::checkInBackground()
{
    beginCheck(false);
}

void UpdaterController::beginCheck(bool userInitiated)
{
    // Noted before the test for a running check, so that a background check already under way
    // reports its outcome to the user as well.
    if (userInitiated)
        m_userWaiting = true;
    if (m_reply)
        return;
    // complete() arms the timer again, whatever the outcome.
    m_scheduleTimer.stop();

    const auto feed = ProductLinks::releaseFeed();
    if (!feed) {
        Result result;
        result.currentVersion = m_currentVersion;
        result.error = QStringLiteral("The release feed address \u201C%1\u201D is not a valid "
                                      "web or file address.")
                           .arg(ProductLinks::releaseFeedAddress());
        // Reported like every other outcome: after this call has returned.
        QTimer::singleShot(0, this, [this, result] { complete(result); });
        return;
    }

    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(*feed);
    request.setTransferTimeout(transferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Tilvane/%1").arg(m_currentVersion));
    // Cleared for each fetch, or one oversized feed would make later replies fail too.
    m_feedTooLarge = false;
    m_reply = m_network->get(request);
    qCDebug(lcUpdater) << "reading the release feed" << feed->toString();
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > maximumFeedSize && m_reply) {
            // Set before abort(), which emits finished() and so runs replyFinished() before
            // returning.
            m_feedTooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdaterController::replyFinished);
}

void UpdaterController::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared before complete(), so that a listener of checkFinished() can start a new check. The
    // reply is still emitting its signal here, hence deleteLater() rather than delete.
    m_reply = nullptr;
    reply->deleteLater();

    Result result;
    result.currentVersion = m_currentVersion;
    const QString address = reply->url().toDisplayString();
    // Tested ahead of the error codes: the abort for size also yields OperationCanceledError and
    // would otherwise be reported as a timeout.
    if (m_feedTooLarge) {
        result.error =
            QStringLiteral("The release feed at %1 is too large to be one.").arg(address);
    } else if (reply->error() == QNetworkReply::OperationCanceledError ||
               reply->error() == QNetworkReply::TimeoutError) {
        result.error = QStringLiteral("The release feed at %1 did not answer within %2 seconds.")
                           .arg(address)
                           .arg(transferTimeoutMs / 1000);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = QStringLiteral("Could not read the release feed at %1: %2.")
                           .arg(address, reply->errorString());
    } else {
        // Asking for one byte beyond the limit tells a body of exactly 1048576 bytes, which is
        // accepted, from a longer one.
        const QByteArray body = reply->read(maximumFeedSize + 1);
        if (body.size() > maximumFeedSize)
            result.error =
                QStringLiteral("The release feed at %1 is too large to be one.").arg(address);
        else
            result = evaluate(body);
    }
    complete(result);
}

UpdaterController::Result UpdaterController::evaluate(const QByteArray &body) const
{
    Result result;
    result.currentVersion = m_currentVersion;
    QString error;
    const auto feed = ReleaseFeed::parse(body, error);
    if (!feed) {
        // The outcome stays Failed, the default of Result, so only the reason has to be filled in.
        result.error = error;
        return result;
    }
    const auto current = ReleaseFeed::parseVersion(m_currentVersion);
    result.latestVersion = feed->versionString;
    result.url = feed->url;
    result.notes = feed->notes;
    // A running version that cannot be parsed counts as older, so whatever release the feed names
    // is offered.
    const bool newer = !current || ReleaseFeed::compareVersions(feed->version, *current) > 0;
    result.outcome = newer ? Result::Outcome::UpdateAvailable : Result::Outcome::UpToDate;
    return result;
}

void UpdaterController::complete(Result result)
{
    // Taken and reset before checkFinished() is emitted, so a request made by a listener belongs
    // to the next check and is not wiped here.
    const bool userInitiated = m_userWaiting;
    m_userWaiting = false;
    if (result.outcome == Result::Outcome::Failed) {
        qCInfo(lcUpdater) << "update check failed:" << result.error;
        scheduleNextCheck(failedCheckRetry);
    } else {
        // Only a successful check moves the stored time. It is written before scheduleNextCheck(),
        // which reads it to compute the delay.
        UserDefaults::standard().setDouble(lastCheckKey, nowSinceReferenceDate());
        scheduleNextCheck();
    }
    emit checkFinished(result);
    // Alerts run a modal loop: not from inside the network callback.
    QTimer::singleShot(0, this, [this, result, userInitiated] { present(result, userInitiated); });
}

void UpdaterController::present(const Result &result, bool userInitiated)
{
    if (!userInitiated && result.outcome != Result::Outcome::UpdateAvailable)
        return;
    AlertSpec alert;
    alert.iconResource = logoResource;
    switch (result.outcome) {
    case Result::Outcome::UpToDate:
        alert.style = AlertSpec::Style::Informational;
        alert.messageText = QStringLiteral("Tilvane is up to date");
        alert.informativeText = QStringLiteral("Version %1 is the newest version available.")
                                    .arg(result.currentVersion);
        alert.buttons = {QStringLiteral("OK")};
        break;
    case Result::Outcome::UpdateAvailable:
        alert.style = AlertSpec::Style::Informational;
        alert.messageText = QStringLiteral("Tilvane %1 is available").arg(result.latestVersion);
        alert.informativeText = QStringLiteral("You have version %1.").arg(result.currentVersion);
        if (!result.notes.isEmpty())
            alert.informativeText += QStringLiteral("\n\n") + result.notes;
        // The order matters: the download button must stay first, as the answer is compared with
        // FirstButtonReturn below.
        alert.buttons = {QStringLiteral("Open Download Page"), QStringLiteral("Later")};
        break;
    case Result::Outcome::Failed:
        alert.style = AlertSpec::Style::Warning;
        alert.messageText = QStringLiteral("Tilvane could not check for updates");
        alert.informativeText = result.error;
        alert.buttons = {QStringLiteral("OK")};
        break;
    }
    Platform::current().workspace().activateSelf();
    const int answer = Platform::current().alerts().runModal(alert);
    // The outcome is tested too, because the lone OK button of the other alerts is also a first
    // button.
    if (result.outcome == Result::Outcome::UpdateAvailable && answer == Alerts::FirstButtonReturn)
        Platform::current().workspace().openUrl(result.url);
}

} // namespace tilvane
