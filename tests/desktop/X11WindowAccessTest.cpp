/*
 * Runs real X clients under a window manager and checks that what the accessibility-style window
 * interface reads, changes and reports agrees with the server. A test starts a client, turns it
 * into an element holding its pid and window id, acts through that element, and then compares with
 * values read over a separate test connection. Window manager and client react asynchronously, so
 * results are polled with waitFor(), and a fixed settle() is used where something must not happen.
 * The later fixtures build on the first one: placements and size hints run from parameter tables,
 * and the claims tests overwrite window properties that the backend has to interpret.
 */
#include "desktop/DesktopTest.h"

#include <QScopeGuard>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace tilvane::test {

namespace {

// Formats a rectangle for failure messages: QRectF(100, 100, 600, 400) gives "100,100 600x400".
std::string describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Builds the element by hand instead of asking the backend for it. Tests compare it with elements
// the backend returns, so both the pid and the window id have to match. It holds ids and no
// handle, which lets a test keep using it after the client has gone.
AXElement windowElement(const DesktopTest::Client &client)
{
    return {AXElement::Kind::Window, client.pid, client.window};
}

} // namespace

// Shared fixture for the window tests. The element tests, the placement table and the
// client-claims fixture further down derive from it for access() and read().
class X11WindowAccessTest : public DesktopTest
{
protected:
    WindowAccess &access() { return platform().windowAccess(); }

    // Reads one attribute as type T. A failed call and a value of another type both come back as a
    // default T: false, an empty string, an empty list. Pass `error` where the test must tell a
    // failure from a real default value; it receives the call's result in either case.
    template <class T>
    T read(const AXElement &element, const QString &attribute, int *error = nullptr)
    {
        AXValue value;
        const int e = access().copyAttribute(element, attribute, value);
        if (error)
            *error = e;
        // get_if gives null when the variant holds another type, so a mismatch yields T{} instead
        // of throwing as std::get would.
        const T *typed = std::get_if<T>(&value);
        return typed ? *typed : T{};
    }
};

TEST_F(X11WindowAccessTest, ReadsTitleRolePidAndTheOuterFrame)
{
    Client &client = startClient({"--title", "Reader", "--geometry", "400x300+200+150"});
    const AXElement window = windowElement(client);

    EXPECT_EQ(read<QString>(window, AXName::Title), QStringLiteral("Reader"));
    EXPECT_EQ(read<QString>(window, AXName::Role), AXName::WindowRole);
    EXPECT_FALSE(read<bool>(window, AXName::Minimized));
    qint64 pid = 0;
    EXPECT_EQ(access().pid(window, pid), AXError::Success);
    EXPECT_EQ(pid, client.pid);

    // The frame is the client window grown by the decorations around it.
    const QRect inner = clientGeometry(client.window);
    const QRectF frame = axFrame(client.window, client.pid);
    // The comparisons allow equality because a side may have no border. QRect::right() is left +
    // width - 1 while QRectF::right() is left + width: for a client 400 wide at x 200 without a
    // border this compares 600 with 599. The strict check on the height below is what proves that
    // decorations were counted.
    EXPECT_LE(frame.left(), inner.left());
    EXPECT_LE(frame.top(), inner.top());
    EXPECT_GE(frame.right(), inner.right());
    EXPECT_GE(frame.bottom(), inner.bottom());
    EXPECT_GT(frame.height(), inner.height()) << "openbox draws a title bar";
    // The requested geometry is the client's own size, without decorations, so it is compared with
    // the inner rectangle and not with the frame.
    EXPECT_EQ(inner.size(), QSize(400, 300));
}

