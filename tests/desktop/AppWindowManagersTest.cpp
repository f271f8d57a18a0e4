#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QJsonArray>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;

QJsonObject selected(const QStringList &layouts)
{
    return QJsonObject{{QStringLiteral("selectedLayoutIDs"), QJsonArray::fromStringList(layouts)}};
}

// The window manager this run is under: scripts/with-desktop names it; the
// suite's own desktop runs openbox.
QString windowManager()
{
    return qEnvironmentVariable("TILVANE_TEST_WM", QStringLiteral("openbox"));
}

enum class Kind
{
    TestClient,  // a plain managed window
    Logo,        // xlogo: an Xt client that sets no _NET_WM_PID
    HeaderBar,   // gtk3-demo: a GTK 3 window drawing its own decorations and shadow
    FixedDialog, // a dialog whose minimum and maximum size are its size
};

} // namespace

// What a user runs, on each window manager the suite covers (CTest runs this
// under openbox, xfwm4 with its compositor, fluxbox and icewm): stock clients
// placed, labelled and focused end to end.
class AppWindowManagersTest : public AppDesktopTest
{
protected:
    Client &start(Kind kind)
    {
        switch (kind) {
        case Kind::TestClient:
            return startClient({"--title", "Plain", "--geometry", "400x300+250+220"});
        case Kind::Logo:
            return startProgram(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("300x300+250+220")},
                                QStringLiteral("XLogo"));
        case Kind::HeaderBar:
            return startProgram(QStringLiteral("gtk3-demo"), {}, QStringLiteral("Gtk3-demo"));
        case Kind::FixedDialog:
            break;
        }
        return startClient({"--title", "Fixed", "--type", "dialog", "--min-size", "300x200", "--max-size", "300x200",
                            "--geometry", "300x200+250+220"});
    }

    // The frame the user sees: the outer frame less a client-drawn shadow.
    QRect visibleFrameOf(quint32 window)
    {
        xcb_connection_t *c = testConnection();
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        QRect frame = outerFrame(window);
        if (reply && reply->value_len == 4) {
            const auto *e = static_cast<const quint32 *>(xcb_get_property_value(reply));
            frame.adjust(int(e[0]), int(e[2]), -int(e[1]), -int(e[3]));
        }
        std::free(reply);
        return frame;
    }

    void makeActive(quint32 window)
    {
        activateWindow(window, false);
        settle(100);
    }

    ::testing::AssertionResult visibleAt(quint32 window, const QRectF &expected, double tolerance = 2.0)
    {
        if (waitFor([&] { return near(visibleFrameOf(window), expected, tolerance); }, 8000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "on " << windowManager().toStdString() << " expected "
                                             << describe(expected) << ", the window is at "
                                             << describe(visibleFrameOf(window));
    }

    // The label line Tilvane printed for `letter`.
    bool labelled(QChar letter, const QString &text) const
    {
        return tilvaneLines().contains(QStringLiteral("🔍 Focus Switcher: Label %1 → %2").arg(letter).arg(text));
    }
};

struct StockCase
{
    const char *name;
    Kind kind;
    bool keepsItsSize;
};

void PrintTo(const StockCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppStockClientPlacementTest : public AppWindowManagersTest, public ::testing::WithParamInterface<StockCase>
{
};

// The right half of two: the visible frame lands on the cell, or, for a
// window that cannot take the cell's size, keeps its size at the cell's
// corner.
TEST_P(AppStockClientPlacementTest, TheVisibleFrameLandsOnTheCell)
{
    const StockCase &c = GetParam();
    // A window that asks for no place goes to the pointer's monitor on some
    // window managers (fluxbox): the pointer is put on the first one.
    xcb_warp_pointer(testConnection(), XCB_NONE, root(), 0, 0, 0, 0, 200, 200);
    syncTestConnection();
    Client &client = start(c.kind);
    const QRect before = visibleFrameOf(client.window);
    startTilvane(selected({"two_side_by_side"}));
    ASSERT_NO_FATAL_FAILURE(makeActive(client.window));
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift)) << windowManager().toStdString();
    pressVirtualKey(VirtualKey::B);

    const QRect visible = visibleFrame(monitors().first());
    const QRectF cell = cellFrame(visible, 0.5, 0, 1, 1);
    EXPECT_TRUE(visibleAt(client.window, c.keepsItsSize ? QRectF(cell.topLeft(), QSizeF(before.size())) : cell));
    EXPECT_FALSE(tilvaneLinesStartingWith(QStringLiteral("Frontmost element invalid")));
}

