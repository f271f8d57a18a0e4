#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/x11/X11SizeHints.h"

#include <xcb/xcb.h>

#include <array>
#include <deque>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSocketNotifier;
class QTimer;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

Q_DECLARE_LOGGING_CATEGORY(lcX11)

namespace tilvane {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
// Owns an xcb reply, event or error (all malloc'd by xcb).
template <class T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;
using XcbError = XcbPtr<xcb_generic_error_t>;

// Every atom the backend uses, interned once at start-up.
struct X11Atoms
{
    xcb_atom_t UTF8_STRING, WM_STATE, WM_CHANGE_STATE, WM_PROTOCOLS, WM_DELETE_WINDOW;
    xcb_atom_t _NET_SUPPORTED, _NET_SUPPORTING_WM_CHECK, _NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING;
    xcb_atom_t _NET_ACTIVE_WINDOW, _NET_WORKAREA, _NET_CURRENT_DESKTOP, _NET_WM_NAME, _NET_WM_PID;
    xcb_atom_t _NET_WM_DESKTOP, _NET_WM_STATE, _NET_WM_STATE_HIDDEN, _NET_WM_STATE_ABOVE;
    xcb_atom_t _NET_WM_STATE_BELOW, _NET_WM_STATE_STICKY, _NET_WM_STATE_SKIP_TASKBAR;
    xcb_atom_t _NET_WM_STATE_SKIP_PAGER, _NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ;
    xcb_atom_t _NET_WM_STATE_FULLSCREEN, _NET_WM_STATE_SHADED, _NET_WM_WINDOW_TYPE;
    xcb_atom_t _NET_WM_WINDOW_TYPE_NORMAL, _NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_WINDOW_TYPE_DOCK;
    xcb_atom_t _NET_WM_WINDOW_TYPE_DESKTOP, _NET_WM_WINDOW_TYPE_TOOLBAR, _NET_WM_WINDOW_TYPE_MENU;
    xcb_atom_t _NET_WM_WINDOW_TYPE_UTILITY, _NET_WM_WINDOW_TYPE_SPLASH;
    xcb_atom_t _NET_WM_WINDOW_TYPE_NOTIFICATION, _NET_FRAME_EXTENTS, _NET_MOVERESIZE_WINDOW;
    xcb_atom_t _NET_RESTACK_WINDOW, _NET_WM_STRUT, _NET_WM_STRUT_PARTIAL, _NET_WM_USER_TIME;
    xcb_atom_t _GTK_FRAME_EXTENTS;
};

// One client window as read from the server in one batch.
struct X11ClientInfo
{
    xcb_window_t window = 0;
    // The application the window belongs to: the pid of the client's
    // process as the X-Resource extension gives it; without that extension,
    // the pid the client sets on its window (_NET_WM_PID); else a negative
    // number that stands for the client's connection (see connectionIdentity).
    qint64 pid = 0;
    bool pidConfirmed = false; // the server named `pid` as the client's process
    QString title;
    QString wmClass; // the class part of WM_CLASS
    // The visible frame in root coordinates: the window manager's frame
    // (decorations included) less the shadow that a client drawing its own
    // decorations puts around them (_GTK_FRAME_EXTENTS).
    QRect frame;
    bool viewable = false;
    bool hidden = false; // minimized (_NET_WM_STATE_HIDDEN or WM_STATE iconic)
    bool above = false;
    bool below = false;
    bool maximized = false; // either direction
    bool fullscreen = false;
    int border = 0;         // the client's own border width
    std::array<int, 4> extents{0, 0, 0, 0};    // _NET_FRAME_EXTENTS: left, right, top, bottom
    std::array<int, 4> gtkExtents{0, 0, 0, 0}; // _GTK_FRAME_EXTENTS: the client's own shadow
    QSize clientSize;                          // the client window itself
    X11SizeHints sizeHints;                    // WM_NORMAL_HINTS
    xcb_atom_t type = 0; // _NET_WM_WINDOW_TYPE (first entry), 0 when unset
    bool transientFor = false;
    quint32 desktop = 0xFFFFFFFF;