// What the backend knows of a window follows what other clients change,
// once it has read the window.
TEST_F(X11WindowAccessTest, ReadsFollowWhatOtherClientsChange)
{
    Client &client = startClient({"--title", "Before", "--class", "FirstClass", "--geometry", "400x300+200+150"});
    const AXElement window = windowElement(client);
    // Title, frame and owner name are each read once before anything changes. A value the backend
    // kept from these reads and failed to refresh would then show up as stale in the waits at the
    // end.
    ASSERT_EQ(read<QString>(window, AXName::Title), QStringLiteral("Before"));
    const QRectF before = axFrame(client.window, client.pid);
    // Finds the window by its number in the on-screen list. An empty string means that it is not
    // listed, which the polling below treats as not there yet.
    const auto ownerName = [&] {
        for (const WindowListEntry &entry : platform().windowList().onScreenWindows())
            if (entry.number == client.window)
                return entry.ownerName;
        return QString();
    };
    ASSERT_EQ(ownerName(), QStringLiteral("FirstClass"));

    xcb_connection_t *c = testConnection();
    const QByteArray title("After");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, client.window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        quint32(title.size()), title.constData());
    // WM_CLASS holds two null-terminated strings, the instance and then the class. The length is
    // given because the data contains a null in the middle: 7 bytes for "second" and 12 for
    // "SecondClass", terminators included, make 19. The owner name is expected to follow the
    // second string.
    const QByteArray wmClass("second\0SecondClass\0", 19);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, client.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        quint32(wmClass.size()), wmClass.constData());
    // A move the window manager makes on another client's behalf.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client.window;
    message.type = atom("_NET_MOVERESIZE_WINDOW");
    // Flags of _NET_MOVERESIZE_WINDOW: the low byte is the gravity (1, north-west), bits 8 and 9
    // say that x and y are given, and bits 12 to 15 hold the source (2, a pager). Together that is
    // 0x2301. The width and height bits stay clear, so the window manager keeps the size, as the
    // last check expects.
    message.data.data32[0] = 1 | (1u << 8) | (1u << 9) | (2u << 12);
    message.data.data32[1] = 321;
    message.data.data32[2] = 234;
    // Requests to the window manager go to the root window with the substructure masks. The window
    // manager has selected those events there and receives the message; the target window is named
    // inside it.
    xcb_send_event(c, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    syncTestConnection();

    EXPECT_TRUE(waitFor([&] { return read<QString>(window, AXName::Title) == QStringLiteral("After"); }));
    EXPECT_TRUE(waitFor([&] { return ownerName() == QStringLiteral("SecondClass"); }));
    // With north-west gravity the requested point is the corner of the outer frame, so it is
    // compared with axFrame() and not with the client's own position.
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid).topLeft() == QPointF(321, 234); }))
        << describe(axFrame(client.window, client.pid));
    EXPECT_EQ(axFrame(client.window, client.pid).size(), before.size());
}

TEST_F(X11WindowAccessTest, ApplicationElementListsWindowsFrontToBackAndNamesTheFocusedOne)
{
    Client &client = startClient({"--title", "Only", "--geometry", "300x200+50+50"});
    const AXElement app = access().applicationElement(client.pid);
    // An application element carries window 0; the pid alone identifies it.
    EXPECT_EQ(app, (AXElement{AXElement::Kind::Application, client.pid, 0}));

    const auto windows = read<QList<AXElement>>(app, AXName::Windows);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first(), windowElement(client));
    // The window manager sets the focus some time after mapping the window, so the test waits for
    // it before asking which window is focused.
    ASSERT_TRUE(waitFor([&] { return activeWindow() == client.window; }));
    EXPECT_EQ(read<AXElement>(app, AXName::FocusedWindow), windowElement(client));
}

TEST_F(X11WindowAccessTest, FocusedWindowOfAnInactiveApplicationIsItsTopmostWindow)
{
    Client &first = startClient({"--title", "Back", "--geometry", "300x200+50+50"});
    Client &second = startClient({"--title", "Front", "--geometry", "300x200+400+50"});
    // Waiting until the second client is active makes sure the first one is inactive. Its
    // FocusedWindow then cannot come from the active window and has to be picked from its own
    // windows.
    ASSERT_TRUE(waitFor([&] { return activeWindow() == second.window; }));
    const AXElement app = access().applicationElement(first.pid);
    EXPECT_EQ(read<AXElement>(app, AXName::FocusedWindow), windowElement(first));
}

TEST_F(X11WindowAccessTest, GoneProcessesAndWindowsAreInvalidElements)
{
    int error = 0;
    read<QList<AXElement>>(access().applicationElement(999999), AXName::Windows, &error);
    EXPECT_EQ(error, AXError::InvalidUIElement);

    Client &client = startClient({"--title", "Doomed", "--geometry", "300x200+50+50"});
    // The element is made while the client runs and used after it has stopped, so the refusals
    // below come from looking the window up again.
    const AXElement window = windowElement(client);
    stopClient(client);
    AXValue value;
    EXPECT_EQ(access().copyAttribute(window, AXName::Position, value), AXError::InvalidUIElement);
    // A failed read leaves the value empty, so a caller cannot mistake it for an attribute.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
    EXPECT_EQ(access().setAttribute(window, AXName::Position, QPointF(10, 10)), AXError::InvalidUIElement);
    EXPECT_EQ(access().setAttribute(window, AXName::Size, QSizeF(100, 100)), AXError::InvalidUIElement);
    EXPECT_EQ(access().performAction(window, AXName::Raise), AXError::InvalidUIElement);

    // An id no client ever had, and the root window (a window, but no client).
    const AXElement bogus{AXElement::Kind::Window, 1, 0x7ffffff};
    EXPECT_EQ(access().copyAttribute(bogus, AXName::Title, value), AXError::InvalidUIElement);
    const AXElement rootWindow{AXElement::Kind::Window, 1, root()};
    // The server would report a geometry for the root, so a backend that merely asked for the
    // window's size would succeed here.
    EXPECT_EQ(access().copyAttribute(rootWindow, AXName::Size, value), AXError::InvalidUIElement);
}

