#include "desktop/DesktopTest.h"
#include "desktop/LateWindowManager.h"

#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

static void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace tilvane::test {

namespace {

std::string describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Later than any wait for a window manager's answer used to be.
constexpr int kLate = 400;

} // namespace

// Window access under a window manager that carries requests out late and
// cuts sizes down to the window's increments, as a slow machine's does: a
// read never gives a frame from before the last request, and what it gives
// is the frame the window takes. CTest runs this on a desktop without a
// window manager of its own (scripts/with-desktop none).
class X11LateWindowManagerTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (DISPLAY is not set)";
        QString error;
        if (!m_wm.start(error))
            GTEST_SKIP() << error.toStdString() << " (run under scripts/with-desktop none)";
        m_wm.setAnswerAfterMs(kLate);
        DesktopTest::SetUp();
    }

    WindowAccess &access() { return platform().windowAccess(); }
    AXElement element(const Client &client) const { return {AXElement::Kind::Window, client.pid, client.window}; }
    QRectF frame(const Client &client) { return axFrame(client.window, client.pid); }
    // What the server has: the client window is the whole frame here.
    QRectF serverFrame(const Client &client) { return QRectF(clientGeometry(client.window)); }
    // A terminal 60 cells wide, 15 rows high.
    Client &startTerminal() { return startXterm(QStringLiteral("60x15+200+150")); }

    LateWindowManager m_wm;
};

// A resize between two cells reads back, from the moment it is asked for,
// as the whole cells the terminal will take; so it stays while the window
// manager has not answered, and the server then shows just that.
TEST_F(X11LateWindowManagerTest, AReadAfterAResizeGivesWhatTheWindowWillTake)
{
    Client &xterm = startTerminal();
    const QRectF before = frame(xterm);
    ASSERT_EQ(before, serverFrame(xterm));
    ASSERT_EQ(access().setAttribute(element(xterm), AXName::Size, before.size() + QSizeF(20, 20)), AXError::Success);
    const QRectF expected = frame(xterm);
    EXPECT_GT(expected.width(), before.width()) << describe(expected);
    EXPECT_LT(expected.width(), before.width() + 20) << "whole cells: " << describe(expected);
    EXPECT_GT(expected.height(), before.height()) << describe(expected);
    EXPECT_LT(expected.height(), before.height() + 20) << "whole rows: " << describe(expected);

    settle(kLate - 100);
    ASSERT_EQ(m_wm.answered(), 0) << "the window manager answered early";
    EXPECT_EQ(serverFrame(xterm), before);
    EXPECT_EQ(frame(xterm), expected) << "a frame from before the request";

    ASSERT_TRUE(waitFor([&] { return serverFrame(xterm) != before; }));
    EXPECT_EQ(serverFrame(xterm), expected);
    settle(50);
    EXPECT_EQ(frame(xterm), serverFrame(xterm)) << "the frame the window took";
}

// A move reads back where it goes at once, and stays there.
TEST_F(X11LateWindowManagerTest, AReadAfterAMoveGivesWhereTheWindowGoes)
{
    Client &xterm = startTerminal();
    const QRectF before = frame(xterm);
    ASSERT_EQ(access().setAttribute(element(xterm), AXName::Position, QPointF(400, 300)), AXError::Success);
    EXPECT_EQ(frame(xterm), QRectF(QPointF(400, 300), before.size()));
    ASSERT_TRUE(waitFor([&] { return serverFrame(xterm) != before; }));
    settle(50);
    EXPECT_EQ(frame(xterm), QRectF(QPointF(400, 300), before.size()));
    EXPECT_EQ(serverFrame(xterm), frame(xterm));
}

// An observer is told of a resize once the window manager has carried it
// out, not before; and what a reader takes after it was told a request was
// carried out is never older than a request made after that.
TEST_F(X11LateWindowManagerTest, ObserversHearARequestOnceItIsCarriedOutAndReadNothingOlderThanTheLast)
{
    Client &xterm = startTerminal();
    const QRectF before = frame(xterm);
    QList<QRectF> readByObserver;
    bool askedAgain = false;
    QRectF secondExpected;
    int error = 0;
    auto observer = access().createObserver(
        xterm.pid,
        [&](const AXElement &, const QString &notification) {
            if (notification != AXName::Resized)
                return;
            // As the selection frame does: a look on a later turn of the loop.
            QTimer::singleShot(0, [&] { readByObserver << frame(xterm); });
            // The next key, taken between the notice and that look.
            if (!askedAgain) {
                askedAgain = true;
                access().setAttribute(element(xterm), AXName::Size, before.size() + QSizeF(40, 40));
                secondExpected = frame(xterm);
            }
        },
        error);
    ASSERT_TRUE(observer);
    ASSERT_EQ(observer->addNotification(element(xterm), AXName::Resized), AXError::Success);

    ASSERT_EQ(access().setAttribute(element(xterm), AXName::Size, before.size() + QSizeF(20, 20)), AXError::Success);
    const QRectF firstExpected = frame(xterm);
    settle(kLate - 100);
    EXPECT_TRUE(readByObserver.isEmpty()) << "told before the window manager answered";

    ASSERT_TRUE(waitFor([&] { return m_wm.answered() == 2 && readByObserver.size() >= 2; }, 5000))
        << m_wm.answered() << " answered, " << readByObserver.size() << " told";
    ASSERT_GE(readByObserver.size(), 2);
    EXPECT_EQ(readByObserver.first(), secondExpected)
        << "read " << describe(readByObserver.first()) << " after asking for " << describe(secondExpected)
        << " (the first request made " << describe(firstExpected) << ")";
    EXPECT_EQ(readByObserver.last(), secondExpected);
    EXPECT_EQ(serverFrame(xterm), secondExpected);
}

// A window manager that never carries a request out: the frame asked for
// stands for a while, then the read gives the frame the window kept, and
// an observer is told so that it reads again.
TEST_F(X11LateWindowManagerTest, ARequestNeverCarriedOutIsGivenUp)
{
    m_wm.setAnswerAfterMs(-1);
    Client &xterm = startTerminal();
    const QRectF before = frame(xterm);
    int told = 0;
    int error = 0;
    auto observer = access().createObserver(
        xterm.pid, [&](const AXElement &, const QString &notification) { told += notification == AXName::Moved; },
        error);
    ASSERT_TRUE(observer);
    ASSERT_EQ(observer->addNotification(element(xterm), AXName::Moved), AXError::Success);
    ASSERT_EQ(access().setAttribute(element(xterm), AXName::Position, QPointF(500, 400)), AXError::Success);
    EXPECT_EQ(frame(xterm).topLeft(), QPointF(500, 400));

    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(waitFor([&] { return frame(xterm) == before; }, X11Connection::kAskedFrameWaitMs + 2000));
    EXPECT_GE(waited.elapsed(), X11Connection::kAskedFrameWaitMs - 100);
    EXPECT_TRUE(waitFor([&] { return told == 1; }, 2000)) << told;
}

} // namespace tilvane::test
