/*
 * Runs the update check from end to end against a feed file in a temporary directory, without a
 * network. A test writes the feed, starts a check and waits for checkFinished, then looks at the
 * outcome, the alerts the fake desktop recorded and the addresses it was asked to open. The later
 * tests cover the timing of automatic checks and the view model's copy of the switch. Checks
 * finish asynchronously, so results and alerts may be read only after waitForResult().
 */
#include "preferences/UpdaterController.h"

#include "preferences/ProductLinks.h"
#include "preferences/UpdaterViewModel.h"
#include "support/FakePlatformTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

// Lets GoogleTest print a QString as quoted text when a comparison fails. It stands outside the
// unnamed namespace because the lookup for PrintTo searches the namespace of the argument's type,
// and QString is in the global one.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace tilvane;
using namespace std::chrono_literals;
using tilvane::test::FakePlatformTest;
using Outcome = UpdaterController::Result::Outcome;

namespace {

// Answers given to the fake desktop for an alert. They count from 1000 in button order, so for a
// new release 1000 is Open Download Page and 1001 is Later.
constexpr int firstButton = 1000;
constexpr int secondButton = 1001;

class UpdaterControllerTest : public FakePlatformTest
{
protected:
    UpdaterControllerTest()
    {
        // A fixed version makes each feed below older, equal or newer whatever the real build's
        // version is.
        updater.setCurrentVersion(QStringLiteral("0.1.0"));
        QObject::connect(
            &updater, &UpdaterController::checkFinished, &updater,
            [this](const UpdaterController::Result &result) { results.append(result); });
    }

