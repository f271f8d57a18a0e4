#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace tilvane {

// What the desktop reserves along the screen's edges, and the part of each
// monitor that is left for windows. Struts count from the root window's
// outer edges (EWMH); a strut applies to a monitor only when its edge falls
// within that monitor and its start-end range crosses it. The work area is
// one rectangle for all monitors: it describes a single monitor exactly; with
// several, only its insets that no client's strut explains are taken: panels
// the window manager draws itself. Such a panel is a window too, a mapped
// child of the root that is no client and none of ours, lying in the inset's
// band along the root's edge; the inset is taken off the monitors those
// windows cross, and off every monitor along that edge when none is found
// (a panel hidden, or drawn some other way).
// Per-monitor work areas (_GTK_WORKAREAS_D<n>) are taken as they are.
struct X11WorkArea
{
    struct Strut
    {
        quint32 left = 0, right = 0, top = 0, bottom = 0;
        quint32 leftStart = 0, leftEnd = 0, rightStart = 0, rightEnd = 0;
        quint32 topStart = 0, topEnd = 0, bottomStart = 0, bottomEnd = 0;
    };

    // A child of the root window.
    struct TopLevel
    {
        QRect frame; // root coordinates, its border included
        bool mapped = true;
        bool client = false; // in the window manager's client list
        bool own = false;    // one of our own windows (overlays, preferences)
    };

    QSize root;
    std::optional<QRect> workArea;  // _NET_WORKAREA of the current desktop
    QList<QRect> monitorWorkAreas;  // _GTK_WORKAREAS_D<n>, when published
    std::vector<Strut> struts;      // every client's
    std::vector<TopLevel> topLevels; // the root's children

    // A strut from _NET_WM_STRUT_PARTIAL (12 values) or _NET_WM_STRUT (4,
    // over the whole edge); nullopt for anything else.
    static std::optional<Strut> strutFrom(const std::vector<quint32> &partial, const std::vector<quint32> &plain,
                                          const QSize &root);

    // The visible part of `monitor` (root coordinates), one of `count`; the
    // whole monitor when the reservations would leave nothing.
    QRect visibleFrame(const QRect &monitor, qsizetype count) const;
};

} // namespace tilvane
