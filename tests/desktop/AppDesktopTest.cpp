/*
 * Runs the application as a child process on an X11 display and observes it from outside, over the
 * test's own xcb connection. startTilvane() writes the settings, starts the program and waits for
 * its ready lines; a test then presses keys and asks the server about windows, and TearDown()
 * stops a program still held. Output is cut into lines as it arrives, and the key tap's lines also
 * go to m_tapLog. To wait for a tap event, take a mark first, act, then search from the mark, so
 * that older lines do not count.
 */
#include "desktop/AppDesktopTest.h"

#include "platform/x11/X11KeyMap.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>

namespace tilvane::test {

namespace {

// Frees an xcb reply when it goes.
template <class T>
struct Reply
{
    // Null when the request failed, for instance on a window that has gone, so test the reply
    // before reaching through ->. Copies are deleted because two owners would free one reply
    // twice.
    T *p;
    explicit Reply(T *value) : p(value) {}
    ~Reply() { std::free(p); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// What every test run of the application stores: no update check goes out.
QJsonObject quietDefaults()
{
    return QJsonObject{{QStringLiteral("automaticallyChecksForUpdates"), false}};
}

} // namespace

// A skip or a fatal failure in the base SetUp() leaves that function and not this one, so the
// outcome is checked before the connection is used. The size is that of the first screen in the
// setup list.
void AppDesktopTest::SetUp()
{
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(m_configDir.isValid());
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(testConnection())).data;
    screenWidth = screen->width_in_pixels;
    screenHeight = screen->height_in_pixels;
}

// The application is stopped before the base class tears down, and the monitors are removed last.
// splitMonitors() sets m_split before it makes anything, so a split that failed halfway is undone
// too.
void AppDesktopTest::TearDown()
{
    if (m_tilvane)
        stopTilvane();
    DesktopTest::TearDown();
    if (m_split) {
        run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("right")});
        run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("left")});
        m_split = false;
    }
}

// Fails fatally when the program does not start or is not ready within 10 seconds. That returns
// only from this function, so a caller that must not go on has to check for it. Each start
// replaces settings.json with the defaults and the given settings.
void AppDesktopTest::startTilvane(const QJsonObject &settings, const QStringList &arguments)
{
    ASSERT_FALSE(m_tilvane) << "Tilvane is already running";
    QJsonObject stored = quietDefaults();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        stored.insert(it.key(), it.value());
    QFile file(QDir(m_configDir.path()).filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(stored).toJson());
    file.close();

    // Lines of an earlier run would pass for the new one's: the readiness check counts hotkey
    // lines from the first one and searches the tap log from index 0.
    m_stdout.clear();
    m_stderr.clear();
    m_tapLog.clear();
    m_stdoutBuffer.clear();
    m_stderrBuffer.clear();
    // The parent-death signal set below is tied to the thread that starts the process, so that
    // thread has to live as long as the program is needed.
    m_tilvane = std::make_unique<QProcess>();
    m_tilvane->setProcessEnvironment(tilvaneEnvironment());
    // Should the test itself die, Tilvane goes with it and frees the keyboard.
    m_tilvane->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QObject::connect(m_tilvane.get(), &QProcess::readyReadStandardOutput, m_tilvane.get(),
                     [this] { readStandardOutput(); });
    QObject::connect(m_tilvane.get(), &QProcess::readyReadStandardError, m_tilvane.get(),
                     [this] { readStandardError(); });
    m_tilvane->start(tilvaneExecutable(), arguments);
    ASSERT_TRUE(m_tilvane->waitForStarted(5000)) << m_tilvane->errorString().toStdString();

    // Ready: every main shortcut registered, and the key tap made.
    const bool ready = waitFor(
        [this] {
            return m_tilvane->state() == QProcess::Running &&
                   tilvaneLinesStartingWith(QStringLiteral("Registered hotkey id=")) >= 3 &&
                   tapLogged(QStringLiteral("key tap created"), 0);
        },
        10000);
    ASSERT_TRUE(ready) << "Tilvane did not become ready; it printed:\n"
                       << m_stdout.join('\n').toStdString() << "\n"
                       << m_stderr.join('\n').toStdString();
}

