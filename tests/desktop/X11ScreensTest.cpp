/*
 * Checks how monitors, dock struts and the primary monitor turn into the list of screens and into
 * window coordinates. Frames count y upwards from the bottom, while accessibility positions count
 * downwards from the primary monitor's top-left. A test changes the desktop through xrandr or a
 * dock client, then polls platform().screens() until the change has arrived. The last test uses
 * its own X11Connection and X11Screens, so that it decides when events are dispatched.
 */
#include "desktop/DesktopTest.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Screens.h"

#include <QScopeGuard>

#include <xcb/xcb.h>

namespace tilvane::test {

// Screens from RandR monitors. The two-monitor cases split the one Xvfb
// screen into monitors with `xrandr --setmonitor`, and put it back after.
class X11ScreensTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // The base class may have skipped the test, and then there may be no connection to read
        // the root size from.
        if (IsSkipped())
            return;
        // The size of the whole root, which stays the same when split() divides it into monitors.
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(testConnection())).data;
        width = screen->width_in_pixels;
        height = screen->height_in_pixels;
    }
    void TearDown() override
    {
        // Monitors set with xrandr belong to the server and would outlast the test. The results
        // are ignored, since after a split that failed halfway one of the names may not exist.
        if (m_split) {
            run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("right")});
            run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("left")});
        }
        DesktopTest::TearDown();
    }
    // Two side-by-side monitors, each half the screen; `primaryRight` makes the right one primary.
    void split(bool primaryRight)
    {
        // Set before the first command, so TearDown() cleans up even when an assertion leaves this
        // function halfway.
        m_split = true;
        // Whole-number division: a width of 1280 gives 640, while an odd width leaves its last
        // column in neither monitor.
        const int half = width / 2;
        // Pixels and millimetres per side, then the offset. On a 1280x800 root the left monitor is
        // 640/254x800/286+0+0 and the right one ends in +640+0, since %1 is filled in at both
        // places.
        const QString leftGeometry = QStringLiteral("%1/254x%2/286+0+0").arg(half).arg(height);
        const QString rightGeometry = QStringLiteral("%1/254x%2/286+%1+0").arg(half).arg(height);
        // The one output goes to the right monitor when that is primary, otherwise to the left;
        // the other monitor is defined without an output.
        const QString withOutput = QStringLiteral("screen"), without = QStringLiteral("none");
        // A failed assertion returns from split() but not from the calling test, which therefore
        // waits for the expected names itself.
        ASSERT_EQ(run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("left"), leftGeometry,
                                                 primaryRight ? without : withOutput}),
                  0);
        // A name starting with "*" makes the monitor primary.
        ASSERT_EQ(run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"),
                                                 primaryRight ? QStringLiteral("*right") : QStringLiteral("right"),
                                                 rightGeometry, primaryRight ? withOutput : without}),
                  0);
    }
    // Keeps the order in which the service lists the screens, so comparing the result checks the
    // order as well as the names.
    QStringList names()
    {
        QStringList out;
        for (const ScreenInfo &s : platform().screens().screens())
            out << s.name;
        return out;
    }
    // Text for failure messages: it shows the frames that were actually there when a wait timed
    // out.
    std::string describe()
    {
        QStringList out;
        for (const ScreenInfo &s : platform().screens().screens())
            out << QStringLiteral("%1 %2,%3 %4x%5 visible %6,%7 %8x%9")
                       .arg(s.name)
                       .arg(s.frame.x()).arg(s.frame.y()).arg(s.frame.width()).arg(s.frame.height())
                       .arg(s.visibleFrame.x()).arg(s.visibleFrame.y()).arg(s.visibleFrame.width())
                       .arg(s.visibleFrame.height());
        return out.join(QStringLiteral("; ")).toStdString();
    }

    int width = 0;
    int height = 0;
    bool m_split = false;
};

TEST_F(X11ScreensTest, OneMonitorIsOneScreenOfTheWholeRoot)
{
    const auto screens = platform().screens().screens();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].frame, QRectF(0, 0, width, height));
    EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 0, width, height));
    // Not just the same frame: the main screen has to equal the first entry as a whole.
    EXPECT_EQ(platform().screens().mainScreen(), screens[0]);
}

