/*
 * Runs the permission onboarding against a fake desktop and checks what the user is shown and what
 * follows from the answers. A test sets which permissions are granted, queues the answers to the
 * alerts, calls start() and then turns the event loop while a short poll looks for the grant. The
 * fixture counts completions and terminations, while the fake desktop records alerts, opened links
 * and operations such as a relaunch. Grants made after start() play the part of the user in System
 * Settings, so their place in the sequence decides which alerts appear.
 */
#include "system/PermissionsOnboarding.h"

#include "support/FakePlatformTest.h"

#include <QPixmap>
#include <QTest>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// QString, here the global one, and not in the anonymous namespace below. Failed comparisons then
// show readable text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace tilvane;
using namespace std::chrono_literals;
using tilvane::test::FakePlatformTest;

namespace {

const QString step1Title = QStringLiteral("Step 1 of 2 \u2014 Accessibility");
const QString step2Title = QStringLiteral("Step 2 of 2 \u2014 Input Monitoring");
const QString restartTitle = QStringLiteral("Restart Tilvane");
const QString accessibilityLink = QStringLiteral("settings://privacy?Privacy_Accessibility");
const QString inputMonitoringLink = QStringLiteral("settings://privacy?Privacy_ListenEvent");

// Answers go by button position, not by label. The first button of the restart alert is "Restart
// Now", so there openSettings means restart.
constexpr int openSettings = 1000;
constexpr int later = 1001;

class PermissionsOnboardingTest : public FakePlatformTest
{
protected:
    PermissionsOnboardingTest()
    {
        // At 5 ms many polls fit into the 2000 ms that the waits below allow.
        onboarding.setPollInterval(5ms);
        // Termination is merely counted, since really quitting would end the test process.
        onboarding.setTerminate([this] { ++terminations; });
        onboarding.setOnAllGranted([this] { ++completions; });
    }

    // Titles come in the order shown, so comparing the list checks the number and order of the
    // alerts as well as their text.
    QStringList alertTitles()
    {
        QStringList titles;
        for (const AlertSpec &alert : desktop().alertsShown)
            titles << alert.messageText;
        return titles;
    }
    QStringList openedLinks()
    {
        QStringList links;
        for (const QUrl &url : desktop().openedUrls)
            links << url.toString();
        return links;
    }