// Separates three kinds of refusal. A settable attribute given a value of the wrong type is an
// illegal argument, and so is a default-constructed element. An attribute or action that is not
// offered is unsupported. Title belongs to the last group when written, although it can be read.
TEST_F(X11WindowAccessTest, WrongArgumentsAreRefused)
{
    Client &client = startClient({"--title", "Args", "--geometry", "300x200+50+50"});
    const AXElement window = windowElement(client);
    EXPECT_EQ(access().setAttribute(window, AXName::Position, QSizeF(1, 1)), AXError::IllegalArgument);
    EXPECT_EQ(access().setAttribute(window, AXName::Minimized, QPointF()), AXError::IllegalArgument);
    EXPECT_EQ(access().setAttribute(window, AXName::Title, QStringLiteral("x")), AXError::AttributeUnsupported);
    EXPECT_EQ(access().performAction(window, QStringLiteral("AXPress")), AXError::ActionUnsupported);
    AXValue value;
    EXPECT_EQ(access().copyAttribute(window, QStringLiteral("AXSubrole"), value), AXError::AttributeUnsupported);
    EXPECT_EQ(access().copyAttribute(AXElement{}, AXName::Title, value), AXError::IllegalArgument);
}

// One row of the placement table: the outer frame that is asked for and that has to result.
struct Placement
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores; GoogleTest rejects other names.
    const char *name;
    QRectF frame; // Accessibility coordinates
};

class X11PlacementTest : public X11WindowAccessTest, public ::testing::WithParamInterface<Placement>
{
};

// Position then size, back to back, as the engine writes them: the outer
// frame lands exactly where asked.
TEST_P(X11PlacementTest, PositionThenSizeLandExactly)
{
    Client &client = startClient({"--title", "Placed", "--geometry", "500x400+300+200"});
    const AXElement window = windowElement(client);
    const QRectF target = GetParam().frame;
    // The size is written without waiting for the move to land. The second request must therefore
    // not undo the first by working from the old position, and the single comparison below covers
    // both.
    ASSERT_EQ(access().setAttribute(window, AXName::Position, target.topLeft()), AXError::Success);
    ASSERT_EQ(access().setAttribute(window, AXName::Size, target.size()), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == target; }))
        << "landed at " << axFrame(client.window, client.pid).x() << "," << axFrame(client.window, client.pid).y()
        << " " << axFrame(client.window, client.pid).width() << "x" << axFrame(client.window, client.pid).height();
}

// The larger frames are halves and quarters of a 1920x1080 area: RightHalf runs from x 960 to
// 1920, and Centred starts at (1920 - 960) / 2 = 480 and (1080 - 540) / 2 = 270. OddNumbers uses
// four odd values, so rounding to even numbers anywhere on the way would show.
INSTANTIATE_TEST_SUITE_P(Frames, X11PlacementTest,
                         ::testing::Values(Placement{"TopLeftCorner", QRectF(0, 0, 960, 540)},
                                           Placement{"RightHalf", QRectF(960, 0, 960, 1080)},
                                           Placement{"BottomRightQuarter", QRectF(960, 540, 960, 540)},
                                           Placement{"Centred", QRectF(480, 270, 960, 540)},
                                           Placement{"OddNumbers", QRectF(13, 27, 333, 221)},
                                           Placement{"Small", QRectF(700, 500, 120, 90)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(X11WindowAccessTest, MovesOnlyOrResizesOnly)
{
    Client &client = startClient({"--title", "Parts", "--geometry", "500x400+300+200"});
    const AXElement window = windowElement(client);
    const QRectF before = axFrame(client.window, client.pid);

    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(40, 60)), AXError::Success);
    // Compares the whole frame, so a move that also changes the size fails. The resize below is
    // checked the same way and must keep 40,60.
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == QRectF(QPointF(40, 60), before.size()); }));
    ASSERT_EQ(access().setAttribute(window, AXName::Size, QSizeF(640, 480)), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == QRectF(40, 60, 640, 480); }));
}

