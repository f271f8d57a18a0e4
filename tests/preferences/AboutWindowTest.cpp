/*
 * Checks the About window: its texts, its link to the home page and the way it behaves as a
 * window. The tests create an AboutWindowController, find the widgets of its view by object name
 * and act on them as a user would. The fake platform stands in for the desktop, recording opened
 * addresses and activations, and supplies the settings from which the link is taken. A setting has
 * to be stored before the controller is made, as the tests do.
 */
#include "preferences/AboutView.h"
#include "preferences/AboutWindowController.h"
#include "preferences/ProductLinks.h"
#include "support/FakePlatformTest.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

class AboutWindowTest : public FakePlatformTest
{
protected:
    template <typename T> T *child(AboutView *view, const char *name)
    {
        T *widget = view->findChild<T *>(QString::fromLatin1(name));
        // A missing widget is reported by its name, which a crash on the null pointer would not
        // tell.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(AboutWindowTest, ShowsLogoNameVersionAndLink)
{
    AboutWindowController about;
    AboutView *view = about.view();
    auto *logo = child<QLabel>(view, "logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(logo->size(), QSize(80, 80));

    EXPECT_EQ(child<QLabel>(view, "productName")->text(), "Tilvane");
    EXPECT_TRUE(child<QLabel>(view, "productName")->font().weight() >= QFont::DemiBold);

    const QString version = child<QLabel>(view, "version")->text();
    EXPECT_EQ(version, QStringLiteral("Version ") + QStringLiteral(TILVANE_VERSION));
    // The build supplies the version, so its form is checked too: three numbers with dots between
    // them and nothing after.
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
        << version.toStdString();

    EXPECT_TRUE(child<QLabel>(view, "caption")->text().contains(QStringLiteral("Tilvane")));
    EXPECT_EQ(child<QPushButton>(view, "homePageLink")->text(), "tilvane.app");
    EXPECT_EQ(about.window()->windowTitle(), "About Tilvane");
}

TEST_F(AboutWindowTest, LinkOpensTheHomePage)
{
    AboutWindowController about;
    QTest::mouseClick(child<QPushButton>(about.view(), "homePageLink"), Qt::LeftButton);
    // The button shows the bare host name, while the address handed to the desktop has its scheme.
    EXPECT_EQ(desktop().openedUrls, QList<QUrl>({QUrl("https://tilvane.app")}));
}

// The label is a shortened form without the scheme and the closing slash. The address that is
// opened must keep both, exactly as stored.
TEST_F(AboutWindowTest, HomePageComesFromTheSettings)
{
    defaults().setString(ProductLinks::homePageKey, QStringLiteral("https://example.org/tilvane/"));
    AboutWindowController about;
    auto *link = child<QPushButton>(about.view(), "homePageLink");
    EXPECT_EQ(link->text(), "example.org/tilvane");
    link->click();
    EXPECT_EQ(desktop().openedUrls, QList<QUrl>({QUrl("https://example.org/tilvane/")}));
}

// The address comes from the settings, so a file address could stand there. It is refused at the
// click: nothing is opened, and one line in the log says why.
TEST_F(AboutWindowTest, HomePageThatIsNoWebAddressOpensNothing)
{
    defaults().setString(ProductLinks::homePageKey, QStringLiteral("file:///etc/passwd"));
    AboutWindowController about;
    child<QPushButton>(about.view(), "homePageLink")->click();
    EXPECT_TRUE(desktop().openedUrls.isEmpty());
    EXPECT_EQ(
        log.lines,
        QStringList({"The home page address \"file:///etc/passwd\" is not a valid web address."}));
}

// An unbroken address of this length would widen a window that follows its content. The width must
// stay contentWidth, with the link at least 20 pixels from the right edge.
TEST_F(AboutWindowTest, KeepsItsWidthWhateverTheTexts)
{
    defaults().setString(ProductLinks::homePageKey,
                         QStringLiteral("https://a-very-long-host-name-for-the-product.example.org/"
                                        "with/a/long/path/to/the/home/page"));
    AboutWindowController about;
    about.show();
    EXPECT_EQ(about.view()->width(), AboutView::contentWidth);
    EXPECT_EQ(about.window()->width(), AboutView::contentWidth);
    auto *link = child<QPushButton>(about.view(), "homePageLink");
    EXPECT_LE(link->geometry().right(), AboutView::contentWidth - 20);
}

TEST_F(AboutWindowTest, WindowCanBeClosedButNotResizedOrMinimized)
{
    AboutWindowController about;
    about.show();
    const Qt::WindowFlags flags = about.window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what makes the window fixed, as its flags do not rule
    // out resizing.
    EXPECT_EQ(about.window()->minimumSize(), about.window()->maximumSize());
}

TEST_F(AboutWindowTest, ShowingTwiceShowsOneCentredWindowAndActivatesEachTime)
{
    AboutWindowController about;
    about.show();
    QWidget *window = about.window();
    ASSERT_TRUE(window->isVisible());
    const QRect available = window->screen()->availableGeometry();
    // Centred, give or take the frame that the window gets once shown.
    const auto offCentre = [&] {
        // Adds the horizontal and vertical distance between the two centres, so 8 is the limit for
        // both together.
        return (window->frameGeometry().center() - available.center()).manhattanLength();
    };
    EXPECT_LE(offCentre(), 8);

    // Moving it to the corner first shows that the second show() centres the window again and does
    // not just bring it back where it was.
    window->move(available.topLeft());
    window->close();
    EXPECT_FALSE(window->isVisible());
    about.show();
    // Closing hides the window but does not delete it, so the pointer taken before stays valid.
    EXPECT_EQ(about.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_LE(offCentre(), 8);
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf", "activateSelf"}));
}

// The view has to turn a drag on its background into a move of the window. From (10, 10) to (50,
// 30) the pointer travels 40 across and 20 down, and the window must do the same.
TEST_F(AboutWindowTest, DraggingTheBackgroundMovesTheWindow)
{
    AboutWindowController about;
    about.show();
    QWidget *window = about.window();
    const QPoint start = window->pos();
    QTest::mousePress(about.view(), Qt::LeftButton, {}, QPoint(10, 10));
    // Built by hand so that it reports the left button as held and carries a global position. The
    // global position is worked out before the window moves, since the local one shifts along with
    // the window.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 30), about.view()->mapToGlobal(QPointF(50, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about.view(), &move);
    QTest::mouseRelease(about.view(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(window->pos() - start, QPoint(40, 20));
}

TEST_F(AboutWindowTest, SharedControllerIsOneWindow)
{
    // Comparing addresses shows that both calls return the same object, and so the same window.
    EXPECT_EQ(&AboutWindowController::shared(), &AboutWindowController::shared());
}

} // namespace
