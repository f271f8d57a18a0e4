/*
 * Holds the state that the fake facilities read and change, and plays the user and the system on
 * it. Windows are kept twice, as records in `windows` and as ids in `stacking`, and adding or
 * destroying one updates both. Moves, resizes and destruction go out through notify(), which
 * queues the observer calls, so a test must let the event loop run before it sees them. Keys, hot
 * keys and clicks call their handlers directly.
 */
#include "platform/fake/FakeDesktop.h"

#include "platform/VirtualKeys.h"

#include <QCoreApplication>
#include <QTimer>

namespace tilvane {

FakeDesktop::FakeDesktop() : ownPid(QCoreApplication::applicationPid()) {}

void FakeDesktop::addScreen(const QRectF &frame, const QRectF &visibleFrame, const QString &name)
{
    // The default name counts from one: with two screens present, an unnamed third becomes "Screen
    // 3".
    screens.append({name.isEmpty() ? QStringLiteral("Screen %1").arg(screens.size() + 1) : name,
                    frame, visibleFrame});
}

void FakeDesktop::clearScreens()
{
    screens.clear();
}

void FakeDesktop::addApp(qint64 pid, const QString &name, RunningApplication::ActivationPolicy policy)
{
    App app;
    app.pid = pid;
    app.name = name;
    app.policy = policy;
    // A pid that is already present is replaced whole, which also clears its terminated flag and
    // scripted errors.
    apps[pid] = app;
}

quint64 FakeDesktop::addWindow(qint64 pid, const QString &title, const QRectF &axFrame, int layer)
{
    if (!apps.count(pid))
        addApp(pid, QStringLiteral("App %1").arg(pid));
    Window w;
    w.id = m_nextWindowId++;
    w.pid = pid;
    w.title = title;
    w.frame = axFrame;
    w.layer = layer;
    windows[w.id] = w;
    stacking.prepend(w.id);
    return w.id;
}

void FakeDesktop::destroyWindow(quint64 id)
{
    if (!windows.count(id))
        return;
    // This must come before the erase: notify() looks the window up for its pid and sends nothing
    // for an unknown id.
    notify(id, AXName::Destroyed);
    windows.erase(id);
    stacking.removeAll(id);
    // Without the reset, focusedWindowOf() would keep returning the dead id instead of falling
    // back to the stacking order.
    for (auto &[pid, app] : apps)
        if (app.focusedWindow == id)
            app.focusedWindow.reset();
}

void FakeDesktop::moveWindowExternally(quint64 id, const QRectF &axFrame)
{
    Window *w = window(id);
    if (!w)
        return;
    const QRectF old = w->frame;
    w->frame = axFrame;
    // Position and size are compared separately: going from 0,0 to 10,0 at the same size posts
    // Moved alone, and an unchanged frame posts nothing.
    if (old.topLeft() != axFrame.topLeft())
        notify(id, AXName::Moved);
    if (old.size() != axFrame.size())
        notify(id, AXName::Resized);
}

void FakeDesktop::setFrontmost(std::optional<qint64> pid)
{
    frontmostPid = pid;
}

void FakeDesktop::terminateApp(qint64 pid)
{
    if (App *a = app(pid))
        a->terminated = true;
    // The loop runs over a copy because destroyWindow() removes ids from `stacking`.
    const auto ids = stacking;
    for (quint64 id : ids)
        if (windows.count(id) && windows[id].pid == pid)
            destroyWindow(id);
    if (frontmostPid == pid)
        frontmostPid.reset();
}

FakeDesktop::Window *FakeDesktop::window(quint64 id)
{
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

FakeDesktop::App *FakeDesktop::app(qint64 pid)
{
    auto it = apps.find(pid);
    return it == apps.end() ? nullptr : &it->second;
}

void FakeDesktop::raise(quint64 id)
{
    if (!stacking.contains(id))
        return;
    stacking.removeAll(id);
    stacking.prepend(id);
}

std::optional<quint64> FakeDesktop::focusedWindowOf(qint64 pid) const
{
    auto it = apps.find(pid);
    if (it == apps.end() || it->second.noFocusedWindow)
        return std::nullopt;
    if (it->second.focusedWindow)
        return it->second.focusedWindow;
    for (quint64 id : stacking) {
        auto w = windows.find(id);
        if (w != windows.end() && w->second.pid == pid && !w->second.minimized)
            return id;
    }
    return std::nullopt;
}

bool FakeDesktop::pressKey(int keyCode, quint64 modifierFlags, std::optional<QString> characters)
{
    TapEvent event;
    event.type = TapEvent::KeyDown;
    event.keyCode = keyCode;
    event.modifierFlags = modifierFlags;
    if (characters) {
        event.characters = *characters;
    } else {
        event.characters = keyCharacters.contains(keyCode) ? keyCharacters.value(keyCode)
                                                           : qwertyCharacter(keyCode);
        // Explicit `characters` skip this step. Upper-casing affects letters, so a key that gives
        // "1" still gives "1" with Shift.
        if (modifierFlags & ModifierFlag::Shift)
            event.characters = event.characters.toUpper();
    }
    event.hasCharacters = !event.characters.isEmpty();
    // The callback runs from a copy, since it may destroy the tap and so clear `tapCallback` while
    // it is still executing.
    if (tapCreated && tapEnabled && tapCallback) {
        KeyTap::Callback callback = tapCallback;
        if (!callback(event))
            return false;
    }
    if (!frontmostPid || *frontmostPid == ownPid)
        return false; // our own windows take keys through Qt
    receivedKeys.append({*frontmostPid, keyCode, event.characters, modifierFlags});
    return true;
}

bool FakeDesktop::sendTapNotice(quint32 type)
{
    // With no tap to ask, the notice counts as passed. `tapEnabled` is not consulted, so a
    // switched-off tap is told as well.
    if (!tapCreated || !tapCallback)
        return true;
    TapEvent event;
    event.type = type;
    KeyTap::Callback callback = tapCallback;
    return callback(event);
}

bool FakeDesktop::pressHotKey(quint32 keyCode, quint32 modifiers)
{
    for (const HotKeyRegistration &r : hotKeys) {
        if (r.keyCode == keyCode && r.modifiers == modifiers) {
            deliverHotKey(r.id);
            return true;
        }
    }
    return false;
}

void FakeDesktop::deliverHotKey(EventHotKeyID id)
{
    if (hotKeyHandler) {
        HotKeys::Handler handler = hotKeyHandler;
        handler(id);
    }
}

void FakeDesktop::clickMouse()
{
    // Handlers may add or remove monitors: the copy keeps the iteration valid, and the count()
    // check skips one removed by an earlier handler.
    const auto monitors = mouseMonitors;
    for (const auto &[id, handler] : monitors)
        if (mouseMonitors.count(id))
            handler();
}

void FakeDesktop::notify(quint64 windowId, const QString &notification)
{
    const Window *w = window(windowId);
    if (!w)
        return;
    const AXElement element{AXElement::Kind::Window, w->pid, windowId};
    for (const auto &[oid, entry] : observers) {
        if (!entry.notifications.contains(qMakePair(windowId, notification)))
            continue;
        // The map entry owns the callback. If the observer goes away before the timer fires,
        // lock() gives null and the queued notification is dropped.
        std::weak_ptr<WindowAccess::ObserverCallback> weak = entry.callback;
        // Like the system, notifications arrive on a later turn of the main loop.
        QTimer::singleShot(0, &m_context, [weak, element, notification] {
            if (auto callback = weak.lock())
                (*callback)(element, notification);
        });
    }
}

} // namespace tilvane
