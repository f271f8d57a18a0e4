/*
 * Lets one instance run per name or X display, and lets a later launch ask the running one to show
 * its preferences. A lock file decides who runs; its holder listens on a local socket, where one
 * request line is answered by one reply line. claim() takes the lock or asks over the socket, and
 * answer() is the other end of that talk. A request that comes before a handler is set is kept
 * until setShowPreferencesHandler() supplies one.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace tilvane {

namespace {

Q_LOGGING_CATEGORY(lcApp, "tilvane.app")

const QByteArray kShowPreferences = "show-preferences\n";
const QByteArray kDone = "ok\n";
// A request is one short line; anything longer is not one of ours.
constexpr qint64 kMaxRequest = 64;
constexpr int kRetryMs = 50;

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent),
      m_basePath(QDir(runtimeFolder())
                     .filePath(QStringLiteral("tilvane-") +
                               (name.isEmpty() ? keyFor(qEnvironmentVariable("DISPLAY")) : name))),
      m_lock(lockPath())
{
    // The lock goes stale only when its process is gone, never by age.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *connection = m_server.nextPendingConnection()) {
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QLocalSocket::readyRead, this, [this, connection] { answer(connection); });
            // The request may have arrived before readyRead was connected, and no further signal
            // would then announce it.
            answer(connection);
        }
    });
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::keyFor(const QString &display)
{
    QString key = display.isEmpty() ? QStringLiteral("no-display") : display;
    // The screen number after the display number names the same server.
    static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
    // ":0.1" and ":0" both give the key "_0", and "localhost:10.0" gives "localhost_10".
    key.replace(screen, QStringLiteral("\\1"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    key.replace(unsafe, QStringLiteral("_"));
    return key;
}

SingleInstance::Claim SingleInstance::claim(int waitForExitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return Claim::Running;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // Without a lock there is no telling; better two instances than none.
            qCWarning(lcApp).noquote() << "Cannot take the instance lock" << lockPath()
                                       << "; running without it.";
            return Claim::Running;
        }
        // With waitForExitMs at 1000 the lock is tried about every 50 ms for a second before the
        // holder is asked; with 0 it is asked after the first failed try. The lock is also tried
        // again between requests, so a holder that quits meanwhile leaves this launch to run.
        if (clock.elapsed() >= waitForExitMs) {
            // The instance may be starting up or quitting: try again, up to a bound.
            if (askToShowPreferences(kAnswerTimeoutMs))
                return Claim::Asked;
            // The bound is checked between requests, and one begun just before it can still take
            // its own timeout, so the whole wait can be longer than this sum.
            if (clock.elapsed() >= waitForExitMs + kAnswerTimeoutMs)
                return Claim::NoAnswer;
        }
        QThread::msleep(kRetryMs);
    }
}

void SingleInstance::release()
{
    // The server closes while the lock is still held: once the lock is free, another instance may
    // listen on the same socket path.
    m_server.close();
    if (m_lock.isLocked())
        m_lock.unlock();
}

void SingleInstance::setShowPreferencesHandler(std::function<void()> handler)
{
    m_showPreferences = std::move(handler);
    // The flag is cleared before the call, so a kept request is served once.
    if (m_showPreferences && m_showPreferencesPending) {
        m_showPreferencesPending = false;
        m_showPreferences();
    }
}

bool SingleInstance::askToShowPreferences(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // One deadline covers all the steps. The floor of 1 matters because a negative timeout would
    // make the socket wait without end.
    const auto remaining = [&] { return int(std::max<qint64>(1, timeoutMs - clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(remaining()))
        return false;
    socket.write(kShowPreferences);
    if (!socket.waitForBytesWritten(remaining()))
        return false;
    while (!socket.canReadLine()) {
        if (clock.elapsed() >= timeoutMs || !socket.waitForReadyRead(remaining()))
            return false;
    }
    // readLine() keeps the newline, so the reply has to match kDone to the last byte.
    return socket.readLine() == kDone;
}

void SingleInstance::listen()
{
    // A socket left by an instance that died goes: the lock says none runs.
    QLocalServer::removeServer(socketPath());
    if (!m_server.listen(socketPath()))
        qCWarning(lcApp).noquote() << "Cannot listen on" << socketPath() << ":" << m_server.errorString()
                                   << "; later launches will not find this instance.";
}

void SingleInstance::answer(QLocalSocket *connection)
{
    // Runs for each arrival of data, so a partial line is left in the buffer for the next call.
    // More than 64 bytes without a newline end the connection.
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() > kMaxRequest)
            connection->abort();
        return;
    }
    const QByteArray request = connection->readLine(kMaxRequest);
    if (request != kShowPreferences) {
        connection->abort();
        return;
    }
    connection->write(kDone);
    connection->flush();
    connection->disconnectFromServer();
    // Queued, so that the reply is sent before the handler runs; a slow handler then cannot make
    // the asking launch time out.
    QMetaObject::invokeMethod(this, &SingleInstance::showPreferencesRequested, Qt::QueuedConnection);
}

void SingleInstance::showPreferencesRequested()
{
    // Several requests before the handler is set become one call.
    if (m_showPreferences)
        m_showPreferences();
    else
        m_showPreferencesPending = true;
}

} // namespace tilvane
