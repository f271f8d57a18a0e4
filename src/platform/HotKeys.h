#pragma once

#include <QtGlobal>

#include <functional>

namespace tilvane {

// A registered hot key's identity: a four-character signature and an id.
struct EventHotKeyID
{
    quint32 signature = 0;
    quint32 id = 0;
    bool operator==(const EventHotKeyID &) const = default;
};

// Global hot keys. Key codes are macOS virtual key codes and modifiers Carbon
// masks (Cmd 0x100, Shift 0x200, Option 0x800, Control 0x1000); the backend
// translates them. Statuses are 0 on success and non-zero otherwise.
class HotKeys
{
public:
    using Handler = std::function<void(EventHotKeyID)>;
    using Ref = quint64; // 0 = none

    HotKeys() = default;
    virtual ~HotKeys() = default;
    HotKeys(const HotKeys &) = delete;
    HotKeys &operator=(const HotKeys &) = delete;

    // Installs the one handler that receives every pressed hot key on the
    // main thread; returns a status. `handlerRef` receives a non-zero ref.
    virtual int installHandler(Handler handler, Ref &handlerRef) = 0;
    // Removes the handler; returns a status.
    virtual int removeHandler(Ref handlerRef) = 0;
    // Registers a combination; returns a status and sets `ref` (may stay 0 on
    // an odd success, which the caller reports). A combination another
    // client holds gives a non-zero status.
    virtual int registerHotKey(quint32 keyCode, quint32 modifiers, EventHotKeyID id, Ref &ref) = 0;
    // Releases a registration; returns a status.
    virtual int unregisterHotKey(Ref ref) = 0;
};

} // namespace tilvane
