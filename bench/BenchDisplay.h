#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct xcb_connection_t;

namespace tilvane::bench {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// The benchmark's own connection to the X server: it types through XTest and
// watches the root window's children (the window manager's frames and
// override-redirect windows) being mapped and unmapped, and the client
// windows it is told to watch being configured. Every event is stamped with
// the moment it was read.
class BenchDisplay final
{
public:
    // A top-level window (a child of the root) that became viewable.
    struct Mapped
    {
        quint32 topLevel = 0; // the frame, or the window itself when it has none
        quint32 client = 0;   // the window the frame holds
        TimePoint at;
    };
    // A ConfigureNotify of a watched client window.
    struct Configured
    {
        quint32 window = 0;
        QRect rect; // root coordinates for a synthetic event, else relative to the parent
        bool synthetic = false;
        TimePoint at;
    };

    // Connects to $DISPLAY; nullptr with `error` set when it cannot.
    static std::unique_ptr<BenchDisplay> open(QString &error);
    ~BenchDisplay();
    BenchDisplay(const BenchDisplay &) = delete;
    BenchDisplay &operator=(const BenchDisplay &) = delete;

    // Presses and releases a key (a macOS virtual key code) with the
    // modifiers of a Carbon mask held, through XTest. Returns the moment the
    // requests were handed to the server.
    TimePoint pressKey(int virtualKey, quint32 carbonModifiers = 0);
    // Presses and releases each key (virtual key code, Carbon mask) in turn,
    // all handed to the server in one flush, as a fast typist's burst.
    TimePoint pressKeys(const std::vector<std::pair<int, quint32>> &keys);
    // Presses (down) or releases (up) one key alone.
    TimePoint holdKey(int virtualKey, bool down);

    // Reads and stamps events until `done` holds or `timeoutMs` passes;
    // false on time-out. `done` is asked after every event and every 2 ms.
    bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    // Reads events for `ms` milliseconds.
    void pause(int ms);

    // Top-level windows mapped since the last forgetEvents(), in order.
    const std::vector<Mapped> &mapped() const { return m_mapped; }
    // Configure events of watched windows since the last forgetEvents().
    const std::vector<Configured> &configured() const { return m_configured; }
    void forgetEvents();
    // Whether a top-level window is viewable now, as the events told.
    bool isViewable(quint32 topLevel) const { return m_viewable.count(topLevel) != 0; }

    // Reports ConfigureNotify events of `window` from now on.
    void watchConfigure(quint32 window);
    // Watches everything drawn on screen from now on (DAMAGE on the root);
    // false when the server has no DAMAGE extension.
    bool watchDamage();
    // The moment of the last drawing on screen since the last forgetEvents(), if any.
    std::optional<TimePoint> lastDamage() const { return m_lastDamage; }
    // Waits until nothing has been drawn for `quietMs` (at most `timeoutMs`).
    void awaitQuiet(int quietMs, int timeoutMs);

    // Makes `count` small top-level windows of the benchmark's own, in rows
    // inside `area`, and waits until the window manager has mapped them.
    bool createCrowd(int count, const QRect &area);

    // Straight from the server.
    QRect clientGeometry(quint32 window);        // the window itself, root coordinates
    std::array<int, 4> frameExtents(quint32 window); // left, right, top, bottom
    QRect workArea();                             // of the first desktop; the screen without one
    // The class part of WM_CLASS of each window, read in one round trip.
    std::vector<QString> wmClasses(const std::vector<quint32> &windows);
    // Asks the window manager to activate `window` (as a pager does) and
    // waits until it is the active window; false when it does not become so.
    bool activate(quint32 window);
    // Sends the window manager one _NET_MOVERESIZE_WINDOW for `frame` (the
    // outer frame's corner and the client's size), as a pager does.
    TimePoint moveResize(quint32 window, const QRect &frame);
    // Waits until the server has handled every request sent so far.
    void sync();

private:
    BenchDisplay() = default;
    quint32 atom(const char *name);
    // Updates what is known from one event (an xcb_generic_event_t).
    void handle(const void *raw, TimePoint at);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QRect m_screen;
    std::vector<Mapped> m_mapped;
    std::vector<Configured> m_configured;
    std::set<quint32> m_viewable;
    std::set<quint32> m_watched;
    std::map<quint32, quint32> m_clientOfFrame;
    quint8 m_damageEventBase = 0;
    std::optional<TimePoint> m_lastDamage;
    std::vector<quint32> m_crowd;
};

} // namespace tilvane::bench
