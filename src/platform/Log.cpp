/*
 * Writes lines as UTF-8 to standard output, then passes them to a single optional sink.
 */
#include "platform/Log.h"

#include <cstdio>

namespace tilvane {

namespace {
LogSink g_sink = nullptr;
void *g_sinkData = nullptr;
} // namespace

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    // The explicit length lets a line containing a null character through whole.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (g_sink)
        g_sink(line, g_sinkData);
}

void setLogSink(LogSink sink, void *userData)
{
    g_sink = sink;
    g_sinkData = userData;
}

} // namespace tilvane
