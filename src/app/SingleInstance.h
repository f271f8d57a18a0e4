#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>

namespace tilvane {

// One Tilvane per user and display: two would fight over the global
// shortcuts and each rewrite the other's settings. The first instance holds
// a lock file in the user's runtime folder and listens on a local socket
// beside it; a later launch finds the lock taken and asks, through the
// socket, the running instance to show its preferences window, as
// reopening an application does.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Running,  // this process is the one instance
        Asked,    // another instance runs and was asked to show its preferences
        NoAnswer, // another instance holds the lock but did not answer
    };

    // `name` tells instances apart (the display); empty: keyFor(DISPLAY).
    explicit SingleInstance(const QString &name = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the one instance, or asks the running one to show its
    // preferences. With `waitForExitMs`, first waits that long for a running
    // instance to go (a relaunch of it). Blocks; the event loop need not run.
    Claim claim(int waitForExitMs = 0);
    // Gives up being the instance: the next launch takes over.
    void release();

    // Runs, from the event loop, when a later launch asks to show the
    // preferences window. Asks made before it is set wait for it.
    void setShowPreferencesHandler(std::function<void()> handler);

    // The lock file and the socket: "<runtime folder>/tilvane-<display>".
    QString lockPath() const { return m_basePath + QStringLiteral(".lock"); }
    QString socketPath() const { return m_basePath + QStringLiteral(".socket"); }
    // The name of a display as a file name: "host:0.1" and "host:0" are one.
    static QString keyFor(const QString &display);

    // How long a later launch waits for the running instance to answer.
    static constexpr int kAnswerTimeoutMs = 5000;

private:
    bool askToShowPreferences(int timeoutMs);
    void listen();
    void answer(class QLocalSocket *connection);
    void showPreferencesRequested();

    QString m_basePath;
    QLockFile m_lock;
    QLocalServer m_server;
    std::function<void()> m_showPreferences;
    bool m_showPreferencesPending = false;
};

} // namespace tilvane
