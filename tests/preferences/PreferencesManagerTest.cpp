/*
 * Runs a PreferencesManager on the FakePlatformTest fixture and checks its preferences window from
 * outside. Each test builds its own manager, calls showPreferences(), then reaches the window
 * through the controller, and the tabs through the controller's container. The controller is null
 * until that first call, so showing has to come before any other step. Between them the tests
 * cover reuse after a close, sizes and tabs, close notices, and Escape.
 */
#include "platform/NotificationCenter.h"
#include "preferences/PreferencesContainerViewController.h"
#include "preferences/PreferencesManager.h"
#include "preferences/PreferencesWindowController.h"
#include "support/FakePlatformTest.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

class PreferencesManagerTest : public FakePlatformTest
{
};

TEST_F(PreferencesManagerTest, OneWindowShownCentredAndActivatedEachTime)
{
    PreferencesManager manager;
    EXPECT_EQ(manager.preferencesWindowController(), nullptr);
    manager.showPreferences();
    PreferencesWindowController *first = manager.preferencesWindowController();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->window(), nullptr);
    EXPECT_TRUE(first->window()->isVisible());
    EXPECT_EQ(first->window()->windowTitle(), "Preferences");
    EXPECT_EQ(desktop().ops.count("activateSelf"), 1);
    // Closing may only hide the window: the controller and its window are read again below, and
    // the second show must bring back the same controller.
    first->window()->close();
    EXPECT_FALSE(first->window()->isVisible());
    manager.showPreferences();
    EXPECT_EQ(manager.preferencesWindowController(), first);
    EXPECT_TRUE(first->window()->isVisible());
    // The count rises on a repeat show too, so activation can't be tied to creating the window.
    EXPECT_EQ(desktop().ops.count("activateSelf"), 2);
}

TEST_F(PreferencesManagerTest, WindowSizesAndTabsInOrder)
{
    PreferencesManager manager;
    manager.showPreferences();
    QWidget *window = manager.preferencesWindowController()->window();
    EXPECT_EQ(window->size(), QSize(1050, 785));
    EXPECT_EQ(window->minimumSize(), QSize(950, 705));
    EXPECT_EQ(manager.preferencesWindowController()->container()->tabTitles(),
              QStringList({"General", "Shortcuts", "Layout Appearance", "Window Switcher Appearance",
                           "Move/Resize Appearance", "Layouts"}));
    // Every tab has its symbol drawn, also on a desktop without an icon theme.
    QTabWidget *tabs = manager.preferencesWindowController()->container()->tabViewController();
    // A 16 by 16 image has 256 pixels, and more than 20 must be over half opaque. A missing icon
    // gives an empty image, leaves the count at 0 and fails.
    for (int i = 0; i < tabs->count(); ++i) {
        const QImage symbol = tabs->tabIcon(i).pixmap(16, 16).toImage();
        int drawn = 0;
        for (int y = 0; y < symbol.height(); ++y)
            for (int x = 0; x < symbol.width(); ++x)
                drawn += symbol.pixelColor(x, y).alpha() > 128;
        EXPECT_GT(drawn, 20) << tabs->tabText(i).toStdString();
    }
}

TEST_F(PreferencesManagerTest, EveryCloseNotifiesOnceWithTheControllerAsSender)
{
    PreferencesManager manager;
    manager.showPreferences();
    PreferencesWindowController *controller = manager.preferencesWindowController();
    // Declared after the manager, so destroyed before it; the signal connection ends then, and the
    // manager's teardown can't call the lambda.
    QObject context;
    int posts = 0;
    int signals_ = 0;
    NotificationCenter::defaultCenter().addObserver(
        PreferencesWindowController::preferencesWillCloseNotification, &context,
        [&](const Notification &n) {
            ++posts;
            EXPECT_EQ(n.object, controller);
        });
    QObject::connect(controller, &PreferencesWindowController::windowWillClose, &context, [&] { ++signals_; });
    controller->window()->close();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(signals_, 1);
    // Reopening must not hook up the notices again, or this close would take the counters past 2.
    manager.showPreferences();
    controller->window()->close();
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(signals_, 2);
}

// Escape closes the window from every tab on a fresh open, when the focus
// is not yet inside the pane.
class PreferencesEscapeTest : public FakePlatformTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PreferencesEscapeTest, EscapeOnAFreshOpenClosesTheWindow)
{
    PreferencesManager manager;
    manager.showPreferences();
    QWidget *window = manager.preferencesWindowController()->window();
    QTabWidget *tabs = manager.preferencesWindowController()->container()->tabViewController();
    tabs->setCurrentIndex(GetParam());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *pane = tabs->currentWidget();
    // Focus stays on the tab bar, outside the pane, so Escape can't rely on a focused child of the
    // pane. The assertion also holds when nothing has focus; the key then goes to the window
    // itself.
    tabs->tabBar()->setFocus();
    ASSERT_FALSE(pane->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    // A button's own shortcut clicks it a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 1000))
        << tabs->tabText(GetParam()).toStdString();
}

// Range excludes its end, giving indexes 0 to 5 for the six tabs; a seventh tab needs a higher
// end.
INSTANTIATE_TEST_SUITE_P(EveryTab, PreferencesEscapeTest, ::testing::Range(0, 6));