TEST_F(X11WindowAccessTest, MovesAStockClientExactly)
{
    Client &xterm = startXterm(QStringLiteral("80x24+100+100"));
    const AXElement window = windowElement(xterm);
    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(555, 333)), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return axFrame(xterm.window, xterm.pid).topLeft() == QPointF(555, 333); }));
    // xterm sizes itself in whole character cells: the size lands within one cell.
    ASSERT_EQ(access().setAttribute(window, AXName::Size, QSizeF(700, 500)), AXError::Success);
    // The size has a tolerance, 20 pixels across and 30 down, to leave room for a cell. The
    // position has none: rounding the size must not shift the corner.
    EXPECT_TRUE(waitFor([&] {
        const QRectF f = axFrame(xterm.window, xterm.pid);
        return f.topLeft() == QPointF(555, 333) && std::abs(f.width() - 700) < 20 && std::abs(f.height() - 500) < 30;
    }));
}

TEST_F(X11WindowAccessTest, AMaximizedWindowIsRestoredBeforeItMoves)
{
    Client &client = startClient({"--title", "Max", "--geometry", "500x400+300+200"});
    // Maximize it through the window manager.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client.window;
    message.type = atom("_NET_WM_STATE");
    // Action 1 of _NET_WM_STATE adds states. One message can name two of them, so both directions
    // are maximized together; the 2 in the fourth slot marks the request as coming from a pager.
    message.data.data32[0] = 1;
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;
    xcb_send_event(testConnection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    syncTestConnection();
    // Without this wait the move could be handled before the window is maximized, and the test
    // would pass without anything having been restored.
    ASSERT_TRUE(waitFor([&] { return netWmState(client.window).contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")); }));

    const AXElement window = windowElement(client);
    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(100, 100)), AXError::Success);
    ASSERT_EQ(access().setAttribute(window, AXName::Size, QSizeF(600, 400)), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == QRectF(100, 100, 600, 400); }))
        << describe(axFrame(client.window, client.pid));
    // Checked after the frame has arrived, because a frame of the right size alone does not show
    // that the maximized state was dropped.
    EXPECT_FALSE(netWmState(client.window).contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")));
}

TEST_F(X11WindowAccessTest, MinimizesAndRestores)
{
    Client &client = startClient({"--title", "Mini", "--geometry", "300x200+50+50"});
    const AXElement window = windowElement(client);
    ASSERT_EQ(access().setAttribute(window, AXName::Minimized, true), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return read<bool>(window, AXName::Minimized); }));
    // Minimized windows keep their element and frame.
    EXPECT_EQ(read<QString>(window, AXName::Title), QStringLiteral("Mini"));

    ASSERT_EQ(access().setAttribute(window, AXName::Minimized, false), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return !read<bool>(window, AXName::Minimized); }));
    // Restoring has to give the window the focus as well, not just map it again.
    EXPECT_TRUE(waitFor([&] { return activeWindow() == client.window; }));
}

TEST_F(X11WindowAccessTest, RaiseBringsAWindowOfAnotherApplicationToTheTop)
{
    Client &back = startClient({"--title", "Back", "--geometry", "300x200+50+50"});
    Client &front = startClient({"--title", "Front", "--geometry", "300x200+100+100"});
    // stacking() runs from bottom to top, so back() is the topmost window. Waiting for the front
    // client here makes sure that the raise below has something to change.
    ASSERT_TRUE(waitFor([&] { return stacking().back() == front.window; }));
    ASSERT_EQ(access().performAction(windowElement(back), AXName::Raise), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return stacking().back() == back.window; }));
}

// How the focus switcher and move/resize mode bring one window forward:
// activate the application and raise the window, in either order. The
// window raised is the one that ends up focused, even though the window
// manager has not restacked it when the activation is asked for.
TEST_F(X11WindowAccessTest, ActivatingAndRaisingFocusTheRaisedWindow)
{
    // With --second the client opens another window and reports it in a line such as "second
    // 4194310". Skipping the 7 characters of "second " leaves the decimal id. toUInt() gives 0 for
    // text that is no number, and the assertion below rejects 0 as well as a missing line.
    Client &app = startClient({"--title", "Two", "--second", "--geometry", "300x200+50+50"});
    quint32 second = 0;
    for (const QString &line : app.lines)
        if (line.startsWith(QLatin1String("second ")))
            second = line.mid(7).toUInt();
    ASSERT_NE(second, 0u);
    // Once the window appears in the stacking list the window manager has taken it on, and it can
    // be raised and activated.
    ASSERT_TRUE(waitFor([&] {
        const auto list = stacking();
        return std::find(list.begin(), list.end(), second) != list.end();
    }));
    // A second application takes the focus, so that activating the first one is a real change.
    Client &other = startClient({"--title", "Other", "--geometry", "300x200+700+50"});
    ASSERT_TRUE(waitFor([&] { return activeWindow() == other.window; }));

    // The window behind the application's front window: activate, then raise.
    ASSERT_TRUE(platform().workspace().activate(app.pid));
    ASSERT_EQ(access().performAction(windowElement(app), AXName::Raise), AXError::Success);
    // Focus and stacking are checked in the same poll: they can change at different moments, and
    // both have to name the raised window at once.
    EXPECT_TRUE(waitFor([&] { return activeWindow() == app.window && stacking().back() == app.window; }));

    // From another application's window: raise, then activate.
    ASSERT_TRUE(platform().workspace().activate(other.pid));
    ASSERT_TRUE(waitFor([&] { return activeWindow() == other.window; }));
    // The first half left app.window in front of `second`, so this again asks for the window that
    // is not the application's front one. The activation that follows must not bring app.window
    // back.
    ASSERT_EQ(access().performAction({AXElement::Kind::Window, app.pid, second}, AXName::Raise), AXError::Success);
    ASSERT_TRUE(platform().workspace().activate(app.pid));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second && stacking().back() == second; }));
}

