#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"
#include "system/ScreensModel.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;
constexpr quint16 Alt = X11KeyMap::Mod1Mask;

} // namespace

// A client on the same X server that claims absurd sizes and titles: the
// overlays stay the size of the desktop and come up at once.
class AppHostileClientTest : public AppDesktopTest
{
protected:
    // What a hostile client does to its own window: grows it to the largest
    // size X allows and gives it a one-megabyte title.
    void makeHostile(const Client &client)
    {
        xcb_connection_t *c = testConnection();
        const uint32_t size[] = {32767, 32767};
        xcb_configure_window(c, client.window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        const std::string title(1 << 20, 'W');
        for (const quint32 property : {atom("_NET_WM_NAME"), quint32(XCB_ATOM_WM_NAME)})
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, client.window, property,
                                property == XCB_ATOM_WM_NAME ? quint32(XCB_ATOM_STRING) : atom("UTF8_STRING"), 8,
                                uint32_t(title.size()), title.data());
        xcb_flush(c);
    }

    // Every overlay on screen lies within the screen and the margin around it.
    void expectOverlaysWithinTheScreen()
    {
        const int margin = int(ScreensModel::kOverlayMargin);
        const QRect bounds = QRect(0, 0, screenWidth, screenHeight).adjusted(-margin, -margin, margin, margin);
        const QList<QRect> overlays = tilvaneOverlays();
        EXPECT_FALSE(overlays.isEmpty());
        for (const QRect &overlay : overlays)
            EXPECT_TRUE(bounds.contains(overlay)) << describe(overlay) << " is beyond the screen";
    }
};

TEST_F(AppHostileClientTest, AHugeWindowWithAMegabyteTitleGetsScreenSizedOverlaysAtOnce)
{
    Client &hostile = startClient({"--title", "Hostile", "--geometry", "400x300+100+100"});
    Client &other = startClient({"--title", "Other", "--geometry", "400x300+700+150"});
    makeHostile(hostile);
    ASSERT_TRUE(waitFor([&] { return outerFrame(hostile.window).width() > screenWidth; }))
        << "the window manager did not let the window grow: " << describe(outerFrame(hostile.window));
    startTilvane();
    ASSERT_NO_FATAL_FAILURE(activate(other));

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::F, Super | Shift));
    EXPECT_TRUE(waitFor([&] { return tilvaneOverlays().size() >= 2; })) << "the labels are not on screen";
    EXPECT_LT(clock.elapsed(), 5000) << "the focus switcher took " << clock.elapsed() << " ms";
    expectOverlaysWithinTheScreen();
    const qsizetype mark = tapMark();
    pressVirtualKey(VirtualKey::Escape);
    ASSERT_TRUE(waitForKeysReleased(mark));
    ASSERT_TRUE(waitFor([&] { return tilvaneOverlays().isEmpty(); }));

    // The move/resize selection frame of the huge window.
    ASSERT_NO_FATAL_FAILURE(activate(hostile));
    ASSERT_TRUE(pressAndWaitForKeyGrabs(VirtualKey::R, Super | Alt));
    EXPECT_TRUE(waitFor([&] { return !tilvaneOverlays().isEmpty(); })) << "no selection frame";
    expectOverlaysWithinTheScreen();
    pressVirtualKey(VirtualKey::Escape);
}

} // namespace tilvane::test