INSTANTIATE_TEST_SUITE_P(Clients, AppStockClientPlacementTest,
                         ::testing::Values(StockCase{"TestClient", Kind::TestClient, false},
                                           StockCase{"NoPidLogo", Kind::Logo, false},
                                           StockCase{"HeaderBarWindow", Kind::HeaderBar, false},
                                           StockCase{"FixedSizeDialog", Kind::FixedDialog, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A client that sets no _NET_WM_PID is labelled with its class and title,
// focused by its letter, and listed and restored once minimized.
TEST_F(AppWindowManagersTest, TheSwitcherLabelsFocusesAndRestoresAClientWithoutAPid)
{
    Client &logo = start(Kind::Logo);
    Client &front = startClient({"--title", "Front", "--geometry", "400x300+900+150"});
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(makeActive(front.window));

    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::F, Super | Shift));
    EXPECT_TRUE(labelled('A', QStringLiteral("TilvaneTestClient - Front")));
    EXPECT_TRUE(labelled('B', QStringLiteral("XLogo - xlogo"))) << tilvaneLines().join('\n').toStdString();
    pressVirtualKey(VirtualKey::B);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == logo.window; })) << "xlogo was not focused";

    const AXElement element{AXElement::Kind::Window, logo.pid, logo.window};
    ASSERT_EQ(platform().windowAccess().setAttribute(element, AXName::Minimized, true), AXError::Success);
    ASSERT_TRUE(waitFor([&] { return netWmState(logo.window).contains(atom("_NET_WM_STATE_HIDDEN")); }));
    ASSERT_NO_FATAL_FAILURE(makeActive(front.window));
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::F, Super | Shift));
    EXPECT_TRUE(waitForTilvaneLine(QStringLiteral("🔧 Minimized panel positioning: visible windows=1, minimized=1")));
    pressVirtualKey(VirtualKey::B);
    EXPECT_TRUE(waitFor([&] {
        return !netWmState(logo.window).contains(atom("_NET_WM_STATE_HIDDEN")) && activeWindow() == logo.window;
    })) << "xlogo was not restored";
}

// With several monitors, a panel the window manager draws itself shows in
// the work area, and as a window of its own on the left monitor: a full
// cell there leaves it free, and one on the right monitor takes all of it.
TEST_F(AppWindowManagersTest, AFullCellLeavesTheWindowManagersPanelFreeAndTheOtherMonitorWhole)
{
    if (monitors().size() < 2)
        GTEST_SKIP() << "runs on two monitors (scripts/with-desktop WM 2)";
    const QRect area = workArea();
    ASSERT_LT(area.bottom(), screenHeight - 1) << windowManager().toStdString() << " shows no panel";
    const QRect left = monitors().at(0).geometry, right = monitors().at(1).geometry;
    ASSERT_EQ(left.x(), 0);
    // The panel: what is mapped in the band below the work area lies on the left monitor.
    xcb_connection_t *c = testConnection();
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr);
    ASSERT_TRUE(tree);
    QRect panel;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t child = xcb_query_tree_children(tree)[i];
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && g->y > area.bottom())
            panel |= QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    ASSERT_TRUE(!panel.isEmpty() && left.contains(panel))
        << windowManager().toStdString() << "'s panel is at " << describe(panel);

    Client &client = startClient({"--title", "Full", "--geometry", "400x300+2200+300"});
    startTilvane(selected({"one_full_screen"}));
    for (const QRect &monitor : {right, left}) {
        ASSERT_NO_FATAL_FAILURE(makeActive(client.window));
        ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));
        if (monitor == left) // the overlay follows the window; step it to the left monitor
            pressVirtualKey(VirtualKey::LeftArrow);
        pressVirtualKey(VirtualKey::A);
        EXPECT_TRUE(visibleAt(client.window, QRectF(monitor == left ? left & area : right), 0.5)) << describe(monitor);
        EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); }));
    }
}

