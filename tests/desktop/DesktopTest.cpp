/*
 * Lets a test drive a real X server and check what became of it, over an XCB connection separate
 * from the platform under test. SetUp opens that connection and installs the platform; TearDown
 * ends the clients first, then puts the former platform back and closes the connection. Starting a
 * client spawns a process and pumps the Qt event loop until its window is listed and framed. The
 * state readers make blocking round trips, so the waits simply poll them, while axFrame asks the
 * backend instead, for comparison.
 */
#include "desktop/DesktopTest.h"

#include "platform/UserDefaults.h"
#include "platform/x11/X11KeyMap.h"
#include "platform/x11/X11Platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace tilvane::test {

namespace {
// Owns one XCB reply, which the library allocates with malloc and leaves to the caller to free.
// The pointer is null when the request failed, so test the object before using the arrow. Keep it
// a local and do not copy it, since two copies would free the same pointer.
template <class T>
struct Freed
{
    T *p;
    explicit Freed(T *value) : p(value) {}
    ~Freed() { std::free(p); }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
} // namespace

void DesktopTest::SetUp()
{
    // GTEST_SKIP returns from this function only. A derived SetUp has to ask IsSkipped() itself,
    // and TearDown still runs, with m_test and m_platform null.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server (DISPLAY is not set)";
    m_test = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the connection's error state, not through a null
    // pointer. The failed object still has to be released, and m_test is cleared so that TearDown
    // does not release it again.
    if (xcb_connection_has_error(m_test)) {
        xcb_disconnect(m_test);
        m_test = nullptr;
        GTEST_SKIP() << "cannot connect to the X server";
    }
    // The iterator starts at the first screen, whatever screen DISPLAY names.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_test)).data->root;
    QString error;
    auto platform = createX11Platform(error);
    ASSERT_TRUE(platform) << error.toStdString();
    // Taken before the move below, which gives up ownership and leaves the local pointer empty.
    m_platform = platform.get();
    m_previous = Platform::setCurrent(std::move(platform));
    UserDefaults::setStandard(std::make_unique<UserDefaults>());
}

void DesktopTest::TearDown()
{
    // Clients ended by stopClient are passed over here. A stubborn one costs up to about four
    // seconds: two after the polite request and two after the kill.
    for (auto &client : m_clients) {
        if (client->process->state() != QProcess::NotRunning) {
            client->process->terminate();
            if (!client->process->waitForFinished(2000))
                client->process->kill();
            client->process->waitForFinished(2000);
        }
    }
    // Destroying the processes also ends their output connections, whose lambdas hold raw Client
    // pointers. References handed out by the start functions die here.
    m_clients.clear();
    // Runs the event loop while the platform is still installed, so that events caused by the
    // vanishing windows are handled before it is replaced.
    settle(50);
    // Null when SetUp skipped or could not create the platform; nothing was replaced then, so
    // there is nothing to put back.
    if (m_platform) {
        Platform::setCurrent(std::move(m_previous));
        UserDefaults::setStandard(nullptr);
        m_platform = nullptr;
    }
    if (m_test)
        xcb_disconnect(m_test);
    m_test = nullptr;
}

// Tests the condition before the clock, so one that already holds returns without running the
// event loop. The condition is called many times and should only look, not act. Its own blocking
// time counts too, so the wait can run somewhat past timeoutMs.
bool DesktopTest::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the pause keeps this from being a
        // busy loop.
        QThread::msleep(2);
    }
    return true;
}

// Has no early exit, so its full time is added to the test. Use waitFor when there is something to
// wait for.
void DesktopTest::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

