/*
 * Runs a real AppDelegate against a scripted desktop and checks its menu, permission onboarding,
 * update check, quitting and wait for a system tray. The engine's services are replaced by lambdas
 * that append their names to one list, so the tests can compare which were called and in what
 * order. Launching only does the immediate part; the onboarding runs on a later event-loop turn,
 * so a test sets up the desktop's answers first, launches, and then drains the events before it
 * looks at the outcome.
 */
#include "app/AppDelegate.h"

#include "preferences/AboutWindowController.h"
#include "preferences/ProductLinks.h"
#include "preferences/UpdaterController.h"
#include "support/FakePlatformTest.h"
#include "system/PermissionsOnboarding.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to sit in the global
// namespace, where QString lives. With it, failed comparisons print readable text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace tilvane;
using namespace std::chrono_literals;
using tilvane::test::FakePlatformTest;

namespace {

// The delegate borrows the fixture's onboarding and updater, and its callbacks point back at the
// fixture. Each test keeps its delegate in a local variable, so it is gone before these members
// are.
class AppDelegateTest : public FakePlatformTest
{
protected:
    AppDelegateTest()
    {
        // A short interval lets the polling tests finish well inside their two-second waits.
        onboarding.setPollInterval(5ms);
        // Set before a delegate exists, so that the update check in these tests is the one started
        // from the menu.
        defaults().setBool(UpdaterController::automaticChecksKey, false);
    }

    std::unique_ptr<AppDelegate> makeDelegate()
    {
        AppDelegate::Services services;
        services.startKeyTap = [this] { calls << QStringLiteral("startKeyTap"); };
        services.stopKeyTap = [this] { calls << QStringLiteral("stopKeyTap"); };
        services.showPreferences = [this] { calls << QStringLiteral("showPreferences"); };
        AppDelegate::Options options;
        options.onboarding = &onboarding;
        options.updater = &updater;
        // Reads the member on each call, so a test can make a tray appear after launch.
        options.systemTrayAvailable = [this] { return trayAvailable; };
        return std::make_unique<AppDelegate>(std::move(services), std::move(options));
    }

    std::unique_ptr<AppDelegate> launch()
    {
        auto delegate = makeDelegate();
        delegate->applicationDidFinishLaunching();
        return delegate;
    }

    // Finds an item by its exact title. A missing one is recorded as a failure, which by itself
    // does not stop the test, and gives nullptr.
    QAction *action(AppDelegate &delegate, const QString &title)
    {
        for (QAction *action : delegate.statusMenu()->actions())
            if (action->text() == title)
                return action;
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return nullptr;
    }

    PermissionsOnboarding onboarding;
    UpdaterController updater;
    bool trayAvailable = true;
    QStringList calls;
};

TEST_F(AppDelegateTest, MenuHoldsTheCommandsInOrder)
{
    auto delegate = launch();
    QStringList titles;
    QStringList shortcuts;
    for (QAction *action : delegate->statusMenu()->actions()) {
        // Separators get a visible mark so that the comparison also fixes their place among the
        // commands.
        titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
        // The portable form does not depend on the platform or the interface language.
        shortcuts << action->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(titles, QStringList({"About Tilvane...", "Check for Updates...", "Preferences...",
                                   "User Guide", "---", "Quit"}));
    EXPECT_EQ(shortcuts, QStringList({"", "", "Ctrl+,", "", "", "Ctrl+Q"}));
    EXPECT_TRUE(action(*delegate, "Preferences...")->isShortcutVisibleInContextMenu());
    EXPECT_TRUE(action(*delegate, "Quit")->isShortcutVisibleInContextMenu());
    EXPECT_EQ(delegate->statusItem()->contextMenu(), delegate->statusMenu());
    EXPECT_FALSE(delegate->statusItem()->icon().isNull());
    EXPECT_TRUE(updater.isStarted());
}

TEST_F(AppDelegateTest, OnboardingStartsAfterTheMenuIsUpAndItsCompletionStartsTheTap)
{
    auto delegate = launch();
    // The menu is in place; the onboarding waits for the next run-loop turn.
    ASSERT_NE(delegate->statusMenu(), nullptr);
    // Checked before the events are drained: had launch() started the onboarding directly, its
    // callback would already be set.
    EXPECT_FALSE(onboarding.hasOnAllGranted());
    EXPECT_TRUE(calls.isEmpty());
    drainEvents();
    EXPECT_EQ(calls, QStringList({"startKeyTap"}));
    EXPECT_TRUE(desktop().alertsShown.isEmpty());
}

TEST_F(AppDelegateTest, PostponedOnboardingLeavesTheTapOff)
{
    desktop().accessibilityTrusted = false;
    // The answer is queued before launch because the alert comes up, and is answered, inside
    // drainEvents().
    desktop().alertAnswers = {1001};
    auto delegate = launch();
    EXPECT_TRUE(desktop().alertsShown.isEmpty());
    drainEvents();
    // An assertion that ends the test here keeps first() from being called on an empty list.
    ASSERT_EQ(desktop().alertsShown.size(), 1);
    EXPECT_EQ(desktop().alertsShown.first().messageText, "Step 1 of 2 \u2014 Accessibility");
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AppDelegateTest, PermissionGrantedDuringThePollStartsTheTap)
{
    desktop().accessibilityTrusted = false;
    desktop().alertAnswers = {1000};
    auto delegate = launch();
    drainEvents();
    EXPECT_TRUE(calls.isEmpty());
    // The permission changes only after the alert was answered, so the next poll is what notices
    // it and starts the tap.
    desktop().accessibilityTrusted = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 2000));
    EXPECT_EQ(calls, QStringList({"startKeyTap"}));
}