QString AppDesktopTest::tilvaneExecutable()
{
    return QStringLiteral(TILVANE_EXECUTABLE);
}

// Starts from the test's own environment, sets the fixed values and applies tilvaneVariables last,
// so a test's entries win. Replacing QT_LOGGING_RULES there can silence the tap lines that
// startTilvane() and the waits depend on.
QProcessEnvironment AppDesktopTest::tilvaneEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILVANE_CONFIG_DIR"), m_configDir.path());
    environment.insert(QStringLiteral("TILVANE_PLATFORM"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The key tap's diagnostics tell when the keys are taken and given back.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tilvane.platform.x11.debug=true"));
    // Leaks inside system libraries are not the application's (as for every test).
    if (!environment.contains(QStringLiteral("LSAN_OPTIONS")))
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=%1:print_suppressions=0").arg(TILVANE_LSAN_SUPPRESSIONS));
    // A null string removes the variable; an empty but non-null one sets it to an empty value.
    for (const auto &[name, value] : tilvaneVariables) {
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    return environment;
}

// Expects a normal exit with code 0 after SIGTERM. A program that dies of the signal instead of
// handling it counts as crashed and fails the check, as does one that had to be killed after 10
// seconds.
void AppDesktopTest::stopTilvane()
{
    if (!m_tilvane)
        return;
    if (m_tilvane->state() != QProcess::NotRunning) {
        m_tilvane->terminate();
        if (!waitFor([this] { return m_tilvane->state() == QProcess::NotRunning; }, 10000)) {
            ADD_FAILURE() << "Tilvane did not quit on SIGTERM";
            m_tilvane->kill();
            m_tilvane->waitForFinished(3000);
        }
    }
    // Fetches output that no signal has delivered yet. Both readers use m_tilvane, so this has to
    // come before the reset.
    readStandardOutput();
    readStandardError();
    EXPECT_EQ(m_tilvane->exitStatus(), QProcess::NormalExit) << m_stderr.join('\n').toStdString();
    EXPECT_EQ(m_tilvane->exitCode(), 0) << m_stderr.join('\n').toStdString();
    m_tilvane.reset();
}

void AppDesktopTest::killTilvane()
{
    if (!m_tilvane)
        return;
    m_tilvane->kill();
    EXPECT_TRUE(m_tilvane->waitForFinished(5000));
    m_tilvane.reset();
}

// Gives 0 without a process. tilvaneOverlays() and tilvaneWindow() compare it with the _NET_WM_PID
// of windows.
qint64 AppDesktopTest::tilvanePid() const
{
    return m_tilvane ? m_tilvane->processId() : 0;
}

// Output arrives in pieces that can end anywhere, so a tail without a newline waits in the buffer:
// "Regis" followed by "tered\n" gives the one line "Registered". Decoding whole lines also keeps a
// UTF-8 character intact when it is split between two pieces.
void AppDesktopTest::readStandardOutput()
{
    m_stdoutBuffer += m_tilvane->readAllStandardOutput();
    qsizetype end;
    while ((end = m_stdoutBuffer.indexOf('\n')) >= 0) {
        m_stdout << QString::fromUtf8(m_stdoutBuffer.left(end));
        m_stdoutBuffer.remove(0, end + 1);
    }
}

void AppDesktopTest::readStandardError()
{
    m_stderrBuffer += m_tilvane->readAllStandardError();
    qsizetype end;
    while ((end = m_stderrBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_stderrBuffer.left(end));
        m_stderrBuffer.remove(0, end + 1);
        m_stderr << line;
        // During a run, lines are only appended to m_tapLog, which keeps the marks into it valid.
        if (line.contains(QLatin1String("key tap ")))
            m_tapLog << line;
    }
}

qsizetype AppDesktopTest::tilvaneLinesStartingWith(const QString &prefix) const
{
    qsizetype count = 0;
    for (const QString &line : m_stdout)
        if (line.startsWith(prefix))
            ++count;
    return count;
}

// Matches a whole line anywhere in the output since the start, so one printed before the call
// satisfies it at once.
bool AppDesktopTest::waitForTilvaneLine(const QString &line, int timeoutMs)
{
    return waitFor([this, &line] { return m_stdout.contains(line); }, timeoutMs);
}

// mark is an index into m_tapLog; with a mark at its end the answer is false until a new line
// comes.
bool AppDesktopTest::tapLogged(const QString &text, qsizetype mark) const
{
    for (qsizetype i = mark; i < m_tapLog.size(); ++i)
        if (m_tapLog[i].contains(text))
            return true;
    return false;
}

bool AppDesktopTest::waitForTap(const QString &text, qsizetype mark, int timeoutMs)
{
    return waitFor([this, &text, mark] { return tapLogged(text, mark); }, timeoutMs);
}

::testing::AssertionResult AppDesktopTest::pressAndWaitForKeyboardGrab(int virtualKey, quint16 xModifiers)
{
    // The mark is taken before the key press. Taken after it, a fast grab could already lie behind
    // the mark and the wait would time out.
    const qsizetype mark = tapMark();
    pressVirtualKey(virtualKey, xModifiers);
    if (waitForTap(QStringLiteral("grabbed the keyboard"), mark))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Tilvane did not take the keyboard after the shortcut; it printed:\n"
                                         << m_stdout.join('\n').toStdString();
}

::testing::AssertionResult AppDesktopTest::pressAndWaitForKeyGrabs(int virtualKey, quint16 xModifiers)
{
    // The number of keys varies, so a pattern is needed where waitForTap() looks for fixed text.
    static const QRegularExpression grabbedKeys(QStringLiteral("key tap grabbed \\d+ keys"));
    const qsizetype mark = tapMark();
    pressVirtualKey(virtualKey, xModifiers);
    const bool grabbed = waitFor([&] {
        for (qsizetype i = mark; i < m_tapLog.size(); ++i)
            if (grabbedKeys.match(m_tapLog[i]).hasMatch())
                return true;
        return false;
    });
    if (grabbed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Tilvane did not take its keys after the shortcut; it printed:\n"
                                         << m_stdout.join('\n').toStdString();
}

::testing::AssertionResult AppDesktopTest::waitForKeysReleased(qsizetype mark)
{
    // The caller has to take the mark before the act that should release the keys.
    if (waitForTap(QStringLiteral("released the keys"), mark))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Tilvane did not give the keys back";
}

// The blank after the code keeps code 3 from matching "key 38 ". All of the client's lines are
// searched, so a key received earlier counts as well.
bool AppDesktopTest::received(const Client &client, int virtualKey)
{
    const QString prefix = QStringLiteral("key %1 ").arg(X11KeyMap::xKeyCode(virtualKey));
    for (const QString &line : client.lines)
        if (line.startsWith(prefix))
            return true;
    return false;
}

QList<QRect> AppDesktopTest::tilvaneOverlays()
{
    xcb_connection_t *c = testConnection();
    QList<QRect> out;
    // The overlays bypass the window manager: they are the root's own
    // children, bottom to top, not entries of the managed client list.
    std::vector<quint32> children;
    {
        // The child list lies inside the reply, so it is copied out before the end of this block
        // frees it.
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr));
        if (tree) {
            const xcb_window_t *d = xcb_query_tree_children(tree.p);
            children.assign(d, d + xcb_query_tree_children_length(tree.p));
        }
    }
    for (quint32 window : children) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        // A window can vanish after the tree query; its reply is then null and it is skipped, like
        // windows that exist but are not shown.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (pid && pid->value_len == 1 &&
            *static_cast<const quint32 *>(xcb_get_property_value(pid.p)) == tilvanePid())
            out.append(clientGeometry(window));
    }
    return out;
}

