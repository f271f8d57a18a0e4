#pragma once

#include "platform/KeyboardLayout.h"

namespace tilvane {

class X11Connection;

// Characters of the current xkb keymap and layout group.
class X11KeyboardLayout final : public KeyboardLayout
{
public:
    explicit X11KeyboardLayout(X11Connection &connection) : m_x(connection) {}
    std::optional<QString> character(int keyCode) override;
    int keyCodeForNativeEvent(quint32 nativeScanCode, int qtKey) override;

private:
    X11Connection &m_x;
};

} // namespace tilvane