TEST_F(AppDelegateTest, CompletionDoesNothingOnceTheDelegateIsGone)
{
    desktop().accessibilityTrusted = false;
    desktop().alertAnswers = {1000};
    auto delegate = launch();
    drainEvents();
    // The onboarding belongs to the fixture and goes on polling without the delegate, so its
    // completion really happens with nobody left to receive it.
    delegate.reset();
    desktop().accessibilityTrusted = true;
    // The end of polling marks the completion; checking the calls earlier would pass without
    // proving anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !onboarding.isPolling(); }, 2000));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AppDelegateTest, OnboardingIsNotStartedWhenTheDelegateGoesFirst)
{
    desktop().accessibilityTrusted = false;
    auto delegate = launch();
    // The start of the onboarding is still queued at this point and has to be dropped along with
    // the delegate.
    delegate.reset();
    drainEvents();
    EXPECT_TRUE(desktop().alertsShown.isEmpty());
}

TEST_F(AppDelegateTest, PreferencesCommandUsesTheEngine)
{
    auto delegate = launch();
    action(*delegate, "Preferences...")->trigger();
    // Only presence is checked, so an entry from the tap starting would not matter.
    EXPECT_TRUE(calls.contains("showPreferences"));
}

TEST_F(AppDelegateTest, AboutCommandShowsTheAboutWindow)
{
    auto delegate = launch();
    action(*delegate, "About Tilvane...")->trigger();
    QWidget *window = AboutWindowController::shared().window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "About Tilvane");
    // The window is shared and outlives this test, so it is closed to keep it from staying visible
    // in later ones.
    window->close();
}

TEST_F(AppDelegateTest, UserGuideOpensInTheBrowser)
{
    auto delegate = launch();
    action(*delegate, "User Guide")->trigger();
    // Changed while the delegate is running: the second trigger has to read the setting anew, not
    // reuse the address from the first.
    defaults().setString(ProductLinks::userGuideKey, QStringLiteral("https://example.org/help"));
    action(*delegate, "User Guide")->trigger();
    EXPECT_EQ(desktop().openedUrls, QList<QUrl>({QUrl("https://tilvane.app/guide.html"),
                                                 QUrl("https://example.org/help")}));
}

TEST_F(AppDelegateTest, UserGuideThatIsNoWebAddressOpensNothing)
{
    auto delegate = launch();
    // A bare word has no scheme, so the command logs a line instead of opening it.
    defaults().setString(ProductLinks::userGuideKey, QStringLiteral("guide"));
    action(*delegate, "User Guide")->trigger();
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
    EXPECT_TRUE(log.contains("The user guide address \"guide\" is not a valid web address."));
}

