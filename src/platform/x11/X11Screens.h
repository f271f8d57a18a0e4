#pragma once

#include "platform/Screens.h"

#include <QPoint>
#include <QRect>

namespace tilvane {

class X11Connection;

// Displays from the RandR monitors (primary first, then in the server's
// order); the visible frame is the monitor less what the desktop reserves on
// it (see X11WorkArea). Read once and kept until the monitors, the work areas
// or the client list change.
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
    void reload();
    QList<Monitor> readMonitors();
    QList<QRect> visibleRects(const QList<Monitor> &monitors);

    X11Connection &m_x;
    int m_listener = 0;
    bool m_valid = false;
    QList<ScreenInfo> m_screens;
    QList<QRect> m_rects;
    QPoint m_origin;
    quint32 m_monitorWorkAreasAtom = 0; // _GTK_WORKAREAS_D<current desktop>
};

} // namespace tilvane
