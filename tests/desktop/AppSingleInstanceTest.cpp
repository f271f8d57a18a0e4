/*
 * Runs a second Tilvane process beside the one the fixture started and checks which of the two
 * ends up holding the shortcuts. A plain second launch must exit with a message, a launch with
 * --relaunched must wait until the first has stopped, and a launch after a kill must start
 * normally. The extra process belongs to the test, not the fixture, so its output is read straight
 * from the QProcess, while the fixture's tilvane helpers report on the first instance.
 */
#include "desktop/AppDesktopTest.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace tilvane::test {

namespace {

const QString kAlreadyRunning =
    QStringLiteral("Tilvane is already running on this display; asked it to show its preferences window.");

} // namespace

// One Tilvane per display: a second launch hands over to the running one
// instead of fighting it for the shortcuts and the settings file.
class AppSingleInstanceTest : public AppDesktopTest
{
protected:
    // A further launch of the executable with the fixture's settings.
    std::unique_ptr<QProcess> launch(const QStringList &arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(tilvaneEnvironment());
        // Runs in the child before exec: the kernel sends it SIGTERM if the launching thread dies,
        // so a crashed test run leaves no instance holding the shortcuts.
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process->start(tilvaneExecutable(), arguments);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }
    static bool printed(QProcess &process, QByteArray &seen, const QByteArray &text)
    {
        // Reading drains the process's buffer, so the text is gathered in seen; a line split over
        // two reads is still found. Pass the same buffer on every call.
        seen += process.readAllStandardOutput();
        return seen.contains(text);
    }
};

TEST_F(AppSingleInstanceTest, ASecondLaunchShowsTheRunningInstancesPreferencesAndExits)
{
    startTilvane();
    const qsizetype registered = tilvaneLinesStartingWith(QStringLiteral("Registered hotkey id="));
    QElapsedTimer clock;
    clock.start();
    auto second = launch();
    ASSERT_TRUE(waitFor([&] { return second->state() == QProcess::NotRunning; }, 10000))
        << "the second launch kept running";
    const qint64 took = clock.elapsed();
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()).trimmed(), kAlreadyRunning);
    // Stricter than the wait above: an exit after 4 seconds passes that wait but fails here.
    EXPECT_LT(took, 3000);
    EXPECT_TRUE(waitFor([&] { return tilvaneWindow(QStringLiteral("Preferences")) != 0; }))
        << "the running instance did not show its preferences window";
    // The running instance kept its shortcuts: nothing else tried to take them.
    EXPECT_EQ(tilvaneLinesStartingWith(QStringLiteral("Failed to register hotkey")), 0);
    EXPECT_EQ(tilvaneLinesStartingWith(QStringLiteral("Registered hotkey id=")), registered);
}

TEST_F(AppSingleInstanceTest, ARelaunchedInstanceWaitsForTheRunningOneToQuitAndThenTakesOver)
{
    startTilvane();
    auto relaunched = launch({QStringLiteral("--relaunched")});
    QByteArray output;
    // While the first runs the new one only waits.
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(relaunched->state(), QProcess::Running);
    EXPECT_FALSE(printed(*relaunched, output, "Registered hotkey id="));
    stopTilvane();
    EXPECT_TRUE(waitFor([&] { return printed(*relaunched, output, "Registered hotkey id=3"); }, 10000))
        << "the relaunched instance did not take over; it printed:\n"
        << output.toStdString();
    // Covers what was read both during the wait and after the takeover.
    EXPECT_FALSE(output.contains("already running"));
    relaunched->terminate();
    ASSERT_TRUE(relaunched->waitForFinished(10000));
    EXPECT_EQ(relaunched->exitCode(), 0);
}

TEST_F(AppSingleInstanceTest, AnInstanceKilledOutrightDoesNotKeepTheNextOneOut)
{
    startTilvane();
    killTilvane();
    auto next = launch();
    QByteArray output;
    EXPECT_TRUE(waitFor([&] { return printed(*next, output, "Registered hotkey id=3"); }, 10000))
        << "the next instance did not start; it printed:\n"
        << output.toStdString();
    next->terminate();
    ASSERT_TRUE(next->waitForFinished(10000));
}

} // namespace tilvane::test