    PermissionsOnboarding onboarding;
    int completions = 0;
    int terminations = 0;
};

// One run through the onboarding: what is granted at launch, the user's
// answers in order, what the user grants in System Settings while the poll
// runs, and what follows.
struct FlowCase
{
    const char *name;
    bool accessibilityAtLaunch;
    bool inputMonitoringAtLaunch;
    std::vector<int> answers;
    bool grantsAccessibility;   // once the step-1 poll runs
    bool grantsInputMonitoring; // once the step-2 poll runs
    QStringList titles;
    // 1 when everything ends up granted without a restart, otherwise 0; a flow that reaches the
    // restart alert does not complete.
    int completions;
    bool relaunches;
    QStringList links;
};

class OnboardingFlow : public PermissionsOnboardingTest,
                       public ::testing::WithParamInterface<FlowCase>
{
};

TEST_P(OnboardingFlow, FollowsTheUsersChoices)
{
    const FlowCase &c = GetParam();
    desktop().accessibilityTrusted = c.accessibilityAtLaunch;
    desktop().inputMonitoring =
        c.inputMonitoringAtLaunch ? Permissions::Access::Granted : Permissions::Access::Denied;
    // Answers are used up one per alert, in this order, which is why an empty queue at the end
    // proves that the expected number of alerts came.
    desktop().alertAnswers.assign(c.answers.begin(), c.answers.end());

    // The first alert is shown and answered before start() returns, so a poll that is needed is
    // already running when the wait begins.
    onboarding.start();
    // qWaitFor tests its condition before it turns the event loop, so a flow that does not poll,
    // such as BothGranted, passes at once. In the other flows the condition also acts as the user:
    // it grants a permission, and a later poll finds it.
    const bool settled = QTest::qWaitFor(
        [&] {
            if (c.grantsAccessibility)
                desktop().accessibilityTrusted = true;
            // The grant waits for the step 2 alert, because an earlier one would let the flow skip
            // that step. BothMissingAllTheWay sets both flags and depends on this.
            if (c.grantsInputMonitoring && alertTitles().contains(step2Title))
                desktop().inputMonitoring = Permissions::Access::Granted;
            return !onboarding.isPolling();
        },
        2000);
    ASSERT_TRUE(settled);
    // Runs whatever is still queued before the counts are read, so that a late second relaunch or
    // completion would show up too.
    drainEvents();

    EXPECT_EQ(alertTitles(), c.titles);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(desktop().ops.count(QStringLiteral("relaunch")), c.relaunches ? 1 : 0);
    EXPECT_EQ(terminations, c.relaunches ? 1 : 0);
    EXPECT_EQ(openedLinks(), c.links);
    // Every alert brings Tilvane to the front first.
    EXPECT_EQ(desktop().ops.count(QStringLiteral("activateSelf")), c.titles.size());
    // Whatever happened, the completion is spent: it never runs later.
    EXPECT_FALSE(onboarding.hasOnAllGranted());
    EXPECT_TRUE(desktop().alertAnswers.empty()) << "fewer alerts than answers";
}

// BothMissingAllTheWay traced: the first 1000 opens the Accessibility link and polls, the grant
// leads to step 2, the second 1000 opens the Input Monitoring link and polls, and that grant leads
// to the restart alert. There the third 1000 restarts, so three answers give two links, one
// relaunch and no completion.
INSTANTIATE_TEST_SUITE_P(
    Flows, OnboardingFlow,
    ::testing::Values(
        FlowCase{"BothGranted", true, true, {}, false, false, {}, 1, false, {}},
        FlowCase{
            "AccessibilityLater", false, true, {later}, false, false, {step1Title}, 0, false, {}},
        FlowCase{"AccessibilityGrantedDuringPoll",
                 false,
                 true,
                 {openSettings},
                 true,
                 false,
                 {step1Title},
                 1,
                 false,
                 {accessibilityLink}},
        FlowCase{"AccessibilityGrantedThenInputMonitoringLater",
                 false,
                 false,
                 {openSettings, later},
                 true,
                 false,
                 {step1Title, step2Title},
                 0,
                 false,
                 {accessibilityLink}},
        FlowCase{
            "InputMonitoringLater", true, false, {later}, false, false, {step2Title}, 0, false, {}},
        FlowCase{"InputMonitoringGrantedRestartNow",
                 true,
                 false,
                 {openSettings, openSettings},
                 false,
                 true,
                 {step2Title, restartTitle},
                 0,
                 true,
                 {inputMonitoringLink}},
        FlowCase{"InputMonitoringGrantedRestartLater",
                 true,
                 false,
                 {openSettings, later},
                 false,
                 true,
                 {step2Title, restartTitle},
                 0,
                 false,
                 {inputMonitoringLink}},
        FlowCase{"BothMissingAllTheWay",
                 false,
                 false,
                 {openSettings, openSettings, openSettings},
                 true,
                 true,
                 {step1Title, step2Title, restartTitle},
                 0,
                 true,
                 {accessibilityLink, inputMonitoringLink}}),
    [](const ::testing::TestParamInfo<FlowCase> &info) { return std::string(info.param.name); });

TEST_F(PermissionsOnboardingTest, AlertsSayExactlyWhatIsNeeded)
{
    desktop().accessibilityTrusted = false;
    desktop().inputMonitoring = Permissions::Access::Denied;
    desktop().alertAnswers = {openSettings, openSettings, later};
    onboarding.start();
    // Waiting for the third alert, rather than for the end of polling, guarantees that alerts[2]
    // exists for the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            desktop().accessibilityTrusted = true;
            // Two alerts mean that step 2 is on screen; granting sooner would leave it out.
            if (desktop().alertsShown.size() == 2)
                desktop().inputMonitoring = Permissions::Access::Granted;
            return desktop().alertsShown.size() == 3;
        },
        2000));

    const auto &alerts = desktop().alertsShown;
    EXPECT_EQ(alerts[0].messageText, "Step 1 of 2 \u2014 Accessibility");
    EXPECT_EQ(alerts[0].informativeText,
              "Tilvane needs Accessibility to move, resize and focus your windows and to run "
              "global shortcuts.\n\nClick \u201COpen System Settings\u201D and enable Tilvane "
              "under Accessibility. The status updates automatically when you\u2019re done.");
    EXPECT_EQ(alerts[1].messageText, "Step 2 of 2 \u2014 Input Monitoring");
    EXPECT_EQ(alerts[1].informativeText,
              "Tilvane needs Input Monitoring for keyboard handling in move/resize mode.\n\n"
              "Click \u201COpen System Settings\u201D and enable Tilvane under Input Monitoring. "
              "The status updates automatically when you\u2019re done.");
    EXPECT_EQ(alerts[2].messageText, "Restart Tilvane");
    EXPECT_EQ(alerts[2].informativeText,
              "Input Monitoring is enabled. Tilvane needs to restart to start using it.");

    // The order matters as well as the text: the first button answers 1000 and the second 1001.
    EXPECT_EQ(alerts[0].buttons, QStringList({"Open System Settings", "Later"}));
    EXPECT_EQ(alerts[1].buttons, QStringList({"Open System Settings", "Later"}));
    EXPECT_EQ(alerts[2].buttons, QStringList({"Restart Now", "Later"}));
    for (const AlertSpec &alert : alerts) {
        EXPECT_EQ(alert.style, AlertSpec::Style::Informational) << alert.messageText.toStdString();
        // QPixmap is null when the path does not load as an image, so this catches a misspelt or
        // missing icon resource.
        EXPECT_FALSE(QPixmap(alert.iconResource).isNull()) << alert.iconResource.toStdString();
    }
    // The system is asked for Input Monitoring once; Accessibility never with a prompt.
    EXPECT_EQ(desktop().inputMonitoringRequests, 1);
    EXPECT_EQ(desktop().accessibilityPrompts, 0);
}