TEST_F(X11WindowAccessTest, ObserversHearMovesResizesAndDestruction)
{
    Client &client = startClient({"--title", "Watched", "--geometry", "300x200+50+50"});
    const AXElement window = windowElement(client);
    // The callback refers to `heard` and `window`. Both are declared before the observer and so
    // are destroyed after it; keep that order, or a late callback could reach a dead object.
    QStringList heard;
    int error = -1;
    auto observer = access().createObserver(
        client.pid, [&](const AXElement &element, const QString &name) {
            EXPECT_EQ(element.window, window.window);
            heard << name;
        },
        error);
    ASSERT_TRUE(observer);
    ASSERT_EQ(error, AXError::Success);
    ASSERT_EQ(observer->addNotification(window, AXName::Moved), AXError::Success);
    ASSERT_EQ(observer->addNotification(window, AXName::Resized), AXError::Success);
    ASSERT_EQ(observer->addNotification(window, AXName::Destroyed), AXError::Success);

    // Moved by someone else: the window manager on another client's request.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client.window;
    message.type = atom("_NET_MOVERESIZE_WINDOW");
    // The same flags as in the move above: north-west gravity, x and y given, source pager. No
    // size is given, which is why Resized must not be heard.
    message.data.data32[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
    message.data.data32[1] = 250;
    message.data.data32[2] = 260;
    xcb_send_event(testConnection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    syncTestConnection();
    EXPECT_TRUE(waitFor([&] { return heard.contains(AXName::Moved); }));
    EXPECT_FALSE(heard.contains(AXName::Resized));

    // Cleared before each step, so that contains() speaks for that step alone.
    heard.clear();
    ASSERT_EQ(access().setAttribute(window, AXName::Size, QSizeF(500, 400)), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return heard.contains(AXName::Resized); }));
    EXPECT_FALSE(heard.contains(AXName::Moved)) << "a resize keeps the top-left corner";

    // Removed notifications are not delivered.
    heard.clear();
    EXPECT_EQ(observer->removeNotification(window, AXName::Moved), AXError::Success);
    // Removing is not repeatable: a second removal finds no registration and says so.
    EXPECT_EQ(observer->removeNotification(window, AXName::Moved), AXError::NotificationUnsupported);
    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(10, 10)), AXError::Success);
    // An event that must not come cannot be waited for, so the test allows a fixed time in which a
    // wrong notification would arrive. Resized and Destroyed stay registered.
    settle(300);
    EXPECT_FALSE(heard.contains(AXName::Moved));

    // Unmapping (minimizing) is not destruction; destroying is.
    heard.clear();
    ASSERT_EQ(access().setAttribute(window, AXName::Minimized, true), AXError::Success);
    settle(300);
    EXPECT_FALSE(heard.contains(AXName::Destroyed));
    client.send("destroy");
    EXPECT_TRUE(waitFor([&] { return heard.contains(AXName::Destroyed); }));
}

TEST_F(X11WindowAccessTest, ADestroyedObserverHearsNothing)
{
    Client &client = startClient({"--title", "Quiet", "--geometry", "300x200+50+50"});
    const AXElement window = windowElement(client);
    int calls = 0;
    int error = 0;
    auto observer = access().createObserver(client.pid, [&](const AXElement &, const QString &) { ++calls; }, error);
    ASSERT_EQ(observer->addNotification(window, AXName::Moved), AXError::Success);
    // The observer goes while Moved is still registered, so its destruction alone has to end the
    // delivery.
    observer.reset();
    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(200, 200)), AXError::Success);
    // Waiting for the move to land proves that there was something to hear; the pause after it
    // leaves time for a late callback.
    ASSERT_TRUE(waitFor([&] { return axFrame(client.window, client.pid).topLeft() == QPointF(200, 200); }));
    settle(100);
    EXPECT_EQ(calls, 0);
}

