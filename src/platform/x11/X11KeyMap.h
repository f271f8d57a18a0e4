#pragma once

#include <QtGlobal>

namespace tilvane {

// The one table between the macOS key codes and modifier masks that the
// settings keep and the X server's key codes and modifier masks. Keys map by
// position: X key code = evdev code + 8 (the evdev/xkb keyboard model).
class X11KeyMap final
{
public:
    // X core modifier bits.
    static constexpr quint16 ShiftMask = 0x01;
    static constexpr quint16 LockMask = 0x02;
    static constexpr quint16 ControlMask = 0x04;
    static constexpr quint16 Mod1Mask = 0x08; // Alt: Option
    static constexpr quint16 Mod2Mask = 0x10; // usually Num Lock
    static constexpr quint16 Mod4Mask = 0x40; // Super: Command
    // The modifiers a shortcut is made of; the lock modifiers are not among them.
    static constexpr quint16 ShortcutMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

    // The X key code at the position of a macOS virtual key code; 0 when none.
    static int xKeyCode(int virtualKey);
    // The macOS virtual key code of an X key code; -1 when none.
    static int virtualKey(int xKeyCode);
    // True for Shift, Control, Option, Command, Caps Lock and Fn.
    static bool isModifierKey(int virtualKey);

    // Carbon masks (Cmd 0x100, Shift 0x200, Option 0x800, Control 0x1000) <-> X masks.
    static quint16 xModifiers(quint32 carbonModifiers);
    static quint32 carbonModifiers(quint16 xModifiers);
    // AppKit modifier flags <-> X masks (Caps Lock is X's Lock).
    static quint16 xModifiersForFlags(quint64 modifierFlags);
    static quint64 modifierFlags(quint16 xModifiers);
    // The flags a key adds by itself: NumericPad for the keypad and the
    // arrows, Function for the arrows, function and navigation keys.
    static quint64 keyFlags(int virtualKey);
};

} // namespace tilvane