void AppDesktopTest::pressVirtualKey(int virtualKey, quint16 xModifiers)
{
    pressKey(X11KeyMap::xKeyCode(virtualKey), xModifiers);
}

void AppDesktopTest::pressVirtualKeysInOneFlush(std::initializer_list<std::pair<int, quint16>> keys)
{
    std::vector<std::pair<int, quint16>> xKeys;
    for (const auto &[virtualKey, xModifiers] : keys)
        xKeys.emplace_back(X11KeyMap::xKeyCode(virtualKey), xModifiers);
    pressKeysInOneFlush(xKeys);
}

void AppDesktopTest::activate(const Client &client)
{
    activateWindow(client.window);
}

// Waits until the window manager reports the window active. With withKeyboard, the server's input
// focus must be on it too, since the two can change at different moments.
void AppDesktopTest::activateWindow(quint32 window, bool withKeyboard)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: the window manager obeys
    // A window that has just been shown can take the focus back a moment
    // later (a toolkit activates a window again once it sees it mapped), so
    // the request is repeated until the window is active.
    QElapsedTimer sinceSent;
    // The request goes to the root window with the substructure masks, because that is where a
    // window manager listens for it. Each send restarts the timer, so repeats are more than 750 ms
    // apart.
    const auto send = [&] {
        xcb_send_event(testConnection(), 0, root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        syncTestConnection();
        sinceSent.start();
    };
    send();
    ASSERT_TRUE(waitFor([&] {
        if (activeWindow() == window && (!withKeyboard || inputFocus() == window))
            return true;
        if (sinceSent.elapsed() > 750)
            send();
        return false;
    })) << "window " << window << " did not become active";
}