TEST_F(X11WindowAccessTest, WatchingAVanishedWindowFails)
{
    Client &client = startClient({"--title", "Gone", "--geometry", "300x200+50+50"});
    const AXElement window = windowElement(client);
    stopClient(client);
    int error = 0;
    auto observer = access().createObserver(client.pid, [](const AXElement &, const QString &) {}, error);
    // Creating an observer for a process that has gone still gives an object. The failure appears
    // when a window is added to it.
    ASSERT_TRUE(observer);
    EXPECT_EQ(observer->addNotification(window, AXName::Moved), AXError::InvalidUIElement);
    // An unknown notification name is reported as unsupported even though the window is gone too,
    // so the name takes precedence over the missing window.
    EXPECT_EQ(observer->addNotification(window, QStringLiteral("AXTitleChanged")),
              AXError::NotificationUnsupported);
}

} // namespace tilvane::test

namespace tilvane::test {

// What clients claim about themselves, read as the server and the window
// manager have it.
class X11ClientClaimsTest : public X11WindowAccessTest
{
protected:
    // Replaces the whole property with 32-bit values, whoever set it before. X lets a client write
    // properties on windows it does not own, which is how the tests put values there that the
    // window's own client never set.
    void setCardinals(quint32 window, const char *property, std::vector<quint32> values)
    {
        xcb_change_property(testConnection(), XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL, 32,
                            quint32(values.size()), values.data());
        syncTestConnection();
    }
    // _NET_FRAME_EXTENTS as the window manager set it: left, right, top, bottom.
    std::array<int, 4> frameExtents(quint32 window)
    {
        // Asks for four 32-bit items from the start of the property. A missing property, or one
        // with fewer items, counts as no decorations and gives four zeros, so callers can use the
        // result in sums without checking it.
        xcb_connection_t *c = testConnection();
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        // The guard is set before the null check because free() accepts null. The numbers are
        // copied into the returned array before the reply is freed.
        auto freeReply = qScopeGuard([reply] { std::free(reply); });
        if (!reply || reply->value_len != 4)
            return {0, 0, 0, 0};
        const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply));
        return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }
    // Gives an empty name when the workspace knows no application for the pid.
    QString applicationName(qint64 pid)
    {
        const auto app = platform().workspace().application(pid);
        return app ? app->localizedName : QString();
    }
};

// A window's application is the process the server names for its client,
// whatever pid the window claims or whether it claims one at all; a process
// name is read only for such a pid.
TEST_F(X11ClientClaimsTest, TheServerNamesTheProcessNotTheClaimedPid)
{
    // One client claims pid 1 and sets no class, the other states no pid. The name expected for
    // the first below has 15 characters, which is as much of a command name as Linux keeps.
    Client &liar = startClient({"--title", "Liar", "--claim-pid", "1", "--no-class", "--geometry", "300x200+50+50"});
    Client &silent = startClient({"--title", "Silent", "--no-pid", "--geometry", "300x200+450+50"});
    for (Client *client : {&liar, &silent}) {
        qint64 pid = 0;
        // The element is given pid 0, so the right answer has to come from the window and cannot
        // be an echo of the element's own field.
        ASSERT_EQ(access().pid({AXElement::Kind::Window, 0, client->window}, pid), AXError::Success);
        EXPECT_EQ(pid, client->pid) << client->window;
        const auto windows = read<QList<AXElement>>(access().applicationElement(client->pid), AXName::Windows);
        EXPECT_TRUE(windows.contains(windowElement(*client))) << client->window;
    }
    // The liar sets no class: its name is its own process's command name.
    EXPECT_EQ(applicationName(liar.pid), QStringLiteral("tilvane_test_cl"));
    EXPECT_EQ(applicationName(silent.pid), QStringLiteral("TilvaneTestClient"));
    // Pid 1 was claimed by the first client above; that claim must not be enough to have the
    // process looked up.
    EXPECT_EQ(applicationName(1), QString()) << "a pid no client of the server has is not named";
}