    // A window of an application (normal, dialog or of no stated type).
    bool isAppWindow(const X11Atoms &a) const
    {
        return type == XCB_ATOM_NONE || type == a._NET_WM_WINDOW_TYPE_NORMAL || type == a._NET_WM_WINDOW_TYPE_DIALOG;
    }
    // The desktop itself or a dock: part of the desktop, no application's window.
    bool isDesktopElement(const X11Atoms &a) const
    {
        return type == a._NET_WM_WINDOW_TYPE_DESKTOP || type == a._NET_WM_WINDOW_TYPE_DOCK;
    }
};

// One child of the root window (a top-level window: a frame, a menu, a
// panel the window manager draws, one of our overlays).
struct X11RootChild
{
    xcb_window_t window = 0;
    QRect frame; // root coordinates, its border included
    bool mapped = false;
};

// The backend's own connection to the X server: atoms, the root window,
// checked requests, the keyboard map and the event stream. Events are read on
// the main thread (a socket notifier plus a check before the loop sleeps) and
// handed to every listener in the order they were added. Every request that
// names another client's window tolerates that window vanishing: X errors are
// reported to the caller or logged, never fatal.
class X11Connection final : public QObject
{
    Q_OBJECT
public:
    using Listener = std::function<void(const xcb_generic_event_t *event)>;

    // Connects to $DISPLAY; nullptr with `error` set on failure.
    static std::unique_ptr<X11Connection> open(QString &error);
    ~X11Connection() override;

    xcb_connection_t *xcb() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_screen_t *screen() const { return m_screen; }
    const X11Atoms &atoms() const { return m_atoms; }
    xcb_atom_t atom(const char *name);
    QString atomName(xcb_atom_t atom);

    // Adds a listener for every event; returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);
    // Adds a listener told of each event as soon as it is read off the
    // connection, before its turn with the listeners above comes: for
    // caches that must not answer from before a change the server has
    // already told. It may only mark what it keeps as stale.
    int addReadListener(Listener listener);
    // Reads and dispatches whatever events are waiting.
    void dispatchPending();
    // Reads whatever events are waiting without dispatching them: the
    // mirror and the read listeners see them now, the listeners in turn.
    // For readers inside a listener's work (a key being handled), which
    // must not run the next key's work in the middle of their own.
    void readPending() { pollEvents(); }
    void flush();

    // Extension event bases (0 when missing).
    quint8 randrEventBase() const { return m_randrEventBase; }
    quint8 xkbEventBase() const { return m_xkbEventBase; }
    quint8 xinputOpcode() const { return m_xinputOpcode; }
    bool hasRandr15() const { return m_randr15; }
    bool hasXInput2() const { return m_xinput2; }
    bool hasXRes() const { return m_xres; }
    // Whether a compositing manager runs on our screen (someone owns
    // _NET_WM_CM_Sn), kept current from XFixes' selection events: only then
    // does a translucent window show what lies beneath it.
    bool compositing() const { return m_compositing; }
    // The root window's size, kept current from its ConfigureNotify.
    QSize rootSize() const { return m_rootSize; }

