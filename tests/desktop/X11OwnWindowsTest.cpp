#include "desktop/DesktopTest.h"

#include "platform/DevicePixels.h"
#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tilvane::test {

namespace {

// Flags as the overlay windows and the key-capture panel set them.
constexpr Qt::WindowFlags kOverlayFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
// Lacks Qt::WindowDoesNotAcceptFocus, unlike the overlay flags, because the panel has to become
// the active window to receive keys.
constexpr Qt::WindowFlags kPanelFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                        Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput;

// Fills itself with one flat colour and stores incoming events in public fields, which the tests
// poll instead of connecting to signals.
class Canvas final : public QRasterWindow
{
public:
    // With no flags given, the window keeps Qt's defaults and is an ordinary one that the window
    // manager frames; the mouse monitor test relies on that.
    explicit Canvas(Qt::WindowFlags flags = {})
    {
        if (flags)
            setFlags(flags);
    }
    // Native X keycodes rather than Qt key values, so a test can feed them back through the
    // program's own keyboard layout.
    QList<quint32> scanCodes; // of the keys typed into it
    int presses = 0;
    // Starts as (0, 0), so a test waiting for a move has to pick a target other than that point.
    QPoint movedTo; // where the last move Qt heard of from the server put it
    // Half transparent: alpha 128 of 255. Tests that compare a pixel set an opaque colour first,
    // since blending would change the value read back.
    QColor color{255, 0, 0, 128};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Source mode overwrites the pixels together with their alpha. The default mode would
        // blend a translucent colour over what an earlier paint left, so repeated paints would
        // grow more opaque.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(QPoint(0, 0), size()), color);
    }
    void keyPressEvent(QKeyEvent *event) override { scanCodes << event->nativeScanCode(); }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    // Takes the position from the event, not from the window, because position() can already hold
    // the requested place before the server's notice arrives.
    void moveEvent(QMoveEvent *event) override { movedTo = event->pos(); }
};

} // namespace

// Our own overlay windows, the workspace and the global mouse monitor, on the
// real window manager with Qt on the same display.
class X11OwnWindowsTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, so this one has to stop
        // itself before touching the desktop.
        if (IsSkipped())
            return;
        // The tests use winId() as an X window id, which holds only when Qt runs on its xcb
        // platform plugin.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "Qt is not on the X server";
    }

    // The client window the window manager framed around a Qt window (the Qt window itself).
    bool managed(QWindow &window)
    {
        // The list holds client windows, not frames, so the Qt window's own id is what to look
        // for. Note that winId() creates the native window if there is none yet.
        const auto list = stacking();
        return std::find(list.begin(), list.end(), quint32(window.winId())) != list.end();
    }
    // The place of a window's top-level (its frame, or itself) among the
    // root's children, bottom to top; -1 when it has none.
    int rootStackIndex(quint32 window)
    {
        // Works in two steps: climb the parents until the next one is the root, then look that
        // ancestor up among the root's children. A framed client must be compared by its frame,
        // since windows with different parents have no stacking order of their own.
        xcb_connection_t *c = testConnection();
        quint32 topLevel = window;
        // Sixteen levels bound the climb. For a client inside one frame, the first query yields
        // the frame as parent, the second yields the root and ends the loop.
        for (int depth = 0; depth < 16; ++depth) {
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, topLevel), nullptr);
            // A window that no longer exists gives no reply, which counts as having no place in
            // the stack.
            if (!tree)
                return -1;
            const quint32 parent = tree->parent;
            // The caller owns an xcb reply and must free it, so the parent is copied out first.
            free(tree);
            if (parent == root() || parent == XCB_WINDOW_NONE)
                break;
            topLevel = parent;
        }
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr);
        if (!tree)
            return -1;
        // Points into the reply, so the reply may be freed only after the loop. The server lists
        // children bottom to top, hence a larger index means higher on screen.
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int n = xcb_query_tree_children_length(tree);
        int index = -1;
        for (int i = 0; i < n; ++i)
            if (children[i] == topLevel)
                index = i;
        free(tree);
        return index;
    }
    bool viewable(quint32 window)
    {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            testConnection(), xcb_get_window_attributes(testConnection(), window), nullptr);
        // Viewable means that the window and its ancestors are mapped, so a window inside an
        // unmapped frame counts as not shown. A destroyed window gives a null reply and also
        // yields false; freeing null is harmless.
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        return shown;
    }
    bool overrideRedirect(quint32 window)
    {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            testConnection(), xcb_get_window_attributes(testConnection(), window), nullptr);
        // A missing reply reads as false, so a true result also proves that the window exists.
        const bool set = attributes && attributes->override_redirect;
        free(attributes);
        return set;
    }
};

