/*
 * Drives a running Tilvane from outside and times it: it types keys through BenchDisplay, reads
 * the stamped window events that follow and turns them into latencies held in Samples. run() sets
 * the stage in a fixed order (display, settings, a client window, then the app), goes through the
 * wanted phases and finally compares the medians with those of other tools. The phases share the
 * main client window, its frame extents and the work area, from which the expected rectangles are
 * computed. A try begins by forgetting old events, so that what is read afterwards belongs to that
 * try. Results go to standard output and remarks to standard error, while m_error separates a
 * fault that ends the run from a try that merely timed out.
 */
#include "Benchmark.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <cstdio>
#include <thread>

#include <sys/prctl.h>
#include <csignal>

namespace tilvane::bench {

namespace {

constexpr quint32 kOverlayModifiers = CarbonModifier::Command | CarbonModifier::Shift;
constexpr quint32 kMoveResizeModifiers = CarbonModifier::Command | CarbonModifier::Option;
// The limit for one awaited reaction. A try that exceeds it is mostly counted as a time-out in its
// Samples, and the phase goes on.
constexpr int kTimeoutMs = 2000;
// A pause after an overlay is up before the letter, and between tries: the
// app is idle again when the next key comes, as it is for a person typing.
constexpr int kThinkMs = 30;
// Passed between tries, after the windows of the last one have gone.
constexpr int kGapMs = 30;
constexpr double kFrameTargetMs = 16.0;
constexpr double kPlacementTargetMs = 5.0;
// Compared with the growth since the first overlay, not with the total resident size.
constexpr double kMemoryGrowthTargetBytes = 2.0 * 1024 * 1024;
// Counts the main window too, so ensureSwitcherClients() starts 24 more.
constexpr int kSwitcherWindows = 25;
// Pixels by which one arrow press is expected to move or widen the window in measureMoveResize().
constexpr double kMoveStep = 20.0;
// Drawing has settled when nothing more was drawn for this long.
constexpr int kQuietMs = 15;
// An absolute limit that applies together with a relative one, twice the median with one window;
// see measureCrowd().
constexpr double kCrowdPlacementTargetMs = 3.0;
// The left Option and Control keys (virtual key codes).
constexpr int kOptionKey = 58;
// Both codes go to heldTabTry(), which holds the key down while Tab is pressed.
constexpr int kControlKey = 59;

// The layouts the settings offer, in order, with the digits of the legend.
const char *const kSelectedLayouts[][2] = {
    {"six_tiled", "1"},      {"twenty_six_tiled", "2"}, {"one_full_screen", "3"},
    {"two_side_by_side", "4"}, {"four_tiled", "5"},      {"nine_tiled", "6"},
};

// Runs in each child before it starts: it is told to end when the benchmark
// does, however the benchmark ends.
void endWithTheBenchmark()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

// The difference is kept as a fraction, so 1500 microseconds give 1.5. It is negative when `to`
// lies before `from`.
double milliseconds(TimePoint from, TimePoint to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Counts 1024 * 1024 bytes as one MB and keeps one decimal: 1572864 bytes give "1.5 MB". A
// negative amount keeps its minus sign, which the growth figure relies on.
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Allows each of the four numbers to be one pixel off, which absorbs a difference in rounding: 101
// matches 100, 102 does not.
bool near(const QRect &a, const QRect &b)
{
    return std::abs(a.x() - b.x()) < 2 && std::abs(a.y() - b.y()) < 2 && std::abs(a.width() - b.width()) < 2 &&
           std::abs(a.height() - b.height()) < 2;
}

// Position first, then size, as in "640,0 640x540"; used for messages alone.
QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Benchmark::Benchmark(Options options) : m_options(std::move(options))
{
    // With the keep option the folder survives the run, and with it the settings and the logs of
    // the app and the clients.
    m_dir.setAutoRemove(!m_options.keep);
}

Benchmark::~Benchmark()
{
    // The processes end here, in the destructor's body, before the members are destroyed. The
    // temporary folder that holds their logs is thus still there while they shut down.
    stopApp();
    stopClients();
}

// Returns false so that a caller can write `return fail(...)`. A non-empty m_error also has a
// meaning of its own: the overlay loops take it as the sign that a failed cycle must end the run.
bool Benchmark::fail(const QString &message)
{
    m_error = message;
    return false;
}

// One result line. It is flushed at once, so a reader of the pipe sees it even if the run ends
// early, and counted in m_lines.
void Benchmark::report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    ++m_lines;
}

// Goes to standard error, which leaves standard output with nothing but result lines from this
// class.
void Benchmark::progress(const QString &line) const
{
    std::fputs(qPrintable(QStringLiteral("bench: ") + line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

bool Benchmark::run()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    QString error;
    m_display = BenchDisplay::open(error);
    if (!m_display)
        return fail(error);
    // Read once; the cell rectangles of all later phases are computed from this area, so it must
    // not change during the run.
    m_visible = m_display->workArea();
    progress(QStringLiteral("load average %1 (other work on this machine makes the figures worse)").arg(loadAverage()));
    // Must come before startApp(), which points the app at this folder.
    if (!writeSettings())
        return false;

    // The window that the placements act on. It is started before the app, and m_main stays valid
    // until stopClients().
    m_main = startClient(QStringLiteral("Bench main window"), QRect(200, 150, 600, 400));
    if (!m_main) {
        // Now and then a window manager that has only just started leaves
        // the very first window unmapped: one more try.
        progress(m_error + QStringLiteral("; trying once more"));
        // Without this the message of the first attempt would linger, and the overlay loops, which
        // look at m_error, would later take a plain time-out for a fatal fault.
        m_error.clear();
        m_main = startClient(QStringLiteral("Bench main window"), QRect(200, 150, 600, 400));
    }
    if (!m_main)
        return false;
    // startClient() has already waited for the frame, so the extents are known by now. They are
    // read once and used for every expected rectangle.
    m_extents = m_display->frameExtents(m_main->window);
    // awaitClientAt() depends on these events; without them each placement would run into its
    // time-out.
    m_display->watchConfigure(m_main->window);

    if (!startApp())
        return false;
    // An empty list of phases means all of them.
    const auto wanted = [this](const char *phase) {
        return m_options.phases.isEmpty() || m_options.phases.contains(QLatin1String(phase));
    };
    // The start-up's posted work (the key tap among it) is done within a second.
    if (!wanted("idle"))
        m_display->pause(1000);
    // The start-up's posted work (the key tap among it) is done within a second.
    if (!wanted("idle"))
        m_display->pause(1000);
    // Needed before the first painted figure is taken, since paintedAfter() reads the last drawing
    // from these reports.
    if (!m_display->watchDamage())
        return fail(QStringLiteral("the X server has no DAMAGE extension"));
    // These three outlive their phases because reportPeers() compares them with the other tools
    // afterwards.
    Samples overlayPainted(QStringLiteral("overlay_6_cells_painted_1_window"));
    Samples placed(QStringLiteral("placement_6_cells_1_window"));
    Samples switcherPainted(QStringLiteral("focus_switcher_%1_windows_painted").arg(kSwitcherWindows));
    // A phase that is not wanted counts as passed, and the first one that fails stops the chain.
    // The order matters: moveresize and switcher open the extra client windows, so overlay6 and
    // burst come before them, and overlay26 comes last because it leaves another layout current
    // than the one overlay6 and burst need.
    const bool measured =
        (!wanted("idle") || measureStartupAndIdle()) &&
        (!wanted("overlay6") ||
         measureSixCellOverlay(QString(), std::max(m_options.cycles, m_options.runs), &overlayPainted, &placed)) &&
        (!wanted("burst") || measureBursts()) && (!wanted("moveresize") || measureMoveResize()) &&
        (!wanted("switcher") || measureFocusSwitcher(QString(), &switcherPainted)) &&
        (!wanted("overlay26") || measureLargeOverlay());
    // A null pointer tells reportPeers() to leave out the comparison for a phase that did not run.
    if (measured && (wanted("overlay6") || wanted("switcher")))
        reportPeers(QStringLiteral("_1_window"), wanted("overlay6") ? &overlayPainted : nullptr,
                    wanted("overlay6") ? &placed : nullptr, QStringLiteral("_%1_windows").arg(kSwitcherWindows),
                    wanted("switcher") ? &switcherPainted : nullptr);
    // Stays untouched when nothing was placed; measureCrowd() then leaves out its comparison with
    // one window.
    if (placed.count())
        m_placementOneWindowMs = placed.median();
    // Comes after the one-window comparisons because the windows it opens are not closed again by
    // any phase.
    if (measured && wanted("crowd") && !measureCrowd())
        return false;
    progress(QStringLiteral("load average %1").arg(loadAverage()));
    return measured;
}

// --- set-up ------------------------------------------------------------------------

bool Benchmark::writeSettings()
{
    // The identifiers keep their order in the array, and the digits are stored by identifier. The
    // phases rely on these digits: 1 selects Six Tiled and 2 selects Twenty-Six Tiled.
    QJsonArray selected;
    QJsonObject digits;
    for (const auto &[id, digit] : kSelectedLayouts) {
        selected.append(QString::fromLatin1(id));
        digits.insert(QString::fromLatin1(id), QString::fromLatin1(digit));
    }
    QJsonObject settings;
    settings.insert(QStringLiteral("didSeedDefaultLayouts"), true);
    settings.insert(QStringLiteral("selectedLayoutIDs"), selected);
    settings.insert(QStringLiteral("layoutShortcuts"), digits);
    // No network in a measurement.
    settings.insert(QStringLiteral("automaticallyChecksForUpdates"), false);
    QFile file(m_dir.filePath(QStringLiteral("settings.json")));
    // The file object closes at the end of this function, which flushes the text to disk before
    // startApp() launches the reader.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    return true;
}

bool Benchmark::startApp()
{
    const QString logPath = m_dir.filePath(QStringLiteral("tilvane.log"));
    m_app = std::make_unique<QProcess>();
    // Starts from the benchmark's own environment, so that DISPLAY and the rest carry over, and
    // replaces just these three variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILVANE_CONFIG_DIR"), m_dir.path());
    environment.insert(QStringLiteral("TILVANE_PLATFORM"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_app->setProcessEnvironment(environment);
    // The function runs in the child between fork and exec, where little more than plain system
    // calls may be used; prctl is one.
    m_app->setChildProcessModifier(endWithTheBenchmark);
    // Both streams end up in the log, so the line that tells readiness is found whichever of them
    // it was written to.
    m_app->setProcessChannelMode(QProcess::MergedChannels);
    m_app->setStandardOutputFile(logPath);
    m_app->setStandardInputFile(QProcess::nullDevice());
    m_app->start(m_options.appPath, {});
    if (!m_app->waitForStarted(10000))
        return fail(QStringLiteral("cannot start %1: %2").arg(m_options.appPath, m_app->errorString()));
    // Kept apart from m_app because the figures are read by process id.
    m_appPid = m_app->processId();
    progress(QStringLiteral("started %1 (pid %2), log %3").arg(m_options.appPath).arg(m_appPid).arg(logPath));

    // Ready once its last hot key is registered.
    const bool ready = m_display->waitUntil(
        [&] {
            // The log is opened and read afresh at each poll, since the app is still appending to
            // it. The wait depends on the exact wording and number of this message: if the app
            // changes either, start-up fails here after 20 seconds.
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("Registered hotkey id=3");
        },
        20000);
    if (!ready)
        return fail(QStringLiteral("Tilvane did not register its hot keys; see %1").arg(logPath));
    return true;
}

// May be called when no app was started. It asks for an orderly end first, waits up to 5 seconds
// and kills the process after that, so it returns within about 7 seconds.
void Benchmark::stopApp()
{
    if (!m_app)
        return;
    if (m_app->state() != QProcess::NotRunning) {
        m_app->terminate();
        if (!m_app->waitForFinished(5000)) {
            m_app->kill();
            m_app->waitForFinished(2000);
        }
    }
    m_app.reset();
}

// Empty when the figures cannot be read; the phases take that as a sign that the app has ended.
std::optional<ProcessFigures> Benchmark::appFigures()
{
    return ProcessFigures::of(m_appPid);
}

// Returns a pointer that m_clients owns, or nullptr with m_error set. The list holds unique
// pointers, so the address stays good while the list grows, until stopClients(). After a failure
// the local object is dropped, and the destructor of QProcess kills a child that is still running.
Benchmark::Client *Benchmark::startClient(const QString &title, const QRect &geometry)
{
    auto client = std::make_unique<Client>();
    // Numbered by the clients kept so far. A failed attempt is not among them, so a retry uses the
    // same name, and QProcess truncates the file when the new child starts.
    client->outputPath = m_dir.filePath(QStringLiteral("client-%1.log").arg(m_clients.size()));
    client->process = std::make_unique<QProcess>();
    client->process->setChildProcessModifier(endWithTheBenchmark);
    // Its standard input stays open: the client ends at the end of it.
    client->process->setStandardOutputFile(client->outputPath);
    // The geometry is written as size and then corner: QRect(200, 150, 600, 400) gives
    // "600x400+200+150".
    client->process->start(m_options.clientPath,
                           {QStringLiteral("--title"), title, QStringLiteral("--class"),
                            QStringLiteral("TilvaneBenchClient"), QStringLiteral("--geometry"),
                            QStringLiteral("%1x%2+%3+%4")
                                .arg(geometry.width())
                                .arg(geometry.height())
                                .arg(geometry.x())
                                .arg(geometry.y())});
    if (!client->process->waitForStarted(5000)) {
        fail(QStringLiteral("cannot start %1: %2").arg(m_options.clientPath, client->process->errorString()));
        return nullptr;
    }
    // Taken before the unique pointer is moved into the list; the lambdas and the return value use
    // it.
    Client *raw = client.get();
    const bool ready = m_display->waitUntil(
        [raw] {
            // The client reports its window as a decimal number after "ready ", so "ready 4194311"
            // gives 4194311. A text that is no number converts to 0, which means not ready yet,
            // and the wait goes on.
            QFile output(raw->outputPath);
            if (!output.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray &line : output.readAll().split('\n'))
                if (line.startsWith("ready "))
                    raw->window = line.mid(6).trimmed().toUInt();
            return raw->window != 0;
        },
        30000);
    if (!ready) {
        fail(QStringLiteral("the client window \"%1\" did not appear").arg(title));
        return nullptr;
    }
    // Managed: framed by the window manager.
    const quint32 window = raw->window;
    // The result is ignored on purpose of the control flow: a window that gets no frame costs 2
    // seconds here but is still accepted.
    m_display->waitUntil([&] { return m_display->frameExtents(window) != std::array<int, 4>{0, 0, 0, 0}; },
                         2000);
    m_clients.push_back(std::move(client));
    return raw;
}

void Benchmark::stopClients()
{
    // One client after the other: each gets 2 seconds to end by itself before it is killed, and is
    // waited for again so that no child is left behind.
    for (auto &client : m_clients) {
        client->process->terminate();
        if (!client->process->waitForFinished(2000))
            client->process->kill();
        client->process->waitForFinished(2000);
    }
    m_clients.clear();
    // It pointed into the list that was just cleared.
    m_main = nullptr;
}

// --- one try ---------------------------------------------------------------------------

QRect Benchmark::expectedClientRect(const Cell &cell) const
{
    // A cell is given in fractions of the work area with the vertical axis pointing up, so a top
    // of 1.0 is the upper edge and has to be flipped. The cell stands for the outer frame, and the
    // extents are taken off to get the client. For a work area 0,0 1920x1080, the cell {1/3, 0.5,
    // 2/3, 1} and extents 1, 1, 20, 5, the frame is 640,0 640x540 and the client 641,20 638x515.
    const double vw = m_visible.width(), vh = m_visible.height();
    const int left = qRound(m_visible.x() + cell.left * vw);
    const int top = qRound(m_visible.y() + (1.0 - cell.top) * vh);
    const int width = qRound((cell.right - cell.left) * vw);
    const int height = qRound((cell.top - cell.bottom) * vh);
    // The order is left, right, top, bottom, as frameExtents() returns them.
    const auto [l, r, t, b] = m_extents;
    return QRect(left + l, top + t, width - l - r, height - t - b);
}

// Guards the figures against foreign windows: a notification that pops up during a try would be
// counted as one of the app's windows. Such a window ends the run through fail(). It asks the
// server, so callers use it after the moments of a try have been taken.
bool Benchmark::mappedAreTilvane()
{
    std::vector<quint32> clients;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        clients.push_back(m.client);
    const std::vector<QString> classes = m_display->wmClasses(clients);
    // The classes come back in the order of the windows asked for, so one index serves both lists.
    for (size_t i = 0; i < classes.size(); ++i) {
        if (classes[i].compare(QLatin1String("tilvane"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("window 0x%1 of class \"%2\" appeared during a try")
                            .arg(clients[i], 0, 16)
                            .arg(classes[i]));
    }
    return true;
}

// True once none of the windows is viewable any more, and so true for an empty list; false after
// the time-out. It looks at the current state instead of waiting for an event, so windows that
// have already gone do no harm.
bool Benchmark::awaitClosed(const std::vector<quint32> &topLevels)
{
    return m_display->waitUntil(
        [&] {
            for (quint32 w : topLevels)
                if (m_display->isViewable(w))
                    return false;
            return true;
        },
        kTimeoutMs);
}

// Gives the milliseconds from `sent` until the main window was configured at `expected`, or
// nothing after the time-out. The caller must have called forgetEvents() before sending the
// request, because the search starts at the first stored event and an old match would give a
// wrong, even negative, latency.
std::optional<double> Benchmark::awaitClientAt(const QRect &expected, TimePoint sent)
{
    const quint32 window = m_main->window;
    std::optional<TimePoint> at;
    // Kept between polls, so each event is judged once and the server is not asked again about one
    // that did not match.
    size_t seen = 0;
    const bool came = m_display->waitUntil(
        [&] {
            const auto &events = m_display->configured();
            for (; seen < events.size(); ++seen) {
                const BenchDisplay::Configured &e = events[seen];
                if (e.window != window)
                    continue;
                if (m_options.verbose)
                    progress(QStringLiteral("  configure %1 %2 at +%3 ms")
                                 .arg(e.synthetic ? QStringLiteral("synthetic") : QStringLiteral("real"),
                                      text(e.rect))
                                 .arg(milliseconds(sent, e.at), 0, 'f', 2));
                // The window manager's synthetic notice carries root
                // coordinates; a real one is relative to the frame, so only its
                // size tells, and the server is asked where the window is.
                const bool match =
                    e.synthetic ? near(e.rect, expected)
                                : near(QRect(expected.topLeft(), e.rect.size()), expected) &&
                                      near(m_display->clientGeometry(window), expected);
                // The latency uses the stamp of the event, not the moment of this check, so the
                // question put to the server just above does not lengthen it.
                if (match) {
                    at = e.at;
                    return true;
                }
            }
            return false;
        },
        kTimeoutMs);
    if (!came || !at)
        return std::nullopt;
    return milliseconds(sent, *at);
}

// One full try: open the overlay, wait for its windows, type a letter or Escape, wait until it has
// closed. False with an empty m_error means a time-out that the caller may pass over; false with
// m_error set must end the run. A window that misses its cell is counted in `placed` but does not
// make the cycle fail. The pointers are optional, and a null one leaves out that figure.
bool Benchmark::overlayCycle(int windowCount, Samples &shown, int letterKey, const std::optional<QRect> &expected,
                             Samples *placed, Samples *painted, Samples *placedPainted)
{
    // From here on mapped() lists the windows of this overlay alone, which the count below relies
    // on.
    m_display->forgetEvents();
    const TimePoint pressed = m_display->pressKey(VirtualKey::O, kOverlayModifiers);
    const bool up = m_display->waitUntil([&] { return m_display->mapped().size() >= size_t(windowCount); },
                                         kTimeoutMs);
    // Collected before the result is looked at, so that an overlay that came up in part can also
    // be waited for as it closes.
    std::vector<quint32> topLevels;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        topLevels.push_back(m.topLevel);
    if (!up) {
        // Escape clears away what did appear, so that the next cycle does not press the hot key on
        // a half-open overlay.
        shown.addTimeout();
        progress(QStringLiteral("%1: %2 of %3 windows came").arg(shown.name()).arg(topLevels.size()).arg(windowCount));
        m_display->pressKey(VirtualKey::Escape);
        awaitClosed(topLevels);
        return false;
    }
    // The overlay counts as shown when the expected number of windows is reached: for 7 windows
    // this is the event at index 6. Windows mapped later do not shift the moment.
    const TimePoint mappedAt = m_display->mapped()[size_t(windowCount) - 1].at;
    shown.add(milliseconds(pressed, mappedAt));
    if (painted)
        painted->add(paintedAfter(pressed, mappedAt));
    if (!mappedAreTilvane())
        return false;
    m_display->pause(kThinkMs);

    // Without an expected rectangle the overlay is just dismissed. Otherwise this moment is the
    // start of the placement latency.
    const TimePoint typed = m_display->pressKey(expected ? letterKey : VirtualKey::Escape);
    if (expected && placed) {
        if (const auto latency = awaitClientAt(*expected, typed)) {
            placed->add(*latency);
            // The painted figure also covers the removal of the overlay, so it is taken once that
            // has closed. The second argument rebuilds the moment of the configure event from the
            // latency, as the earliest time the result may have.
            if (placedPainted && awaitClosed(topLevels))
                placedPainted->add(
                    paintedAfter(typed, typed + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double, std::milli>(*latency))));
        } else {
            placed->addTimeout();
            progress(QStringLiteral("%1: the window did not reach %2 (it is at %3)")
                         .arg(placed->name(), text(*expected), text(m_display->clientGeometry(m_main->window))));
        }
    }
    // Returns at once when the wait above has already seen the windows go.
    if (!awaitClosed(topLevels)) {
        progress(QStringLiteral("%1: the overlay did not close").arg(shown.name()));
        return false;
    }
    m_display->pause(kGapMs);
    return true;
}

// --- the phases ---------------------------------------------------------------------------

bool Benchmark::measureStartupAndIdle()
{
    // Let the start-up's posted work finish.
    m_display->pause(1000);
    // The baseline that the idle figures are subtracted from, so the cost of starting up does not
    // count as idle work.
    const auto started = appFigures();
    if (!started)
        return fail(QStringLiteral("cannot read the figures of pid %1").arg(m_appPid));
    report(QStringLiteral("rss_after_startup: %1").arg(megabytes(started->residentBytes)));
    report(QStringLiteral("cpu_startup: %1 ms").arg(double(started->cpuNanoseconds) / 1e6, 0, 'f', 1));

    progress(QStringLiteral("idle for %1 s").arg(m_options.idleSeconds));
    // No keys are sent in this stretch, so what the app does here it does of its own accord.
    m_display->pause(m_options.idleSeconds * 1000);
    const auto idle = appFigures();
    if (!idle)
        return fail(QStringLiteral("Tilvane ended while idle"));
    const double cpuMs = double(idle->cpuNanoseconds - started->cpuNanoseconds) / 1e6;
    // Context switches stand in for wake-ups: a process that sleeps throughout adds none. The
    // verdict rests on this number alone; the CPU time is reported without a target.
    const qint64 wakeUps = idle->contextSwitches - started->contextSwitches;
    report(QStringLiteral("rss_after_idle_%1s: %2").arg(m_options.idleSeconds).arg(megabytes(idle->residentBytes)));
    report(QStringLiteral("cpu_idle_%1s: %2 ms, %3 wake-ups (target 0) %4")
               .arg(m_options.idleSeconds)
               .arg(cpuMs, 0, 'f', 2)
               .arg(wakeUps)
               .arg(wakeUps == 0 ? QStringLiteral("OK") : QStringLiteral("MISSED")));
    return true;
}

// `painted` is optional and is added to, while `placedOut`, when given, is overwritten as a whole.
// The caller must see to it that Six Tiled is the current layout.
bool Benchmark::measureSixCellOverlay(const QString &suffix, int cycles, Samples *painted, Samples *placedOut)
{
    // Six Tiled: the top row's middle and right cells, in turn.
    const Cell middle{1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0};
    const Cell right{2.0 / 3.0, 0.5, 1.0, 1.0};
    const QRect atMiddle = expectedClientRect(middle);
    const QRect atRight = expectedClientRect(right);
    Samples shown(QStringLiteral("overlay_6_cells_shown") + suffix);
    Samples placed(QStringLiteral("placement_6_cells") + suffix);
    Samples placedPainted(QStringLiteral("placement_6_cells_painted") + suffix);
    progress(QStringLiteral("%1 overlay cycles on Six Tiled").arg(cycles));
    // Memory is compared with the state after the first cycle, so that what the app sets up once
    // for its first overlay is not taken for growth. CPU time counts from `before`, ahead of all
    // cycles.
    std::optional<ProcessFigures> first;
    const auto before = appFigures();
    // A placement into the cell the window is in already moves nothing, and
    // no notice of it comes: the first goes to the other cell.
    const bool rightFirst = m_display->clientGeometry(m_main->window) != atRight;
    for (int i = 0; i < cycles; ++i) {
        // Alternates the cells so that each placement is a real move. With rightFirst true the
        // cycles go right, middle, right; with it false they go middle, right, middle.
        const bool toRight = (i % 2 == 0) == rightFirst;
        // Six cells are awaited as 7 windows, just as 26 cells are awaited as 27. A cycle that
        // timed out leaves m_error empty, and the loop goes on.
        if (!overlayCycle(7, shown, toRight ? VirtualKey::C : VirtualKey::B, toRight ? atRight : atMiddle,
                          &placed, painted, &placedPainted) &&
            !m_error.isEmpty())
            return false;
        if (i == 0)
            first = appFigures();
        if (m_options.verbose)
            progress(QStringLiteral("  cycle %1").arg(i));
    }
    const auto after = appFigures();
    if (!first || !after || !before)
        return fail(QStringLiteral("Tilvane ended during the overlay cycles"));
    report(shown.line(kFrameTargetMs));
    if (painted)
        report(painted->line(kFrameTargetMs));
    report(placed.line(kPlacementTargetMs));
    report(placedPainted.line(kFrameTargetMs));
    // Handed over before the check on the number of samples below.
    if (placedOut)
        *placedOut = placed;
    // Can be negative when the app gave memory back. megabytes() then brings its own minus sign,
    // and the report adds a plus sign only in the other case.
    const qint64 growth = after->residentBytes - first->residentBytes;
    report(QStringLiteral("rss_after_first_overlay: %1").arg(megabytes(first->residentBytes)));
    report(QStringLiteral("rss_after_%1_overlays: %2, %3%4 over the first (target 2 MB) %5")
               .arg(cycles)
               .arg(megabytes(after->residentBytes), growth >= 0 ? QStringLiteral("+") : QString(),
                    megabytes(growth),
                    double(growth) <= kMemoryGrowthTargetBytes ? QStringLiteral("OK") : QStringLiteral("MISSED")));
    // Covers the whole loop, pauses and failed cycles included, and is divided by the cycles asked
    // for.
    report(QStringLiteral("cpu_%1_overlays: %2 ms, %3 ms per cycle")
               .arg(cycles)
               .arg(double(after->cpuNanoseconds - before->cpuNanoseconds) / 1e6, 0, 'f', 1)
               .arg(double(after->cpuNanoseconds - before->cpuNanoseconds) / 1e6 / cycles, 0, 'f', 2));
    // A limited number of time-outs is tolerated. With 50 runs and 200 cycles at least 50 samples
    // are needed (the smaller of 50 and 180); with 100 of each it is 90.
    const int minimum = std::min(m_options.runs, cycles * 9 / 10);
    if (int(shown.count()) < minimum || int(placed.count()) < minimum)
        return fail(QStringLiteral("too few overlays could be measured"));
    return true;
}

// Several phases call this first; the windows are started once and later calls return at once.
bool Benchmark::ensureSwitcherClients()
{
    if (m_clients.size() >= size_t(kSwitcherWindows))
        return true;
    // Below the main window, so that its moves meet no neighbour to snap to.
    progress(QStringLiteral("starting %1 more client windows").arg(kSwitcherWindows - 1));
    for (int i = 0; i < kSwitcherWindows - 1; ++i) {
        // Twelve windows to a row, 155 pixels apart, with the rows 210 apart: window 13 (counted
        // from 0) lands at x 20 + 155 = 175 and y 640 + 210 = 850.
        const QRect geometry(20 + (i % 12) * 155, 640 + (i / 12) * 210, 150, 150);
        if (!startClient(QStringLiteral("Bench window %1").arg(i + 1), geometry))
            return false;
    }
    // Back to the main window as the frontmost one.
    if (!m_display->activate(m_main->window))
        return fail(QStringLiteral("cannot activate the main client window"));
    return true;
}

// The mode is entered once and all arrow presses happen inside it, so the figures leave out the
// cost of entering.
bool Benchmark::measureMoveResize()
{
    if (!ensureSwitcherClients())
        return false;

    Samples moved(QStringLiteral("move_resize_move"));
    Samples resized(QStringLiteral("move_resize_resize"));
    m_display->forgetEvents();
    m_display->pressKey(VirtualKey::R, kMoveResizeModifiers);
    if (!m_display->waitUntil([&] { return !m_display->mapped().empty(); }, kTimeoutMs))
        return fail(QStringLiteral("move/resize mode showed no selection frame"));
    // Remembered now because forgetEvents() in the loop empties the list, and the end of the mode
    // is recognised by these windows closing.
    std::vector<quint32> frames;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        frames.push_back(m.topLevel);
    m_display->pause(kThinkMs);

    // The starting point. From here the expected rectangle is carried forward by calculation, one
    // step per press.
    QRect expected = m_display->clientGeometry(m_main->window);
    progress(QStringLiteral("%1 moves and %1 resizes from %2").arg(m_options.runs).arg(text(expected)));
    const int step = int(kMoveStep);
    // Twice the number of runs, as moves and resizes share the loop: 50 runs give 100 presses, 50
    // of each kind.
    for (int i = 0; i < 4 * m_options.runs / 2; ++i) {
        // A round of four presses: right, left, wider, narrower. It ends where it began, for
        // example at width 600, 620 and 600 again, so the window does not drift across the screen.
        const int phase = i % 4;
        const bool resize = phase >= 2;
        const int key = phase % 2 == 0 ? VirtualKey::RightArrow : VirtualKey::LeftArrow;
        if (resize)
            expected.setWidth(expected.width() + (phase == 2 ? step : -step));
        else
            expected.translate(phase == 0 ? step : -step, 0);
        m_display->forgetEvents();
        // Shift is what makes an arrow key resize instead of move.
        const TimePoint pressed = m_display->pressKey(key, resize ? CarbonModifier::Shift : 0);
        Samples &samples = resize ? resized : moved;
        if (const auto latency = awaitClientAt(expected, pressed)) {
            samples.add(*latency);
        } else {
            samples.addTimeout();
            // Takes the real position as the new starting point. Otherwise one lost press would
            // put all later expectations 20 pixels off and make them time out too.
            expected = m_display->clientGeometry(m_main->window);
            progress(QStringLiteral("%1: no configure at the expected frame; the window is at %2")
                         .arg(samples.name(), text(expected)));
        }
        m_display->pause(kGapMs);
    }
    // The mode has to be left before another phase sends keys, and its windows must be gone.
    m_display->pressKey(VirtualKey::Escape);
    if (!awaitClosed(frames))
        return fail(QStringLiteral("move/resize mode did not end on Escape"));
    m_display->pause(kGapMs);
    report(moved.line(kFrameTargetMs));
    report(resized.line(kFrameTargetMs));
    // At least nine tenths of the runs must have given a sample, rounded down: 45 of 50.
    if (int(moved.count()) < m_options.runs * 9 / 10 || int(resized.count()) < m_options.runs * 9 / 10)
        return fail(QStringLiteral("too few move/resize presses could be measured"));
    return true;
}

// An empty suffix names the figures after the fixed number of client windows; the crowd phase
// passes its own suffix to keep its lines apart.
bool Benchmark::measureFocusSwitcher(const QString &suffix, Samples *painted)
{
    if (!ensureSwitcherClients())
        return false;
    // A border and a letter chip on each window.
    const int windowCount = 2 * kSwitcherWindows;
    const QString name = suffix.isEmpty() ? QStringLiteral("focus_switcher_%1_windows").arg(kSwitcherWindows)
                                          : QStringLiteral("focus_switcher") + suffix;
    Samples shown(name + QStringLiteral("_shown"));
    progress(QStringLiteral("%1 focus switchers over %2 windows").arg(m_options.runs).arg(kSwitcherWindows));
    for (int i = 0; i < m_options.runs; ++i) {
        m_display->forgetEvents();
        const TimePoint pressed = m_display->pressKey(VirtualKey::F, kOverlayModifiers);
        const bool up = m_display->waitUntil(
            [&] { return m_display->mapped().size() >= size_t(windowCount); }, kTimeoutMs);
        // Taken whether or not all windows came, because Escape and the wait for closing below
        // apply to both cases.
        std::vector<quint32> topLevels;
        for (const BenchDisplay::Mapped &m : m_display->mapped())
            topLevels.push_back(m.topLevel);
        if (up) {
            // The moment of the 50th window, the last one needed.
            const TimePoint mappedAt = m_display->mapped()[size_t(windowCount) - 1].at;
            shown.add(milliseconds(pressed, mappedAt));
            if (painted)
                painted->add(paintedAfter(pressed, mappedAt));
            if (m_options.verbose)
                progress(QStringLiteral("  run %1: last window mapped at +%2 ms, first at +%3 ms")
                             .arg(i)
                             .arg(milliseconds(pressed, mappedAt), 0, 'f', 1)
                             .arg(milliseconds(pressed, m_display->mapped().front().at), 0, 'f', 1));
            if (!mappedAreTilvane())
                return false;
        } else {
            shown.addTimeout();
            progress(QStringLiteral("%1: %2 of %3 windows came").arg(shown.name()).arg(topLevels.size()).arg(windowCount));
        }
        m_display->pause(kThinkMs);
        m_display->pressKey(VirtualKey::Escape);
        // Unlike a slow opening, this ends the run: windows left on screen would spoil the next
        // try.
        if (!awaitClosed(topLevels)) {
            int open = 0;
            for (quint32 w : topLevels)
                open += m_display->isViewable(w) ? 1 : 0;
            return fail(QStringLiteral("the focus switcher did not close on Escape (%1 of %2 windows stayed)")
                            .arg(open)
                            .arg(topLevels.size()));
        }
        m_display->pause(kGapMs);
    }
    report(shown.line(kFrameTargetMs));
    if (painted)
        report(painted->line(kFrameTargetMs));
    if (int(shown.count()) < m_options.runs * 9 / 10)
        return fail(QStringLiteral("too few focus switchers could be measured"));
    return true;
}

bool Benchmark::measureLargeOverlay()
{
    // Digit 2 jumps to Twenty-Six Tiled, which stays current afterwards.
    m_display->forgetEvents();
    m_display->pressKey(VirtualKey::O, kOverlayModifiers);
    // Seven windows are those of Six Tiled, which therefore has to be current when this phase
    // starts.
    if (!m_display->waitUntil([&] { return m_display->mapped().size() >= 7; }, kTimeoutMs))
        return fail(QStringLiteral("the overlay did not open"));
    std::vector<quint32> topLevels;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        topLevels.push_back(m.topLevel);
    m_display->pause(kThinkMs);
    // The windows seen so far are remembered in topLevels, so the list can be emptied to count
    // just what the digit brings.
    m_display->forgetEvents();
    m_display->pressKey(VirtualKey::Two);
    // The windows of the first overlay serve the new one and stay on screen.
    const auto onScreen = [&] {
        // New windows plus the earlier ones that are still up: 20 new and 7 kept make the 27
        // awaited.
        size_t count = m_display->mapped().size();
        for (quint32 w : topLevels)
            count += m_display->isViewable(w) ? 1 : 0;
        return count;
    };
    if (!m_display->waitUntil([&] { return onScreen() >= 27; }, kTimeoutMs))
        return fail(QStringLiteral("digit 2 did not show Twenty-Six Tiled"));
    // Adds the new windows to the old ones, so that the wait after Escape covers the whole
    // overlay.
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        topLevels.push_back(m.topLevel);
    m_display->pause(kThinkMs);
    m_display->pressKey(VirtualKey::Escape);
    if (!awaitClosed(topLevels))
        return fail(QStringLiteral("the overlay did not close on Escape"));
    m_display->pause(kGapMs);

    // The first cell of the top row and the last of the bottom row, in turn.
    const QRect atFirst = expectedClientRect(Cell{0.0, 0.5, 1.0 / 13.0, 1.0});
    const QRect atLast = expectedClientRect(Cell{12.0 / 13.0, 0.0, 1.0, 0.5});
    Samples shown(QStringLiteral("overlay_26_cells_shown"));
    Samples placed(QStringLiteral("placement_26_cells"));
    progress(QStringLiteral("%1 overlay cycles on Twenty-Six Tiled").arg(m_options.runs));
    for (int i = 0; i < m_options.runs; ++i) {
        const bool toLast = i % 2 == 0;
        // Again a time-out leaves m_error empty and just costs this cycle.
        if (!overlayCycle(27, shown, toLast ? VirtualKey::Z : VirtualKey::A, toLast ? atLast : atFirst, &placed) &&
            !m_error.isEmpty())
            return false;
    }
    report(shown.line(kFrameTargetMs));
    report(placed.line(kPlacementTargetMs));
    if (int(shown.count()) < m_options.runs * 9 / 10 || int(placed.count()) < m_options.runs * 9 / 10)
        return fail(QStringLiteral("too few large overlays could be measured"));
    return true;
}

// --- painting, bursts, many windows and the peers ------------------------------------------

double Benchmark::paintedAfter(TimePoint pressed, TimePoint mapped)
{
    // The wait finds out which drawing was the last one; its own duration is not part of the
    // result, as the stamp of that drawing is used. The result is at least the time of mapping:
    // pressed at 0, mapped at 8 and last drawn at 12 gives 12, and with no drawing reported it
    // gives 8. Damage is watched on the whole screen, so drawing by other programs counts as well.
    m_display->awaitQuiet(kQuietMs, kTimeoutMs);
    const auto last = m_display->lastDamage();
    return milliseconds(pressed, last ? std::max(*last, mapped) : mapped);
}

// Counts over the whole life of the client, so callers take the difference of two calls. A log
// that cannot be opened counts as 0.
int Benchmark::keysReceived(const Client &client, int virtualKey) const
{
    QFile output(client.outputPath);
    if (!output.open(QIODevice::ReadOnly))
        return 0;
    // The client logs X key codes, so the virtual key is translated first. The space at the end
    // keeps code 24 from matching a line for 240.
    const QByteArray prefix = QByteArray("key ") + QByteArray::number(X11KeyMap::xKeyCode(virtualKey)) + ' ';
    int count = 0;
    for (const QByteArray &line : output.readAll().split('\n'))
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

// Compares medians. A target of 0 or less means the ratio is reported without a verdict. Medians
// of 30 ms and 15 ms give a ratio of 2.00, which meets a target of 2.5.
void Benchmark::reportRatio(const QString &name, const Samples &ours, const Samples &peer, double targetRatio)
{
    // Keeps the division below from running on a side that has no samples.
    if (!ours.count() || !peer.count()) {
        report(QStringLiteral("%1: not measured (%2 of ours, %3 of the peer's)")
                   .arg(name)
                   .arg(ours.count())
                   .arg(peer.count()));
        return;
    }
    const double ratio = ours.median() / peer.median();
    report(QStringLiteral("%1: Tilvane %2 ms, %3 %4 ms, ratio %5 (target %6) %7")
               .arg(name, QString::number(ours.median(), 'f', 1), peer.name(), QString::number(peer.median(), 'f', 1),
                    QString::number(ratio, 'f', 2), targetRatio > 0 ? QStringLiteral("<= %1").arg(targetRatio) : QStringLiteral("none"),
                    targetRatio <= 0 ? QString() : ratio <= targetRatio ? QStringLiteral("OK") : QStringLiteral("MISSED")));
}

bool Benchmark::measureBursts()
{
    // The overlay's hot key and a letter in one flush (or a moment apart):
    // the letter must place the window, never reach it.
    const QRect atMiddle = expectedClientRect(Cell{1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0});
    const QRect atRight = expectedClientRect(Cell{2.0 / 3.0, 0.5, 1.0, 1.0});
    const int bursts = 100;
    progress(QStringLiteral("%1 bursts of the overlay's hot key and a letter").arg(bursts));
    QStringList results;
    // The verdict is drawn from the hardest case, no gap at all; the results for 1 and 5 ms appear
    // in the brackets for comparison.
    int reachedInOneFlush = 0;
    for (int gapMs : {0, 1, 5}) {
        // The log of the client keeps growing, so the count before the bursts is subtracted
        // afterwards.
        const int before = keysReceived(*m_main, VirtualKey::B) + keysReceived(*m_main, VirtualKey::C);
        int placed = 0;
        for (int i = 0; i < bursts; ++i) {
            const bool toRight = i % 2 == 0;
            const int letter = toRight ? VirtualKey::C : VirtualKey::B;
            m_display->forgetEvents();
            TimePoint sent;
            if (gapMs == 0) {
                // Both keys reach the server together, so the letter is already there before the
                // app can react to the hot key.
                sent = m_display->pressKeys({{VirtualKey::O, kOverlayModifiers}, {letter, 0}});
            } else {
                m_display->pressKey(VirtualKey::O, kOverlayModifiers);
                // Events that arrive during this sleep are read and stamped afterwards. That does
                // no harm, as this phase asks whether the window was placed and not how fast.
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
                sent = m_display->pressKey(letter);
            }
            if (awaitClientAt(toRight ? atRight : atMiddle, sent))
                ++placed;
            // Read after the wait for the placement, when the overlay's windows have had time to
            // be mapped.
            const std::vector<quint32> topLevels = mappedTopLevels();
            if (!awaitClosed(topLevels)) {
                // The letter went elsewhere and the overlay is still up.
                m_display->pressKey(VirtualKey::Escape);
                awaitClosed(topLevels);
            }
            m_display->pause(kGapMs);
        }
        // Gives the client time to write its last keys to the log before they are counted.
        m_display->pause(100);
        const int reached = keysReceived(*m_main, VirtualKey::B) + keysReceived(*m_main, VirtualKey::C) - before;
        if (gapMs == 0)
            reachedInOneFlush = reached;
        results << QStringLiteral("%1 ms apart: %2 reached it, %3 placed the window")
                       .arg(gapMs)
                       .arg(reached)
                       .arg(placed);
    }
    report(QStringLiteral("burst_overlay_letters_reaching_the_application: %1 of %2 (target 0) %3 [%4]")
               .arg(reachedInOneFlush)
               .arg(bursts)
               .arg(reachedInOneFlush == 0 ? QStringLiteral("OK") : QStringLiteral("MISSED"), results.join("; ")));

    // The switcher's hot key and A (the frontmost window, the main one) in one flush.
    progress(QStringLiteral("%1 bursts of the focus switcher's hot key and a letter").arg(bursts));
    const int before = keysReceived(*m_main, VirtualKey::A);
    int closed = 0;
    for (int i = 0; i < bursts; ++i) {
        m_display->forgetEvents();
        m_display->pressKeys({{VirtualKey::F, kOverlayModifiers}, {VirtualKey::A, 0}});
        // The keys went out in one flush, so time is needed here for the map events of the
        // switcher to be read.
        m_display->pause(kThinkMs);
        const std::vector<quint32> topLevels = mappedTopLevels();
        if (awaitClosed(topLevels)) {
            ++closed;
        } else {
            m_display->pressKey(VirtualKey::Escape);
            awaitClosed(topLevels);
        }
        m_display->pause(kGapMs);
    }
    m_display->pause(100);
    const int reached = keysReceived(*m_main, VirtualKey::A) - before;
    report(QStringLiteral("burst_switcher_letters_reaching_the_application: %1 of %2 (target 0) %3 [%4 closed by the letter]")
               .arg(reached)
               .arg(bursts)
               .arg(reached == 0 ? QStringLiteral("OK") : QStringLiteral("MISSED"))
               .arg(closed));
    // The switcher changes which window is active, and the later phases expect their keys to go to
    // the main one.
    if (!m_display->activate(m_main->window))
        return fail(QStringLiteral("cannot activate the main client window"));
    return true;
}

bool Benchmark::measureCrowd()
{
    if (!ensureSwitcherClients())
        return false;
    // The clients already running are counted in: a crowd of 100 with 25 clients needs 75 more.
    const int more = m_options.crowd - int(m_clients.size());
    if (more > 0) {
        progress(QStringLiteral("opening %1 more windows (%2 in all)").arg(more).arg(m_options.crowd));
        if (!m_display->createCrowd(more, QRect(m_visible.x() + 900, m_visible.y() + 40, 1000, 560)))
            return fail(QStringLiteral("the crowd of windows did not appear"));
        m_display->pause(1000);
        // The new windows may have taken the focus.
        if (!m_display->activate(m_main->window))
            return fail(QStringLiteral("cannot activate the main client window"));
    }
    // Digit 1 brings Six Tiled back (the 26-cell figures leave their layout current).
    m_display->forgetEvents();
    m_display->pressKey(VirtualKey::O, kOverlayModifiers);
    if (!m_display->waitUntil([&] { return !m_display->mapped().empty(); }, kTimeoutMs))
        return fail(QStringLiteral("the overlay did not open"));
    m_display->pause(kThinkMs);
    m_display->pressKey(VirtualKey::One);
    m_display->pause(kThinkMs);
    // Holds what was mapped since the hot key, before and after the digit, so the wait below
    // covers windows from both layouts.
    const std::vector<quint32> topLevels = mappedTopLevels();
    m_display->pressKey(VirtualKey::Escape);
    if (!awaitClosed(topLevels))
        return fail(QStringLiteral("the overlay did not close on Escape"));
    m_display->pause(kGapMs);

    const QString suffix = QStringLiteral("_%1_windows").arg(m_options.crowd);
    Samples overlayPainted(QStringLiteral("overlay_6_cells_painted") + suffix);
    Samples placed(QStringLiteral("placement_6_cells") + suffix);
    Samples switcherPainted(QStringLiteral("focus_switcher_painted") + suffix);
    // Runs the same two measurements as before, now with many windows open, so the figures can be
    // compared directly.
    if (!measureSixCellOverlay(suffix, m_options.runs, &overlayPainted, &placed) ||
        !measureFocusSwitcher(suffix, &switcherPainted))
        return false;
    if (m_placementOneWindowMs > 0) {
        const double median = placed.median();
        // Both limits must hold. With 1.2 ms for one window, a median of 2.8 ms is within 3 ms but
        // above 2.4, and so is reported as missed.
        const bool ok = median <= kCrowdPlacementTargetMs && median <= 2 * m_placementOneWindowMs;
        report(QStringLiteral("placement%1_against_1_window: %2 ms, %3 ms with 1 window, ratio %4 "
                              "(target <= %5 ms and <= 2) %6")
                   .arg(suffix, QString::number(median, 'f', 1), QString::number(m_placementOneWindowMs, 'f', 1),
                        QString::number(median / m_placementOneWindowMs, 'f', 2))
                   .arg(kCrowdPlacementTargetMs)
                   .arg(ok ? QStringLiteral("OK") : QStringLiteral("MISSED")));
    }
    reportPeers(suffix, &overlayPainted, &placed, suffix, &switcherPainted);
    return true;
}

// Each null pointer leaves out its group of comparisons. A tool that cannot be measured loses its
// line, and the run is not failed for it by this method.
void Benchmark::reportPeers(const QString &suffix, Samples *overlayPainted, Samples *placed,
                            const QString &switcherSuffix, Samples *switcherPainted)
{
    // Decides which switcher comparison has a target: openbox's in the crowd (2.0), alttab's with
    // few windows (1.0). The other one is reported for information.
    const bool crowded = suffix != QLatin1String("_1_window");
    if (overlayPainted) {
        Samples keynav(QStringLiteral("keynav grid"));
        if (measureKeynavGrid(keynav))
            reportRatio(QStringLiteral("peer_overlay_6_cells_painted") + suffix, *overlayPainted, keynav, 2.5);
    }
    if (placed) {
        Samples wmctrl(QStringLiteral("wmctrl -e"));
        Samples message(QStringLiteral("one _NET_MOVERESIZE_WINDOW"));
        if (measurePeerPlacement(wmctrl, message)) {
            // A target of 0: these ratios get no verdict.
            reportRatio(QStringLiteral("peer_placement") + suffix, *placed, wmctrl, 0);
            reportRatio(QStringLiteral("peer_placement_message") + suffix, *placed, message, 0);
        }
    }
    if (switcherPainted) {
        Samples openbox(QStringLiteral("openbox's switcher"));
        if (measureOpenboxSwitcher(openbox))
            reportRatio(QStringLiteral("peer_switcher_openbox") + switcherSuffix, *switcherPainted, openbox,
                        crowded ? 2.0 : 0);
        Samples alttab(QStringLiteral("alttab"));
        if (measureAlttab(alttab))
            reportRatio(QStringLiteral("peer_switcher_alttab") + switcherSuffix, *switcherPainted, alttab,
                        crowded ? 0 : 1.0);
    }
}

bool Benchmark::measureKeynavGrid(Samples &painted)
{
    // keynav with one binding: Control+; shows a 3 x 2 grid, Escape hides it.
    QTemporaryDir home;
    // HOME is pointed at this folder below, so that keynav reads these bindings and not those of
    // the user.
    QFile config(home.filePath(QStringLiteral(".keynavrc")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("clear\nctrl+semicolon start,grid 3x2\nEscape end\n") < 0)
        return false;
    // Flushes the text to disk before keynav starts and reads it.
    config.close();
    // Declared after the folder and so destroyed before it: the process is gone when its home is
    // removed.
    QProcess keynav;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    keynav.setProcessEnvironment(environment);
    keynav.setChildProcessModifier(endWithTheBenchmark);
    keynav.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keynav.start(QStringLiteral("keynav"), {});
    if (!keynav.waitForStarted(5000)) {
        progress(QStringLiteral("keynav did not start: %1").arg(keynav.errorString()));
        return false;
    }
    // Time for keynav to start up and claim its key.
    m_display->pause(500);
    for (int i = 0; i < m_options.runs; ++i) {
        m_display->forgetEvents();
        const TimePoint pressed = m_display->pressKey(VirtualKey::Semicolon, CarbonModifier::Control);
        if (!m_display->waitUntil([&] { return !m_display->mapped().empty(); }, kTimeoutMs)) {
            painted.addTimeout();
            continue;
        }
        // The window mapped last so far is the lower bound; the drawing that follows usually
        // decides.
        painted.add(paintedAfter(pressed, m_display->mapped().back().at));
        const std::vector<quint32> topLevels = mappedTopLevels();
        m_display->pressKey(VirtualKey::Escape);
        awaitClosed(topLevels);
        m_display->pause(kGapMs);
    }
    // Ended here so that its hold on the key does not last into the following measurements.
    keynav.terminate();
    keynav.waitForFinished(2000);
    return painted.count() > 0;
}

bool Benchmark::measurePeerPlacement(Samples &wmctrl, Samples &message)
{
    const QRect cells[] = {expectedClientRect(Cell{1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0}),
                           expectedClientRect(Cell{2.0 / 3.0, 0.5, 1.0, 1.0})};
    // Needed to turn the expected client rectangle back into the corner of the frame.
    const auto [l, r, t, b] = m_extents;
    const int runs = std::min(m_options.runs, 100);
    // The first half goes through wmctrl, the second sends the message directly. The two cells
    // alternate, so a request finds the window in the other cell once the one before it has
    // worked.
    for (int i = 0; i < 2 * runs; ++i) {
        const QRect &client = cells[i % 2];
        // North-west gravity: the frame's corner, the client's size.
        const QRect frame(client.x() - l, client.y() - t, client.width(), client.height());
        m_display->forgetEvents();
        if (i < runs) {
            // The clock starts before the process is created, so wmctrl's figure includes
            // launching it, as a user of the command would experience. The direct message has no
            // such cost.
            const TimePoint sent = Clock::now();
            QProcess process;
            process.start(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(m_main->window),
                           QStringLiteral("-e"), QStringLiteral("1,%1,%2,%3,%4")
                                                     .arg(frame.x())
                                                     .arg(frame.y())
                                                     .arg(frame.width())
                                                     .arg(frame.height())});
            if (!process.waitForStarted(5000))
                return false;
            if (const auto latency = awaitClientAt(client, sent))
                wmctrl.add(*latency);
            else
                wmctrl.addTimeout();
            process.waitForFinished(2000);
        } else {
            const TimePoint sent = m_display->moveResize(m_main->window, frame);
            if (const auto latency = awaitClientAt(client, sent))
                message.add(*latency);
            else
                message.addTimeout();
        }
        m_display->pause(kGapMs);
    }
    return wmctrl.count() > 0 && message.count() > 0;
}

// One try with a switcher that stays up while a modifier is held. `escape` tells whether the list
// is dismissed before the modifier is released; without it the release itself makes the choice.
void Benchmark::heldTabTry(int modifierKey, bool escape, Samples &painted)
{
    m_display->forgetEvents();
    m_display->holdKey(modifierKey, true);
    // The clock starts at Tab, after the modifier is down, since Tab is what opens the list.
    const TimePoint pressed = m_display->pressKey(VirtualKey::Tab);
    if (m_display->waitUntil([&] { return !m_display->mapped().empty(); }, kTimeoutMs))
        painted.add(paintedAfter(pressed, m_display->mapped().back().at));
    else
        painted.addTimeout();
    // Taken while the list is up, for the wait after the keys are released.
    const std::vector<quint32> topLevels = mappedTopLevels();
    if (escape)
        m_display->pressKey(VirtualKey::Escape);
    // Must run in all cases, because a modifier left down would alter the keys that follow.
    m_display->holdKey(modifierKey, false);
    awaitClosed(topLevels);
    m_display->pause(kGapMs);
}

// A copy in the order of mapping, so it stays usable after forgetEvents() has emptied the list.
std::vector<quint32> Benchmark::mappedTopLevels() const
{
    std::vector<quint32> topLevels;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        topLevels.push_back(m.topLevel);
    return topLevels;
}

bool Benchmark::measureOpenboxSwitcher(Samples &painted)
{
    // Alt+Tab with Alt held shows openbox's own window list; Escape leaves it.
    for (int i = 0; i < m_options.runs; ++i)
        heldTabTry(kOptionKey, true, painted);
    // Puts the focus back where the later phases expect it.
    if (!m_display->activate(m_main->window))
        return fail(QStringLiteral("cannot activate the main client window"));
    return painted.count() > 0;
}

bool Benchmark::measureAlttab(Samples &painted)
{
    // alttab on Control+Tab (openbox keeps Alt+Tab for itself); releasing
    // Control picks a window, so the main one is made active again after each.
    QProcess alttab;
    alttab.setChildProcessModifier(endWithTheBenchmark);
    alttab.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    alttab.start(QStringLiteral("alttab"), {QStringLiteral("-w"), QStringLiteral("1"), QStringLiteral("-mk"),
                                           QStringLiteral("Control_L"), QStringLiteral("-kk"), QStringLiteral("Tab")});
    if (!alttab.waitForStarted(5000)) {
        progress(QStringLiteral("alttab did not start: %1").arg(alttab.errorString()));
        return false;
    }
    // Time for alttab to start up and claim its keys.
    m_display->pause(1000);
    // At most 50 tries, however many runs were asked for.
    const int runs = std::min(m_options.runs, 50);
    for (int i = 0; i < runs; ++i) {
        heldTabTry(kControlKey, false, painted);
        m_display->activate(m_main->window);
    }
    // Ended before returning, so that Control+Tab is free again.
    alttab.terminate();
    alttab.waitForFinished(2000);
    return painted.count() > 0;
}

} // namespace tilvane::bench
