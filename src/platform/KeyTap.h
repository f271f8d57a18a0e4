#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace tilvane {

// AppKit device-independent modifier flags, as the engine stores and compares them.
namespace ModifierFlag {
constexpr quint64 CapsLock = 0x10000;
constexpr quint64 Shift = 0x20000;
constexpr quint64 Control = 0x40000;
constexpr quint64 Option = 0x80000;
constexpr quint64 Command = 0x100000;
constexpr quint64 NumericPad = 0x200000;
constexpr quint64 Function = 0x800000;
constexpr quint64 DeviceIndependentMask = 0xFFFF0000;
} // namespace ModifierFlag

// What a tap sees of one event.
struct TapEvent
{
    static constexpr quint32 KeyDown = 10;
    static constexpr quint32 TapDisabledByTimeout = 0xFFFFFFFE;
    static constexpr quint32 TapDisabledByUserInput = 0xFFFFFFFF;

    quint32 type = KeyDown;
    int keyCode = 0;           // macOS virtual key code
    bool hasCharacters = true; // false: the key produced no characters
    QString characters;        // as typed with the current layout and modifiers
    quint64 modifierFlags = 0; // AppKit flags, device-dependent bits included
};

// The session-wide key-down filter.
class KeyTap
{
public:
    // Return true to let the event through, false to swallow it.
    using Callback = std::function<bool(const TapEvent &)>;
    enum class CreateResult { Created, NoTap, NoRunLoopSource };

    KeyTap() = default;
    virtual ~KeyTap() = default;
    KeyTap(const KeyTap &) = delete;
    KeyTap &operator=(const KeyTap &) = delete;

    // Creates the tap (disabled). NoTap when the permissions are missing.
    virtual CreateResult create(Callback callback) = 0;
    // Enables or disables a created tap.
    virtual void setEnabled(bool enabled) = 0;
    // Destroys the tap; no callback after this.
    virtual void destroy() = 0;
    // The key codes the filter may swallow (all 256 = every key). Backends
    // that cannot see every key-down without taking it (X11) grab exactly
    // these; the callback still decides. Empty = nothing to take.
    virtual void setInterest(const QSet<int> &keyCodes) = 0;
};

} // namespace tilvane
