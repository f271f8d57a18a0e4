/*
 * Turns start at login on and off through a single autostart desktop entry, which is written,
 * parsed or deleted on request. Registering picks a runnable program, escapes its path for the
 * entry and replaces the file in one step. No registration state is kept in memory: each status
 * query reads the file again, so a change made by another program counts from the next query on.
 * The two candidate program paths are fixed at construction.
 */
#include "platform/x11/X11LoginItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <climits>
#include <unistd.h>

namespace tilvane {

namespace {

// A value as a desktop-entry string: a backslash and the control characters
// a line cannot hold are escaped.
QString desktopString(QString value)
{
    // Backslashes go first: the later replacements insert backslashes of their own, and doubling
    // those would turn a newline's escape into an escaped backslash followed by an n.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

bool isRunnable(const QString &program)
{
    const QFileInfo info(program);
    // Directories commonly carry the execute bit too, so isFile() is needed to turn down a
    // folder's path.
    return !program.isEmpty() && info.isFile() && info.isExecutable();
}

} // namespace

X11LoginItems::X11LoginItems(QString installedProgram, QString runningProgram)
    : m_installedProgram(std::move(installedProgram)), m_runningProgram(std::move(runningProgram))
{
}

QString X11LoginItems::defaultInstalledProgram()
{
    return QStringLiteral(TILVANE_INSTALLED_EXECUTABLE);
}

QString X11LoginItems::currentProgram()
{
    // The link names the file the process was started from, with
    // " (deleted)" appended once that file is gone or replaced; the path
    // then usually holds its new version.
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink() adds no terminator and cuts a long path silently, so a result that fills the
    // whole buffer may be incomplete and is treated like a failure.
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return QCoreApplication::applicationFilePath();
    QString path = QString::fromLocal8Bit(buffer, length);
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QString X11LoginItems::programToStart() const
{
    // Checked on every call, so a program installed or removed after construction is taken into
    // account.
    if (isRunnable(m_installedProgram))
        return m_installedProgram;
    if (isRunnable(m_runningProgram))
        return m_runningProgram;
    return {};
}

QString X11LoginItems::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/tilvane.desktop");
}

QString X11LoginItems::execLine(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = program;
    // A percent sign starts a field code in an Exec line, and a doubled one stands for itself. It
    // does not force quotes: /opt/50%/t becomes /opt/50%%/t.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool needsQuotes = false;
    for (QChar ch : argument)
        if (reserved.contains(ch))
            needsQuotes = true;
    // Two layers of escaping apply. For /opt/a $b/t the space and the dollar sign call for quotes,
    // giving "/opt/a \$b/t"; the string escaping at the end then doubles the backslash, giving
    // "/opt/a \\$b/t". One backslash in a path thus ends up as four.
    if (needsQuotes) {
        QString quoted;
        for (QChar ch : argument) {
            if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
                ch == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += ch;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // The value itself is a desktop-entry string, where a backslash is escaped again.
    return desktopString(argument);
}

LoginItems::Status X11LoginItems::status()
{
    QFile file(entryPath());
    // A file that exists but cannot be read counts as not registered too.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::NotRegistered;
    bool inEntry = false;
    bool enabled = true;
    bool hasExec = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Keys count only inside the main group, so the Exec of a desktop action in a later group
        // is ignored.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Either key can switch the entry off, whatever their order, as nothing sets enabled back
        // to true.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            enabled = false;
        else if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            enabled = false;
        else if (key == QLatin1String("Exec") && !value.isEmpty())
            hasExec = true;
    }
    // A disabled entry reports the same as a missing one. Whether the program named by Exec still
    // exists is not checked.
    return enabled && hasExec ? Status::Enabled : Status::NotRegistered;
}

bool X11LoginItems::registerItem(QString &error)
{
    const QString program = programToStart();
    if (program.isEmpty()) {
        error = QStringLiteral("No Tilvane program to start at login: %1 is not installed and %2 cannot be run")
                    .arg(m_installedProgram, m_runningProgram);
        return false;
    }
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Cannot create the folder %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit(), so an earlier entry
    // survives intact when a step fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // One arg() call fills all three markers in a single pass; chained calls could replace a %2 or
    // %3 occurring in a path. TryExec takes a plain path, so it gets the string escaping but no
    // quotes or doubled percent signs.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tilvane\n"
                                         "Comment=Keyboard-driven window manager\n"
                                         "Icon=%1\n"
                                         "TryExec=%2\n"
                                         "Exec=%3\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(QStringLiteral(TILVANE_APP_ID), desktopString(program), execLine(program));
    // The result needs no check here, as commit() fails after a failed write.
    file.write(entry.toUtf8());
    if (!file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool X11LoginItems::unregisterItem(QString &error)
{
    QFile file(entryPath());
    if (!file.exists())
        return true;
    if (!file.remove()) {
        error = QStringLiteral("Cannot remove %1: %2").arg(entryPath(), file.errorString());
        return false;
    }
    return true;
}

} // namespace tilvane