    // --- properties ---
    std::vector<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                   quint32 maxLength = 4096, bool *ok = nullptr);
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property);
    QString textProperty(xcb_window_t window, xcb_atom_t property);
    void sendRootMessage(xcb_window_t window, xcb_atom_t type, quint32 d0, quint32 d1 = 0, quint32 d2 = 0,
                         quint32 d3 = 0, quint32 d4 = 0);

    // --- the window manager's client windows ---
    // A live mirror of the desktop, as pagers keep one: the client lists,
    // the active window and what was read of each client stay known, kept
    // current by the events of the root, of each client and of its frame.
    // A read costs a round trip only for what changed since it was last
    // read (one batch for all of it), never for the rest.
    // Marks a client as changed: the next read asks the server again (after
    // waiting for the server without turning the event loop).
    void forgetClient(xcb_window_t window);
    // Client windows bottom to top (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST).
    std::vector<xcb_window_t> clientStacking();
    bool isClient(xcb_window_t window);
    // Reads every window in one pipelined batch; vanished windows are left out.
    std::vector<X11ClientInfo> clientInfos(const std::vector<xcb_window_t> &windows);
    // The same, without copies: the mirror's own records, valid until the
    // next call into the connection (for a look over every client per
    // question, as the switcher asks one per application).
    std::vector<const X11ClientInfo *> clientInfoViews(const std::vector<xcb_window_t> &windows);
    std::optional<X11ClientInfo> clientInfo(xcb_window_t window);
    // _NET_FRAME_EXTENTS as left, right, top, bottom (zeros when unset).
    std::array<quint32, 4> frameExtents(xcb_window_t window);
    // The child of the root that holds `window` (its frame), or `window` itself.
    xcb_window_t topLevelAncestor(xcb_window_t window);
    // The name of an application: the class of one of its windows, else the
    // command name of its process when the server confirmed that process.
    QString processName(qint64 pid);
    // Whether `pid` is a running local process; false for the identities of
    // client connections, which are no processes.
    static bool processExists(qint64 pid);
    // The identity of the client connection that made `window`, for windows
    // whose process cannot be learned: negative, so never a process id.
    qint64 connectionIdentity(xcb_window_t window) const;
    static bool isConnectionIdentity(qint64 pid) { return pid < 0; }
    // Remembers the window that was last brought forward for a process, so
    // that an activation right after a raise picks that window even before
    // the window manager has restacked.
    void noteRaised(qint64 pid, xcb_window_t window);
    std::optional<xcb_window_t> recentlyRaised(qint64 pid);
    // Remembers that a process was just activated: a raise of one of its
    // windows soon after focuses that window too.
    void noteActivated(qint64 pid);
    bool recentlyActivated(qint64 pid);
    // The window manager announces `atom` in _NET_SUPPORTED.
    bool wmSupports(xcb_atom_t atom);
    // The window _NET_ACTIVE_WINDOW names, if any.
    std::optional<xcb_window_t> activeWindow();

    // --- the root's children ---
    // Every child of the root, kept current by the root's SubstructureNotify
    // events, which carry each change: read in one batch at the first call,
    // and after that only what an event leaves unknown (the size of a window
    // reparented to the root), so that a look costs no round trip.
    std::vector<X11RootChild> rootChildren();
    // Counts the changes to root children other than ours (made, mapped,
    // moved, gone) that the events have told so far: what rootChildren()
    // gives differs from an earlier look only where this has grown.
    quint64 rootChildrenChanges() const { return m_rootChildrenChanges; }
    // Whether this process made `window` (on this connection or on Qt's):
    // our overlays and the preferences window. No round trip.
    bool isOwnWindow(xcb_window_t window);

    // --- moves in flight ---
    // How long a frame asked of the window manager stands for the window's
    // own before it is given up: the window manager may refuse or adjust a
    // request, and then never shows the frame asked for.
    static constexpr int kAskedFrameWaitMs = 1000;
    // Notes that the window manager was asked to put a client's visible
    // frame at `topLeft` and/or give it `size` (root coordinates), as the
    // window will take it (its size hints applied). Returns whether that is
    // a change, one the window manager has yet to show.
    bool noteMoveAsked(xcb_window_t client, std::optional<QPoint> topLeft, std::optional<QSize> size);
    // The frame a client has as far as anyone asking can tell: the server's,
    // with what was last asked of the window manager in place of what it has
    // not shown yet. A request is carried out some time after it is sent, and
    // a frame from before it is not the window's any more; what was asked
    // stands until the server shows it or kAskedFrameWaitMs have passed.
    QRect expectedFrame(const X11ClientInfo &info);
    // Whether part of what was asked for `client` is still to be shown.
    bool framePending(xcb_window_t client);
    // Runs `landed` (with `context` alive) once every move asked for has
    // landed, that is the window manager has moved the window, or after
    // `timeoutMs`; at once when none is in flight.
    void whenMovesLanded(QObject *context, std::function<void()> landed, int timeoutMs);

    // --- keyboard ---
    xkb_keymap *keymap() const { return m_keymap; }
    xkb_state *keyboardState() const { return m_state; }
    // The X modifier bit of Num Lock (usually Mod2); 0 when none is mapped.
    quint16 numLockMask() const { return m_numLockMask; }
    // Timestamp of the last event that carried one.
    xcb_timestamp_t lastTime() const { return m_lastTime; }

signals:
    // The keyboard map changed (layout switch, new keyboard).
    void keymapChanged();