quint32 AppDesktopTest::inputFocus()
{
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(testConnection(), xcb_get_input_focus(testConnection()), nullptr));
    return focus ? focus->focus : 0;
}

// Adds the window manager's borders to the client area: a client at 100,100 of 800x600 with
// extents 1, 1, 24, 1 gives 99,76 and 802x625. Without usable extents the client area itself is
// returned.
QRect AppDesktopTest::outerFrame(quint32 window)
{
    const QRect client = clientGeometry(window);
    Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
        testConnection(),
        xcb_get_property(testConnection(), 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!extents || extents->value_len != 4)
        return client;
    const auto *e = static_cast<const quint32 *>(xcb_get_property_value(extents.p));
    // left, right, top, bottom
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

// Prefers the UTF-8 title and falls back to the older Latin-1 one; a property of another type
// comes back empty and so falls through. The limit of 1024 counts 4-byte units, so a title is cut
// at 4096 bytes.
QString AppDesktopTest::windowTitle(quint32 window)
{
    xcb_connection_t *c = testConnection();
    Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024), nullptr));
    if (name && name->value_len > 0)
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.p)),
                                 int(xcb_get_property_value_length(name.p)));
    Reply<xcb_get_property_reply_t> legacy(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024), nullptr));
    if (legacy && legacy->value_len > 0)
        return QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(legacy.p)),
                                   int(xcb_get_property_value_length(legacy.p)));
    return {};
}

// The process id is compared before the title, as another program can have a window of the same
// name. 0 means that no window matched.
quint32 AppDesktopTest::tilvaneWindow(const QString &title)
{
    xcb_connection_t *c = testConnection();
    for (quint32 window : stacking()) {
        Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!pid || pid->value_len != 1 || *static_cast<const quint32 *>(xcb_get_property_value(pid.p)) != tilvanePid())
            continue;
        if (windowTitle(window) == title)
            return window;
    }
    return 0;
}

