/*
 * Presents X11 clients as applications: it lists them, finds the front one, brings one forward and
 * relaunches Tilvane itself. Activation passes from isTerminated() through the choice of a window
 * to a message on the root window, while our own pid takes the activateSelf() path. The tray
 * observers share one listener on the connection; it captures this object, so the destructor has
 * to remove it.
 */
#include "platform/x11/X11Workspace.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QProcess>
#include <QSet>
#include <QWindow>

namespace tilvane {

namespace {
// The EWMH source indication for pagers and direct user actions, as opposed to 1 for a request
// from an ordinary application.
constexpr quint32 kSourcePager = 2;
const QString kOwnName = QStringLiteral("Tilvane");
} // namespace

RunningApplication X11Workspace::describe(qint64 pid, const QString &name)
{
    // Our own process gets this name and policy whatever name was passed in.
    if (pid == ownPid())
        return {pid, kOwnName, RunningApplication::ActivationPolicy::Accessory};
    return {pid, name, RunningApplication::ActivationPolicy::Regular};
}

RunningApplication X11Workspace::describe(const X11ClientInfo &info)
{
    return describe(info.pid, info.wmClass.isEmpty() ? m_x.processName(info.pid) : info.wmClass);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    std::optional<X11ClientInfo> info;
    // An active window that is not a managed client is passed over, and the stacking order decides
    // instead.
    if (const auto active = m_x.activeWindow(); active && m_x.isClient(*active))
        info = m_x.clientInfo(*active);
    // Some window managers name no active window while the window in front
    // takes no focus (a clock, a logo): the topmost normal window is in front.
    if (!info) {
        const X11Atoms &a = m_x.atoms();
        const auto infos = m_x.clientInfos(m_x.clientStacking());
        for (auto it = infos.rbegin(); !info && it != infos.rend(); ++it)
            if (it->viewable && !it->hidden && it->isAppWindow(a))
                info = *it;
    }
    if (!info)
        return std::nullopt;
    return describe(*info);
}

QList<RunningApplication> X11Workspace::runningApplications()
{
    QList<RunningApplication> out;
    QSet<qint64> seen;
    const X11Atoms &a = m_x.atoms();
    for (const X11ClientInfo &info : m_x.clientInfos(m_x.clientStacking())) {
        if (seen.contains(info.pid) || info.isDesktopElement(a))
            continue;
        // Marked as seen only after the desktop element test, so a process with both a panel and a
        // normal window is still listed, through the normal one.
        seen.insert(info.pid);
        out.append(describe(info));
    }
    // Our own process is listed even when it has no client window.
    if (!seen.contains(ownPid()))
        out.append(describe(ownPid(), kOwnName));
    return out;
}

std::optional<RunningApplication> X11Workspace::application(qint64 pid)
{
    if (isTerminated(pid))
        return std::nullopt;
    return describe(pid, m_x.processName(pid));
}

bool X11Workspace::isTerminated(qint64 pid)
{
    if (pid == 0)
        return true;
    if (X11Connection::processExists(pid))
        return false;
    // A client whose process is not known here (another host's, or one the
    // server does not name) lives as long as its windows.
    for (const X11ClientInfo *info : m_x.clientInfoViews(m_x.clientStacking()))
        if (info->pid == pid)
            return false;
    return true;
}

bool X11Workspace::activate(qint64 pid)
{
    if (isTerminated(pid))
        return false;
    if (pid == ownPid()) {
        activateSelf();
        return true;
    }
    const auto infos = m_x.clientInfos(m_x.clientStacking());
    // A recently raised window is taken without the hidden and desktop element tests, provided it
    // is still in the list. If it is gone, target stays empty and the walk from the top chooses.
    std::optional<xcb_window_t> target;
    // A window just raised for this process is the one to bring forward,
    // even if the window manager has not restacked it yet.
    if (const auto raised = m_x.recentlyRaised(pid))
        for (const X11ClientInfo &info : infos)
            if (info.window == *raised)
                target = info.window;
    for (auto it = infos.rbegin(); !target && it != infos.rend(); ++it)
        if (it->pid == pid && !it->hidden && !it->isDesktopElement(m_x.atoms()))
            target = it->window;
    // Noted before the target is tested, so a process with no window to bring forward is recorded
    // too.
    m_x.noteActivated(pid);
    if (!target)
        return true; // running, with nothing on screen to bring forward
    m_x.sendRootMessage(*target, m_x.atoms()._NET_ACTIVE_WINDOW, kSourcePager, m_x.lastTime(), 0);
    return true;
}

void X11Workspace::activateSelf()
{
    // Our own windows belong to Qt's connection: make sure the server has
    // seen them mapped before the window manager is asked to focus one.
    QWindow *best = nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // A window without a handle has no native window yet, and asking for its winId() further
        // down would create one.
        if (!window->isVisible() || !window->handle() || (window->flags() & Qt::WindowDoesNotAcceptFocus))
            continue;
        // The first eligible window is only a default. The focus window or one marked
        // tilvaneTakesKeys replaces it, and the last such window in the list wins.
        if (!best || window == QGuiApplication::focusWindow() || window->property("tilvaneTakesKeys").toBool())
            best = window;
    }
    m_x.noteActivated(ownPid());
    if (!best)
        return;
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *qt = x11->connection();
        // The reply's content is not used. The server handles a connection's requests in order, so
        // once this reply arrives it has also processed the map requests Qt sent earlier.
        XcbPtr<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    }
    const auto window = xcb_window_t(best->winId());
    if (m_x.wmSupports(m_x.atoms()._NET_ACTIVE_WINDOW)) {
        m_x.sendRootMessage(window, m_x.atoms()._NET_ACTIVE_WINDOW, kSourcePager, m_x.lastTime(), 0);
    } else {
        // Without window manager support the focus is set directly. xcb buffers requests, hence
        // the flush.
        xcb_set_input_focus(m_x.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        m_x.flush();
    }
}