private:
    X11Connection() = default;
    bool setUp(QString &error);
    void internAtoms();
    void setUpKeyboard();
    void reloadKeymap();
    void updateNumLockMask();
    void handleEvent(const xcb_generic_event_t *event);
    std::vector<X11ClientInfo> readClientInfos(const std::vector<xcb_window_t> &windows);

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_root = 0;
    X11Atoms m_atoms{};
    QHash<QByteArray, xcb_atom_t> m_extraAtoms;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, Listener> m_listeners;
    std::map<int, Listener> m_readListeners;
    int m_nextListener = 1;
    quint8 m_randrEventBase = 0;
    quint8 m_xkbEventBase = 0;
    quint8 m_xinputOpcode = 0;
    bool m_randr15 = false;
    quint8 m_xfixesEventBase = 0;
    xcb_atom_t m_compositorSelection = XCB_ATOM_NONE;
    bool m_compositing = false;
    bool m_xinput2 = false;
    bool m_xres = false;
    std::optional<quint32> m_qtResourceBase;
    quint64 m_rootChildrenChanges = 0; // the client part of the ids Qt's connection makes
    QSize m_rootSize;
    xkb_context *m_xkbContext = nullptr;
    xkb_keymap *m_keymap = nullptr;
    xkb_state *m_state = nullptr;
    qint32 m_keyboardDevice = -1;
    quint16 m_numLockMask = 0;
    xcb_timestamp_t m_lastTime = XCB_CURRENT_TIME;
    struct Raised
    {
        xcb_window_t window;
        qint64 atMs;
    };
    QHash<qint64, Raised> m_raised;
    QHash<qint64, qint64> m_activated;

    // Moves the events the server has sent into m_queue, bringing the mirror
    // up to date on the way; listeners see them when dispatched.
    void pollEvents();
    void updateMirror(const xcb_generic_event_t *event);
    // Reads what is unknown or changed of these windows into the mirror.
    void refreshClients(const std::vector<xcb_window_t> &windows);
    // Finds the frames (the root's children holding them) of new clients and
    // watches them, so that moves of the frame reach the mirror too.
    void watchFrames(const std::vector<xcb_window_t> &clients);
    void dropClient(xcb_window_t window);
    // Keeps the root's children current from an event the root was sent.
    void updateRootChildren(const xcb_generic_event_t *event);
    // Reads these children of the root (all of them when `windows` is
    // nullopt) into the mirror, in one batch.
    void readRootChildren(std::optional<std::vector<xcb_window_t>> windows);

    struct MirroredClient
    {
        std::optional<X11ClientInfo> info; // nullopt: the window is gone
        bool changed = true;
        xcb_window_t frame = 0; // 0: not known yet
    };
    struct Mirror
    {
        std::optional<std::vector<xcb_window_t>> stacking;
        std::optional<std::vector<xcb_window_t>> clientList; // sorted
        std::optional<std::optional<xcb_window_t>> activeWindow;
        std::optional<std::vector<xcb_atom_t>> supported;
        std::unordered_map<xcb_window_t, MirroredClient> clients;
        std::unordered_map<xcb_window_t, xcb_window_t> clientOfFrame;
        struct RootChild
        {
            QRect frame;
            bool mapped = false;
        };
        // nullopt until first read; `unknownRootChildren` are read again at the next look.
        std::optional<std::unordered_map<xcb_window_t, RootChild>> rootChildren;
        std::vector<xcb_window_t> unknownRootChildren;
    };
    Mirror m_mirror;
    std::deque<XcbPtr<xcb_generic_event_t>> m_queue;

    struct MoveInFlight
    {
        QRect before; // the frame when asked
        std::optional<QPoint> topLeft;
        std::optional<QSize> size;
    };
    // Drops the moves that have landed; runs the waiters when none is left.
    void checkMovesLanded();
    void movesLanded();
    std::unordered_map<xcb_window_t, MoveInFlight> m_movesInFlight;
    struct AskedFrame
    {
        std::optional<QPoint> topLeft;
        std::optional<QSize> size;
        QDeadlineTimer until;
    };
    // Drops what the server shows of a client's asked frame, or all of it
    // once its time is up; the entry itself when nothing is left.
    AskedFrame *pendingAskedFrame(xcb_window_t client, const QRect &shown);
    std::unordered_map<xcb_window_t, AskedFrame> m_askedFrames;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_landedWaiters;
    QTimer *m_landedTimeout = nullptr;
    bool m_landedCheckPosted = false;
};

} // namespace tilvane
