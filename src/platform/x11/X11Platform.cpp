/*
 * Assembles the X11 backend: one connection is opened, and a single object owns it together with
 * every facility built on it. Callers reach the facilities through the Platform interface, and
 * those that talk to the X server all share that connection.
 */
#include "platform/x11/X11Platform.h"

#include "platform/x11/X11Alerts.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalMouse.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeyTap.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11LoginItems.h"
#include "platform/x11/X11OwnWindows.h"
#include "platform/x11/X11Permissions.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowAccess.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11Workspace.h"

namespace tilvane {

namespace {

// Every facility over one connection of our own. Members are destroyed in
// reverse order, the connection last.
class X11Platform final : public Platform
{
public:
    // The references passed here point into this same object, so each member must be declared
    // after those it is given. The initializers run in declaration order, whatever order they are
    // written in.
    explicit X11Platform(std::unique_ptr<X11Connection> connection)
        : m_connection(std::move(connection)), m_screens(*m_connection), m_windowAccess(*m_connection, m_screens),
          m_windowList(*m_connection, m_screens), m_hotKeys(*m_connection), m_keyTap(*m_connection, m_hotKeys),
          m_keyboardLayout(*m_connection), m_globalMouse(*m_connection), m_workspace(*m_connection),
          m_ownWindows(*m_connection)
    {
    }

    // The accessors return references to members, valid only while this platform object lives.
    WindowAccess &windowAccess() override { return m_windowAccess; }
    WindowList &windowList() override { return m_windowList; }
    Screens &screens() override { return m_screens; }
    HotKeys &hotKeys() override { return m_hotKeys; }
    KeyTap &keyTap() override { return m_keyTap; }
    KeyboardLayout &keyboardLayout() override { return m_keyboardLayout; }
    GlobalMouse &globalMouse() override { return m_globalMouse; }
    Permissions &permissions() override { return m_permissions; }
    Workspace &workspace() override { return m_workspace; }
    LoginItems &loginItems() override { return m_loginItems; }
    Alerts &alerts() override { return m_alerts; }
    OwnWindows &ownWindows() override { return m_ownWindows; }

private:
    std::unique_ptr<X11Connection> m_connection;
    // Stays ahead of the window access and window list, which are both constructed with it.
    X11Screens m_screens;
    X11WindowAccess m_windowAccess;
    X11WindowList m_windowList;
    // Stays ahead of the key tap, which keeps a reference to it.
    X11HotKeys m_hotKeys;
    X11KeyTap m_keyTap;
    X11KeyboardLayout m_keyboardLayout;
    X11GlobalMouse m_globalMouse;
    X11Permissions m_permissions;
    X11Workspace m_workspace;
    X11LoginItems m_loginItems;
    X11Alerts m_alerts;
    X11OwnWindows m_ownWindows;
};

} // namespace

std::unique_ptr<Platform> createX11Platform(QString &error)
{
    auto connection = X11Connection::open(error);
    // The X11Platform constructor dereferences the connection at once, so a failed open has to end
    // here.
    if (!connection)
        return nullptr;
    return std::make_unique<X11Platform>(std::move(connection));
}

} // namespace tilvane
