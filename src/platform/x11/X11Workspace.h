#pragma once

#include "platform/Workspace.h"

#include <map>

namespace tilvane {

class X11Connection;
struct X11ClientInfo;

// Applications are the processes that own client windows (as the server
// names them; see X11ClientInfo::pid), or the clients' connections where no
// process is known; the frontmost is the owner of _NET_ACTIVE_WINDOW, else of
// the topmost normal window. Activation asks the window manager for a window
// of the application, on the user's behalf; no signal ever goes to a pid.
class X11Workspace final : public Workspace
{
public:
    explicit X11Workspace(X11Connection &connection) : m_x(connection) {}
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    QList<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> application(qint64 pid) override;
    bool isTerminated(qint64 pid) override;
    bool activate(qint64 pid) override;
    void activateSelf() override;
    qint64 ownPid() override;
    bool openUrl(const QUrl &url) override;
    bool relaunch(QString &error) override;
    // There is no privacy settings page to open on X11 (nothing needs
    // granting); an empty link.
    QUrl privacySettingsUrl(const QString &anchor) override;
    // A tray manager announces itself with a MANAGER message on the root
    // window when it takes a _NET_SYSTEM_TRAY_Sn selection.
    int addSystemTrayObserver(std::function<void()> appeared) override;
    void removeSystemTrayObserver(int id) override;

private:
    RunningApplication describe(qint64 pid, const QString &name);
    // The application of a client window, named by its class, else by its process.
    RunningApplication describe(const X11ClientInfo &info);

    X11Connection &m_x;
    std::map<int, std::function<void()>> m_trayObservers;
    int m_nextTrayObserver = 1;
    int m_listener = 0; // listens while there are observers
};

} // namespace tilvane
