/*
 * Reads the figures of one running process from the kernel: resident memory from its status file,
 * CPU time from its process clock, and context switches summed over its threads. A missing memory
 * line or clock ends the reading with nullopt, while a missing thread count adds zero.
 */
#include "ProcessFigures.h"

#include <QDir>
#include <QFile>

#include <ctime>

namespace tilvane::bench {

namespace {

// The number after `key` in a /proc status file.
std::optional<qint64> statusField(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(key)) {
            bool ok = false;
            // A line such as "VmRSS:   5120 kB" leaves "5120 kB" once simplified, and its first
            // word gives 5120.
            const qint64 value = line.mid(key.size()).simplified().split(' ').value(0).toLongLong(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ProcessFigures> ProcessFigures::of(qint64 pid)
{
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    ProcessFigures figures;
    const auto rss = statusField(base + QStringLiteral("/status"), "VmRSS:");
    if (!rss)
        return std::nullopt;
    figures.residentBytes = *rss * 1024;

    clockid_t clock;
    timespec spent{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &spent) != 0)
        return std::nullopt;
    figures.cpuNanoseconds = qint64(spent.tv_sec) * 1000000000 + spent.tv_nsec;

    const QStringList threads = QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        const QString status = base + QStringLiteral("/task/") + thread + QStringLiteral("/status");
        // A thread may end after the folder was listed; its file then cannot be opened and it
        // counts 0. Keys match at the line start, so the voluntary count does not pick up the
        // nonvoluntary line.
        figures.contextSwitches += statusField(status, "voluntary_ctxt_switches:").value_or(0) +
                                   statusField(status, "nonvoluntary_ctxt_switches:").value_or(0);
    }
    return figures;
}

} // namespace tilvane::bench