qint64 X11Workspace::ownPid()
{
    return QCoreApplication::applicationPid();
}

bool X11Workspace::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool X11Workspace::relaunch(QString &error)
{
    const QString program = QCoreApplication::applicationFilePath();
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Removed before it is appended, so repeated relaunches carry the argument once. This process
    // keeps running after a successful start.
    arguments.removeAll(relaunchArgument());
    arguments.append(relaunchArgument());
    if (!QProcess::startDetached(program, arguments)) {
        error = QStringLiteral("could not start %1").arg(program);
        return false;
    }
    return true;
}

QUrl X11Workspace::privacySettingsUrl(const QString &)
{
    return {};
}

} // namespace tilvane

namespace tilvane {

X11Workspace::~X11Workspace()
{
    if (m_listener)
        m_x.removeListener(m_listener);
}

int X11Workspace::addSystemTrayObserver(std::function<void()> appeared)
{
    const int id = m_nextTrayObserver++;
    m_trayObservers[id] = std::move(appeared);
    // The first observer brings the listener; later ones share it.
    if (!m_listener) {
        const xcb_atom_t manager = m_x.atom("MANAGER");
        m_listener = m_x.addListener([this, manager](const xcb_generic_event_t *event) {
            // The top bit marks events sent by another client with SendEvent, as MANAGER messages
            // are, so it is masked off before the comparison.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                return;
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            // The format has to be 32 before data32 is read.
            if (message->type != manager || message->window != m_x.root() || message->format != 32)
                return;
            // The second value of a MANAGER message is the selection atom. Matching the prefix
            // accepts the tray of any screen number.
            if (!m_x.atomName(message->data.data32[1]).startsWith(QLatin1String("_NET_SYSTEM_TRAY_S")))
                return;
            // The loop runs over a copy because a callback can add or remove observers. The count
            // test skips one removed by an earlier callback; one added meanwhile waits for the
            // next message.
            const auto observers = m_trayObservers;
            for (const auto &[key, observer] : observers)
                if (m_trayObservers.count(key))
                    observer();
        });
    }
    return id;
}

void X11Workspace::removeSystemTrayObserver(int id)
{
    m_trayObservers.erase(id);
    // Clearing the id lets the next added observer register a listener again. An unknown id erases
    // nothing.
    if (m_trayObservers.empty() && m_listener) {
        m_x.removeListener(m_listener);
        m_listener = 0;
    }
}

} // namespace tilvane