TEST_F(X11OwnWindowsTest, AnOverlayBypassesTheWindowManagerStaysAboveTakesNoFocusAndLetsClicksThrough)
{
    Client &client = startClient({"--title", "Beneath", "--geometry", "600x400+100+100"});
    ASSERT_TRUE(waitFor([&] { return activeWindow() == client.window; }));

    Canvas overlay(kOverlayFlags);
    platform().ownWindows().setGeometry(&overlay, QRect(200, 200, 300, 200));
    platform().ownWindows().prepareOverlay(&overlay, WindowLevel::StatusBar);
    overlay.show();
    ASSERT_TRUE(waitFor([&] { return overlay.isExposed(); }));
    const quint32 id = quint32(overlay.winId());

    // Off the window manager: on screen as soon as it is mapped, on every
    // desktop, in no task bar, and never framed.
    EXPECT_TRUE(overrideRedirect(id));
    EXPECT_FALSE(managed(overlay));
    EXPECT_EQ(clientGeometry(id), QRect(200, 200, 300, 200)) << "undecorated, where it was put";
    EXPECT_GT(rootStackIndex(id), rootStackIndex(client.window));
    settle(100);
    EXPECT_EQ(activeWindow(), client.window) << "showing an overlay does not take the focus";

    // Clicks pass through to the window beneath.
    click(QPoint(350, 300));
    EXPECT_TRUE(waitFor([&] { return client.printed(QStringLiteral("button 1")); }));
    EXPECT_EQ(overlay.presses, 0);

    // Activating and raising the window beneath keeps the overlay above it.
    ASSERT_TRUE(platform().workspace().activate(client.pid));
    settle(100);
    EXPECT_GT(rootStackIndex(id), rootStackIndex(client.window));
    Client &later = startClient({"--title", "Later", "--geometry", "400x300+150+150"});
    settle(100);
    EXPECT_GT(rootStackIndex(id), rootStackIndex(later.window)) << "a window mapped later stays below";
}

TEST_F(X11OwnWindowsTest, OverlaysKeepTheirLevelOrder)
{
    Canvas high(kOverlayFlags), low(kOverlayFlags);
    platform().ownWindows().setGeometry(&high, QRect(100, 100, 200, 200));
    platform().ownWindows().setGeometry(&low, QRect(150, 150, 200, 200));
    platform().ownWindows().prepareOverlay(&high, WindowLevel::StatusBar);
    platform().ownWindows().prepareOverlay(&low, WindowLevel::Floating);
    high.show();
    ASSERT_TRUE(waitFor([&] { return high.isExposed(); }));
    low.show(); // shown later, yet below
    ASSERT_TRUE(waitFor([&] { return low.isExposed(); }));
    EXPECT_TRUE(waitFor(
        [&] { return rootStackIndex(quint32(high.winId())) > rootStackIndex(quint32(low.winId())); }));
}

