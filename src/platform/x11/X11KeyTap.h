#pragma once

#include "platform/KeyTap.h"

#include <QObject>
#include <QSet>

class QTimer;

namespace tilvane {

class X11Connection;
class X11HotKeys;

// The key filter, and the router of every key press the backend receives.
// While the whole keyboard is of interest it is grabbed actively (keys that
// the callback lets through are then dropped, as nothing can hand them on);
// for a smaller set each key is grabbed on the root window in synchronous
// mode, so that a key the callback lets through is replayed to the focused
// window and every other key never leaves it. Hot keys are matched first,
// so they keep working while the keyboard is taken.
class X11KeyTap final : public QObject, public KeyTap
{
public:
    X11KeyTap(X11Connection &connection, X11HotKeys &hotKeys);
    ~X11KeyTap() override;

    CreateResult create(Callback callback) override;
    void setEnabled(bool enabled) override;
    void destroy() override;
    void setInterest(const QSet<int> &keyCodes) override;

    // Whether the whole keyboard is grabbed now (tests, diagnostics).
    bool keyboardGrabbed() const { return m_mode == Mode::Keyboard && m_keyboardGrabbed; }
    // The X key codes grabbed one by one now.
    QSet<int> grabbedKeys() const { return m_grabbedKeys; }

private:
    enum class Mode { None, Keyboard, Keys };
    void apply();
    void release();
    void tryGrabKeyboard();
    void grabKeys(const QSet<int> &xKeyCodes);
    void handleEvent(const void *event);
    TapEvent makeEvent(int xKeyCode, quint16 state) const;

    X11Connection &m_x;
    X11HotKeys &m_hotKeys;
    int m_listener = 0;
    Callback m_callback;
    bool m_created = false;
    bool m_enabled = false;
    QSet<int> m_interest;
    Mode m_mode = Mode::None;
    bool m_keyboardGrabbed = false;
    QTimer *m_retry = nullptr;
    int m_retries = 0;
    QSet<int> m_grabbedKeys;
    QSet<int> m_down; // X key codes held, to tell auto-repeats from presses
};

} // namespace tilvane