TEST_F(X11ClientClaimsTest, FrameExtentsBeyondTheScreenAreNoFrame)
{
    Client &client = startClient({"--title", "Hostile", "--geometry", "300x200+100+100"});
    // These are the awkward points of the 32-bit range: the largest int, the first value that
    // turns negative when read as an int, and all ones, which reads as -1. Adding them to a
    // window's edges would overflow or turn the frame inside out.
    for (quint32 huge : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        setCardinals(client.window, "_NET_FRAME_EXTENTS", {huge, huge, huge, huge});
        // The client geometry is read again on each poll, because the resize asked for in the
        // previous round may still be on its way.
        EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == QRectF(clientGeometry(client.window)); }))
            << std::hex << huge << ": " << describe(axFrame(client.window, client.pid));
        const AXElement window = windowElement(client);
        EXPECT_EQ(access().setAttribute(window, AXName::Size, QSizeF(400, 300)), AXError::Success);
    }
    // With the extents ignored, the outer size is the client's size, so asking for 400x300 gives a
    // client of exactly that.
    EXPECT_TRUE(waitFor([&] { return clientGeometry(client.window).size() == QSize(400, 300); }));
}

// A client that draws its own decorations puts a shadow around them, inside
// its window: the frame that is read and placed is the visible one.
TEST_F(X11ClientClaimsTest, AClientsShadowIsNoPartOfItsFrame)
{
    Client &client = startClient({"--title", "Shadowed", "--geometry", "400x300+200+200"});
    const QRect visibleBefore = clientGeometry(client.window);
    setCardinals(client.window, "_GTK_FRAME_EXTENTS", {10, 12, 8, 14});
    // Taken from the window manager instead of being written down here, because decoration widths
    // depend on its theme.
    const auto [left, right, top, bottom] = frameExtents(client.window);
    // The decorations push each edge outward and the shadow pulls it back in. With no decorations,
    // a 400x300 window at 200,200 would read as 210,208 378x278: 10 + 12 pixels less across and 8
    // + 14 less down.
    const QRectF expected =
        QRectF(visibleBefore).adjusted(-left + 10, -top + 8, right - 12, bottom - 14);
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == expected; }))
        << describe(axFrame(client.window, client.pid));

    const AXElement window = windowElement(client);
    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(100, 100)), AXError::Success);
    ASSERT_EQ(access().setAttribute(window, AXName::Size, QSizeF(600, 400)), AXError::Success);
    // The same sums in reverse. The client must be larger than the visible frame by the shadow and
    // smaller by the decorations; both 22s are shadow, 10 + 12 across and 8 + 14 down. With no
    // decorations the client would be at 90,92 with a size of 622x422.
    EXPECT_TRUE(waitFor([&] {
        return clientGeometry(client.window) == QRect(100 + left - 10, 100 + top - 8, 600 - left - right + 22,
                                                      400 - top - bottom + 22);
    })) << "the client window is at " << describe(QRectF(clientGeometry(client.window)));
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid) == QRectF(100, 100, 600, 400); }))
        << describe(axFrame(client.window, client.pid));
}

// One case of a window whose size hints override the size that is asked for.
struct HintsCase
{
    const char *name;
    QStringList arguments;
    // The outer frame's size, decorations included, whereas `client` below leaves them out. The
    // two are therefore not directly comparable.
    QSizeF asked;
    QSize client; // the client window's size afterwards
};

// GoogleTest finds this function through the type's namespace, so it has to stay beside HintsCase.
// Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const HintsCase &c, std::ostream *os)
{
    *os << c.name;
}

class X11SizeHintsDesktopTest : public X11ClientClaimsTest, public ::testing::WithParamInterface<HintsCase>
{
};

// A window that cannot take the size keeps what its hints allow, and still
// takes the position.
TEST_P(X11SizeHintsDesktopTest, ASizeIsKeptWithinTheHints)
{
    const HintsCase &c = GetParam();
    QStringList arguments{"--title", c.name, "--geometry", "300x200+400+300"};
    Client &client = startClient(arguments + c.arguments);
    const auto [left, right, top, bottom] = frameExtents(client.window);
    const AXElement window = windowElement(client);
    ASSERT_EQ(access().setAttribute(window, AXName::Position, QPointF(20, 30)), AXError::Success);
    // A size the hints forbid is still reported as Success; what the window really took is seen by
    // reading it back.
    ASSERT_EQ(access().setAttribute(window, AXName::Size, c.asked), AXError::Success);
    // The position given is the frame's corner, so the client sits further in by the left and top
    // extents: 20 + left, 30 + top.
    EXPECT_TRUE(waitFor([&] { return clientGeometry(client.window) == QRect(QPoint(20 + left, 30 + top), c.client); }))
        << describe(QRectF(clientGeometry(client.window)));
    // The size is looked at again after a pause, in case a late reply from the client or the
    // window manager changes it.
    settle(100);
    EXPECT_EQ(clientGeometry(client.window).size(), c.client);
    EXPECT_EQ(axFrame(client.window, client.pid).size(), QSizeF(c.client) + QSizeF(left + right, top + bottom));
}