TEST_F(X11OwnWindowsTest, AHiddenOverlayComesBackInItsLevelAndRepainted)
{
    OwnWindows &own = platform().ownWindows();
    Canvas high(kOverlayFlags), low(kOverlayFlags);
    low.color = QColor(255, 0, 0); // opaque: the pixel reads back as drawn
    own.setGeometry(&high, QRect(100, 100, 200, 200));
    own.setGeometry(&low, QRect(150, 150, 200, 200));
    own.prepareOverlay(&high, WindowLevel::StatusBar);
    own.prepareOverlay(&low, WindowLevel::Floating);
    const quint32 highId = quint32(high.winId()), lowId = quint32(low.winId());
    own.showOverlay(&high);
    own.showOverlay(&low);
    ASSERT_TRUE(waitFor([&] { return high.isExposed() && low.isExposed(); }));
    EXPECT_TRUE(waitFor([&] { return rootStackIndex(highId) > rootStackIndex(lowId); }));
    EXPECT_TRUE(waitFor([&] { return pixel(lowId, QPoint(190, 190)) == 0xFF0000; }));

    // Hidden: off the screen, native window and all kept.
    own.hideOverlay(&high);
    own.hideOverlay(&low);
    EXPECT_TRUE(waitFor([&] { return !viewable(highId) && !viewable(lowId); }));
    EXPECT_EQ(quint32(high.winId()), highId);
    Client &client = startClient({"--title", "Meanwhile", "--geometry", "400x300+50+50"});
    ASSERT_TRUE(waitFor([&] { return activeWindow() == client.window; }));

    // Shown again, the other way round, with new content: above the window
    // that came meanwhile, in level order, and painted anew.
    low.color = QColor(0, 0, 255, 255);
    low.update();
    own.showOverlay(&low);
    own.showOverlay(&high);
    ASSERT_TRUE(waitFor([&] { return viewable(highId) && viewable(lowId); }));
    EXPECT_GT(rootStackIndex(lowId), rootStackIndex(client.window));
    EXPECT_GT(rootStackIndex(highId), rootStackIndex(lowId));
    EXPECT_TRUE(waitFor([&] { return pixel(lowId, QPoint(190, 190)) == 0x0000FF; }))
        << "the pixel is " << Qt::hex << pixel(lowId, QPoint(190, 190));
    settle(100);
    EXPECT_EQ(activeWindow(), client.window) << "showing an overlay again does not take the focus";
}

// Qt asks the server where a top-level window is after each move it hears
// of; for our override-redirect overlays the notice itself is right, so the
// many windows of the focus switcher move without a round trip each.
TEST_F(X11OwnWindowsTest, OverlaysMovedLandWhereTheyWereMovedWithoutAQueryPerWindow)
{
    constexpr int kCount = 10;
    std::vector<std::unique_ptr<Canvas>> overlays;
    for (int i = 0; i < kCount; ++i) {
        auto &overlay = *overlays.emplace_back(std::make_unique<Canvas>(kOverlayFlags));
        platform().ownWindows().setGeometry(&overlay, QRect(100 + 120 * i, 100, 60, 60));
        platform().ownWindows().prepareOverlay(&overlay, WindowLevel::StatusBar);
        platform().ownWindows().showOverlay(&overlay);
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(overlays.begin(), overlays.end(), [](const auto &o) { return o->isExposed(); });
    }));
    settle(100);

    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11);
    xcb_connection_t *qt = x11->connection();
    // Requests Qt sends from here on are numbered after this one.
    const auto mark = [qt] {
        const unsigned int sequence = xcb_get_input_focus(qt).sequence;
        xcb_discard_reply(qt, sequence);
        xcb_flush(qt);
        return sequence;
    };
    const auto target = [](int i) { return QRect(110 + 120 * i, 300, 60, 60); };
    for (int i = 0; i < kCount; ++i)
        platform().ownWindows().setGeometry(overlays[size_t(i)].get(), target(i));
    const unsigned int moved = mark();
    // Qt reports the geometry in its device-independent units.
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < kCount; ++i)
            if (overlays[size_t(i)]->movedTo != DevicePixels::toDeviceIndependent(target(i)).topLeft())
                return false;
        return true;
    })) << "Qt did not hear of every move";
    const unsigned int heard = mark();
    EXPECT_LT(heard - moved - 1, unsigned(kCount)) << "Qt sent a request for each move it heard of";
    for (int i = 0; i < kCount; ++i) {
        const quint32 id = quint32(overlays[size_t(i)]->winId());
        EXPECT_EQ(clientGeometry(id), target(i));
        EXPECT_EQ(overlays[size_t(i)]->geometry(), DevicePixels::toDeviceIndependent(target(i)));
    }
}