TEST_F(X11ScreensTest, ADockStrutShrinksTheVisibleFrame)
{
    startClient({"--title", "Panel", "--type", "dock", "--strut", "30", "--geometry",
                 QStringLiteral("%1x30+0+0").arg(width)});
    // AppKit coordinates: the panel takes the top 30 rows, so the visible frame ends 30 short of the top.
    EXPECT_TRUE(waitFor([&] {
        const auto screens = platform().screens().screens();
        // The size is tested first, so the index is not used on an empty list while the screens
        // are being updated.
        return screens.size() == 1 && screens[0].visibleFrame == QRectF(0, 0, width, height - 30);
    }));
    // A strut reduces the visible frame only; the full frame still covers the rows under the
    // panel.
    EXPECT_EQ(platform().screens().screens()[0].frame, QRectF(0, 0, width, height));
}

TEST_F(X11ScreensTest, TwoMonitorsSideBySideInServerOrderAndUpdatedWhenTheyChange)
{
    split(false);
    const int half = width / 2;
    // The monitors change outside this process, so the list catches up some time after xrandr has
    // returned.
    ASSERT_TRUE(waitFor([&] { return names() == QStringList{"left", "right"}; }))
        << names().join(',').toStdString();
    const auto screens = platform().screens().screens();
    EXPECT_EQ(screens[0].frame, QRectF(0, 0, half, height));
    EXPECT_EQ(screens[1].frame, QRectF(half, 0, half, height));

    // A panel over the left monitor only.
    startClient({"--title", "Panel", "--type", "dock", "--strut", "40", "--geometry",
                 QStringLiteral("%1x40+0+0").arg(half)});
    EXPECT_TRUE(waitFor([&] {
        const auto s = platform().screens().screens();
        // With a 1280x800 root the left visible frame is 640 by 760 and the right one keeps its
        // 640 by 800, as the panel covers no column of it.
        return s.size() == 2 && s[0].visibleFrame == QRectF(0, 0, half, height - 40) &&
               s[1].visibleFrame == QRectF(half, 0, half, height);
    })) << describe();
}

// A dock on the right monitor's left edge reserves columns of that monitor
// only: the left monitor keeps its own panel's strut.
TEST_F(X11ScreensTest, ADockOnAnInnerEdgeReservesOnlyItsOwnMonitor)
{
    split(false);
    const int half = width / 2;
    ASSERT_TRUE(waitFor([&] { return names() == QStringList{"left", "right"}; })) << describe();
    Client &panel = startClient({"--title", "Bottom panel", "--type", "dock", "--geometry",
                                 QStringLiteral("%1x30+0+%2").arg(half).arg(height - 30)});
    // The bottom panel's strut, over the left monitor's columns.
    xcb_connection_t *c = testConnection();
    // Four widths (left, right, top, bottom) come first, then a start and end for each side. Here
    // 30 rows at the bottom are reserved for columns 0 to half - 1, both ends included.
    const quint32 bottom[12] = {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, quint32(half - 1)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel.window, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                        32, 12, bottom);
    // Nothing waits for a reply here, so without the flush the change could stay in xcb's buffer.
    xcb_flush(c);
    // Struts are measured from the root's edge, not the monitor's. With half at 640 the dock
    // reserves 690 columns, of which 50 lie on the right monitor.
    startClient({"--title", "Inner dock", "--type", "dock", "--strut-left", QString::number(half + 50),
                 "--geometry", QStringLiteral("50x%1+%2+0").arg(height).arg(half)});
    // AppKit coordinates: y counts from the bottom.
    EXPECT_TRUE(waitFor([&] {
        const auto s = platform().screens().screens();
        // For a 1280x800 root: the left monitor gives up its bottom 30 rows and nothing to the
        // inner dock, and the right one starts at x 690 with a width of 590.
        return s.size() == 2 && s[0].visibleFrame == QRectF(0, 30, half, height - 30) &&
               s[1].visibleFrame == QRectF(half + 50, 0, half - 50, height);
    })) << describe();
}