// A dock on the right monitor's left edge (a strut counted from the root's
// left edge, over the dock's rows) narrows that monitor only; the left
// monitor keeps its bottom panel's strut.
TEST_F(AppWindowManagersTest, ADockOnAnInnerEdgeKeepsTheOtherMonitorsPanel)
{
    if (windowManager() != QLatin1String("openbox"))
        GTEST_SKIP() << "the docks' struts are the clients' own: once is enough";
    splitMonitors(false);
    const int half = screenWidth / 2;
    Client &panel = startClient({"--title", "Panel", "--type", "dock", "--geometry",
                                 QStringLiteral("%1x30+0+%2").arg(half).arg(screenHeight - 30)});
    const quint32 bottom[12] = {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, quint32(half - 1)};
    xcb_change_property(testConnection(), XCB_PROP_MODE_REPLACE, panel.window, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, bottom);
    syncTestConnection();
    startClient({"--title", "Dock", "--type", "dock", "--strut-left", QString::number(half + 50), "--geometry",
                 QStringLiteral("50x%1+%2+0").arg(screenHeight).arg(half)});
    Client &client = startClient({"--title", "Full", "--geometry", QStringLiteral("300x200+%1+100").arg(half + 150)});
    startTilvane(selected({"one_full_screen"}));

    ASSERT_NO_FATAL_FAILURE(makeActive(client.window));
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));
    pressVirtualKey(VirtualKey::A);
    EXPECT_TRUE(visibleAt(client.window, QRectF(half + 50, 0, half - 50, screenHeight), 0.5));
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); }));

    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));
    pressVirtualKey(VirtualKey::LeftArrow);
    pressVirtualKey(VirtualKey::A);
    // Where the cell is; openbox itself keeps windows clear of the dock's
    // strut, which it counts on the left monitor too.
    EXPECT_TRUE(waitForTilvaneLine(QStringLiteral("x: 0.0, y: 0.0, w: %1.0, h: db%2.0").arg(half).arg(screenHeight - 30)))
        << tilvaneLines().join('\n').toStdString();
}

struct LookCase
{
    const char *name;
    bool switcher; // else the layout overlay, one cell over the screen
};

void PrintTo(const LookCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppOverlayLookTest : public AppWindowManagersTest, public ::testing::WithParamInterface<LookCase>
{
protected:
    static bool near(quint32 pixel, quint32 expected)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 4)
                return false;
        return true;
    }
};

