/*
 * Checks that closeKeyWindow() sends one close request to the active window, respects a refusal
 * and does nothing when no window is active. Tests activate a window through showAndActivate() and
 * assert on its result, because the call under test has no target until activation has arrived.
 */
#include "appearance/CloseKeyWindow.h"

#include "platform/NotificationCenter.h"
#include "preferences/PreferencesWindowController.h"
#include "support/FakePlatformTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWidget>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

class Window final : public QWidget
{
public:
    explicit Window(bool accept = true) : m_accept(accept) { resize(200, 100); }
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        // An event left unaccepted makes QWidget::close() keep the window open.
        event->setAccepted(m_accept);
    }

private:
    bool m_accept;
};

bool showAndActivate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

using CloseKeyWindowTest = FakePlatformTest;

TEST_F(CloseKeyWindowTest, ClosesOnlyTheActiveWindow)
{
    Window behind;
    Window front;
    ASSERT_TRUE(showAndActivate(&behind));
    // Activating front second takes the active state from behind.
    ASSERT_TRUE(showAndActivate(&front));
    closeKeyWindow();
    EXPECT_EQ(front.closeEvents, 1);
    EXPECT_FALSE(front.isVisible());
    EXPECT_EQ(behind.closeEvents, 0);
    EXPECT_TRUE(behind.isVisible());
}

TEST_F(CloseKeyWindowTest, WindowMayRefuseToClose)
{
    Window window(false);
    ASSERT_TRUE(showAndActivate(&window));
    closeKeyWindow();
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(CloseKeyWindowTest, NothingHappensWithoutAnActiveWindow)
{
    Window window;
    ASSERT_TRUE(showAndActivate(&window));
    window.hide();
    // Deactivation may arrive after hide() returns, so wait for it.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    closeKeyWindow();
    EXPECT_EQ(window.closeEvents, 0);
}

TEST_F(CloseKeyWindowTest, ClosingThePreferencesWindowAnnouncesItOnce)
{
    PreferencesWindowController controller;
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        PreferencesWindowController::preferencesWillCloseNotification, &context,
        [&](const Notification &notification) {
            // Must run before closeKeyWindow() returns, since the count is read right after it; a
            // second notice would make it 2.
            ++posted;
            EXPECT_EQ(notification.object, &controller);
        });
    ASSERT_TRUE(showAndActivate(controller.window()));
    closeKeyWindow();
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(controller.window()->isVisible());
}

} // namespace