    // Writes a feed file and points the feed setting at it.
    void serveFeed(const QByteArray &contents)
    {
        // The same path is truncated and reused, so a later call in a test replaces the feed of
        // the earlier one. A failed ASSERT_TRUE leaves just this helper, not the test that called
        // it.
        const QString path = dir.filePath(QStringLiteral("latest.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        defaults().setString(ProductLinks::releaseFeedKey, QUrl::fromLocalFile(path).toString());
    }

    // Waits for the check's result and for the alert that follows it.
    UpdaterController::Result waitForResult()
    {
        // Runs the event loop until a result arrives, for at most five seconds. On a timeout the
        // test is marked as failed and the caller gets a default Result.
        const bool done = QTest::qWaitFor([&] { return !results.isEmpty(); }, 5000);
        EXPECT_TRUE(done) << "no result";
        // The alert may come after the signal, so pending events are handled before the caller
        // counts alerts.
        drainEvents();
        // Taking the result out of the list makes the next wait depend on a new check, and lets a
        // test see that no extra result came.
        return done ? results.takeFirst() : UpdaterController::Result{};
    }

    QTemporaryDir dir;
    UpdaterController updater;
    QList<UpdaterController::Result> results;
};

TEST_F(UpdaterControllerTest, SameOrOlderReleaseIsUpToDate)
{
    for (const char *feed : {R"({"version": "0.1.0", "url": "https://tilvane.app/r"})",
                             R"({"version": "0.0.9", "url": "https://tilvane.app/r"})"}) {
        // Both feeds run in one test, so the alerts are cleared for the count of one to hold on
        // each turn.
        desktop().alertsShown.clear();
        serveFeed(feed);
        updater.checkForUpdates();
        const auto result = waitForResult();
        EXPECT_EQ(result.outcome, Outcome::UpToDate) << feed;
        ASSERT_EQ(desktop().alertsShown.size(), 1);
        const AlertSpec &alert = desktop().alertsShown.first();
        EXPECT_EQ(alert.messageText, "Tilvane is up to date");
        EXPECT_EQ(alert.informativeText, "Version 0.1.0 is the newest version available.");
        EXPECT_EQ(alert.buttons, QStringList({"OK"}));
    }
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
}

TEST_F(UpdaterControllerTest, NewerReleaseIsOfferedWithItsLink)
{
    // The second part of the version is ten, which is above the one in 0.1.0. The notes must show
    // up in the alert after an empty line.
    serveFeed(
        R"({"version": "0.10.0", "url": "https://tilvane.app/r/0.10", "notes": "Snapping."})");
    desktop().alertAnswers = {firstButton};
    updater.checkForUpdates();
    const auto result = waitForResult();
    EXPECT_EQ(result.outcome, Outcome::UpdateAvailable);
    EXPECT_EQ(result.latestVersion, "0.10.0");
    ASSERT_EQ(desktop().alertsShown.size(), 1);
    const AlertSpec &alert = desktop().alertsShown.first();
    EXPECT_EQ(alert.messageText, "Tilvane 0.10.0 is available");
    EXPECT_EQ(alert.informativeText, "You have version 0.1.0.\n\nSnapping.");
    EXPECT_EQ(alert.buttons, QStringList({"Open Download Page", "Later"}));
    EXPECT_EQ(desktop().openedUrls, QList<QUrl>({QUrl("https://tilvane.app/r/0.10")}));
}

TEST_F(UpdaterControllerTest, LaterOpensNothing)
{
    serveFeed(R"({"version": "9.0", "url": "https://tilvane.app/r/9"})");
    desktop().alertAnswers = {secondButton};
    updater.checkForUpdates();
    EXPECT_EQ(waitForResult().outcome, Outcome::UpdateAvailable);
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
}

struct FailureCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *feed;        // written to the feed file; nullptr: no file
    const char *feedAddress; // instead of the file; nullptr: the file
    // Compared as a prefix, because the rest of the message can vary, such as the temporary file's
    // path.
    const char *errorStart;
};

class UpdaterFailure : public UpdaterControllerTest,
                       public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(UpdaterFailure, SaysWhyItCouldNotCheck)
{
    const FailureCase &c = GetParam();
    if (c.feed)
        serveFeed(c.feed);
    else
        defaults().setString(ProductLinks::releaseFeedKey,
                             QUrl::fromLocalFile(dir.filePath("missing.json")).toString());
    // Replaces the address set just above. BadAddress has no feed, so the setting first names
    // missing.json and then "not a feed".
    if (c.feedAddress)
        defaults().setString(ProductLinks::releaseFeedKey, QString::fromUtf8(c.feedAddress));

    updater.checkForUpdates();
    const auto result = waitForResult();
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.errorStart)))
        << result.error.toStdString();
    ASSERT_EQ(desktop().alertsShown.size(), 1);
    const AlertSpec &alert = desktop().alertsShown.first();
    EXPECT_EQ(alert.messageText, "Tilvane could not check for updates");
    // The alert must repeat the error of the result word for word, so that both tell the same
    // reason.
    EXPECT_EQ(alert.informativeText, result.error);
    EXPECT_EQ(alert.style, AlertSpec::Style::Warning);
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
}

// Each case breaks one thing. UnsafeLink, for example, offers version 9, which is newer than
// 0.1.0, so the file: link alone makes the check fail.
INSTANTIATE_TEST_SUITE_P(
    Failures, UpdaterFailure,
    ::testing::Values(
        FailureCase{"MissingFile", nullptr, nullptr, "Could not read the release feed at file://"},
        FailureCase{"BadJson", "{\"version\": ", nullptr, "The release feed is not valid JSON"},
        FailureCase{"NoVersion", R"({"url": "https://tilvane.app"})", nullptr,
                    "The release feed gives no valid version number."},
        FailureCase{"UnsafeLink", R"({"version": "9", "url": "file:///bin/sh"})", nullptr,
                    "The release feed gives no valid web address"},
        FailureCase{"BadAddress", nullptr, "not a feed",
                    "The release feed address \u201Cnot a feed\u201D"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(UpdaterControllerTest, OversizedFeedIsRefused)
{
    // The feed is valid JSON with a newer version and a web link, so its size of just over 2 MiB
    // is the sole ground for refusing it.
    QByteArray big = R"({"version": "9", "url": "https://tilvane.app", "notes": ")";
    big.append(QByteArray(2 * 1024 * 1024, 'x'));
    big.append("\"}");
    serveFeed(big);
    updater.checkForUpdates();
    const auto result = waitForResult();
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.error.contains("too large")) << result.error.toStdString();
}

TEST_F(UpdaterControllerTest, RequestsDuringACheckJoinIt)
{
    serveFeed(R"({"version": "0.1.0", "url": "https://tilvane.app/r"})");
    updater.checkForUpdates();
    // Still true when checkForUpdates() returns, which shows that the second call below falls
    // within the first check.
    EXPECT_TRUE(updater.isChecking());
    updater.checkForUpdates();
    waitForResult();
    // Gives a second result time to arrive, if the joined request had started a check of its own.
    QTest::qWait(20);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(desktop().alertsShown.size(), 1);
}

TEST_F(UpdaterControllerTest, BackgroundCheckSpeaksOnlyOfANewRelease)
{
    defaults().setBool(UpdaterController::automaticChecksKey, true);
    // The first value is the delay after the start and the second the interval between checks.
    // They must be set before startUpdater(), which uses them for the first check.
    updater.setSchedule(1ms, 1h);
    serveFeed(R"({"version": "0.1.0", "url": "https://tilvane.app/r"})");
    updater.startUpdater();
    EXPECT_EQ(waitForResult().outcome, Outcome::UpToDate);
    EXPECT_TRUE(desktop().alertsShown.isEmpty());
    // The next automatic check is a whole interval away.
    EXPECT_TRUE(updater.isAutomaticCheckScheduled());
    // The bound of 50 minutes lies below the full hour to leave room for the time already passed
    // and for a coarse timer.
    EXPECT_GT(updater.nextAutomaticCheckIn(), 50min);

    serveFeed("garbage");
    // Called directly because the next timed check is an hour away. The failure is reported as a
    // result but shows no alert.
    updater.checkInBackground();
    EXPECT_EQ(waitForResult().outcome, Outcome::Failed);
    EXPECT_TRUE(desktop().alertsShown.isEmpty());

    serveFeed(R"({"version": "0.2.0", "url": "https://tilvane.app/r"})");
    desktop().alertAnswers = {secondButton};
    updater.checkInBackground();
    EXPECT_EQ(waitForResult().outcome, Outcome::UpdateAvailable);
    ASSERT_EQ(desktop().alertsShown.size(), 1);
    EXPECT_EQ(desktop().alertsShown.first().messageText, "Tilvane 0.2.0 is available");
}

TEST_F(UpdaterControllerTest, UsersRequestDuringABackgroundCheckGetsTheAnswer)
{
    serveFeed(R"({"version": "0.1.0", "url": "https://tilvane.app/r"})");
    updater.checkInBackground();
    // The background check alone would stay silent about an up-to-date version. Joining it turns
    // it into one that answers the user, with a single result and a single alert.
    updater.checkForUpdates();
    EXPECT_EQ(waitForResult().outcome, Outcome::UpToDate);
    EXPECT_EQ(desktop().alertsShown.size(), 1);
}

TEST_F(UpdaterControllerTest, AutomaticSwitchIsKeptAndGovernsTheSchedule)
{
    EXPECT_TRUE(updater.automaticallyChecksForUpdates()); // on unless set
    updater.startUpdater();
    EXPECT_TRUE(updater.isAutomaticCheckScheduled());

    int changes = 0;
    QObject::connect(&updater, &UpdaterController::automaticallyChecksForUpdatesChanged, &updater,
                     [&](bool) { ++changes; });
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    EXPECT_FALSE(defaults().boolForKey(UpdaterController::automaticChecksKey));
    // Switching off stores an explicit false. Without an entry the switch would read as on.
    EXPECT_TRUE(defaults().isBool(UpdaterController::automaticChecksKey));
    EXPECT_FALSE(updater.isAutomaticCheckScheduled());
    // Setting the value it already has sends no signal, so the count stays at one.
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(changes, 1);

    updater.setAutomaticallyChecksForUpdates(true);
    // Switching on schedules at once here because startUpdater() has already run; the next test
    // shows the opposite case.
    EXPECT_TRUE(updater.isAutomaticCheckScheduled());
    EXPECT_EQ(changes, 2);
}

TEST_F(UpdaterControllerTest, NothingIsScheduledBeforeTheUpdaterStarts)
{
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(updater.isAutomaticCheckScheduled());
}

TEST_F(UpdaterControllerTest, FirstAutomaticCheckWaitsForTheDueTime)
{
    // The setting counts seconds from a point 978307200 seconds after the Unix epoch. With a check
    // 3600 seconds ago and an interval of 24 hours, 23 hours remain, which outweighs the
    // one-minute start delay.
    updater.setSchedule(1min, 24h);
    // Checked an hour ago: the next check is due in about 23 hours.
    defaults().setDouble(UpdaterController::lastCheckKey,
                         double(QDateTime::currentSecsSinceEpoch() - 978307200 - 3600));
    updater.startUpdater();
    // A coarse timer may fire up to 5% late.
    EXPECT_GT(updater.nextAutomaticCheckIn(), 22h);
    EXPECT_LE(updater.nextAutomaticCheckIn(), 23h * 1.05);
}

TEST_F(UpdaterControllerTest, OverdueCheckStillWaitsAMinuteAfterLaunch)
{
    updater.setSchedule(1min, 24h);
    // With no stored check the next one is due already, so the one-minute start delay decides. The
    // upper bound of 1.05 minutes is 63 seconds.
    updater.startUpdater(); // never checked
    EXPECT_GT(updater.nextAutomaticCheckIn(), 50s);
    EXPECT_LE(updater.nextAutomaticCheckIn(), 1min * 1.05);
}

TEST_F(UpdaterControllerTest, ViewModelMirrorsTheSwitchOnce)
{
    defaults().setBool(UpdaterController::automaticChecksKey, false);
    // The model copies the switch when it is built, so the setting has to be false before this
    // line.
    UpdaterViewModel model(updater);
    EXPECT_FALSE(model.automaticallyChecksForUpdates());
    EXPECT_EQ(&model.updater(), &updater);

    QList<bool> published;
    QObject::connect(&model, &UpdaterViewModel::automaticallyChecksForUpdatesChanged, &model,
                     [&](bool value) { published.append(value); });
    model.setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(published, QList<bool>({true}));
    // The link runs one way: a change in the model reaches the updater, but one in the updater
    // leaves the model as it was.
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());

    // A change made elsewhere is not followed.
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_TRUE(model.automaticallyChecksForUpdates());
}

} // namespace
