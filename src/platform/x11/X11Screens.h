#pragma once

#include "platform/Screens.h"
#include "platform/x11/X11WorkArea.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace tilvane {

class X11Connection;

// Displays from the RandR monitors (primary first, then in the server's
// order); the visible frame is the monitor less what the desktop reserves on
// it (see X11WorkArea). Read once and kept until the monitors, the work areas
// or the client list change. The window manager's own panels are looked for
// among the root's children, which the connection keeps current from events:
// when a child of the root other than ours changes, the visible frames are
// worked out again from what is kept, without asking the server.
class X11Screens final : public Screens
{
public:
    explicit X11Screens(X11Connection &connection);
    ~X11Screens() override;

    QList<ScreenInfo> screens() override;
    // The top-left of the primary monitor in root coordinates: the origin of
    // Accessibility coordinates.
    QPoint axOrigin();
    // The monitors' rectangles in root coordinates, primary first.
    QList<QRect> monitorRects();

private:
    struct Monitor
    {
        QString name;
        QRect rect;
        bool primary = false;
    };
    // Brings the screens up to date with the events read so far.
    void update();
    void reload();
    QList<Monitor> readMonitors();
    // What the desktop reserves: work areas and the clients' struts.
    X11WorkArea readReserved();
    // The screens from m_monitors and m_reserved, with the root's children as they are now.
    void layOut();

    X11Connection &m_x;
    int m_listener = 0;
    bool m_valid = false;
    quint64 m_rootChildrenLaidOut = 0; // the connection's count of root children changes at the last layout
    QList<Monitor> m_monitors;
    X11WorkArea m_reserved;
    std::vector<quint32> m_clients; // _NET_CLIENT_LIST, sorted
    QList<ScreenInfo> m_screens;
    QList<QRect> m_rects;
    QPoint m_origin;
    quint32 m_monitorWorkAreasAtom = 0; // _GTK_WORKAREAS_D<current desktop>
};

} // namespace tilvane
