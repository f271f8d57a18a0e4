#pragma once

#include <QString>

#include <optional>

namespace tilvane {

// The current keyboard layout.
class KeyboardLayout
{
public:
    KeyboardLayout() = default;
    virtual ~KeyboardLayout() = default;
    KeyboardLayout(const KeyboardLayout &) = delete;
    KeyboardLayout &operator=(const KeyboardLayout &) = delete;

    // The character a macOS virtual key code types without modifiers, or
    // nullopt when it types none or the layout cannot be read.
    virtual std::optional<QString> character(int keyCode) = 0;
    // The macOS virtual key code of a key event seen by one of our own
    // windows (native scan code and Qt key), or -1 when unknown.
    virtual int keyCodeForNativeEvent(quint32 nativeScanCode, int qtKey) = 0;
};

} // namespace tilvane
