#pragma once

#include "platform/KeyTap.h"
#include "system/KeyCapturePanel.h"

#include <QObject>
#include <QSet>
#include <memory>
#include <optional>

namespace tilvane {

// Keeps the keys of the active mode from the frontmost application and hands
// them to the mode's key handler: through the session key tap when there is
// one, else through a key-capture panel that takes the keyboard while keys
// are blocked. Lives for the whole process, on the main thread.
class GlobalEventBlocker final
{
public:
    using KeyHandler = KeyCapturePanel::KeyHandler;

    GlobalEventBlocker();
    ~GlobalEventBlocker();
    GlobalEventBlocker(const GlobalEventBlocker &) = delete;
    GlobalEventBlocker &operator=(const GlobalEventBlocker &) = delete;

    // Creates and enables the key tap; does nothing when one exists. Without
    // one (no permission) the panel serves.
    void start();
    // Releases the tap and hides the panel; the blocked keys and the handler stay.
    void stop();
    // Swallows keyCode (virtual key code, any modifiers) from now on. Without a
    // tap and with a handler set, shows the panel.
    void block(int keyCode);
    // Lets every key through again and hides the panel; the handler stays.
    void unblockAll();
    // Hands the blocked keys to the tap now rather than at the end of this
    // turn of the main loop: a mode calls it once its keys are blocked, so
    // that a key typed while its windows are still being drawn is caught.
    void applyBlockedKeys();
    // Installs the current mode's key handler. Without a tap and with keys
    // blocked, shows the panel.
    void setOnBlockKey(KeyHandler handler);
    // Creates the panel on first use, remembers the active application and
    // makes the panel the key window; does nothing while it already is.
    void showKeyCapturePanel();
    // The tap's filter: true lets the event through, false swallows it.
    bool handle(const TapEvent &event);

    bool hasEventTap() const { return m_eventTap; }
    const QSet<int> &blockedKeyCodes() const { return m_blockedKeyCodes; }
    KeyCapturePanel *keyCapturePanel() const { return m_keyCapturePanel.get(); }
    std::optional<qint64> previousApp() const { return m_previousApp; }

private:
    void hideKeyCapturePanel();
    void panelKeyDown(int keyCode, const QString &character, quint64 modifierFlags);
    void blockedKeysChanged();

    // A created and enabled tap; absent, the panel serves.
    bool m_eventTap = false;
    bool m_interestUpdateScheduled = false;
    QSet<int> m_blockedKeyCodes;
    std::unique_ptr<KeyCapturePanel> m_keyCapturePanel;
    std::optional<qint64> m_previousApp;
    KeyHandler m_onBlockKey;
    // Receives the blocked keys posted to the main queue; they die with it.
    QObject m_context;
};

} // namespace tilvane