// The switcher's frame over a window and the one cell over the screen: where
// nothing blends translucent windows, each is its border alone and the red
// window beneath shows inside it in its own colour; under a compositing
// manager the fill tints it, blue at alpha 0x80 over red.
TEST_P(AppOverlayLookTest, TheWindowBeneathShowsInsideTheBorder)
{
    const LookCase &c = GetParam();
    Client &client = startClient({"--title", "Red", "--background", "FF0000", "--geometry", "500x400+700+300"});
    QJsonObject settings = selected({"one_full_screen"});
    for (const QString &prefix : {QStringLiteral("overlay"), QStringLiteral("ws")}) {
        settings.insert(prefix + "BorderColor", QStringLiteral("#00FF00"));
        settings.insert(prefix + "BackgroundColor", QStringLiteral("#0000FF80"));
        settings.insert(prefix + "BorderWidth", 6);
    }
    startTilvane(settings);
    ASSERT_NO_FATAL_FAILURE(makeActive(client.window));
    const bool blends = compositorRunning();
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(c.switcher ? VirtualKey::F : VirtualKey::O, Super | Shift));
    ASSERT_TRUE(waitFor([&] { return !tilvaneOverlays().isEmpty(); })) << "nothing on screen";
    // The lowest of Tilvane's windows: the frame (its chip lies above it) or the cell (the legend too).
    const QRect marked = tilvaneOverlays().first();
    const QRect window = clientGeometry(client.window);
    ASSERT_TRUE(marked.contains(window.center())) << describe(marked) << " " << describe(window);

    // The border, 6 pixels along the edge.
    const QPoint edge(marked.right() - 2, marked.center().y());
    EXPECT_TRUE(waitFor([&] { return near(pixel(root(), edge), 0x00FF00); }))
        << std::hex << "the border reads 0x" << pixel(root(), edge);
    // Inside, clear of the chip (top left) and the cell's badge (the middle of the screen).
    const QPoint inside = window.bottomRight() - QPoint(30, 30);
    ASSERT_TRUE(marked.contains(inside));
    const quint32 expected = blends ? 0x7F0080 : 0xFF0000;
    settle(100);
    EXPECT_TRUE(waitFor([&] { return near(pixel(root(), inside), expected); }))
        << std::hex << "on " << windowManager().toStdString() << (blends ? " with" : " without")
        << " a compositing manager the window reads 0x" << pixel(root(), inside) << " inside, not 0x" << expected;
    pressVirtualKey(VirtualKey::Escape);
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(Overlays, AppOverlayLookTest,
                         ::testing::Values(LookCase{"SwitcherFrame", true}, LookCase{"OneCell", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Closing the selected window in move/resize mode is no failure to report.
TEST_F(AppWindowManagersTest, AWindowClosedInMoveResizeModeIsDroppedSilently)
{
    Client &client = startClient({"--title", "Closing", "--geometry", "400x300+300+300"});
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(makeActive(client.window));
    ASSERT_TRUE(pressAndWaitForKeyGrabs(VirtualKey::R, Super | X11KeyMap::Mod1Mask));
    client.send("destroy");
    ASSERT_TRUE(waitFor([&] { return client.printed(QStringLiteral("destroyed")); }));
    settle(500);
    EXPECT_EQ(tilvaneLinesStartingWith(QStringLiteral("Hubo un problema")), 0) << tilvaneLines().join('\n').toStdString();
}

// A terminal takes a cell in whole character cells, a little less than the
// cell: Tilvane goes by the frame it took, so that a move down in
// move/resize mode ends with its bottom edge on the screen's.
TEST_F(AppWindowManagersTest, APlacedTerminalsFrameIsTheOneItTookAndAMoveDownReachesTheEdge)
{
    Client &xterm = startXterm(QStringLiteral("60x15+300+300"));
    const QSize before = outerFrame(xterm.window).size();
    startTilvane(selected({"one_full_screen"}));
    ASSERT_NO_FATAL_FAILURE(makeActive(xterm.window));
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));
    pressVirtualKey(VirtualKey::A);
    const QRect visible = visibleFrame(monitors().first());
    // Moved first, then resized: placed once both have come.
    ASSERT_TRUE(waitFor([&] {
        const QRect frame = outerFrame(xterm.window);
        return frame.topLeft() == visible.topLeft() && frame.width() > before.width() &&
               frame.height() > before.height();
    })) << describe(outerFrame(xterm.window)) << " in " << describe(visible);
    settle(300);
    const QRect placed = outerFrame(xterm.window);
    EXPECT_TRUE(visible.contains(placed)) << describe(placed) << " in " << describe(visible);

    ASSERT_TRUE(pressAndWaitForKeyGrabs(VirtualKey::R, Super | X11KeyMap::Mod1Mask));
    pressVirtualKey(VirtualKey::DownArrow);
    EXPECT_TRUE(waitFor([&] { return outerFrame(xterm.window).bottom() == visible.bottom(); }))
        << "on " << windowManager().toStdString() << " the terminal took " << describe(placed) << " of "
        << describe(visible) << " and ends at " << describe(outerFrame(xterm.window));
    EXPECT_EQ(outerFrame(xterm.window).size(), placed.size());
    // The frame Tilvane moved is the one the server gives.
    const QString moved = QStringLiteral("rect origin: (%1.0, %2.0), rect size: (%3.0, %4.0)")
                              .arg(visible.x())
                              .arg(visible.bottom() + 1 - placed.height())
                              .arg(placed.width())
                              .arg(placed.height());
    EXPECT_TRUE(waitForTilvaneLine(moved)) << moved.toStdString() << " in\n"
                                            << tilvaneLines().join('\n').toStdString();
    pressVirtualKey(VirtualKey::Escape);
}

// A terminal's size steps are whole character cells: Shift+Right then
// Shift+Left in move/resize mode gives back the size it had.
TEST_F(AppWindowManagersTest, AResizeRoundTripGivesATerminalItsSizeBack)
{
    Client &xterm = startXterm(QStringLiteral("60x15+300+300"));
    const QRect before = outerFrame(xterm.window);
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(makeActive(xterm.window));
    ASSERT_TRUE(pressAndWaitForKeyGrabs(VirtualKey::R, Super | X11KeyMap::Mod1Mask));
    // One press after the other, each once the window has taken the last.
    for (int round = 0; round < 3; ++round) {
        pressVirtualKey(VirtualKey::RightArrow, Shift);
        EXPECT_TRUE(waitFor([&] { return outerFrame(xterm.window).width() > before.width(); })) << round;
        pressVirtualKey(VirtualKey::DownArrow, Shift);
        EXPECT_TRUE(waitFor([&] { return outerFrame(xterm.window).height() > before.height(); })) << round;
        pressVirtualKey(VirtualKey::LeftArrow, Shift);
        EXPECT_TRUE(waitFor([&] { return outerFrame(xterm.window).width() == before.width(); }))
            << "round " << round << ": " << describe(outerFrame(xterm.window)) << " instead of " << describe(before) << tilvaneLines().join("\n").toStdString();
        pressVirtualKey(VirtualKey::UpArrow, Shift);
        EXPECT_TRUE(waitFor([&] { return outerFrame(xterm.window) == before; }))
            << "round " << round << ": " << describe(outerFrame(xterm.window)) << " instead of " << describe(before) << tilvaneLines().join("\n").toStdString();
        settle(100);
    }
    pressVirtualKey(VirtualKey::Escape);
}

} // namespace tilvane::test