DesktopTest::Client &DesktopTest::startClient(const QStringList &arguments)
{
    auto client = std::make_unique<Client>();
    client->process = std::make_unique<QProcess>();
    // Stays valid after the unique_ptr moves into m_clients, and when that vector grows, because
    // only the pointer moves and not the Client.
    Client *raw = client.get();
    // Takes whole lines only; a partial line stays in the process buffer until its end arrives.
    // With the process as context object, the connection cannot outlive it.
    QObject::connect(raw->process.get(), &QProcess::readyReadStandardOutput, raw->process.get(), [raw] {
        while (raw->process->canReadLine())
            raw->lines << QString::fromUtf8(raw->process->readLine()).trimmed();
    });
    raw->process->start(QStringLiteral(TILVANE_TEST_CLIENT), arguments);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a reference. After a failure the code goes on, with window possibly still 0.
    EXPECT_TRUE(raw->process->waitForStarted(5000));
    raw->pid = raw->process->processId();
    EXPECT_TRUE(waitFor([raw] {
        for (const QString &line : raw->lines)
            if (line.startsWith(QLatin1String("ready ")))
                return true;
        return false;
    })) << "the test client did not map its window";
    // The prefix is six characters long, so "ready 4194305" gives window 4194305.
    for (const QString &line : raw->lines)
        if (line.startsWith(QLatin1String("ready ")))
            raw->window = line.mid(6).toUInt();
    // Managed: listed, framed and viewable.
    const quint32 window = raw->window;
    EXPECT_TRUE(waitFor([this, window] {
        const auto list = stacking();
        if (std::find(list.begin(), list.end(), window) == list.end())
            return false;
        // The length is counted in 32-bit units, so 4 asks for one number per side of the frame.
        // Until the property is set, the reply comes with value_len 0 and the wait goes on.
        Freed<xcb_get_property_reply_t> extents(xcb_get_property_reply(
            m_test, xcb_get_property(m_test, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr));
        return extents && extents->value_len == 4;
    })) << "the window manager did not take the window on";
    m_clients.push_back(std::move(client));
    settle(30);
    return *raw;
}

// The window closes by itself when the sleep ends after 60 seconds, so a test has to be done with
// it by then.
DesktopTest::Client &DesktopTest::startXterm(const QString &geometry)
{
    return startProgram(QStringLiteral("xterm"),
                        {QStringLiteral("-geometry"), geometry, QStringLiteral("-e"), QStringLiteral("sleep"),
                         QStringLiteral("60")},
                        QStringLiteral("XTerm"));
}

DesktopTest::Client &DesktopTest::startProgram(const QString &program, const QStringList &arguments,
                                               const QString &wmClass)
{
    auto client = std::make_unique<Client>();
    client->process = std::make_unique<QProcess>();
    Client *raw = client.get();
    // A stock program does not print its window id, so the new window is found by comparison. The
    // snapshot has to precede the start, or a fast program's window would count as an old one.
    const auto before = stacking();
    raw->process->start(program, arguments);
    EXPECT_TRUE(raw->process->waitForStarted(5000)) << program.toStdString() << " did not start";
    raw->pid = raw->process->processId();
    EXPECT_TRUE(waitFor([&] {
        for (quint32 w : stacking()) {
            if (std::find(before.begin(), before.end(), w) != before.end())
                continue;
            Freed<xcb_get_property_reply_t> cls(xcb_get_property_reply(
                m_test, xcb_get_property(m_test, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
            // A window can vanish between the listing and this request; the reply is then null and
            // the next window is tried.
            if (!cls)
                continue;
            const QByteArray value(static_cast<const char *>(xcb_get_property_value(cls.p)),
                                   xcb_get_property_value_length(cls.p));
            // WM_CLASS holds two strings, each ended by a NUL: "xterm\0XTerm\0" splits into
            // "xterm", "XTerm" and an empty piece. Whole pieces are compared, case included, so
            // "Term" does not match.
            if (!value.split('\0').contains(wmClass.toLatin1()))
                continue;
            Freed<xcb_get_property_reply_t> extents(xcb_get_property_reply(
                m_test, xcb_get_property(m_test, 0, w, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
                nullptr));
            if (extents && extents->value_len == 4) {
                raw->window = w;
                return true;
            }
        }
        return false;
    }, 15000)) << program.toStdString() << " did not appear";
    m_clients.push_back(std::move(client));
    settle(100);
    return *raw;
}

// The Client stays in m_clients, so the reference and the lines it printed remain readable
// afterwards. A process still running after three seconds is left for TearDown to kill.
void DesktopTest::stopClient(Client &client)
{
    client.process->terminate();
    client.process->waitForFinished(3000);
    const quint32 window = client.window;
    EXPECT_TRUE(waitFor([this, window] {
        const auto list = stacking();
        return std::find(list.begin(), list.end(), window) == list.end();
    }));
}

// The server handles one connection's requests in order, so this reply proves that everything
// queued before it was sent and processed. It does not prove that other clients have read the
// resulting events yet.
void DesktopTest::syncTestConnection()
{
    Freed<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_test, xcb_get_input_focus(m_test), nullptr));
}

void DesktopTest::pressKey(int xKeyCode, quint16 xModifiers)
{
    pressKeysInOneFlush({{xKeyCode, xModifiers}});
}

// Wraps each key in its own modifier presses and releases. With Mod4 and Shift, one entry becomes
// six events: Mod4 down, Shift down, key down, key up, Mod4 up, Shift up. They are only queued
// here, and the sync at the end sends them.
void DesktopTest::pressKeysInOneFlush(const std::vector<std::pair<int, quint16>> &keys)
{
    // Pairs each mask with the key pressed to produce it. Bits outside these four masks are
    // ignored.
    const std::pair<quint16, int> modifierKeys[] = {
        {X11KeyMap::Mod4Mask, X11KeyMap::xKeyCode(55)},    {X11KeyMap::ControlMask, X11KeyMap::xKeyCode(59)},
        {X11KeyMap::Mod1Mask, X11KeyMap::xKeyCode(58)},    {X11KeyMap::ShiftMask, X11KeyMap::xKeyCode(56)},
    };
    for (const auto &[xKeyCode, xModifiers] : keys) {
        for (const auto &[mask, key] : modifierKeys)
            if (xModifiers & mask)
                xcb_test_fake_input(m_test, XCB_KEY_PRESS, quint8(key), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_test, XCB_KEY_PRESS, quint8(xKeyCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_test, XCB_KEY_RELEASE, quint8(xKeyCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (const auto &[mask, key] : modifierKeys)
            if (xModifiers & mask)
                xcb_test_fake_input(m_test, XCB_KEY_RELEASE, quint8(key), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    syncTestConnection();
}

// A lock key toggles on each tap and the state stays in the server, so the caller has to tap again
// to undo it.
void DesktopTest::tapLockKey(int xKeyCode)
{
    xcb_test_fake_input(m_test, XCB_KEY_PRESS, quint8(xKeyCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_test, XCB_KEY_RELEASE, quint8(xKeyCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    syncTestConnection();
}

void DesktopTest::click(const QPoint &rootPosition, int button)
{
    // A button event happens wherever the pointer is, so the motion comes first. The detail 0
    // makes the coordinates absolute on the root window. The pointer is left there.
    xcb_test_fake_input(m_test, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(rootPosition.x()),
                        qint16(rootPosition.y()), 0);
    xcb_test_fake_input(m_test, XCB_BUTTON_PRESS, quint8(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_test, XCB_BUTTON_RELEASE, quint8(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    syncTestConnection();
}

// Creates the atom if the server does not have it, so 0 means that the request failed, not that
// the name is unknown.
quint32 DesktopTest::atom(const char *name)
{
    Freed<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_test, xcb_intern_atom(m_test, 0, quint16(strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

quint32 DesktopTest::pixel(quint32 window, QPoint at)
{
    xcb_connection_t *c = m_test;
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
        nullptr);
    quint32 value = 0;
    // A failed request, as for a point outside the window, leaves 0, which is also what black
    // gives. The mask below drops the top byte: 0xFF336699 becomes 0x336699.
    if (image && xcb_get_image_data_length(image) >= 4)
        std::memcpy(&value, xcb_get_image_data(image), 4);
    std::free(image);
    return value & 0xFFFFFF;
}

bool DesktopTest::compositorRunning()
{
    // The S0 suffix means screen 0, the same screen whose root SetUp picked.
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(m_test, xcb_get_selection_owner(m_test, atom("_NET_WM_CM_S0")), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

quint32 DesktopTest::activeWindow()
{
    Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_test, xcb_get_property(m_test, 0, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->value_len != 1)
        return 0;
    return *static_cast<quint32 *>(xcb_get_property_value(reply.p));
}

std::vector<quint32> DesktopTest::stacking()
{
    const auto windows = [this](const char *property) -> std::optional<std::vector<quint32>> {
        Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_test, xcb_get_property(m_test, 0, m_root, atom(property), XCB_ATOM_WINDOW, 0, 4096), nullptr));
        // Type NONE means that the property does not exist, which is what triggers the fallback. A
        // list that exists but is empty is returned as it is.
        if (!reply || reply->type == XCB_ATOM_NONE)
            return std::nullopt;
        const auto *d = static_cast<quint32 *>(xcb_get_property_value(reply.p));
        return std::vector<quint32>(d, d + reply->value_len);
    };
    // Some window managers (xfwm4) publish the stacking list only once they restack.
    if (auto list = windows("_NET_CLIENT_LIST_STACKING"))
        return *list;
    // EWMH keeps this list in mapping order, so after the fallback rely on it for membership and
    // not for stacking.
    return windows("_NET_CLIENT_LIST").value_or(std::vector<quint32>());
}

QRect DesktopTest::clientGeometry(quint32 window)
{
    Freed<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_test, xcb_get_geometry(m_test, window), nullptr));
    // GetGeometry gives a position relative to the parent, which is the frame once the window is
    // managed. Translating the window's own 0,0 to the root gives the true place.
    Freed<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_test, xcb_translate_coordinates(m_test, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// An absent property and a vanished window both give an empty list.
QList<quint32> DesktopTest::netWmState(quint32 window)
{
    Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_test, xcb_get_property(m_test, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply)
        return {};
    const auto *d = static_cast<quint32 *>(xcb_get_property_value(reply.p));
    return QList<quint32>(d, d + reply->value_len);
}

QRectF DesktopTest::axFrame(quint32 window, qint64 pid)
{
    const AXElement element{AXElement::Kind::Window, pid, window};
    AXValue position, size;
    // Both attributes have to succeed, or the result is a null rectangle. The std::get calls below
    // rely on Position holding a point and Size holding a size.
    if (platform().windowAccess().copyAttribute(element, AXName::Position, position) != AXError::Success ||
        platform().windowAccess().copyAttribute(element, AXName::Size, size) != AXError::Success)
        return {};
    return QRectF(std::get<QPointF>(position), std::get<QSizeF>(size));
}

int DesktopTest::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False both when the program could not start and when it ran past ten seconds. In the latter
    // case the QProcess destructor kills it on return.
    if (!process.waitForFinished(10000))
        return -1;
    return process.exitCode();
}

} // namespace tilvane::test