TEST_F(X11ScreensTest, ThePrimaryMonitorComesFirstAndIsTheOriginOfWindowCoordinates)
{
    Client &client = startClient({"--title", "Left side", "--geometry", "300x200+100+150"});
    // Measured while the single screen is still whole, so its origin is the root's top-left
    // corner.
    const QRectF before = axFrame(client.window, client.pid);
    split(true);
    const int half = width / 2;
    ASSERT_TRUE(waitFor([&] { return names() == QStringList{"right", "left"}; })) << describe();
    const auto screens = platform().screens().screens();
    EXPECT_EQ(screens[0].frame, QRectF(0, 0, half, height));
    // The primary monitor holds the origin, so the one to its left gets a negative x: -640 for a
    // half of 640.
    EXPECT_EQ(screens[1].frame, QRectF(-half, 0, half, height));

    // Accessibility coordinates start at the primary monitor's top-left.
    const QRectF after = axFrame(client.window, client.pid);
    // The window itself has not moved, only the origin has: an x of 100 now reads -540. The y
    // stays, because both monitors share the same top edge.
    EXPECT_EQ(after, before.translated(-half, 0));
    const AXElement window{AXElement::Kind::Window, client.pid, client.window};
    // Goes the other way, from accessibility coordinates to the server: -half + 10 has to land 10
    // columns from the root's left edge.
    ASSERT_EQ(platform().windowAccess().setAttribute(window, AXName::Position, QPointF(-half + 10, 20)),
              AXError::Success);
    EXPECT_TRUE(waitFor([&] { return axFrame(client.window, client.pid).topLeft() == QPointF(-half + 10, 20); }));
    const auto list = platform().windowList().onScreenWindows();
    ASSERT_FALSE(list.isEmpty());
    // The window list has to use the same origin as the accessibility frame, or the two could not
    // be matched.
    EXPECT_EQ(list.first().bounds.topLeft(), QPointF(-half + 10, 20));
}

// The screens are asked for in the middle of an event's work (a key being
// handled): the events behind it wait for their turn, or the next key's work
// would run inside this one's.
TEST_F(X11ScreensTest, AskingForTheScreensInsideAnEventHandlesNoLaterEventThere)
{
    QString error;
    const std::unique_ptr<X11Connection> x = X11Connection::open(error);
    ASSERT_TRUE(x) << error.toStdString();
    X11Screens screens(*x);
    // Atoms belong to the server, not to a connection, so this one also serves for the changes
    // made over the test connection.
    const xcb_atom_t marker = x->atom("TILVANE_TEST_MARKER");
    int handled = 0;
    // Stays -1 if the listener never asks for the screens, which keeps that case apart from the
    // expected 0.
    int handledDuringTheAsk = -1;
    x->addListener([&](const xcb_generic_event_t *event) {
        // The mask removes the bit that marks events sent by another client, leaving the plain
        // event type.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY ||
            reinterpret_cast<const xcb_property_notify_event_t *>(event)->atom != marker)
            return;
        if (++handled == 1) {
            screens.screens();
            // The first event has already raised the count to 1. If the second were handled inside
            // screens(), the count would be 2 and this would store 1 instead of 0.
            handledDuringTheAsk = handled - 1;
        }
    });
    // Handles what is already queued, so the two marker events are the next ones of interest.
    x->dispatchPending();
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(testConnection())).data->root;
    // Two changes of one property give two separate events, so a second one is there to wait
    // behind the first.
    for (const quint32 value : {1u, 2u})
        xcb_change_property(testConnection(), XCB_PROP_MODE_REPLACE, root, marker, XCB_ATOM_CARDINAL, 32, 1, &value);
    syncTestConnection();
    EXPECT_TRUE(waitFor([&] {
        x->dispatchPending();
        return handled == 2;
    })) << handled;
    EXPECT_EQ(handledDuringTheAsk, 0);
    // A root property would remain after the test, so it is removed.
    xcb_delete_property(testConnection(), root, marker);
    syncTestConnection();
}

} // namespace tilvane::test
