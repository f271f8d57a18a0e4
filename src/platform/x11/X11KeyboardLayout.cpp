#include "platform/x11/X11KeyboardLayout.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyMap.h"

#include <xkbcommon/xkbcommon.h>

namespace tilvane {

std::optional<QString> X11KeyboardLayout::character(int keyCode)
{
    const int xKeyCode = X11KeyMap::xKeyCode(keyCode);
    xkb_keymap *keymap = m_x.keymap();
    if (!xKeyCode || !keymap)
        return std::nullopt;
    xkb_state *state = xkb_state_new(keymap);
    if (!state)
        return std::nullopt;
    // The current group (layout) without any modifier.
    xkb_layout_index_t group = 0;
    if (xkb_state *current = m_x.keyboardState())
        group = xkb_state_serialize_layout(current, XKB_STATE_LAYOUT_EFFECTIVE);
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, group);
    char buffer[64];
    const int n = xkb_state_key_get_utf8(state, xkb_keycode_t(xKeyCode), buffer, sizeof buffer);
    xkb_state_unref(state);
    if (n <= 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(buffer, std::min<int>(n, sizeof buffer - 1));
    // Escape, Backspace and Delete produce control characters, not text.
    if (text.size() == 1 && (text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f) &&
        text != QLatin1String("\r") && text != QLatin1String("\t"))
        return std::nullopt;
    return text;
}

int X11KeyboardLayout::keyCodeForNativeEvent(quint32 nativeScanCode, int qtKey)
{
    // Qt's xcb events carry the X key code as the native scan code.
    if (nativeScanCode) {
        const int code = X11KeyMap::virtualKey(int(nativeScanCode));
        if (code >= 0)
            return code;
    }
    return virtualKeyForQtKey(qtKey);
}

} // namespace tilvane
