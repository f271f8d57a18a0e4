/*
 * Translates key codes and modifier masks between macOS and X11 by scanning two constant tables,
 * one for keys and one for modifiers. Each table serves both directions, so changing a row can
 * affect the forward and the backward conversion together. The functions keep no state. X11HotKeys
 * uses them to turn a shortcut into a grab, and X11KeyTap to choose the keys it grabs and to
 * describe a press in macOS terms.
 */
#include "platform/x11/X11KeyMap.h"

#include "platform/KeyTap.h"
#include "platform/VirtualKeys.h"

#include <array>

namespace tilvane {

namespace {

// The table stores evdev codes; both lookups add this offset before an X key code is returned or
// compared.
constexpr int kEvdevOffset = 8;

struct KeyPosition
{
    int virtualKey;
    int evdev;
};

// macOS virtual key code -> the evdev code of the key at the same place on a
// PC keyboard. The first row for a virtual key gives its X key code; every
// row maps back.
constexpr std::array kPositions{
    KeyPosition{0, 30},   KeyPosition{1, 31},   KeyPosition{2, 32},   KeyPosition{3, 33},
    KeyPosition{4, 35},   KeyPosition{5, 34},   KeyPosition{6, 44},   KeyPosition{7, 45},
    KeyPosition{8, 46},   KeyPosition{9, 47},   KeyPosition{10, 86},  KeyPosition{11, 48},
    KeyPosition{12, 16},  KeyPosition{13, 17},  KeyPosition{14, 18},  KeyPosition{15, 19},
    KeyPosition{16, 21},  KeyPosition{17, 20},  KeyPosition{18, 2},   KeyPosition{19, 3},
    KeyPosition{20, 4},   KeyPosition{21, 5},   KeyPosition{22, 7},   KeyPosition{23, 6},
    KeyPosition{24, 13},  KeyPosition{25, 10},  KeyPosition{26, 8},   KeyPosition{27, 12},
    KeyPosition{28, 9},   KeyPosition{29, 11},  KeyPosition{30, 27},  KeyPosition{31, 24},
    KeyPosition{32, 22},  KeyPosition{33, 26},  KeyPosition{34, 23},  KeyPosition{35, 25},
    KeyPosition{36, 28},  KeyPosition{37, 38},  KeyPosition{38, 36},  KeyPosition{39, 40},
    KeyPosition{40, 37},  KeyPosition{41, 39},  KeyPosition{42, 43},  KeyPosition{43, 51},
    KeyPosition{44, 53},  KeyPosition{45, 49},  KeyPosition{46, 50},  KeyPosition{47, 52},
    KeyPosition{48, 15},  KeyPosition{49, 57},  KeyPosition{50, 41},  KeyPosition{51, 14},
    KeyPosition{53, 1},   KeyPosition{54, 126}, KeyPosition{55, 125}, KeyPosition{56, 42},
    KeyPosition{57, 58},  KeyPosition{58, 56},  KeyPosition{59, 29},  KeyPosition{60, 54},
    KeyPosition{61, 100}, KeyPosition{62, 97},  KeyPosition{64, 187}, KeyPosition{65, 83},
    KeyPosition{67, 55},  KeyPosition{69, 78},  KeyPosition{71, 69},  KeyPosition{72, 115},
    KeyPosition{73, 114}, KeyPosition{74, 113}, KeyPosition{75, 98},  KeyPosition{76, 96},
    KeyPosition{78, 74},  KeyPosition{79, 188}, KeyPosition{80, 189}, KeyPosition{81, 117},
    KeyPosition{82, 82},  KeyPosition{83, 79},  KeyPosition{84, 80},  KeyPosition{85, 81},
    KeyPosition{86, 75},  KeyPosition{87, 76},  KeyPosition{88, 77},  KeyPosition{89, 71},
    KeyPosition{90, 190}, KeyPosition{91, 72},  KeyPosition{92, 73},  KeyPosition{93, 124},
    KeyPosition{94, 89},  KeyPosition{95, 95},  KeyPosition{96, 63},  KeyPosition{97, 64},
    KeyPosition{98, 65},  KeyPosition{99, 61},  KeyPosition{100, 66}, KeyPosition{101, 67},
    KeyPosition{103, 87}, KeyPosition{105, 99}, KeyPosition{106, 186}, KeyPosition{107, 70},
    KeyPosition{109, 68}, KeyPosition{110, 127}, KeyPosition{111, 88}, KeyPosition{113, 119},
    KeyPosition{114, 110}, KeyPosition{115, 102}, KeyPosition{116, 104}, KeyPosition{117, 111},
    KeyPosition{118, 62}, KeyPosition{119, 107}, KeyPosition{120, 60}, KeyPosition{121, 109},
    KeyPosition{122, 59}, KeyPosition{123, 105}, KeyPosition{124, 106}, KeyPosition{125, 108},
    KeyPosition{126, 103},
    // Keys a PC keyboard has besides: they map back to their macOS twins.
    KeyPosition{105, 183}, // F13
    KeyPosition{107, 184}, // F14
    KeyPosition{113, 185}, // F15
};

struct ModifierPair
{
    quint32 carbon;
    quint64 appKit;
    quint16 x;
};

// Caps Lock has no row: the two flag conversions handle it themselves, and the Carbon conversions
// leave it out.
constexpr std::array kModifiers{
    ModifierPair{CarbonModifier::Command, ModifierFlag::Command, X11KeyMap::Mod4Mask},
    ModifierPair{CarbonModifier::Shift, ModifierFlag::Shift, X11KeyMap::ShiftMask},
    ModifierPair{CarbonModifier::Option, ModifierFlag::Option, X11KeyMap::Mod1Mask},
    ModifierPair{CarbonModifier::Control, ModifierFlag::Control, X11KeyMap::ControlMask},
};

} // namespace

// The first match wins, so the order of rows matters: virtual key 105 gives 99 + 8 = 107, not the
// 191 of its later row. 0 can stand for no match because the offset keeps every real result above
// it.
int X11KeyMap::xKeyCode(int virtualKey)
{
    for (const KeyPosition &p : kPositions)
        if (p.virtualKey == virtualKey)
            return p.evdev + kEvdevOffset;
    return 0;
}

// Both rows of a doubled key are reached here: 107 and 191 each give 105. No match is -1 because 0
// is itself a virtual key, at X key code 38.
int X11KeyMap::virtualKey(int xKeyCode)
{
    for (const KeyPosition &p : kPositions)
        if (p.evdev + kEvdevOffset == xKeyCode)
            return p.virtualKey;
    return -1;
}

// The modifier codes form one run from 54 to 63; 63 counts as a modifier although it has no row in
// the key table.
bool X11KeyMap::isModifierKey(int virtualKey)
{
    return virtualKey >= 54 && virtualKey <= 63;
}

// Carbon bits without a row are ignored. Command with Shift, 0x300, gives 0x41; an empty mask
// gives 0, a shortcut without modifiers.
quint16 X11KeyMap::xModifiers(quint32 carbonModifiers)
{
    quint16 x = 0;
    for (const ModifierPair &m : kModifiers)
        if (carbonModifiers & m.carbon)
            x |= m.x;
    return x;
}

quint32 X11KeyMap::carbonModifiers(quint16 xModifiers)
{
    quint32 carbon = 0;
    for (const ModifierPair &m : kModifiers)
        if (xModifiers & m.x)
            carbon |= m.carbon;
    return carbon;
}

quint16 X11KeyMap::xModifiersForFlags(quint64 modifierFlags)
{
    quint16 x = (modifierFlags & ModifierFlag::CapsLock) ? LockMask : 0;
    for (const ModifierPair &m : kModifiers)
        if (modifierFlags & m.appKit)
            x |= m.x;
    return x;
}

// The input may be a whole event state: bits that match neither Lock nor a row are dropped, so
// 0x53 gives Caps Lock, Command and Shift.
quint64 X11KeyMap::modifierFlags(quint16 xModifiers)
{
    quint64 flags = (xModifiers & LockMask) ? ModifierFlag::CapsLock : 0;
    for (const ModifierPair &m : kModifiers)
        if (xModifiers & m.x)
            flags |= m.appKit;
    return flags;
}

// Arrows are tested first because they carry both flags, while each case list below gives one.
// Other codes give 0, and so does the -1 of an unmapped key, which lets X11KeyTap combine the
// result with the modifier flags without a check.
quint64 X11KeyMap::keyFlags(int virtualKey)
{
    if (virtualKey >= VirtualKey::LeftArrow && virtualKey <= VirtualKey::UpArrow)
        return ModifierFlag::NumericPad | ModifierFlag::Function;
    switch (virtualKey) {
    case 65: case 67: case 69: case 71: case 75: case 76: case 78: case 81: case 82: case 83:
    case 84: case 85: case 86: case 87: case 88: case 89: case 91: case 92:
        return ModifierFlag::NumericPad;
    case 64: case 79: case 80: case 90: case 96: case 97: case 98: case 99: case 100: case 101:
    case 103: case 105: case 106: case 107: case 109: case 111: case 113: case 114: case 115:
    case 116: case 117: case 118: case 119: case 120: case 121: case 122:
        return ModifierFlag::Function;
    default:
        return 0;
    }
}

} // namespace tilvane
