/*
 * Checks the General pane of the preferences: launch at login, update checks, the two permission
 * rows and the ways to close the window. The tests set a state on the fake desktop, create a pane,
 * click its controls and compare what is shown with what the fake recorded and the settings hold.
 * The login status is read once and then kept in a shared manager, whereas permissions are read
 * again whenever the pane is shown. So the state of the fake must be set before the pane is made
 * or shown, depending on the setting under test.
 */
#include "preferences/GeneralPreferencesView.h"

#include "preferences/ProductLinks.h"
#include "preferences/StartupLaunchManager.h"
#include "preferences/UpdaterController.h"
#include "preferences/UpdaterViewModel.h"
#include "support/FakePlatformTest.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace tilvane;
using tilvane::test::FakePlatformTest;
using Status = LoginItems::Status;
using Access = Permissions::Access;

namespace {

// A window holding the pane, counting the close events it receives.
class PaneWindow final : public QWidget
{
public:
    PaneWindow()
    {
        auto *layout = new QVBoxLayout(this);
        // Without margins the pane fills the window, so the positions measured in the pane depend
        // on the size set below.
        layout->setContentsMargins(0, 0, 0, 0);
        pane = new GeneralPreferencesView(this);
        layout->addWidget(pane);
        resize(1050, 785);
    }
    GeneralPreferencesView *pane = nullptr;
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Counted before the base class handles the event, so the number shows close requests,
        // whatever becomes of them.
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

// Gives the tests short names for finding controls and reading the stored login setting. The
// lookups go by object name and report a missing widget by that name.
class GeneralPreferencesViewTest : public FakePlatformTest
{
protected:
    // Each test starts without a login manager, so that it reads its own status.
    ~GeneralPreferencesViewTest() override { delete &StartupLaunchManager::shared(); }

    template <typename T> static T *child(QWidget *root, const char *name)
    {
        T *widget = root->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QCheckBox *loginToggle(QWidget *view)
    {
        return child<QCheckBox>(view, "startAtLoginToggle");
    }
    static QCheckBox *updatesToggle(QWidget *view)
    {
        return child<QCheckBox>(view, "automaticUpdatesToggle");
    }
    static QWidget *row(QWidget *view, const char *name) { return child<QWidget>(view, name); }
    static bool shownGranted(QWidget *view, const char *rowName)
    {
        // Both rows have a label named "statusIcon", so the row is found first and the label
        // searched inside it. A label without the property reads as not granted.
        return child<QLabel>(row(view, rowName), "statusIcon")->property("granted").toBool();
    }

    static bool showAndActivate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        // Activation arrives as an event after the call, so the helper waits and returns false if
        // the window does not become active in time.
        return QTest::qWaitForWindowActive(window);
    }

