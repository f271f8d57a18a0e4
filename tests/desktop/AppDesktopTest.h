#pragma once

#include "desktop/DesktopTest.h"

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace tilvane::test {

// A fixture for tests of the whole application: the built tilvane
// executable runs as a child process on the test desktop, with a fresh
// settings folder of its own, and the test drives it as a user would: real
// client windows, the default shortcuts pressed through XTest, the outcome
// read back from the X server. Expected geometry is computed here from the
// server's own values (RandR monitors, the work area), never by the
// application's code.
class AppDesktopTest : public DesktopTest
{
protected:
    struct Monitor
    {
        QString name;
        QRect geometry; // root coordinates
        bool primary = false;
    };

    void SetUp() override;
    void TearDown() override;

    // Writes `settings` (merged over a few quiet defaults) to the settings
    // folder and starts Tilvane with `arguments`; returns once its global
    // shortcuts are registered and its key tap is made. What an earlier run
    // printed is forgotten.
    void startTilvane(const QJsonObject &settings = {}, const QStringList &arguments = {});
    // The built executable, and the environment startTilvane() runs it in.
    static QString tilvaneExecutable();
    QProcessEnvironment tilvaneEnvironment() const;
    // Ends Tilvane as a logout would (SIGTERM) and expects a clean exit.
    void stopTilvane();
    // Kills Tilvane outright (SIGKILL), as a crash would, and forgets it.
    void killTilvane();
    qint64 tilvanePid() const;
    // What Tilvane printed on standard output, line by line.
    const QStringList &tilvaneLines() const { return m_stdout; }
    qsizetype tilvaneLinesStartingWith(const QString &prefix) const;
    bool waitForTilvaneLine(const QString &line, int timeoutMs = 5000);

    // A position in the key tap's diagnostic log, to wait for what follows it.
    qsizetype tapMark() const { return m_tapLog.size(); }
    // Whether a key tap diagnostic containing `text` came after `mark`.
    bool tapLogged(const QString &text, qsizetype mark) const;
    // Waits for one.
    bool waitForTap(const QString &text, qsizetype mark, int timeoutMs = 5000);
    // Presses a shortcut (macOS virtual key code, X modifier mask) and waits
    // until Tilvane has taken the whole keyboard, as the overlay and the
    // focus switcher do.
    ::testing::AssertionResult pressAndWaitForKeyboardGrab(int virtualKey, quint16 xModifiers);
    // Presses a shortcut and waits until Tilvane has taken a few keys one by
    // one, as move/resize mode does.
    ::testing::AssertionResult pressAndWaitForKeyGrabs(int virtualKey, quint16 xModifiers);
    // Waits until Tilvane has given every key back.
    ::testing::AssertionResult waitForKeysReleased(qsizetype mark);
    // Presses a key by its macOS virtual key code.
    void pressVirtualKey(int virtualKey, quint16 xModifiers = 0);
    // Presses keys (macOS virtual key codes, X modifiers) in one burst.
    void pressVirtualKeysInOneFlush(std::initializer_list<std::pair<int, quint16>> keys);

    // Whether the client received a press of this key (macOS virtual key code).
    static bool received(const Client &client, int virtualKey);
    // Where Tilvane's own windows on screen are (cells, labels, frames,
    // panels), root coordinates.
    QList<QRect> tilvaneOverlays();

    // Makes a client window the active one, through the window manager,
    // and waits until it has the keyboard.
    void activate(const Client &client);
    // `withKeyboard` false waits for the window manager only: some clients
    // keep the keyboard focus on a window of their own inside theirs.
    void activateWindow(quint32 window, bool withKeyboard = true);
    // The window that has the keyboard focus.
    quint32 inputFocus();
    // The window's outer frame (decorations included) in root coordinates.
    QRect outerFrame(quint32 window);
    // The first managed window of Tilvane's own titled `title`, or 0.
    quint32 tilvaneWindow(const QString &title);
    QString windowTitle(quint32 window);
    // Asks a client to close its window (WM_DELETE_WINDOW).
    void sendDeleteWindow(quint32 window);

    // The RandR monitors as xrandr lists them.
    QList<Monitor> monitors();
    // The window manager's work area for the current desktop.
    QRect workArea();
    // The part of a monitor that windows may use.
    QRect visibleFrame(const Monitor &monitor);
    // A layout cell given as fractions of a visible frame with the origin at
    // its bottom-left corner (left, bottom, right, top), in root coordinates.
    static QRectF cellFrame(const QRect &visible, double left, double bottom, double right, double top);
    // Splits the screen into two side-by-side monitors, "left" and "right";
    // TearDown puts the single screen back.
    void splitMonitors(bool primaryRight);

    static std::string describe(const QRect &rect);
    static std::string describe(const QRectF &rect);
    // Within one pixel on every edge (a fraction of a pixel rounds either way).
    static bool near(const QRect &actual, const QRectF &expected, double tolerance = 1.0);

    int screenWidth = 0;
    int screenHeight = 0;
    // Variables startTilvane() sets in Tilvane's environment beyond the
    // test's own (a null value removes one).
    std::map<QString, QString> tilvaneVariables;

private:
    void readStandardOutput();
    void readStandardError();

    QTemporaryDir m_configDir;
    std::unique_ptr<QProcess> m_tilvane;
    QStringList m_stdout;
    QStringList m_stderr;
    QStringList m_tapLog;
    QByteArray m_stdoutBuffer;
    QByteArray m_stderrBuffer;
    bool m_split = false;
};

} // namespace tilvane::test
