/*
 * Looks a key up in the desktop's overrides first and then in the QWERTY table, the same order
 * pressKey() uses when it is given no characters. Shift plays no part here.
 */
#pragma once

#include "platform/KeyboardLayout.h"
#include "platform/VirtualKeys.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

// A US QWERTY layout, with per-key overrides from FakeDesktop::keyCharacters.
class FakeKeyboardLayout final : public KeyboardLayout
{
public:
    explicit FakeKeyboardLayout(FakeDesktop &desktop) : m_desktop(desktop) {}
    std::optional<QString> character(int keyCode) override
    {
        const QString c = m_desktop.keyCharacters.contains(keyCode) ? m_desktop.keyCharacters.value(keyCode)
                                                                    : qwertyCharacter(keyCode);
        // An override with an empty string therefore makes a key that has no character.
        if (c.isEmpty())
            return std::nullopt;
        return c;
    }
    // The native code is ignored; the Qt key alone decides the result.
    int keyCodeForNativeEvent(quint32, int qtKey) override { return virtualKeyForQtKey(qtKey); }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