TEST_F(X11OwnWindowsTest, TheKeyCapturePanelTakesTheKeyboardWhenTheApplicationActivates)
{
    Client &client = startClient({"--title", "Before", "--geometry", "400x300+100+100"});
    ASSERT_TRUE(waitFor([&] { return activeWindow() == client.window; }));
    const auto before = platform().workspace().frontmostApplication();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->pid, client.pid);

    Canvas panel(kPanelFlags);
    platform().ownWindows().setGeometry(&panel, QRect(0, 0, 400, 300));
    panel.create();
    platform().ownWindows().prepareOverlay(&panel, WindowLevel::Floating, true);
    // As the key blocker does: show, activate the program, make the panel key.
    panel.show();
    platform().workspace().activateSelf();
    panel.requestActivate();
    ASSERT_TRUE(waitFor([&] { return activeWindow() == quint32(panel.winId()); }));
    const auto self = platform().workspace().frontmostApplication();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pid, platform().workspace().ownPid());
    EXPECT_EQ(self->localizedName, QStringLiteral("Tilvane"));

    pressKey(X11KeyMap::xKeyCode(VirtualKey::M));
    ASSERT_TRUE(waitFor([&] { return !panel.scanCodes.isEmpty(); }));
    EXPECT_EQ(platform().keyboardLayout().keyCodeForNativeEvent(panel.scanCodes.first(), 0), VirtualKey::M);
    EXPECT_FALSE(client.printed(QStringLiteral("key %1 0").arg(X11KeyMap::xKeyCode(VirtualKey::M))));

    // Hidden again, the previous application gets the focus back.
    panel.hide();
    ASSERT_TRUE(platform().workspace().activate(client.pid));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == client.window; }));
}

TEST_F(X11OwnWindowsTest, TheWorkspaceKnowsProcessesAndActivatesThem)
{
    Client &first = startClient({"--title", "First", "--class", "FirstApp", "--geometry", "300x200+50+50"});
    Client &second = startClient({"--title", "Second", "--class", "SecondApp", "--geometry", "300x200+400+50"});
    Workspace &workspace = platform().workspace();
    // The window started last is expected to become active, which settles which application is
    // frontmost before it is queried.
    ASSERT_TRUE(waitFor([&] { return activeWindow() == second.window; }));
    ASSERT_TRUE(workspace.frontmostApplication());
    // The name comes from the window class given by --class, not from the title: "SecondApp", not
    // "Second".
    EXPECT_EQ(workspace.frontmostApplication()->localizedName, QStringLiteral("SecondApp"));

    EXPECT_TRUE(workspace.activate(first.pid));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == first.window; }));
    EXPECT_EQ(workspace.application(first.pid)->localizedName, QStringLiteral("FirstApp"));
    bool listed = false;
    for (const RunningApplication &app : workspace.runningApplications())
        listed |= app.pid == second.pid;
    EXPECT_TRUE(listed);

    // Checked while the process still runs, so the later true result shows a change and not a
    // constant answer.
    EXPECT_FALSE(workspace.isTerminated(first.pid));
    stopClient(first);
    EXPECT_TRUE(waitFor([&] { return workspace.isTerminated(first.pid); }));
    // An ended process is no longer found, and activate() reports failure for its pid instead of
    // claiming success.
    EXPECT_FALSE(workspace.application(first.pid));
    EXPECT_FALSE(workspace.activate(first.pid));
    const auto self = workspace.application(workspace.ownPid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->activationPolicy, RunningApplication::ActivationPolicy::Accessory);
}

