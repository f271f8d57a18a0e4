/*
 * Checks the translation between macOS key codes and modifier masks and those of X11. Key codes
 * are tested in both directions, first with chosen pairs and then by a sweep over the virtual
 * codes 0 to 127. Modifiers are tested among three notations, Carbon, AppKit and X, with the X
 * mask as the common point. The calls under test are static and take plain numbers, so no test
 * depends on another or on a display.
 */
#include "platform/KeyTap.h"
#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <gtest/gtest.h>

namespace tilvane::test {

struct KeyCase
{
    // The pairing goes by the place of a key and not by the letter it types, so a change of
    // keyboard layout does not touch these numbers.
    int virtualKey;
    int xKeyCode;
};

class X11KeyMapKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

// Testing both directions on one pair shows that the two lookups are inverse there: A gives 38,
// and 38 gives A again.
TEST_P(X11KeyMapKeyTest, MapsBothWaysByPosition)
{
    EXPECT_EQ(X11KeyMap::xKeyCode(GetParam().virtualKey), GetParam().xKeyCode);
    EXPECT_EQ(X11KeyMap::virtualKey(GetParam().xKeyCode), GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Keys, X11KeyMapKeyTest,
                         ::testing::Values(KeyCase{VirtualKey::A, 38}, KeyCase{VirtualKey::S, 39},
                                           KeyCase{VirtualKey::O, 32}, KeyCase{VirtualKey::Q, 24},
                                           KeyCase{VirtualKey::Z, 52}, KeyCase{VirtualKey::One, 10},
                                           KeyCase{VirtualKey::Zero, 19}, KeyCase{VirtualKey::Return, 36},
                                           KeyCase{VirtualKey::Tab, 23}, KeyCase{VirtualKey::Space, 65},
                                           KeyCase{VirtualKey::Delete, 22}, KeyCase{VirtualKey::Escape, 9},
                                           KeyCase{VirtualKey::Grave, 49}, KeyCase{VirtualKey::LeftArrow, 113},
                                           KeyCase{VirtualKey::RightArrow, 114},
                                           KeyCase{VirtualKey::DownArrow, 116}, KeyCase{VirtualKey::UpArrow, 111},
                                           KeyCase{122, 67} /* F1 */, KeyCase{111, 96} /* F12 */,
                                           KeyCase{76, 104} /* keypad Enter */, KeyCase{55, 133} /* Command */,
                                           KeyCase{56, 50} /* Shift */, KeyCase{58, 64} /* Option */,
                                           KeyCase{59, 37} /* Control */, KeyCase{117, 119} /* forward delete */));

// A round trip through both lookups fails if two virtual keys share one X key code, as that code
// can lead back to just one of them.
TEST(X11KeyMapTest, EveryMappedKeyComesBackToItself)
{
    int mapped = 0;
    for (int code = 0; code < 128; ++code) {
        const int x = X11KeyMap::xKeyCode(code);
        // Zero from xKeyCode means no such key, so these codes are left out of the count.
        if (!x)
            continue;
        ++mapped;
        // X key codes run from 8 to 255; a value outside would name no key.
        EXPECT_GE(x, 8);
        EXPECT_LE(x, 255);
        EXPECT_EQ(X11KeyMap::virtualKey(x), code) << "virtual key " << code;
    }
    // The lower bound keeps the sweep from passing on a nearly empty table, where each code would
    // be skipped.
    EXPECT_GE(mapped, 100);
    // Each of the letters, digits and punctuation of an ANSI keyboard has a place.
    for (int code = 0; code <= 50; ++code) {
        if (code == 10)
            continue; // the ISO key, absent from ANSI keyboards
        EXPECT_NE(X11KeyMap::xKeyCode(code), 0) << code;
    }
}

// The two directions report a miss differently: xKeyCode gives 0, but virtualKey gives -1, because
// 0 is a real virtual key code that the sweep above requires to be mapped.
TEST(X11KeyMapTest, UnknownCodesMapToNothing)
{
    EXPECT_EQ(X11KeyMap::xKeyCode(-1), 0);
    EXPECT_EQ(X11KeyMap::xKeyCode(200), 0);
    EXPECT_EQ(X11KeyMap::virtualKey(0), -1);
    EXPECT_EQ(X11KeyMap::virtualKey(255), -1);
    // PC keys without a macOS twin of their own come back as their Apple-keyboard place.
    EXPECT_EQ(X11KeyMap::virtualKey(191), 105); // F13
}

// One set of modifiers written in the three notations, all of which must convert to and from the X
// mask.
struct ModifierCase
{
    quint32 carbon;
    quint64 appKit;
    quint16 x;
};

class X11KeyMapModifierTest : public ::testing::TestWithParam<ModifierCase>
{
};

TEST_P(X11KeyMapModifierTest, CarbonAppKitAndXMasksAgree)
{
    const ModifierCase c = GetParam();
    EXPECT_EQ(X11KeyMap::xModifiers(c.carbon), c.x);
    EXPECT_EQ(X11KeyMap::carbonModifiers(c.x), c.carbon);
    EXPECT_EQ(X11KeyMap::xModifiersForFlags(c.appKit), c.x);
    EXPECT_EQ(X11KeyMap::modifierFlags(c.x), c.appKit);
}

// The last row joins the four modifiers: 0x100 Command, 0x200 Shift, 0x800 Option and 0x1000
// Control add up to 0x1B00. The gap at 0x400 is Carbon's alphaLock.
INSTANTIATE_TEST_SUITE_P(
    Masks, X11KeyMapModifierTest,
    ::testing::Values(ModifierCase{0, 0, 0},
                      ModifierCase{CarbonModifier::Command, ModifierFlag::Command, X11KeyMap::Mod4Mask},
                      ModifierCase{CarbonModifier::Shift, ModifierFlag::Shift, X11KeyMap::ShiftMask},
                      ModifierCase{CarbonModifier::Option, ModifierFlag::Option, X11KeyMap::Mod1Mask},
                      ModifierCase{CarbonModifier::Control, ModifierFlag::Control, X11KeyMap::ControlMask},
                      ModifierCase{CarbonModifier::Command | CarbonModifier::Shift,
                                   ModifierFlag::Command | ModifierFlag::Shift,
                                   X11KeyMap::Mod4Mask | X11KeyMap::ShiftMask},
                      ModifierCase{0x1B00, ModifierFlag::Command | ModifierFlag::Shift | ModifierFlag::Option |
                                               ModifierFlag::Control,
                                   X11KeyMap::ShortcutMask}));

// A shortcut must match whether or not a lock is on, so lock bits vanish on the way to Carbon.
// Caps Lock still shows in the AppKit flags, while Mod2 has no flag there.
TEST(X11KeyMapTest, LockModifiersAreNoShortcutModifiers)
{
    EXPECT_EQ(X11KeyMap::carbonModifiers(X11KeyMap::LockMask | X11KeyMap::Mod2Mask), 0u);
    EXPECT_EQ(X11KeyMap::modifierFlags(X11KeyMap::LockMask), ModifierFlag::CapsLock);
    EXPECT_EQ(X11KeyMap::modifierFlags(X11KeyMap::Mod2Mask), 0u);
    EXPECT_EQ(X11KeyMap::xModifiers(0x400), 0); // Carbon's alphaLock is no part of a shortcut
}

// Some keys bring flags without any modifier held: an arrow key counts as both a numeric pad and a
// function key, a letter as neither.
TEST(X11KeyMapTest, KeysAddTheirOwnFlags)
{
    EXPECT_EQ(X11KeyMap::keyFlags(VirtualKey::UpArrow), ModifierFlag::NumericPad | ModifierFlag::Function);
    EXPECT_EQ(X11KeyMap::keyFlags(122), ModifierFlag::Function); // F1
    EXPECT_EQ(X11KeyMap::keyFlags(83), ModifierFlag::NumericPad); // keypad 1
    EXPECT_EQ(X11KeyMap::keyFlags(VirtualKey::A), 0u);
    EXPECT_TRUE(X11KeyMap::isModifierKey(56));
    EXPECT_FALSE(X11KeyMap::isModifierKey(VirtualKey::Escape));
}

} // namespace tilvane::test
