#pragma once

#include "platform/WindowAccess.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSet>

#include <map>
#include <memory>

namespace tilvane {

class X11Connection;
class X11Screens;

// Other clients' top-level windows through EWMH. An element's window id is
// the client window (the one in _NET_CLIENT_LIST); its frame is the visible
// frame (decorations included, a client-drawn shadow left out) in
// Accessibility coordinates. Sizes are kept within the client's size hints. Moves and
// resizes go through _NET_MOVERESIZE_WINDOW with north-west gravity, which
// places the outer frame's corner and keeps it in place while the size
// changes, so that the frame lands where asked under a reparenting window
// manager. A window
// that is gone, or no longer managed, reads and writes as InvalidUIElement.
class X11WindowAccess final : public QObject, public WindowAccess
{
public:
    X11WindowAccess(X11Connection &connection, X11Screens &screens);
    ~X11WindowAccess() override;

    AXElement applicationElement(qint64 pid) override;
    int copyAttribute(const AXElement &element, const QString &attribute, AXValue &value) override;
    int setAttribute(const AXElement &element, const QString &attribute, const AXValue &value) override;
    int performAction(const AXElement &element, const QString &action) override;
    int pid(const AXElement &element, qint64 &pid) override;
    std::unique_ptr<AXObserver> createObserver(qint64 pid, ObserverCallback callback, int &error) override;

    // Used by the observers.
    int watch(int observerId, const AXElement &element, const QString &notification);
    int unwatch(int observerId, const AXElement &element, const QString &notification);
    void dropObserver(int observerId);

private:
    struct Watch
    {
        quint32 client = 0;
        quint32 frame = 0;
        QRect lastFrame;
        bool checkPosted = false;
        // A move or resize of ours was asked: the next look tells it,
        // whatever the window manager made of it.
        bool moveOwed = false;
        bool resizeOwed = false;
    };
    struct ObserverEntry
    {
        qint64 pid = 0;
        std::shared_ptr<ObserverCallback> callback;
        QSet<QPair<quint64, QString>> notifications;
    };

    int readApplication(const AXElement &element, const QString &attribute, AXValue &value);
    // Notes that `client` was asked to move and/or resize: observers are told
    // once the window manager has carried it out (or its time is up).
    void expectFrame(quint32 client, bool move, bool resize);
    QList<quint32> windowsOf(qint64 pid);
    void handleEvent(const void *event);
    void postCheck(quint32 client);
    void check(quint32 client);
    void deliver(quint32 client, const QString &notification);
    void ensureWatch(quint32 client);

    X11Connection &m_x;
    X11Screens &m_screens;
    int m_listener = 0;
    bool m_moveResizeMessage = false;
    bool m_restackMessage = false;
    std::map<quint32, Watch> m_watches; // by client window
    QHash<quint32, quint32> m_frameToClient;
    std::map<int, ObserverEntry> m_observers;
    int m_nextObserver = 1;
};

} // namespace tilvane
