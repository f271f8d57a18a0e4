#include "Benchmark.h"

#include "platform/VirtualKeys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <cstdio>

#include <sys/prctl.h>
#include <csignal>

namespace tilvane::bench {

namespace {

constexpr quint32 kOverlayModifiers = CarbonModifier::Command | CarbonModifier::Shift;
constexpr quint32 kMoveResizeModifiers = CarbonModifier::Command | CarbonModifier::Option;
constexpr int kTimeoutMs = 2000;
// A pause after an overlay is up before the letter, and between tries: the
// app is idle again when the next key comes, as it is for a person typing.
constexpr int kThinkMs = 30;
constexpr int kGapMs = 30;
constexpr double kFrameTargetMs = 16.0;
constexpr double kPlacementTargetMs = 5.0;
constexpr double kMemoryGrowthTargetBytes = 2.0 * 1024 * 1024;
constexpr int kSwitcherWindows = 25;
constexpr double kMoveStep = 20.0;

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

double milliseconds(TimePoint from, TimePoint to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

bool near(const QRect &a, const QRect &b)
{
    return std::abs(a.x() - b.x()) < 2 && std::abs(a.y() - b.y()) < 2 && std::abs(a.width() - b.width()) < 2 &&
           std::abs(a.height() - b.height()) < 2;
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Benchmark::Benchmark(Options options) : m_options(std::move(options))
{
    m_dir.setAutoRemove(!m_options.keep);
}

Benchmark::~Benchmark()
{
    stopApp();
    stopClients();
}

bool Benchmark::fail(const QString &message)
{
    m_error = message;
    return false;
}

void Benchmark::report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    ++m_lines;
}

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
    m_visible = m_display->workArea();
    progress(QStringLiteral("load average %1 (other work on this machine makes the figures worse)").arg(loadAverage()));
    if (!writeSettings())
        return false;

    m_main = startClient(QStringLiteral("Bench main window"), QRect(200, 150, 600, 400));
    if (!m_main) {
        // Now and then a window manager that has only just started leaves
        // the very first window unmapped: one more try.
        progress(m_error + QStringLiteral("; trying once more"));
        m_error.clear();
        m_main = startClient(QStringLiteral("Bench main window"), QRect(200, 150, 600, 400));
    }
    if (!m_main)
        return false;
    m_extents = m_display->frameExtents(m_main->window);
    m_display->watchConfigure(m_main->window);

    if (!startApp())
        return false;
    const auto wanted = [this](const char *phase) {
        return m_options.phases.isEmpty() || m_options.phases.contains(QLatin1String(phase));
    };
    // The start-up's posted work (the key tap among it) is done within a second.
    if (!wanted("idle"))
        m_display->pause(1000);
    // The start-up's posted work (the key tap among it) is done within a second.
    if (!wanted("idle"))
        m_display->pause(1000);
    const bool measured = (!wanted("idle") || measureStartupAndIdle()) && (!wanted("overlay6") || measureSixCellOverlay()) &&
           (!wanted("moveresize") || measureMoveResize()) && (!wanted("switcher") || measureFocusSwitcher()) &&
           (!wanted("overlay26") || measureLargeOverlay());
    progress(QStringLiteral("load average %1").arg(loadAverage()));
    return measured;
}

// --- set-up ------------------------------------------------------------------------

bool Benchmark::writeSettings()
{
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
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    return true;
}

bool Benchmark::startApp()
{
    const QString logPath = m_dir.filePath(QStringLiteral("tilvane.log"));
    m_app = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILVANE_CONFIG_DIR"), m_dir.path());
    environment.insert(QStringLiteral("TILVANE_PLATFORM"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_app->setProcessEnvironment(environment);
    m_app->setChildProcessModifier(endWithTheBenchmark);
    m_app->setProcessChannelMode(QProcess::MergedChannels);
    m_app->setStandardOutputFile(logPath);
    m_app->setStandardInputFile(QProcess::nullDevice());
    m_app->start(m_options.appPath, {});
    if (!m_app->waitForStarted(10000))
        return fail(QStringLiteral("cannot start %1: %2").arg(m_options.appPath, m_app->errorString()));
    m_appPid = m_app->processId();
    progress(QStringLiteral("started %1 (pid %2), log %3").arg(m_options.appPath).arg(m_appPid).arg(logPath));

    // Ready once its last hot key is registered.
    const bool ready = m_display->waitUntil(
        [&] {
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("Registered hotkey id=3");
        },
        20000);
    if (!ready)
        return fail(QStringLiteral("Tilvane did not register its hot keys; see %1").arg(logPath));
    return true;
}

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

std::optional<ProcessFigures> Benchmark::appFigures()
{
    return ProcessFigures::of(m_appPid);
}

Benchmark::Client *Benchmark::startClient(const QString &title, const QRect &geometry)
{
    auto client = std::make_unique<Client>();
    client->outputPath = m_dir.filePath(QStringLiteral("client-%1.log").arg(m_clients.size()));
    client->process = std::make_unique<QProcess>();
    client->process->setChildProcessModifier(endWithTheBenchmark);
    // Its standard input stays open: the client ends at the end of it.
    client->process->setStandardOutputFile(client->outputPath);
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
    Client *raw = client.get();
    const bool ready = m_display->waitUntil(
        [raw] {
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
    m_display->waitUntil([&] { return m_display->frameExtents(window) != std::array<int, 4>{0, 0, 0, 0}; },
                         2000);
    m_clients.push_back(std::move(client));
    return raw;
}

void Benchmark::stopClients()
{
    for (auto &client : m_clients) {
        client->process->terminate();
        if (!client->process->waitForFinished(2000))
            client->process->kill();
        client->process->waitForFinished(2000);
    }
    m_clients.clear();
    m_main = nullptr;
}

// --- one try ---------------------------------------------------------------------------

QRect Benchmark::expectedClientRect(const Cell &cell) const
{
    const double vw = m_visible.width(), vh = m_visible.height();
    const int left = qRound(m_visible.x() + cell.left * vw);
    const int top = qRound(m_visible.y() + (1.0 - cell.top) * vh);
    const int width = qRound((cell.right - cell.left) * vw);
    const int height = qRound((cell.top - cell.bottom) * vh);
    const auto [l, r, t, b] = m_extents;
    return QRect(left + l, top + t, width - l - r, height - t - b);
}

bool Benchmark::mappedAreTilvane()
{
    std::vector<quint32> clients;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        clients.push_back(m.client);
    const std::vector<QString> classes = m_display->wmClasses(clients);
    for (size_t i = 0; i < classes.size(); ++i) {
        if (classes[i].compare(QLatin1String("tilvane"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("window 0x%1 of class \"%2\" appeared during a try")
                            .arg(clients[i], 0, 16)
                            .arg(classes[i]));
    }
    return true;
}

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

std::optional<double> Benchmark::awaitClientAt(const QRect &expected, TimePoint sent)
{
    const quint32 window = m_main->window;
    std::optional<TimePoint> at;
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

bool Benchmark::overlayCycle(int windowCount, Samples &shown, int letterKey, const std::optional<QRect> &expected,
                             Samples *placed)
{
    m_display->forgetEvents();
    const TimePoint pressed = m_display->pressKey(VirtualKey::O, kOverlayModifiers);
    const bool up = m_display->waitUntil([&] { return m_display->mapped().size() >= size_t(windowCount); },
                                         kTimeoutMs);
    std::vector<quint32> topLevels;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        topLevels.push_back(m.topLevel);
    if (!up) {
        shown.addTimeout();
        progress(QStringLiteral("%1: %2 of %3 windows came").arg(shown.name()).arg(topLevels.size()).arg(windowCount));
        m_display->pressKey(VirtualKey::Escape);
        awaitClosed(topLevels);
        return false;
    }
    shown.add(milliseconds(pressed, m_display->mapped()[size_t(windowCount) - 1].at));
    if (!mappedAreTilvane())
        return false;
    m_display->pause(kThinkMs);

    const TimePoint typed = m_display->pressKey(expected ? letterKey : VirtualKey::Escape);
    if (expected && placed) {
        if (const auto latency = awaitClientAt(*expected, typed)) {
            placed->add(*latency);
        } else {
            placed->addTimeout();
            progress(QStringLiteral("%1: the window did not reach %2 (it is at %3)")
                         .arg(placed->name(), text(*expected), text(m_display->clientGeometry(m_main->window))));
        }
    }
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
    const auto started = appFigures();
    if (!started)
        return fail(QStringLiteral("cannot read the figures of pid %1").arg(m_appPid));
    report(QStringLiteral("rss_after_startup: %1").arg(megabytes(started->residentBytes)));
    report(QStringLiteral("cpu_startup: %1 ms").arg(double(started->cpuNanoseconds) / 1e6, 0, 'f', 1));

    progress(QStringLiteral("idle for %1 s").arg(m_options.idleSeconds));
    m_display->pause(m_options.idleSeconds * 1000);
    const auto idle = appFigures();
    if (!idle)
        return fail(QStringLiteral("Tilvane ended while idle"));
    const double cpuMs = double(idle->cpuNanoseconds - started->cpuNanoseconds) / 1e6;
    const qint64 wakeUps = idle->contextSwitches - started->contextSwitches;
    report(QStringLiteral("rss_after_idle_%1s: %2").arg(m_options.idleSeconds).arg(megabytes(idle->residentBytes)));
    report(QStringLiteral("cpu_idle_%1s: %2 ms, %3 wake-ups (target 0) %4")
               .arg(m_options.idleSeconds)
               .arg(cpuMs, 0, 'f', 2)
               .arg(wakeUps)
               .arg(wakeUps == 0 ? QStringLiteral("OK") : QStringLiteral("MISSED")));
    return true;
}

bool Benchmark::measureSixCellOverlay()
{
    // Six Tiled: the top row's middle and right cells, in turn.
    const Cell middle{1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0};
    const Cell right{2.0 / 3.0, 0.5, 1.0, 1.0};
    const QRect atMiddle = expectedClientRect(middle);
    const QRect atRight = expectedClientRect(right);
    Samples shown(QStringLiteral("overlay_6_cells_shown"));
    Samples placed(QStringLiteral("placement_6_cells"));

    const int cycles = std::max(m_options.cycles, m_options.runs);
    progress(QStringLiteral("%1 overlay cycles on Six Tiled").arg(cycles));
    std::optional<ProcessFigures> first;
    const auto before = appFigures();
    for (int i = 0; i < cycles; ++i) {
        const bool toRight = i % 2 == 0;
        if (!overlayCycle(7, shown, toRight ? VirtualKey::C : VirtualKey::B, toRight ? atRight : atMiddle,
                          &placed) &&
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
    report(placed.line(kPlacementTargetMs));
    const qint64 growth = after->residentBytes - first->residentBytes;
    report(QStringLiteral("rss_after_first_overlay: %1").arg(megabytes(first->residentBytes)));
    report(QStringLiteral("rss_after_%1_overlays: %2, %3%4 over the first (target 2 MB) %5")
               .arg(cycles)
               .arg(megabytes(after->residentBytes), growth >= 0 ? QStringLiteral("+") : QString(),
                    megabytes(growth),
                    double(growth) <= kMemoryGrowthTargetBytes ? QStringLiteral("OK") : QStringLiteral("MISSED")));
    report(QStringLiteral("cpu_%1_overlays: %2 ms, %3 ms per cycle")
               .arg(cycles)
               .arg(double(after->cpuNanoseconds - before->cpuNanoseconds) / 1e6, 0, 'f', 1)
               .arg(double(after->cpuNanoseconds - before->cpuNanoseconds) / 1e6 / cycles, 0, 'f', 2));
    const int minimum = m_options.runs;
    if (int(shown.count()) < minimum || int(placed.count()) < minimum)
        return fail(QStringLiteral("too few overlays could be measured"));
    return true;
}

bool Benchmark::ensureSwitcherClients()
{
    if (m_clients.size() >= size_t(kSwitcherWindows))
        return true;
    // Below the main window, so that its moves meet no neighbour to snap to.
    progress(QStringLiteral("starting %1 more client windows").arg(kSwitcherWindows - 1));
    for (int i = 0; i < kSwitcherWindows - 1; ++i) {
        const QRect geometry(20 + (i % 12) * 155, 640 + (i / 12) * 210, 150, 150);
        if (!startClient(QStringLiteral("Bench window %1").arg(i + 1), geometry))
            return false;
    }
    // Back to the main window as the frontmost one.
    if (!m_display->activate(m_main->window))
        return fail(QStringLiteral("cannot activate the main client window"));
    return true;
}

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
    std::vector<quint32> frames;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        frames.push_back(m.topLevel);
    m_display->pause(kThinkMs);

    QRect expected = m_display->clientGeometry(m_main->window);
    progress(QStringLiteral("%1 moves and %1 resizes from %2").arg(m_options.runs).arg(text(expected)));
    const int step = int(kMoveStep);
    for (int i = 0; i < 4 * m_options.runs / 2; ++i) {
        const int phase = i % 4;
        const bool resize = phase >= 2;
        const int key = phase % 2 == 0 ? VirtualKey::RightArrow : VirtualKey::LeftArrow;
        if (resize)
            expected.setWidth(expected.width() + (phase == 2 ? step : -step));
        else
            expected.translate(phase == 0 ? step : -step, 0);
        m_display->forgetEvents();
        const TimePoint pressed = m_display->pressKey(key, resize ? CarbonModifier::Shift : 0);
        Samples &samples = resize ? resized : moved;
        if (const auto latency = awaitClientAt(expected, pressed)) {
            samples.add(*latency);
        } else {
            samples.addTimeout();
            expected = m_display->clientGeometry(m_main->window);
            progress(QStringLiteral("%1: no configure at the expected frame; the window is at %2")
                         .arg(samples.name(), text(expected)));
        }
        m_display->pause(kGapMs);
    }
    m_display->pressKey(VirtualKey::Escape);
    if (!awaitClosed(frames))
        return fail(QStringLiteral("move/resize mode did not end on Escape"));
    m_display->pause(kGapMs);
    report(moved.line(kFrameTargetMs));
    report(resized.line(kFrameTargetMs));
    if (int(moved.count()) < m_options.runs * 9 / 10 || int(resized.count()) < m_options.runs * 9 / 10)
        return fail(QStringLiteral("too few move/resize presses could be measured"));
    return true;
}

bool Benchmark::measureFocusSwitcher()
{
    if (!ensureSwitcherClients())
        return false;
    // A border and a letter chip on each window.
    const int windowCount = 2 * kSwitcherWindows;
    Samples shown(QStringLiteral("focus_switcher_%1_windows_shown").arg(kSwitcherWindows));
    progress(QStringLiteral("%1 focus switchers over %2 windows").arg(m_options.runs).arg(kSwitcherWindows));
    for (int i = 0; i < m_options.runs; ++i) {
        m_display->forgetEvents();
        const TimePoint pressed = m_display->pressKey(VirtualKey::F, kOverlayModifiers);
        const bool up = m_display->waitUntil(
            [&] { return m_display->mapped().size() >= size_t(windowCount); }, kTimeoutMs);
        std::vector<quint32> topLevels;
        for (const BenchDisplay::Mapped &m : m_display->mapped())
            topLevels.push_back(m.topLevel);
        if (up) {
            shown.add(milliseconds(pressed, m_display->mapped()[size_t(windowCount) - 1].at));
            if (!mappedAreTilvane())
                return false;
        } else {
            shown.addTimeout();
            progress(QStringLiteral("%1: %2 of %3 windows came").arg(shown.name()).arg(topLevels.size()).arg(windowCount));
        }
        m_display->pause(kThinkMs);
        m_display->pressKey(VirtualKey::Escape);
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
    if (int(shown.count()) < m_options.runs * 9 / 10)
        return fail(QStringLiteral("too few focus switchers could be measured"));
    return true;
}

bool Benchmark::measureLargeOverlay()
{
    // Digit 2 jumps to Twenty-Six Tiled, which stays current afterwards.
    m_display->forgetEvents();
    m_display->pressKey(VirtualKey::O, kOverlayModifiers);
    if (!m_display->waitUntil([&] { return m_display->mapped().size() >= 7; }, kTimeoutMs))
        return fail(QStringLiteral("the overlay did not open"));
    std::vector<quint32> topLevels;
    for (const BenchDisplay::Mapped &m : m_display->mapped())
        topLevels.push_back(m.topLevel);
    m_display->pause(kThinkMs);
    m_display->forgetEvents();
    m_display->pressKey(VirtualKey::Two);
    // The windows of the first overlay serve the new one and stay on screen.
    const auto onScreen = [&] {
        size_t count = m_display->mapped().size();
        for (quint32 w : topLevels)
            count += m_display->isViewable(w) ? 1 : 0;
        return count;
    };
    if (!m_display->waitUntil([&] { return onScreen() >= 27; }, kTimeoutMs))
        return fail(QStringLiteral("digit 2 did not show Twenty-Six Tiled"));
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

} // namespace tilvane::bench
