#pragma once

#include "platform/Platform.h"
#include "support/LogCapture.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace tilvane::test {

// A fixture for tests on a real X server with a window manager ($DISPLAY,
// as scripts/test provides): the X11 platform installed as current, a
// connection of the test's own for sending input through XTest and reading
// the server, and helpers that start client windows and wait for the window
// manager. Skips when no X server is reachable.
class DesktopTest : public ::testing::Test
{
public:
    struct Client
    {
        std::unique_ptr<QProcess> process;
        quint32 window = 0;
        qint64 pid = 0;
        QStringList lines; // what it printed
        bool printed(const QString &line) const { return lines.contains(line); }
        void send(const QByteArray &command) { process->write(command + '\n'); }
    };

protected:
    void SetUp() override;
    void TearDown() override;

    Platform &platform() { return *m_platform; }
    // Starts the test client (tests/desktop/TestClient.cpp) with these
    // arguments; returns once the window manager has framed and mapped it.
    Client &startClient(const QStringList &arguments);
    // Starts xterm at a geometry in character cells (COLSxROWS+X+Y).
    Client &startXterm(const QString &geometry);
    // Starts a stock client and returns once the window manager has taken
    // on a new window whose WM_CLASS names `wmClass` (instance or class).
    Client &startProgram(const QString &program, const QStringList &arguments, const QString &wmClass);
    // Ends a client and waits until its window is gone.
    void stopClient(Client &client);

    // Runs the event loop until `condition` holds or `timeoutMs` passes.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Runs the event loop for a moment: for checking that something did not happen.
    static void settle(int ms = 150);

    // Input through XTest. Modifiers are X modifier masks (Shift, Control, Mod1, Mod4).
    void pressKey(int xKeyCode, quint16 xModifiers = 0);
    // Presses and releases each key (X key code, modifiers) in turn, all
    // handed to the server at once, as a fast typist's burst arrives.
    void pressKeysInOneFlush(const std::vector<std::pair<int, quint16>> &keys);
    void tapLockKey(int xKeyCode);
    void click(const QPoint &rootPosition, int button = 1);
    void syncTestConnection();

    // Straight from the server, not through the backend.
    quint32 activeWindow();
    std::vector<quint32> stacking(); // bottom to top
    QRect clientGeometry(quint32 window); // the client window itself, root coordinates
    QList<quint32> netWmState(quint32 window);
    // The pixel at a point of a mapped window (the root: what is on
    // screen), as the server holds it; 0 when unreadable.
    quint32 pixel(quint32 window, QPoint at);
    // Whether a compositing manager owns _NET_WM_CM_S0.
    bool compositorRunning();
    quint32 atom(const char *name);
    // The AX frame the backend reports for a window.
    QRectF axFrame(quint32 window, qint64 pid);
    // Runs a command (xrandr, setxkbmap); returns its exit code.
    static int run(const QString &program, const QStringList &arguments);

    xcb_connection_t *testConnection() const { return m_test; }
    quint32 root() const { return m_root; }

    LogCapture log;

private:
    std::unique_ptr<Platform> m_previous;
    Platform *m_platform = nullptr;
    xcb_connection_t *m_test = nullptr;
    quint32 m_root = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
};

} // namespace tilvane::test
