/*
 * Answers workspace queries from the fake desktop and applies activations, opened URLs and
 * relaunches to it. Those calls also append a line to the desktop's ops list, so their order can
 * be read back later. The state lives in the desktop, which is held by reference and must outlive
 * this object.
 */
#pragma once

#include "platform/Workspace.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

class FakeWorkspace final : public Workspace
{
public:
    explicit FakeWorkspace(FakeDesktop &desktop) : m_desktop(desktop) {}

    std::optional<RunningApplication> frontmostApplication() override
    {
        if (!m_desktop.frontmostPid)
            return std::nullopt;
        // Answered before the lookup in apps, so the own process needs no entry there.
        if (*m_desktop.frontmostPid == m_desktop.ownPid)
            return RunningApplication{m_desktop.ownPid, QStringLiteral("Tilvane"),
                                      RunningApplication::ActivationPolicy::Accessory};
        return application(*m_desktop.frontmostPid);
    }
    QList<RunningApplication> runningApplications() override
    {
        QList<RunningApplication> out;
        for (const auto &[pid, app] : m_desktop.apps)
            if (!app.terminated)
                out.append({pid, app.name, app.policy});
        return out;
    }
    std::optional<RunningApplication> application(qint64 pid) override
    {
        const FakeDesktop::App *app = m_desktop.app(pid);
        if (!app || app->terminated)
            return std::nullopt;
        return RunningApplication{pid, app->name, app->policy};
    }
    bool isTerminated(qint64 pid) override
    {
        // An unknown pid counts as terminated, so activate() refuses it as well.
        const FakeDesktop::App *app = m_desktop.app(pid);
        return !app || app->terminated;
    }
    bool activate(qint64 pid) override
    {
        if (isTerminated(pid))
            return false;
        m_desktop.ops << QStringLiteral("activate %1").arg(pid);
        m_desktop.frontmostPid = pid;
        return true;
    }
    void activateSelf() override
    {
        m_desktop.ops << QStringLiteral("activateSelf");
        m_desktop.frontmostPid = m_desktop.ownPid;
    }
    qint64 ownPid() override { return m_desktop.ownPid; }
    int addSystemTrayObserver(std::function<void()> appeared) override
    {
        // The counter lives on the desktop, and removing an observer does not give its id back.
        const int id = m_desktop.nextTrayObserver++;
        m_desktop.trayObservers[id] = std::move(appeared);
        return id;
    }
    void removeSystemTrayObserver(int id) override { m_desktop.trayObservers.erase(id); }
    bool openUrl(const QUrl &url) override
    {
        m_desktop.ops << QStringLiteral("openUrl %1").arg(url.toString());
        m_desktop.openedUrls.append(url);
        return true;
    }
    bool relaunch(QString &error) override
    {
        m_desktop.ops << QStringLiteral("relaunch");
        // error is written on failure alone; the attempt is logged either way.
        if (!m_desktop.relaunchSucceeds)
            error = m_desktop.relaunchError;
        return m_desktop.relaunchSucceeds;
    }
    QUrl privacySettingsUrl(const QString &anchor) override
    {
        if (m_desktop.privacySettingsUrl)
            return *m_desktop.privacySettingsUrl;
        return QUrl(QStringLiteral("settings://privacy?") + anchor);
    }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
