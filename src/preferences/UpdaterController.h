#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace tilvane {

// The software updater: reads the release feed (ProductLinks::releaseFeed(),
// a small JSON document, see ReleaseFeed) without blocking the interface and
// tells the user whether a newer release exists, with a link to its page. It
// never downloads or runs anything. While automatic checks are on it checks
// shortly after launch and then once a day, and speaks only of a new release;
// the user's own check always reports its outcome.
class UpdaterController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
public:
    struct Result
    {
        enum class Outcome
        {
            UpToDate,
            UpdateAvailable,
            Failed
        };
        Outcome outcome = Outcome::Failed;
        QString currentVersion;
        QString latestVersion; // empty when the check failed
        QUrl url;              // the new release's page
        QString notes;
        QString error; // why the check failed, a sentence for the user
    };

    // Settings: the automatic-check switch (on unless set), and the time of the
    // last successful check in seconds since 1 January 2001.
    static inline const QString automaticChecksKey =
        QStringLiteral("automaticallyChecksForUpdates");
    static inline const QString lastCheckKey = QStringLiteral("lastUpdateCheckDate");

    explicit UpdaterController(QObject *parent = nullptr);
    ~UpdaterController() override;

    // The one updater of the application, created on first use.
    static UpdaterController &shared();

    // Starts the automatic checks (when they are on). Idempotent.
    void startUpdater();
    bool isStarted() const { return m_started; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);

    // The user asks: reads the feed and reports the outcome in an alert.
    // While a check runs, another request joins it.
    void checkForUpdates();
    // A check of our own: an alert only when a newer release exists.
    void checkInBackground();
    bool isChecking() const { return m_reply != nullptr; }

    // The running version (the build's unless a test sets another).
    QString currentVersion() const { return m_currentVersion; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }

    // The wait before the first automatic check after launch (a minute), and
    // between automatic checks (a day). Tests shorten them.
    void setSchedule(std::chrono::milliseconds firstCheckDelay, std::chrono::milliseconds interval);
    bool isAutomaticCheckScheduled() const { return m_scheduleTimer.isActive(); }
    // Time left until the next automatic check (negative when none is scheduled).
    std::chrono::milliseconds nextAutomaticCheckIn() const
    {
        return m_scheduleTimer.remainingTimeAsDuration();
    }

signals:
    void automaticallyChecksForUpdatesChanged(bool enabled);
    void checkFinished(const tilvane::UpdaterController::Result &result);

private:
    void beginCheck(bool userInitiated);
    void replyFinished();
    void complete(Result result);
    Result evaluate(const QByteArray &body) const;
    void present(const Result &result, bool userInitiated);
    void scheduleNextCheck(std::chrono::milliseconds retryAfter = {});

    QString m_currentVersion;
    bool m_started = false;
    bool m_userWaiting = false;
    bool m_feedTooLarge = false;
    std::chrono::milliseconds m_firstCheckDelay;
    std::chrono::milliseconds m_checkInterval;
    QTimer m_scheduleTimer;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
};

} // namespace tilvane
