/*
 * Routes printed lines into a list through a sink that holds a raw pointer to the capture, which
 * is why the destructor removes it.
 */
#include "support/LogCapture.h"

#include "platform/Log.h"

namespace tilvane::test {

LogCapture::LogCapture()
{
    setLogSink([](const QString &line, void *self) { static_cast<LogCapture *>(self)->lines << line; }, this);
}

LogCapture::~LogCapture()
{
    setLogSink(nullptr, nullptr);
}

QStringList LogCapture::startingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

} // namespace tilvane::test
