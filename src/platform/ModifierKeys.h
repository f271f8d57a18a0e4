#pragma once

#include "platform/KeyTap.h"
#include "platform/VirtualKeys.h"

#include <Qt>

#include <array>

namespace tilvane {

// One shortcut modifier in each form it is met in: the Carbon mask the
// settings keep, the AppKit flag key events carry, and Qt's modifier.
struct ModifierKey
{
    quint32 carbon;
    quint64 appKit;
    Qt::KeyboardModifier qt;
};

// Command, Shift, Option and Control; Command is the Super key, Option Alt.
inline constexpr std::array<ModifierKey, 4> kModifierKeys{{
    {CarbonModifier::Command, ModifierFlag::Command, Qt::MetaModifier},
    {CarbonModifier::Shift, ModifierFlag::Shift, Qt::ShiftModifier},
    {CarbonModifier::Option, ModifierFlag::Option, Qt::AltModifier},
    {CarbonModifier::Control, ModifierFlag::Control, Qt::ControlModifier},
}};

// The Carbon mask of AppKit flags: only the four shortcut modifiers count,
// Caps Lock, Fn, the keypad bit and device-dependent bits are dropped.
quint32 carbonMaskForFlags(quint64 modifierFlags);
// The AppKit flags of Qt's modifiers (the four shortcut modifiers only).
quint64 modifierFlagsForQt(Qt::KeyboardModifiers modifiers);

} // namespace tilvane
