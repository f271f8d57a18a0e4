/*
 * Checks that the login switch agrees with the platform's login item, including when the platform
 * refuses or postpones a change. A test sets fields of the fake desktop, builds a manager and
 * calls setEnabled(), then compares the manager's state with the fake item, the
 * startAtLoginEnabled setting and the isEnabledChanged signal. The manager takes its starting
 * state from the item's status when it is built, so a test must set loginStatus before that point.
 */
#include "preferences/StartupLaunchManager.h"

#include "support/FakePlatformTest.h"

#include <QSignalSpy>

using namespace tilvane;
using tilvane::test::FakePlatformTest;
using Status = LoginItems::Status;

namespace {

class StartupLaunchManagerTest : public FakePlatformTest
{
protected:
    // Drops the shared manager after each test, so that a status it has read cannot linger into
    // the next one. This destructor runs before the base fixture's, so the base part still exists
    // meanwhile.
    ~StartupLaunchManagerTest() override { delete &StartupLaunchManager::shared(); }

    bool stored() const { return UserDefaults::standard().boolForKey("startAtLoginEnabled"); }
    // Tells a stored false from no entry at all: after a refused registration stored() is false
    // while this is true.
    bool storedAtAll() const { return UserDefaults::standard().isBool("startAtLoginEnabled"); }
};

struct InitialCase
{
    Status status;
    bool enabled;
};

class StartupLaunchManagerInitialTest : public StartupLaunchManagerTest,
                                        public ::testing::WithParamInterface<InitialCase>
{};

TEST_P(StartupLaunchManagerInitialTest, OnlyAnEnabledItemCountsAsEnabled)
{
    desktop().loginStatus = GetParam().status;
    StartupLaunchManager manager;
    EXPECT_EQ(manager.isEnabled(), GetParam().enabled);
    // Reading the status is no change request.
    EXPECT_FALSE(storedAtAll());
}

INSTANTIATE_TEST_SUITE_P(Statuses, StartupLaunchManagerInitialTest,
                         ::testing::Values(InitialCase{Status::NotRegistered, false},
                                           InitialCase{Status::Enabled, true},
                                           InitialCase{Status::RequiresApproval, false},
                                           InitialCase{Status::NotFound, false}));

TEST_F(StartupLaunchManagerTest, SharedInstanceReadsTheStatusOnceWhenFirstUsed)
{
    // Must come before the first call of shared(), which is when the status is read.
    desktop().loginStatus = Status::Enabled;
    StartupLaunchManager &shared = StartupLaunchManager::shared();
    EXPECT_EQ(&shared, &StartupLaunchManager::shared());
    EXPECT_TRUE(shared.isEnabled());
    // A change made elsewhere is not picked up.
    desktop().loginStatus = Status::NotRegistered;
    EXPECT_TRUE(StartupLaunchManager::shared().isEnabled());
}

TEST_F(StartupLaunchManagerTest, RegisterAndUnregister)
{
    StartupLaunchManager manager;
    QSignalSpy changes(&manager, &StartupLaunchManager::isEnabledChanged);

    manager.setEnabled(true);
    EXPECT_EQ(desktop().loginRegisterCalls, 1);
    EXPECT_EQ(desktop().loginStatus, Status::Enabled);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_TRUE(storedAtAll());
    EXPECT_TRUE(stored());

    manager.setEnabled(false);
    EXPECT_EQ(desktop().loginUnregisterCalls, 1);
    EXPECT_EQ(desktop().loginStatus, Status::NotRegistered);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_TRUE(storedAtAll());
    EXPECT_FALSE(stored());

    // One signal for each real change, with the new state as its argument: true first, then false.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_TRUE(manager.lastError().isEmpty());
}

TEST_F(StartupLaunchManagerTest, AwaitingApprovalIsOffButTheRequestIsStored)
{
    // Registering succeeds here but leaves the item waiting for approval, so the setting becomes
    // true while isEnabled() stays false.
    desktop().loginStatusAfterRegister = Status::RequiresApproval;
    StartupLaunchManager manager;
    manager.setEnabled(true);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_TRUE(stored());
}

TEST_F(StartupLaunchManagerTest, RefusedRegistrationIsOffAndStoredSilently)
{
    desktop().loginError = QStringLiteral("Operation not permitted");
    StartupLaunchManager manager;
    QSignalSpy changes(&manager, &StartupLaunchManager::isEnabledChanged);
    manager.setEnabled(true);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_TRUE(storedAtAll());
    EXPECT_FALSE(stored());
    EXPECT_EQ(manager.lastError(), "Operation not permitted");
    // The switch was off before the call and is off after it, so there is no change to signal.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(desktop().alertsShown.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(StartupLaunchManagerTest, RefusedRemovalKeepsShowingTheItemStillEnabled)
{
    desktop().loginStatus = Status::Enabled;
    StartupLaunchManager manager;
    // Set after the manager has read Enabled, so that the call to fail is the removal.
    desktop().loginError = QStringLiteral("Operation not permitted");
    manager.setEnabled(false);
    // The item still starts Tilvane at login: saying otherwise would be wrong.
    EXPECT_EQ(desktop().loginStatus, Status::Enabled);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_TRUE(storedAtAll());
    // The setting follows the item that is still registered, not the false that was asked for.
    EXPECT_TRUE(stored());
    EXPECT_EQ(manager.lastError(), "Operation not permitted");

    // The next success clears the error.
    desktop().loginError.clear();
    manager.setEnabled(false);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_FALSE(stored());
    EXPECT_TRUE(manager.lastError().isEmpty());
}

} // namespace
