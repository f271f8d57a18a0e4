#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tilvane {

struct RunningApplication
{
    enum class ActivationPolicy { Regular, Accessory, Prohibited };
    qint64 pid = 0;
    QString localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
};

// Running applications and the desktop session.
class Workspace
{
public:
    Workspace() = default;
    virtual ~Workspace() = default;
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // The application whose window is active; nullopt when none is.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual QList<RunningApplication> runningApplications() = 0;
    // nullopt when no such process runs.
    virtual std::optional<RunningApplication> application(qint64 pid) = 0;
    virtual bool isTerminated(qint64 pid) = 0;
    // Brings an application's windows forward; false when it cannot.
    virtual bool activate(qint64 pid) = 0;
    // Makes this process the active application.
    virtual void activateSelf() = 0;
    virtual qint64 ownPid() = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a new instance of this program, with the arguments of this one
    // and relaunchArgument(); false with `error` set on failure.
    virtual bool relaunch(QString &error) = 0;
    // What a relaunched instance is told: wait for the instance that started
    // it to quit, then take over.
    static QString relaunchArgument() { return QStringLiteral("--relaunched"); }
    // The link of the system's privacy settings for an anchor
    // ("Privacy_Accessibility", "Privacy_ListenEvent").
    virtual QUrl privacySettingsUrl(const QString &anchor) = 0;
    // Calls `appeared` on the main thread each time a system tray starts on
    // the desktop, until the returned id (positive) is removed.
    virtual int addSystemTrayObserver(std::function<void()> appeared) = 0;
    virtual void removeSystemTrayObserver(int id) = 0;
};

} // namespace tilvane
