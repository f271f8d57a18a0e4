#pragma once

#include "platform/WindowList.h"

namespace tilvane {

class X11Connection;
class X11Screens;

// The window manager's stacking list, top first: mapped, not minimized
// client windows, desktop windows left out. Bounds are outer frames in
// Accessibility coordinates; docks, panels and keep-above windows get a
// non-zero layer.
class X11WindowList final : public WindowList
{
public:
    X11WindowList(X11Connection &connection, X11Screens &screens) : m_x(connection), m_screens(screens) {}
    QList<WindowListEntry> onScreenWindows() override;

private:
    X11Connection &m_x;
    X11Screens &m_screens;
};

} // namespace tilvane
