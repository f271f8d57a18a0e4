#pragma once

#include "BenchDisplay.h"
#include "ProcessFigures.h"
#include "Samples.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace tilvane::bench {

// Starts Tilvane on the current X display with settings of its own, drives
// it through XTest the way a user would and prints one line per figure:
// latencies of the overlay, a placement, the focus switcher and move/resize
// mode, and the footprint after start-up, at idle and after many overlays.
class Benchmark final
{
public:
    struct Options
    {
        QString appPath;
        QString clientPath;
        int runs = 200;     // per latency figure
        int cycles = 1000;  // overlay open/close cycles for the footprint
        int idleSeconds = 10;
        bool verbose = false; // every sample on standard error
        bool keep = false;    // leaves the settings and logs behind
        int crowd = 200;      // client windows open for the crowded figures
        QStringList phases;   // idle, overlay6, burst, moveresize, switcher, overlay26, crowd; empty for all
    };

    explicit Benchmark(Options options);
    ~Benchmark();
    Benchmark(const Benchmark &) = delete;
    Benchmark &operator=(const Benchmark &) = delete;

    // Runs every phase; false with `error()` set when a figure could not be
    // measured (no display, Tilvane did not start, events never came).
    bool run();
    const QString &error() const { return m_error; }

private:
    struct Client
    {
        std::unique_ptr<QProcess> process;
        QString outputPath;
        quint32 window = 0;
    };
    // A window rectangle of a layout, as fractions of the visible frame
    // (origin bottom-left, y up).
    struct Cell
    {
        double left, bottom, right, top;
    };

    bool fail(const QString &message);
    void report(const QString &line);
    void progress(const QString &line) const;

    bool writeSettings();
    bool startApp();
    void stopApp();
    std::optional<ProcessFigures> appFigures();
    Client *startClient(const QString &title, const QRect &geometry);
    void stopClients();

    // The client window's rectangle once placed in `cell`.
    QRect expectedClientRect(const Cell &cell) const;
    // One overlay: the hot key, every window mapped (into `shown`), then
    // `letterKey` (a placement into `placed` when `expected` is set, else
    // Escape) and the windows gone; with `placedPainted`, the moment the
    // screen settled after the letter (the window in its cell, the overlay
    // gone). False when something never came.
    bool overlayCycle(int windowCount, Samples &shown, int letterKey, const std::optional<QRect> &expected,
                      Samples *placed, Samples *painted = nullptr, Samples *placedPainted = nullptr);
    // The moment drawing settled after `pressed`, in ms: the last damage on
    // screen once nothing has been drawn for a while.
    double paintedAfter(TimePoint pressed, TimePoint mapped);
    // How many presses of a key (virtual key code) the client received.
    int keysReceived(const Client &client, int virtualKey) const;
    // "name: Tilvane X ms, peer Y ms, ratio R (target ...)" for two medians.
    void reportRatio(const QString &name, const Samples &ours, const Samples &peer, double targetRatio);
    // Waits for a ConfigureNotify of the main client at `expected` (within
    // 2 pixels) after `sent`; the latency in ms, nullopt on time-out.
    std::optional<double> awaitClientAt(const QRect &expected, TimePoint sent);
    bool awaitClosed(const std::vector<quint32> &topLevels);
    // Checks that every window mapped in this try is Tilvane's.
    bool mappedAreTilvane();

    bool ensureSwitcherClients();
    bool measureStartupAndIdle();
    bool measureSixCellOverlay(const QString &suffix, int cycles, Samples *painted, Samples *placed);
    bool measureBursts();
    bool measureMoveResize();
    bool measureFocusSwitcher(const QString &suffix, Samples *painted);
    bool measureCrowd();
    // The peers a user would pick instead, on the same desktop.
    bool measureKeynavGrid(Samples &painted);
    bool measurePeerPlacement(Samples &wmctrl, Samples &message);
    bool measureOpenboxSwitcher(Samples &painted);
    bool measureAlttab(Samples &painted);
    // One try of a peer's switcher: `modifierKey` held, Tab, the drawing
    // awaited; Escape (when `escape`) and the modifier's release end it.
    void heldTabTry(int modifierKey, bool escape, Samples &painted);
    // The top-level windows mapped since the last forgetEvents().
    std::vector<quint32> mappedTopLevels() const;
    // The peers' figures beside ours (null: not measured in this run), with
    // the name suffix of the overlay and placement figures and the switcher's.
    void reportPeers(const QString &suffix, Samples *overlayPainted, Samples *placed, const QString &switcherSuffix,
                     Samples *switcherPainted);
    bool measureLargeOverlay();

    Options m_options;
    QString m_error;
    QTemporaryDir m_dir;
    std::unique_ptr<BenchDisplay> m_display;
    std::unique_ptr<QProcess> m_app;
    qint64 m_appPid = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
    Client *m_main = nullptr;
    QRect m_visible;
    std::array<int, 4> m_extents{0, 0, 0, 0};
    int m_lines = 0;
    double m_placementOneWindowMs = 0; // median, once measured
};

} // namespace tilvane::bench