// No name generator is passed, so the tests are numbered and PrintTo supplies the readable name.
// The minimum case starts at 300x200, already below its own 500x400 minimum, and asks for still
// less.
INSTANTIATE_TEST_SUITE_P(
    Hints, X11SizeHintsDesktopTest,
    ::testing::Values(HintsCase{"FixedSizeDialog",
                                {"--type", "dialog", "--min-size", "300x200", "--max-size", "300x200"},
                                {960, 1000},
                                {300, 200}},
                      HintsCase{"AtLeastItsMinimum", {"--min-size", "500x400"}, {200, 100}, {500, 400}},
                      HintsCase{"AtMostItsMaximum", {"--max-size", "640x480"}, {1200, 900}, {640, 480}}));

// Terminals grow by whole character cells: a size between two cells reads
// back as the size the terminal took, from the moment it is asked for, and
// asking for the old size again gives it back.
TEST_F(X11ClientClaimsTest, ATerminalTakesWholeCellsAndReadsBackWhatItTook)
{
    Client &xterm = startXterm(QStringLiteral("60x15+300+300"));
    const AXElement window = windowElement(xterm);
    const QRectF before = axFrame(xterm.window, xterm.pid);
    const QRect clientBefore = clientGeometry(xterm.window);
    // The 20 extra pixels are meant to end between two cells. The width checks below need a cell
    // narrower than 20 pixels that does not divide 20: with cells 6 wide, three more columns fit
    // and the width grows by 18.
    const QSizeF grown = before.size() + QSizeF(20, 20);
    ASSERT_EQ(access().setAttribute(window, AXName::Size, grown), AXError::Success);
    // Read at once, without waiting for the terminal. This is the size the backend predicts from
    // the request, and it is compared further down with what the terminal really took.
    const QSizeF expected = axFrame(xterm.window, xterm.pid).size();
    EXPECT_LT(expected.width(), grown.width()) << "a whole number of cells";
    EXPECT_GT(expected.width(), before.width());
    ASSERT_TRUE(waitFor([&] { return clientGeometry(xterm.window).size() != clientBefore.size(); }));
    settle(100);
    const QSize clientGrown = clientGeometry(xterm.window).size();
    EXPECT_LT(clientGrown.width(), clientBefore.width() + 20) << "a whole number of cells";
    const auto [left, right, top, bottom] = frameExtents(xterm.window);
    EXPECT_EQ(axFrame(xterm.window, xterm.pid).size(), QSizeF(clientGrown) + QSizeF(left + right, top + bottom));
    EXPECT_EQ(axFrame(xterm.window, xterm.pid).size(), expected) << "what it reads back at once is what it takes";

    // The old size was a whole number of cells, so this time the result is compared exactly, for
    // the client as well as the frame.
    ASSERT_EQ(access().setAttribute(window, AXName::Size, before.size()), AXError::Success);
    EXPECT_TRUE(waitFor([&] { return clientGeometry(xterm.window) == clientBefore; }))
        << describe(QRectF(clientGeometry(xterm.window)));
    EXPECT_TRUE(waitFor([&] { return axFrame(xterm.window, xterm.pid) == before; }));
}

// Some window managers name no active window while the window in front
// takes no focus: the topmost normal window is the frontmost then.
TEST_F(X11ClientClaimsTest, WithNoActiveWindowTheTopmostNormalWindowIsFrontmost)
{
    // A second normal window lies below the clock, so the right answer depends on the stacking
    // order and not on there being one candidate.
    startClient({"--title", "Behind", "--geometry", "300x200+50+50"});
    Client &clock = startClient({"--title", "Clock", "--no-input", "--geometry", "300x200+100+100"});
    ASSERT_TRUE(waitFor([&] { return stacking().back() == clock.window; }));
    // Writes window 0, meaning none, over the window manager's own _NET_ACTIVE_WINDOW to produce
    // the state that the test is about.
    const quint32 none = 0;
    xcb_change_property(testConnection(), XCB_PROP_MODE_REPLACE, root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
                        32, 1, &none);
    syncTestConnection();
    EXPECT_TRUE(waitFor([&] {
        const auto front = platform().workspace().frontmostApplication();
        return front && front->pid == clock.pid;
    }));
    // The application's focused window has to fall back in the same way, since no active window is
    // named.
    const AXElement app = access().applicationElement(clock.pid);
    EXPECT_EQ(read<AXElement>(app, AXName::FocusedWindow), windowElement(clock));
}

} // namespace tilvane::test