    bool stored() { return defaults().boolForKey(StartupLaunchManager::userDefaultsKey); }
    // Tells a stored false from a setting that was never written, which stored() alone cannot do.
    bool storedAtAll() { return defaults().isBool(StartupLaunchManager::userDefaultsKey); }
};

// Texts are compared literally, and positions are taken in the pane's own coordinates after the
// window is shown, since the layout has no final sizes before that.
TEST_F(GeneralPreferencesViewTest, SectionsControlsAndTextsTopToBottom)
{
    PaneWindow window;
    window.show();
    GeneralPreferencesView *view = window.pane;

    QStringList titles;
    for (QGroupBox *box : view->findChildren<QGroupBox *>())
        titles << box->title();
    EXPECT_EQ(titles, QStringList({"Startup", "Updates", "Permissions"}));
    EXPECT_EQ(loginToggle(view)->text(), "Launch Tilvane at login");
    EXPECT_EQ(updatesToggle(view)->text(), "Automatically check for updates");
    EXPECT_EQ(child<QPushButton>(view, "checkForUpdatesButton")->text(), "Check for Updates...");
    auto *close = child<QPushButton>(view, "closeButton");
    EXPECT_EQ(close->text(), "Close");
    // A default button would be pressed by Enter, and the pane would close under someone typing.
    EXPECT_FALSE(close->isDefault());

    struct RowText
    {
        const char *row;
        const char *title;
        const char *detail;
    };
    for (const RowText &r : {RowText{"accessibilityRow", "Accessibility",
                                     "Global shortcuts and window management."},
                             RowText{"inputMonitoringRow", "Input Monitoring",
                                     "Keyboard handling in move/resize mode."}}) {
        QWidget *permission = row(view, r.row);
        EXPECT_EQ(child<QLabel>(permission, "title")->text(), r.title);
        EXPECT_EQ(child<QLabel>(permission, "detail")->text(), r.detail);
        EXPECT_EQ(child<QPushButton>(permission, "openSettingsButton")->text(), "Open Settings");
    }

    // Sections from the top, the footer right below them, "Close" at its right.
    auto top = [view](QWidget *w) { return w->mapTo(view, QPoint(0, 0)).y(); };
    const QList<QGroupBox *> boxes = view->findChildren<QGroupBox *>();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(top(boxes[0]), 16);
    // Each section starts 14 pixels below the end of the one above; the first is 16 from the top.
    EXPECT_EQ(top(boxes[1]), top(boxes[0]) + boxes[0]->height() + 14);
    EXPECT_EQ(top(boxes[2]), top(boxes[1]) + boxes[1]->height() + 14);
    EXPECT_LT(top(row(view, "accessibilityRow")), top(row(view, "inputMonitoringRow")));
    EXPECT_GT(top(close), top(boxes[2]) + boxes[2]->height());
    // The footer follows the content and does not sink to the bottom edge: at a height of 785 it
    // has to start above 392.
    EXPECT_LT(top(close), view->height() / 2);
    // The right edge of the button keeps the same margin of 16: at a width of 1050 it ends at
    // 1034.
    EXPECT_EQ(close->mapTo(view, QPoint(close->width(), 0)).x(), view->width() - 16);
    // A margin of 16 on each side leaves 1050 - 32 = 1018 for a section.
    EXPECT_EQ(boxes[0]->width(), view->width() - 32);
}

struct LoginStatusCase
{
    Status status;
    // Whether the toggle is on; of the four statuses just Enabled counts as on, and an item
    // waiting for approval does not.
    bool shownOn;
};

class GeneralPaneLoginStatusTest : public GeneralPreferencesViewTest,
                                   public ::testing::WithParamInterface<LoginStatusCase>
{};

TEST_P(GeneralPaneLoginStatusTest, ToggleShowsTheStatusFoundWhenFirstMade)
{
    // Has to come before the pane is made, as the status is read at that moment and not again.
    desktop().loginStatus = GetParam().status;
    GeneralPreferencesView view;
    EXPECT_EQ(loginToggle(&view)->isChecked(), GetParam().shownOn);
    EXPECT_EQ(view.isStartAtLoginEnabled(), GetParam().shownOn);
    // Showing the status must not act on it. The counters never go below zero, so a sum of 0 means
    // that neither call was made.
    EXPECT_EQ(desktop().loginRegisterCalls + desktop().loginUnregisterCalls, 0);
    // Nor may it write a setting, which would look like a choice the user had made.
    EXPECT_FALSE(storedAtAll());
}

INSTANTIATE_TEST_SUITE_P(Statuses, GeneralPaneLoginStatusTest,
                         ::testing::Values(LoginStatusCase{Status::Enabled, true},
                                           LoginStatusCase{Status::RequiresApproval, false},
                                           LoginStatusCase{Status::NotRegistered, false},
                                           LoginStatusCase{Status::NotFound, false}));

// The shared manager outlives a single pane. The first pane makes it read the status, and later
// panes get the value it holds, whatever the system says by then.
TEST_F(GeneralPreferencesViewTest, ChangesMadeElsewhereAreNotPickedUp)
{
    GeneralPreferencesView first;
    // Changes the system's side after the first pane has caused the status to be read, so the
    // second pane still shows off.
    desktop().loginStatus = Status::Enabled;
    GeneralPreferencesView second;
    EXPECT_FALSE(loginToggle(&second)->isChecked());

    // A change made in the pane is what the next pane shows.
    loginToggle(&first)->click();
    // The fake now says the opposite of the click, and the third pane follows the click.
    desktop().loginStatus = Status::NotRegistered;
    GeneralPreferencesView third;
    EXPECT_TRUE(loginToggle(&third)->isChecked());
}

// Each click makes one call to the system, and the outcome is then visible in three places: the
// status, the toggle and the stored setting.
TEST_F(GeneralPreferencesViewTest, TurningOnAndOffRegistersAndUnregisters)
{
    GeneralPreferencesView view;
    loginToggle(&view)->click();
    EXPECT_EQ(desktop().loginRegisterCalls, 1);
    EXPECT_EQ(desktop().loginStatus, Status::Enabled);
    EXPECT_TRUE(loginToggle(&view)->isChecked());
    EXPECT_TRUE(stored());

    loginToggle(&view)->click();
    EXPECT_EQ(desktop().loginUnregisterCalls, 1);
    EXPECT_EQ(desktop().loginStatus, Status::NotRegistered);
    EXPECT_FALSE(loginToggle(&view)->isChecked());
    // Turning off stores false and does not remove the setting.
    EXPECT_TRUE(storedAtAll());
    EXPECT_FALSE(stored());
}

TEST_F(GeneralPreferencesViewTest, RefusedRegistrationTurnsTheToggleBackOffSilently)
{
    // Makes the fake refuse the request, so its status stays as it was.
    desktop().loginError = QStringLiteral("Operation not permitted");
    GeneralPreferencesView view;
    loginToggle(&view)->click();
    EXPECT_FALSE(loginToggle(&view)->isChecked());
    // The setting was written, but it ends as false, in step with the toggle.
    EXPECT_TRUE(storedAtAll());
    EXPECT_FALSE(stored());
    // Turning the toggle back is no request of its own.
    EXPECT_EQ(desktop().loginRegisterCalls, 1);
    EXPECT_EQ(desktop().loginUnregisterCalls, 0);
    // Lets waiting events run first, so an alert that was merely queued would be found by the next
    // check.
    drainEvents();
    EXPECT_TRUE(desktop().alertsShown.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(GeneralPreferencesViewTest, ItemAwaitingApprovalShowsOffWithTheRequestStored)
{
    // The call succeeds here, but the system holds the item back until the user approves it.
    desktop().loginStatusAfterRegister = Status::RequiresApproval;
    GeneralPreferencesView view;
    loginToggle(&view)->click();
    EXPECT_FALSE(loginToggle(&view)->isChecked());
    // The toggle and the setting differ on purpose: the toggle shows what is in force, the setting
    // what was asked for.
    EXPECT_TRUE(stored());
    // Switching the toggle back must not count as a click to turn off, or it would remove the item
    // that awaits approval.
    EXPECT_EQ(desktop().loginUnregisterCalls, 0);
    EXPECT_EQ(desktop().loginStatus, Status::RequiresApproval);
}

// The mirror image of a refused registration: the item is still there, so both the toggle and the
// setting must end as on.
TEST_F(GeneralPreferencesViewTest, RefusedRemovalLeavesTheToggleOn)
{
    desktop().loginStatus = Status::Enabled;
    GeneralPreferencesView view;
    // Set after the pane is made, so that the refusal meets the click and the pane has started
    // from Enabled.
    desktop().loginError = QStringLiteral("Operation not permitted");
    loginToggle(&view)->click();
    EXPECT_TRUE(loginToggle(&view)->isChecked());
    EXPECT_TRUE(stored());
    EXPECT_EQ(desktop().loginUnregisterCalls, 1);
    // Going back to on is a correction of the toggle and must not register the item a second time.
    EXPECT_EQ(desktop().loginRegisterCalls, 0);
}

// Each pane has its own view model, but they share one updater. A change has to travel from the
// toggle through the model to the updater, and back from the model to the toggle.
TEST_F(GeneralPreferencesViewTest, UpdateToggleMirrorsAndSetsTheUpdaterSwitch)
{
    UpdaterController &updater = UpdaterController::shared();
    {
        GeneralPreferencesView view;
        EXPECT_TRUE(updatesToggle(&view)->isChecked()); // on unless set
        EXPECT_EQ(&view.updaterViewModel().updater(), &updater);
        updatesToggle(&view)->click();
        EXPECT_FALSE(updater.automaticallyChecksForUpdates());
        EXPECT_FALSE(view.updaterViewModel().automaticallyChecksForUpdates());
        // A click writes the setting; that it exists is checked apart from its value, because an
        // absent one counts as on.
        EXPECT_TRUE(defaults().isBool(UpdaterController::automaticChecksKey));
        EXPECT_FALSE(defaults().boolForKey(UpdaterController::automaticChecksKey));
    }
    // The first pane is gone by now, so the off state comes from the shared updater and not from a
    // widget.
    GeneralPreferencesView view;
    EXPECT_FALSE(updatesToggle(&view)->isChecked());
    // The model's changes reach the toggle too.
    view.updaterViewModel().setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(updatesToggle(&view)->isChecked());
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
}

TEST_F(GeneralPreferencesViewTest, CheckForUpdatesAsksTheSharedUpdater)
{
    // The release feed is a local file, so the test needs no network; the folder and the file
    // vanish with this object.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latest.json"));
    QFile feed(path);
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    feed.write(R"({"version": "0.0.1", "url": "https://tilvane.app/r"})");
    feed.close();
    defaults().setString(ProductLinks::releaseFeedKey, QUrl::fromLocalFile(path).toString());
    // Fixes the version to compare with. 0.0.1 in the feed is older than 0.1.0, so there is
    // nothing to offer, whatever version is being built.
    UpdaterController::shared().setCurrentVersion(QStringLiteral("0.1.0"));

    GeneralPreferencesView view;
    child<QPushButton>(&view, "checkForUpdatesButton")->click();
    // The answer comes after the click has returned, so the test waits up to five seconds for the
    // alert. Without the ASSERT, first() below could run on an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop().alertsShown.isEmpty(); }, 5000));
    EXPECT_EQ(desktop().alertsShown.first().messageText, "Tilvane is up to date");
}

struct PermissionCase
{
    bool accessibility;
    // Has a third value besides granted and denied; Unknown must be shown as not granted, so
    // nobody is told of a permission that is not certain.
    Access inputMonitoring;
    bool inputMonitoringShown;
};

class GeneralPanePermissionTest : public GeneralPreferencesViewTest,
                                  public ::testing::WithParamInterface<PermissionCase>
{};

TEST_P(GeneralPanePermissionTest, RowsShowEachPermission)
{
    // Both permissions are set before show(), which is when the pane reads them.
    desktop().accessibilityTrusted = GetParam().accessibility;
    desktop().inputMonitoring = GetParam().inputMonitoring;
    PaneWindow window;
    window.show();
    GeneralPreferencesView *view = window.pane;
    EXPECT_EQ(view->accessibilityGranted(), GetParam().accessibility);
    EXPECT_EQ(view->inputMonitoringGranted(), GetParam().inputMonitoringShown);
    EXPECT_EQ(shownGranted(view, "accessibilityRow"), GetParam().accessibility);
    EXPECT_EQ(shownGranted(view, "inputMonitoringRow"), GetParam().inputMonitoringShown);
    for (const char *name : {"accessibilityRow", "inputMonitoringRow"}) {
        auto *icon = child<QLabel>(row(view, name), "statusIcon");
        EXPECT_FALSE(icon->pixmap().isNull()) << name;
        // The tooltip says in words what the symbol shows, and must agree with it.
        EXPECT_EQ(icon->toolTip(), icon->property("granted").toBool() ? "Granted" : "Not granted");
        // The link is offered whether or not the permission is granted.
        auto *open = child<QPushButton>(row(view, name), "openSettingsButton");
        EXPECT_TRUE(open->isVisible() && open->isEnabled()) << name;
    }
    // The two symbols differ.
    const QImage accessibility =
        child<QLabel>(row(view, "accessibilityRow"), "statusIcon")->pixmap().toImage();
    const QImage inputMonitoring =
        child<QLabel>(row(view, "inputMonitoringRow"), "statusIcon")->pixmap().toImage();
    // The images have to match exactly when both rows have the same state. Cases with equal states
    // show that the symbol does not depend on the row, the mixed ones that it depends on the
    // state.
    EXPECT_EQ(accessibility == inputMonitoring,
              GetParam().accessibility == GetParam().inputMonitoringShown);
}

INSTANTIATE_TEST_SUITE_P(Permissions, GeneralPanePermissionTest,
                         ::testing::Values(PermissionCase{true, Access::Granted, true},
                                           PermissionCase{false, Access::Denied, false},
                                           PermissionCase{true, Access::Denied, false},
                                           PermissionCase{false, Access::Granted, true},
                                           PermissionCase{true, Access::Unknown, false}));

// A change in the system is not noticed while the pane stays visible. It is picked up at the next
// show, be it through a change of tab or through reopening the window.
TEST_F(GeneralPreferencesViewTest, PermissionsAreReadAgainOnlyWhenThePaneComesOnScreen)
{
    QTabWidget tabs;
    auto *view = new GeneralPreferencesView;
    // The tab widget takes ownership of the page, so the pane needs no delete.
    tabs.addTab(view, QStringLiteral("General"));
    tabs.addTab(new QWidget, QStringLiteral("Shortcuts"));
    tabs.show();
    ASSERT_TRUE(shownGranted(view, "accessibilityRow"));

    desktop().accessibilityTrusted = false;
    desktop().inputMonitoring = Access::Denied;
    // Gives a possible update a chance to run, so the old state below is more than a matter of
    // timing.
    drainEvents();
    EXPECT_TRUE(shownGranted(view, "accessibilityRow"));
    EXPECT_TRUE(shownGranted(view, "inputMonitoringRow"));

    // Back from another tab.
    tabs.setCurrentIndex(1);
    // Selecting the other tab hid the pane; coming back shows it again, and that is what reads
    // both permissions.
    tabs.setCurrentIndex(0);
    EXPECT_FALSE(shownGranted(view, "accessibilityRow"));
    EXPECT_FALSE(shownGranted(view, "inputMonitoringRow"));

    // Closing and reopening the window.
    desktop().accessibilityTrusted = true;
    tabs.close();
    // Closing hides the pane and reads nothing, so the row still has its old state although the
    // permission is back.
    EXPECT_FALSE(shownGranted(view, "accessibilityRow"));
    tabs.show();
    EXPECT_TRUE(shownGranted(view, "accessibilityRow"));
    // Just the accessibility permission was restored, which shows that each row follows its own.
    EXPECT_FALSE(shownGranted(view, "inputMonitoringRow"));
}

// The two rows carry buttons of the same name, so each is looked up within its row. The recorded
// list also checks the order and that each click opens a single address.
TEST_F(GeneralPreferencesViewTest, OpenSettingsOpensEachPrivacyPane)
{
    desktop().accessibilityTrusted = false;
    GeneralPreferencesView view;
    child<QPushButton>(row(&view, "accessibilityRow"), "openSettingsButton")->click();
    child<QPushButton>(row(&view, "inputMonitoringRow"), "openSettingsButton")->click();
    EXPECT_EQ(desktop().openedUrls,
              QList<QUrl>({QUrl("settings://privacy?Privacy_Accessibility"),
                           QUrl("settings://privacy?Privacy_ListenEvent")}));
}

TEST_F(GeneralPreferencesViewTest, LinkThatIsNoUrlOpensNothing)
{
    GeneralPreferencesView view;
    // One address is empty and the other malformed, with a bracket that is never closed. Both are
    // tried through the button and through a direct call to openSettings.
    for (const QUrl &link : {QUrl(), QUrl(QStringLiteral("http://[::1"))}) {
        desktop().privacySettingsUrl = link;
        child<QPushButton>(row(&view, "accessibilityRow"), "openSettingsButton")->click();
        view.openSettings(link);
    }
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
}

TEST_F(GeneralPreferencesViewTest, CloseButtonClosesTheActiveWindow)
{
    PaneWindow window;
    // The button acts on the active window, so the test cannot go on until this window is the
    // active one.
    ASSERT_TRUE(showAndActivate(&window));
    QTest::mouseClick(child<QPushButton>(window.pane, "closeButton"), Qt::LeftButton);
    // Exactly one close event: the click must not ask the window twice.
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(GeneralPreferencesViewTest, EscapeInThePaneClosesTheWindow)
{
    PaneWindow window;
    ASSERT_TRUE(showAndActivate(&window));
    QCheckBox *toggle = updatesToggle(window.pane);
    // Puts the focus on a control inside the pane, since Escape has to work there too and not just
    // when the pane itself has the focus.
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Escape);
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_FALSE(window.isVisible());
    // Escape is no click on the focused toggle.
    EXPECT_TRUE(toggle->isChecked());
}

} // namespace
