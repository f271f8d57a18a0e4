#pragma once

#include <QtGlobal>

#include <optional>

namespace tilvane::bench {

// What the kernel tells about a running process: its resident memory, the
// CPU time of all its threads and how often its threads were put to sleep or
// taken off a CPU (each wake-up of an idle thread counts one).
struct ProcessFigures
{
    qint64 residentBytes = 0;
    qint64 cpuNanoseconds = 0;
    qint64 contextSwitches = 0;

    // nullopt when the process is gone or /proc cannot be read.
    static std::optional<ProcessFigures> of(qint64 pid);
};

} // namespace tilvane::bench
