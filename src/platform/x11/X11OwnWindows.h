#pragma once

#include "platform/OwnWindows.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QPointer>

namespace tilvane {

class X11Connection;

// Our overlay windows on an X desktop, kept among themselves in level order.
//
// Click-through overlays (cells, legend, labels, frames, panels) are
// override-redirect: the window manager never takes them on, so they are on
// screen the moment they are mapped, undecorated, on every desktop and in no
// task bar or pager. They have an empty input shape and never take focus.
// Whenever the window manager restacks its windows (it announces that in
// _NET_CLIENT_LIST_STACKING), the visible ones are raised again above them.
//
// The key-capture panel (acceptsFocus) must get the keyboard from the window
// manager, so it stays a managed window: undecorated, kept above normal
// windows (_NET_WM_STATE_ABOVE), on every desktop (_NET_WM_DESKTOP
// 0xFFFFFFFF, sticky), out of task bars and pagers.
//
// Requests on our windows go through Qt's own X connection, so they are
// ordered with Qt's creating and mapping of them.
//
// Qt does not trust the position in a ConfigureNotify of a top-level window
// (a window manager may have reparented it) and asks the server where the
// window is, a round trip per move. An override-redirect window is never
// reparented, so the event's position is already the window's place on the
// root; the event filter marks such events as trusted, and showing the focus
// switcher's fifty windows costs no round trip.
//
// On a screen whose device pixel ratio is not 1, Qt's device-independent
// geometry reaches only some pixels: a window put by setGeometry() gets the
// nearest geometry from Qt and its exact pixels from a configure request of
// ours right after Qt's, and again whenever Qt shows it (Qt applies its own
// geometry then). Qt hears of the pixels in the ConfigureNotify and reports
// the geometry DevicePixels::toDeviceIndependent() gives. At a ratio of 1
// Qt places the window itself.
//
// An overlay hidden with hideOverlay() stays visible to Qt and keeps its
// native window and backing store; only the X window is unmapped, when the
// event loop next turns (one hidden and shown again in the same turn never
// leaves the screen). Showing it again is one restack and one map, and the
// expose that follows repaints it.
class X11OwnWindows final : public QObject, public QAbstractNativeEventFilter, public OwnWindows
{
public:
    explicit X11OwnWindows(X11Connection &connection);
    ~X11OwnWindows() override;
    void prepareOverlay(QWindow *window, int level, bool acceptsFocus = false) override;
    void setGeometry(QWindow *window, const QRect &pixels) override;
    void showOverlay(QWindow *window) override;
    void hideOverlay(QWindow *window) override;
    bool blendsTranslucentWindows() const override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Prepared
    {
        QPointer<QWindow> window;
        int level;
        bool managed = false;   // left to the window manager (the key-capture panel)
        bool confirmed = false; // the window manager was told since the window was last shown
        bool parked = false;    // unmapped by hideOverlay(), still visible to Qt
    };
    struct Stacked
    {
        QPointer<QWindow> window;
        int level;
    };
    struct Placed
    {
        QPointer<QWindow> window;
        QRect pixels;
    };
    Prepared *find(QWindow *window);
    // A configure request for the native window, once there is one.
    void placeNatively(QWindow *window, const QRect &pixels);
    // Before the window is mapped: properties the window manager reads when it takes it on.
    void setProperties(QWindow *window);
    // While it is mapped: requests to the window manager.
    void sendStates(QWindow *window);
    void restackAbove(QWindow *shown);
    // Stacks a window shown by showOverlay() just below the lowest one of a
    // higher level that showOverlay() put up, or on top of everything.
    void stackInLevel(QWindow *window, int level);
    void unmapHidden();
    void unmapNow();
    // Raises every visible override-redirect overlay, lowest level first.
    void raiseOverlays();

    X11Connection &m_x;
    QList<Prepared> m_prepared;
    // What showOverlay() has on screen, bottom to top.
    QList<Stacked> m_stack;
    // The windows setGeometry() placed itself, at their last pixels.
    QList<Placed> m_placed;
    // Hidden by hideOverlay(), unmapped when the loop next turns.
    QList<QPointer<QWindow>> m_pendingUnmaps;
    bool m_unmapPosted = false;
    int m_listener = 0;
};

} // namespace tilvane