TEST_F(X11OwnWindowsTest, TheWorkspaceHearsOfASystemTrayStarting)
{
    int heard = 0;
    const int id = platform().workspace().addSystemTrayObserver([&] { ++heard; });
    EXPECT_GT(id, 0);
    // A tray manager takes the selection and announces it on the root window.
    xcb_connection_t *c = testConnection();
    const xcb_window_t owner = xcb_generate_id(c);
    // A 1x1 input-only window that is never mapped; it exists to own the selection, which needs a
    // window as owner.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const quint32 selection = atom("_NET_SYSTEM_TRAY_S0");
    xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
    auto announce = [&](quint32 selected) {
        // Zeroed first, so the two data words that are not assigned below go out as zero.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = root();
        message.type = atom("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = selected;
        message.data.data32[2] = owner;
        // Sent to the root with the structure mask, so it reaches clients that selected those
        // events there. The flush is needed because xcb buffers requests.
        xcb_send_event(c, 0, root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&message));
        xcb_flush(c);
    };
    announce(atom("CLIPBOARD_MANAGER")); // another manager is no tray
    settle(100);
    EXPECT_EQ(heard, 0);
    announce(selection);
    EXPECT_TRUE(waitFor([&] { return heard == 1; }));

    // After removal the same announcement must leave the count at 1, which shows that the observer
    // is really gone.
    platform().workspace().removeSystemTrayObserver(id);
    announce(selection);
    settle(100);
    EXPECT_EQ(heard, 1);
    // Destroying the owner also gives up the selection, so no tray appears to be running for later
    // tests.
    xcb_destroy_window(c, owner);
    xcb_flush(c);
}

TEST_F(X11OwnWindowsTest, MouseDownsOutsideOurWindowsReachTheMonitorWithoutBeingTaken)
{
    Client &client = startClient({"--title", "Clicked", "--geometry", "300x200+50+50"});
    Canvas own;
    own.setGeometry(600, 100, 200, 200);
    own.show();
    ASSERT_TRUE(waitFor([&] { return managed(own) && own.isExposed(); }));

    int downs = 0;
    const int id = platform().globalMouse().addMouseDownMonitor([&] { ++downs; });
    ASSERT_GT(id, 0);
    click(QPoint(150, 150));
    EXPECT_TRUE(waitFor([&] { return downs == 1; }));
    EXPECT_TRUE(waitFor([&] { return client.printed(QStringLiteral("button 1")); })) << "the click is not taken";

    click(clientGeometry(quint32(own.winId())).center()); // where the window manager put it
    EXPECT_TRUE(waitFor([&] { return own.presses == 1; }));
    settle(100);
    EXPECT_EQ(downs, 1) << "our own windows see their clicks themselves";

    click(QPoint(150, 150), 4); // a wheel step
    settle(100);
    EXPECT_EQ(downs, 1);

    platform().globalMouse().removeMonitor(id);
    click(QPoint(150, 150), 3);
    EXPECT_TRUE(waitFor([&] { return client.printed(QStringLiteral("button 3")); }));
    settle(50);
    EXPECT_EQ(downs, 1);
}

// Translucent overlays only where a compositing manager blends them; one
// that starts or stops later is noticed without asking the server each time.
TEST_F(X11OwnWindowsTest, TranslucencyFollowsTheCompositingManagersComingAndGoing)
{
    OwnWindows &own = platform().ownWindows();
    xcb_connection_t *c = testConnection();
    const xcb_atom_t selection = atom("_NET_WM_CM_S0");
    // The test needs to start without a compositing manager, and taking the selection from a
    // running one would disturb the desktop.
    if (compositorRunning())
        GTEST_SKIP() << "a compositing manager runs here";
    EXPECT_FALSE(own.blendsTranslucentWindows());

    // A stand-in compositing manager: a window of ours owns the selection.
    const xcb_window_t manager = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, manager, root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, manager, selection, XCB_CURRENT_TIME);
    // Makes sure the server has processed the ownership change before polling starts.
    syncTestConnection();
    EXPECT_TRUE(waitFor([&] { return own.blendsTranslucentWindows(); }));

    // It goes away (its window with it).
    xcb_destroy_window(c, manager);
    syncTestConnection();
    EXPECT_TRUE(waitFor([&] { return !own.blendsTranslucentWindows(); }));
}

} // namespace tilvane::test
