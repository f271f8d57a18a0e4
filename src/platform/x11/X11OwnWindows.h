#pragma once

#include "platform/OwnWindows.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace tilvane {

class X11Connection;

// Our overlay windows on an EWMH desktop: undecorated, kept above normal
// windows (_NET_WM_STATE_ABOVE) and among themselves in level order, on
// every desktop (_NET_WM_DESKTOP 0xFFFFFFFF, sticky), out of task bars and
// pagers. Click-through overlays have an empty input shape, their window
// manager frame's included, and never take focus; the key-capture panel
// (acceptsFocus) takes input and can be activated. Requests on
// our windows go through Qt's own X connection, so they are ordered with
// Qt's creating and mapping of them.
class X11OwnWindows final : public QObject, public OwnWindows
{
public:
    explicit X11OwnWindows(X11Connection &connection) : m_x(connection) {}
    void prepareOverlay(QWindow *window, int level, bool acceptsFocus = false) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Prepared
    {
        QPointer<QWindow> window;
        int level;
        bool confirmed = false; // the window manager was told since the window was last shown
    };
    Prepared *find(QWindow *window);
    // Before the window is mapped: properties the window manager reads when it takes it on.
    void setProperties(QWindow *window);
    // While it is mapped: requests to the window manager.
    void sendStates(QWindow *window);
    void restackAbove(QWindow *shown);

    X11Connection &m_x;
    QList<Prepared> m_prepared;
};

} // namespace tilvane