TEST_F(AppDelegateTest, CheckForUpdatesReportsTheOutcome)
{
    QTemporaryDir dir;
    QFile feed(dir.filePath("latest.json"));
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    feed.write(R"({"version": "0.0.1", "url": "https://tilvane.app/r"})");
    // Closing writes out the buffered text before the updater reads the file. A local file as the
    // feed keeps the test off the network.
    feed.close();
    defaults().setString(ProductLinks::releaseFeedKey,
                         QUrl::fromLocalFile(feed.fileName()).toString());

    auto delegate = launch();
    drainEvents(); // the onboarding (nothing to ask)
    action(*delegate, "Check for Updates...")->trigger();
    // The check finishes on a later turn, so the test waits for its alert for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop().alertsShown.isEmpty(); }, 5000));
    ASSERT_EQ(desktop().alertsShown.size(), 1);
    EXPECT_EQ(desktop().alertsShown.first().messageText, "Tilvane is up to date");
}

TEST_F(AppDelegateTest, QuitStopsTheTapOnTheWayOut)
{
    auto delegate = launch();
    drainEvents();
    // Drops the entry made when the tap started, leaving just what quitting adds.
    calls.clear();
    // The trigger is delayed until exec() is running, because a quit requested before that has no
    // loop to end.
    QTimer::singleShot(0, delegate.get(), [&] { action(*delegate, "Quit")->trigger(); });
    // Should the quit not come through, end the loop with a failure code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    guard.start(5000);
    // Zero means the menu command ended the loop; the guard would have made it 3.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(calls, QStringList({"stopKeyTap"}));
    EXPECT_FALSE(delegate->statusItem()->isVisible());
    // Terminating happens once, whatever calls it again.
    delegate->applicationWillTerminate();
    EXPECT_EQ(calls, QStringList({"stopKeyTap"}));
}

TEST_F(AppDelegateTest, WithoutATraySaysSoOnceAndShowsTheIconWhenOneAppears)
{
    trayAvailable = false;
    auto delegate = launch();
    EXPECT_EQ(log.lines, QStringList({"No system tray is available; the status menu is "
                                      "unavailable until one appears."}));
    EXPECT_TRUE(delegate->isWaitingForTray());
    // Waiting is listening, not asking again and again: no timer runs.
    for (const QTimer *timer : delegate->findChildren<QTimer *>())
        EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(desktop().trayObservers.size(), 1u);
    // Thirty milliseconds of event processing give the onboarding its turn and would expose a
    // repeated check, which would add log lines.
    QTest::qWait(30);
    EXPECT_TRUE(delegate->isWaitingForTray());
    // The shortcuts do not wait for the tray.
    EXPECT_EQ(calls, QStringList({"startKeyTap"}));

    // Switched before the announcement, so that a query made in response to it finds a tray.
    trayAvailable = true;
    desktop().announceSystemTray();
    EXPECT_FALSE(delegate->isWaitingForTray());
    EXPECT_TRUE(desktop().trayObservers.empty());
    EXPECT_TRUE(delegate->statusItem()->isVisible());
    desktop().announceSystemTray(); // a second tray later: nothing more to do
    EXPECT_EQ(log.lines.size(), 1);
}

TEST_F(AppDelegateTest, AQuitOrAGoneDelegateStopsWaitingForTheTray)
{
    trayAvailable = false;
    {
        // Two ways of ending the wait are covered: here the delegate is destroyed at the end of
        // the scope, and below it is told to terminate while it stays alive.
        auto delegate = launch();
        EXPECT_EQ(desktop().trayObservers.size(), 1u);
    }
    EXPECT_TRUE(desktop().trayObservers.empty());
    auto delegate = launch();
    delegate->applicationWillTerminate();
    EXPECT_FALSE(delegate->isWaitingForTray());
    EXPECT_TRUE(desktop().trayObservers.empty());
}

TEST_F(AppDelegateTest, WithATrayNothingIsWatched)
{
    // The fixture starts with a tray available, so launch has neither a message to log nor a
    // reason to wait.
    auto delegate = launch();
    EXPECT_FALSE(delegate->isWaitingForTray());
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(delegate->statusItem()->isVisible());
}

} // namespace