TEST_F(PermissionsOnboardingTest, FirstPollComesOneIntervalAfterTheAlert)
{
    // Longer than the fixture's 5 ms, so that the single processEvents() call below ends well
    // before the first poll is due.
    onboarding.setPollInterval(50ms);
    desktop().accessibilityTrusted = false;
    desktop().alertAnswers = {openSettings};
    onboarding.start();
    // Granted right after start(): a poll that fired at once instead of after 50 ms would complete
    // in processEvents() and break the next check.
    desktop().accessibilityTrusted = true;
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(onboarding.isPolling());
    EXPECT_TRUE(QTest::qWaitFor([&] { return completions == 1; }, 2000));
    EXPECT_FALSE(onboarding.isPolling());
}

TEST_F(PermissionsOnboardingTest, UngrantedPermissionIsPolledWithoutFurtherAlerts)
{
    desktop().accessibilityTrusted = false;
    desktop().alertAnswers = {openSettings};
    onboarding.start();
    QTest::qWait(60); // a dozen polls
    EXPECT_TRUE(onboarding.isPolling());
    EXPECT_EQ(desktop().alertsShown.size(), 1);
    EXPECT_EQ(completions, 0);
    // The completion stays stored while the poll runs, ready for a grant that may come much later.
    EXPECT_TRUE(onboarding.hasOnAllGranted());
}

TEST_F(PermissionsOnboardingTest, SettingsLinkThatIsNoLinkOpensNothingButPolls)
{
    // An empty QUrl is not valid, so there is nothing to open. The user can still reach the
    // settings by hand, and so the poll has to start all the same.
    desktop().privacySettingsUrl = QUrl();
    desktop().inputMonitoring = Permissions::Access::Denied;
    desktop().alertAnswers = {openSettings};
    onboarding.start();
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
    EXPECT_TRUE(onboarding.isPolling());
    desktop().inputMonitoring = Permissions::Access::Granted;
    EXPECT_TRUE(QTest::qWaitFor([&] { return alertTitles().contains(restartTitle); }, 2000));
}

TEST_F(PermissionsOnboardingTest, CompletionRunsAtMostOnce)
{
    // finish() is called directly here, without alerts or polling; the first call uses up the
    // stored completion and the second finds none.
    onboarding.finish();
    onboarding.finish();
    EXPECT_EQ(completions, 1);
    onboarding.start(); // both granted, but the completion is spent
    EXPECT_EQ(completions, 1);
}

TEST_F(PermissionsOnboardingTest, NewCompletionReplacesTheOldOne)
{
    int second = 0;
    // Takes the place of the counter set by the fixture's constructor, which is why completions
    // stays 0.
    onboarding.setOnAllGranted([&] { ++second; });
    onboarding.start();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(PermissionsOnboardingTest, FailedRelaunchKeepsThisInstanceAndSaysWhy)
{
    desktop().relaunchSucceeds = false;
    desktop().relaunchError = QStringLiteral("no such program");
    desktop().inputMonitoring = Permissions::Access::Denied;
    desktop().alertAnswers = {openSettings, openSettings};
    onboarding.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The first answer opened the settings; this grant brings up the restart alert, whose
            // queued answer then tries the relaunch.
            desktop().inputMonitoring = Permissions::Access::Granted;
            return !onboarding.isPolling();
        },
        2000));
    drainEvents();
    EXPECT_EQ(desktop().ops.count(QStringLiteral("relaunch")), 1);
    // Ending this instance after a failed relaunch would leave the user with no running Tilvane at
    // all.
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(log.lines,
              QStringList({"Could not restart Tilvane (no such program); keeping this instance "
                           "running. Quit and open Tilvane again to use Input Monitoring."}));
}

TEST_F(PermissionsOnboardingTest, PollStopsWithItsOnboarding)
{
    // A separate instance on the heap, because the fixture's own member cannot be destroyed in the
    // middle of a test.
    auto doomed = std::make_unique<PermissionsOnboarding>();
    doomed->setPollInterval(5ms);
    int ran = 0;
    doomed->setOnAllGranted([&] { ++ran; });
    desktop().accessibilityTrusted = false;
    desktop().alertAnswers = {openSettings};
    doomed->start();
    doomed.reset();
    // Granted after the destruction, so a surviving timer would find the permission and run the
    // completion. The 30 ms that follow cover about six intervals.
    desktop().accessibilityTrusted = true;
    QTest::qWait(30);
    EXPECT_EQ(ran, 0);
}

} // namespace