// With an empty event mask the server delivers the message to the client that created the window.
// That client decides whether to close, and this function does not wait for the result.
void AppDesktopTest::sendDeleteWindow(quint32 window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(testConnection(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    syncTestConnection();
}

QList<AppDesktopTest::Monitor> AppDesktopTest::monitors()
{
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    if (!xrandr.waitForFinished(10000))
        return {};
    // " 0: +*left 960/254x1080/286+0+0  screen"
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\d+:\s+\+?(\*?)(\S+)\s+(\d+)/\d+x(\d+)/\d+([+-]\d+)([+-]\d+))"));
    QList<Monitor> out;
    for (const QString &line : QString::fromUtf8(xrandr.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = pattern.match(line);
        if (!m.hasMatch())
            continue;
        // " 1: +right 960/254x1080/286+960+0" gives "right" at 960,0 of 960x1080, not primary. The
        // sizes in millimetres are matched but dropped.
        out.append({m.captured(2),
                    QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt()),
                    !m.captured(1).isEmpty()});
    }
    return out;
}

// The property holds x, y, width and height for each desktop in turn: desktop 1 needs at least 8
// values and is read from the fifth. If they are missing, the whole screen is returned.
QRect AppDesktopTest::workArea()
{
    xcb_connection_t *c = testConnection();
    quint32 desktop = 0;
    Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root(), atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (current && current->value_len == 1)
        desktop = *static_cast<const quint32 *>(xcb_get_property_value(current.p));
    Reply<xcb_get_property_reply_t> area(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root(), atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4096), nullptr));
    if (!area || area->value_len < 4 * (desktop + 1))
        return QRect(0, 0, screenWidth, screenHeight);
    const auto *a = static_cast<const quint32 *>(xcb_get_property_value(area.p)) + 4 * desktop;
    return QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
}

// The work area is one rectangle for the whole screen: 0,30 1920x1050 and a right monitor at 960,0
// 960x1080 leave 960,30 960x1050.
QRect AppDesktopTest::visibleFrame(const Monitor &monitor)
{
    return monitor.geometry & workArea();
}

// The fractions count from the bottom but screen y from the top, hence 1 - top. In a visible area
// at 0,30 of 960x1050, left 0, bottom 0.5, right 0.5 and top 1 give 0,30 480x525, the upper left
// quarter.
QRectF AppDesktopTest::cellFrame(const QRect &visible, double left, double bottom, double right, double top)
{
    return QRectF(visible.x() + left * visible.width(), visible.y() + (1.0 - top) * visible.height(),
                  (right - left) * visible.width(), (top - bottom) * visible.height());
}

// On a 1920x1080 screen half is 960, so "left" covers x 0 to 959 and "right" starts at 960; with
// an odd width the last column belongs to neither. The output named "screen" goes to the primary
// monitor, and the other one gets none.
void AppDesktopTest::splitMonitors(bool primaryRight)
{
    m_split = true;
    const int half = screenWidth / 2;
    const QString leftGeometry = QStringLiteral("%1/254x%2/286+0+0").arg(half).arg(screenHeight);
    const QString rightGeometry = QStringLiteral("%1/254x%2/286+%1+0").arg(half).arg(screenHeight);
    const QString withOutput = QStringLiteral("screen"), without = QStringLiteral("none");
    // A name starting with "*" makes the monitor primary.
    ASSERT_EQ(run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"),
                                             primaryRight ? QStringLiteral("left") : QStringLiteral("*left"),
                                             leftGeometry, primaryRight ? without : withOutput}),
              0);
    ASSERT_EQ(run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"),
                                             primaryRight ? QStringLiteral("*right") : QStringLiteral("right"),
                                             rightGeometry, primaryRight ? withOutput : without}),
              0);
    ASSERT_EQ(monitors().size(), 2);
}

std::string AppDesktopTest::describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::string AppDesktopTest::describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Compares position and size, not the far edges: with a tolerance of 1, an x and a width that are
// both 1 too large pass, although the right edge is then off by 2.
bool AppDesktopTest::near(const QRect &actual, const QRectF &expected, double tolerance)
{
    return std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance &&
           std::abs(actual.width() - expected.width()) <= tolerance &&
           std::abs(actual.height() - expected.height()) <= tolerance;
}

} // namespace tilvane::test
