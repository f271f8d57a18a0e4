#pragma once

#include <QString>
#include <QStringList>

namespace tilvane::test {

// Collects the lines printed through printLine() while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;
    bool contains(const QString &line) const { return lines.contains(line); }
    // Lines that start with `prefix`.
    QStringList startingWith(const QString &prefix) const;
    void clear() { lines.clear(); }
};

} // namespace tilvane::test
