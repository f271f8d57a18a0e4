/*
 * Checks that the fake desktop behaves enough like a real one for other tests to lean on it. Each
 * test changes the scene through `desktop()`, as a user or another application would, and looks at
 * the outcome through the `platform()` interfaces or the desktop's own records. Notifications are
 * queued, so observers hear nothing until the events are drained.
 */
#include "support/FakePlatformTest.h"

using namespace tilvane;
using tilvane::test::FakePlatformTest;

class FakeDesktopTest : public FakePlatformTest
{
};

TEST_F(FakeDesktopTest, WindowListIsFrontToBackAndSkipsMinimized)
{
    const auto a = desktop().addWindow(10, "a", QRectF(0, 0, 100, 100));
    const auto b = desktop().addWindow(11, "b", QRectF(10, 10, 100, 100));
    desktop().addWindow(12, "c", QRectF(20, 20, 100, 100));
    desktop().window(b)->minimized = true;
    // Raising `a`, the first window added, puts it ahead of `c`; `b` drops out because it is
    // minimized.
    desktop().raise(a);
    const auto list = platform().windowList().onScreenWindows();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].title, "a");
    EXPECT_EQ(list[1].title, "c");
}

TEST_F(FakeDesktopTest, AttributeErrorsAndWritesAreScripted)
{
    const auto id = desktop().addWindow(10, "a", QRectF(0, 0, 100, 100));
    auto &ax = platform().windowAccess();
    const AXElement w{AXElement::Kind::Window, 10, id};
    AXValue value;
    EXPECT_EQ(ax.copyAttribute(w, AXName::Position, value), AXError::Success);
    EXPECT_EQ(std::get<QPointF>(value), QPointF(0, 0));
    // The error is scripted for the size alone. A failed read must also clear `value`, which still
    // holds the position from the read before.
    desktop().window(id)->readErrors[AXName::Size] = AXError::CannotComplete;
    EXPECT_EQ(ax.copyAttribute(w, AXName::Size, value), AXError::CannotComplete);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
    EXPECT_EQ(ax.setAttribute(w, AXName::Position, QPointF(5, 6)), AXError::Success);
    EXPECT_EQ(desktop().window(id)->frame, QRectF(5, 6, 100, 100));
    // Reads leave no trace here: after two of them and one write, the log has a single entry.
    EXPECT_EQ(desktop().ops, QStringList({"setPosition 1 5,6"}));
}

TEST_F(FakeDesktopTest, ObserversHearMovesAndDestructionOnALaterTurn)
{
    const auto id = desktop().addWindow(10, "a", QRectF(0, 0, 100, 100));
    auto &ax = platform().windowAccess();
    QStringList heard;
    int error = 0;
    auto observer = ax.createObserver(10, [&](const AXElement &, const QString &n) { heard << n; }, error);
    ASSERT_TRUE(observer);
    const AXElement w{AXElement::Kind::Window, 10, id};
    observer->addNotification(w, AXName::Moved);
    observer->addNotification(w, AXName::Destroyed);
    // The origin goes from 0,0 to 1,1, which is a move. The next call keeps the origin and changes
    // the size, so one notification is due, not two.
    desktop().moveWindowExternally(id, QRectF(1, 1, 100, 100));
    desktop().moveWindowExternally(id, QRectF(1, 1, 50, 50)); // resize: not observed
    EXPECT_TRUE(heard.isEmpty());
    drainEvents();
    EXPECT_EQ(heard, QStringList({"AXMoved"}));
    desktop().destroyWindow(id);
    drainEvents();
    EXPECT_EQ(heard, QStringList({"AXMoved", "AXUIElementDestroyed"}));
}

TEST_F(FakeDesktopTest, KeysPassTheTapBeforeReachingTheFrontmostApp)
{
    desktop().addWindow(10, "a", QRectF(0, 0, 100, 100));
    desktop().setFrontmost(10);
    EXPECT_TRUE(desktop().pressKey(0));
    auto &tap = platform().keyTap();
    ASSERT_EQ(tap.create([](const TapEvent &e) { return e.keyCode != 53; }), KeyTap::CreateResult::Created);
    tap.setEnabled(true);
    // The tap's callback returns false for key 53, which swallows it. Of the three presses two
    // arrive, so the shifted key is at index 1.
    EXPECT_FALSE(desktop().pressKey(53));
    EXPECT_TRUE(desktop().pressKey(1, ModifierFlag::Shift));
    ASSERT_EQ(desktop().receivedKeys.size(), 2);
    EXPECT_EQ(desktop().receivedKeys[1].characters, "S");
}
