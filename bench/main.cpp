// Measures what a user of Tilvane feels: how fast its overlays appear and
// windows move after a key press, and what it costs in memory and CPU time.
// Runs on the current X display, which must have a window manager (scripts/bench
// starts a private Xvfb + openbox desktop). Prints one line per figure; exits
// non-zero only when a figure could not be measured.
//
//   tilvane_bench [--app PATH] [--client PATH] [--runs N] [--cycles N] [--idle SECONDS]
//                 [--windows N] [--only PHASE,...] [--keep] [--verbose]
//
// The phases are idle (start-up and idle figures), overlay6 (with the footprint
// of the open/close cycles), burst (a hot key and a letter in one flush),
// moveresize, switcher, overlay26 and crowd (the overlay, a placement and the
// switcher again with --windows client windows open, 200 by default). The
// overlay, placement and switcher figures are followed by those of the peers
// a user would pick instead (keynav, wmctrl, openbox's switcher, alttab) and
// the ratio.

#include "Benchmark.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tilvane::bench::Benchmark::Options options;
    options.appPath = QStringLiteral(TILVANE_BENCH_APP);
    options.clientPath = QStringLiteral(TILVANE_BENCH_CLIENT);
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        bool ok = true;
        if (argument == QLatin1String("--app")) {
            options.appPath = value;
            ++i;
        } else if (argument == QLatin1String("--client")) {
            options.clientPath = value;
            ++i;
        } else if (argument == QLatin1String("--runs")) {
            options.runs = value.toInt(&ok);
            ++i;
        } else if (argument == QLatin1String("--cycles")) {
            options.cycles = value.toInt(&ok);
            ++i;
        } else if (argument == QLatin1String("--idle")) {
            options.idleSeconds = value.toInt(&ok);
            ++i;
        } else if (argument == QLatin1String("--windows")) {
            options.crowd = value.toInt(&ok);
            ++i;
        } else if (argument == QLatin1String("--only")) {
            options.phases = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            ++i;
        } else if (argument == QLatin1String("--keep")) {
            options.keep = true;
        } else if (argument == QLatin1String("--verbose")) {
            options.verbose = true;
        } else {
            ok = false;
        }
        if (!ok || options.runs < 1 || options.cycles < 1 || options.idleSeconds < 0) {
            std::fprintf(stderr,
                         "usage: tilvane_bench [--app PATH] [--client PATH] [--runs N] [--cycles N] "
                         "[--idle SECONDS] [--windows N] [--only PHASE,...] [--keep] [--verbose]\n");
            return 2;
        }
    }

    tilvane::bench::Benchmark benchmark(options);
    if (!benchmark.run()) {
        std::fprintf(stderr, "tilvane_bench: could not measure: %s\n", qPrintable(benchmark.error()));
        return 1;
    }
    return 0;
}
