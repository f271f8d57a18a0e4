#pragma once

#include "platform/HotKeys.h"

#include <QString>

#include <map>

namespace tilvane {

class X11Connection;

// Global hot keys as passive key grabs on the root window, one for each
// Num Lock / Caps Lock variant of the combination, all checked: a
// combination another client holds is released again, reported on standard
// output and answered with eventHotKeyExistsErr. Presses reach
// handleKeyPress() from the key router (X11KeyTap), which asks here first.
// The grabs freeze the keyboard (synchronous mode): the keys typed after a
// hot key wait in the server until its handler has run and the mode it
// started has taken its keys, and the router then lets them go, in order.
class X11HotKeys final : public HotKeys
{
public:
    static constexpr int HotKeyExistsStatus = -9878;  // eventHotKeyExistsErr
    static constexpr int HotKeyInvalidStatus = -9879; // eventHotKeyInvalidErr
    static constexpr int ParamErrStatus = -50;        // paramErr

    explicit X11HotKeys(X11Connection &connection) : m_x(connection) {}
    ~X11HotKeys() override;

    int installHandler(Handler handler, Ref &handlerRef) override;
    int removeHandler(Ref handlerRef) override;
    int registerHotKey(quint32 keyCode, quint32 modifiers, EventHotKeyID id, Ref &ref) override;
    int unregisterHotKey(Ref ref) override;

    // A key press seen on the root window: true when it is a registered hot
    // key (delivered to the handler unless it is an auto-repeat).
    bool handleKeyPress(int xKeyCode, quint16 state, bool repeat);
    // True when some hot key uses this X key code.
    bool usesKey(int xKeyCode) const;
    // Grabs this key's hot keys again (after a grab of the whole key was released).
    void regrab(int xKeyCode);

private:
    struct Registration
    {
        int xKeyCode;
        quint16 xModifiers;
        EventHotKeyID id;
    };
    QList<quint16> lockVariants() const;
    int grab(int xKeyCode, quint16 xModifiers);
    void ungrab(int xKeyCode, quint16 xModifiers);
    QString describe(int xKeyCode, quint16 xModifiers) const;

    X11Connection &m_x;
    Handler m_handler;
    std::map<Ref, Registration> m_registrations;
    Ref m_nextRef = 1;
};

} // namespace tilvane
