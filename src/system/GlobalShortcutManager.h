#pragma once

#include "platform/HotKeys.h"
#include "system/Action.h"
#include "system/HashableHotKeyID.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace tilvane {

// Registers global shortcuts as hot keys and calls back with the Action each
// was registered for when it is pressed. One instance lives as long as the
// engine; all of its work happens on the main thread.
class GlobalShortcutManager final
{
public:
    using Handler = std::function<void(Action)>;

    GlobalShortcutManager();
    ~GlobalShortcutManager();
    GlobalShortcutManager(const GlobalShortcutManager &) = delete;
    GlobalShortcutManager &operator=(const GlobalShortcutManager &) = delete;

    // Installs the one hot-key handler unless it is installed. Called off the
    // main thread, it re-posts itself to the main thread and returns.
    void installEventHandlerIfNeeded();
    // Registers keyCode (virtual key code) with modifiers (Carbon mask, as
    // stored) for `action`; `handler` is called with it when the hot key is
    // pressed. Failures are printed and leave everything as it was.
    void registerHotKey(quint32 keyCode, quint32 modifiers, Action action, Handler handler);
    // Runs the callback of a pressed hot key; unknown ids do nothing.
    void handleHotKey(EventHotKeyID hotKeyID);
    // Releases every registered hot key and restarts the ids at 1; the
    // handler stays installed.
    void unregisterAll();

    // The signature of every hot key of the application, formed from its name.
    static quint32 hotKeySignature();

    quint32 nextHotKeyID() const { return m_nextHotKeyID; }
    qsizetype registeredCount() const { return m_hotKeyRefs.size(); }
    bool hasEventHandler() const { return m_eventHandler.has_value(); }

private:
    QList<HotKeys::Ref> m_hotKeyRefs;
    std::optional<HotKeys::Ref> m_eventHandler;
    quint32 m_nextHotKeyID = 1;
    QHash<HashableHotKeyID, Handler> m_handlers;
    QHash<HashableHotKeyID, Action> m_actions;
    // Receives the re-posted installation; pending posts die with it.
    QObject m_context;
};

} // namespace tilvane
