/*
 * Checks the coloured frame drawn around a screen area at two levels. Painting is tested on an
 * OverlayFrameView alone, which render() draws into an image whose pixels are then read; placing,
 * showing and shaping are tested through OverlayFrameWindowController, whose window is that same
 * view. Frames go in with AppKit's bottom-left origin, and the resulting position is read back in
 * top-left pixels from the fake platform. A parameterized group near the end feeds in widths and
 * radii that are negative, huge or not numbers.
 */
#include "system/OverlayFrameView.h"
#include "system/OverlayFrameWindowController.h"

#include "support/FakePlatformTest.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <limits>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

QColor rgba(int r, int g, int b, int a)
{
    return QColor(r, g, b, a);
}

// Paints a view's frame into a transparent image of the given size.
QImage render(const OverlayFrameView &view, const QSize &size)
{
    // Painted in premultiplied form, which suits blending, and converted at the end so that tests
    // read plain colour values. Colours with low alpha come back slightly rounded.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(painter, QSizeF(size));
    // The painter has to let go of the image before it is converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Replaces the base fixture's single screen with two of different heights, 1080 and 900. A
// conversion that used the wrong screen's height would be off by 180.
class OverlayFrameWindowTest : public FakePlatformTest
{
protected:
    OverlayFrameWindowTest()
    {
        desktop().clearScreens();
        desktop().addScreen(QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1055));
        desktop().addScreen(QRectF(1920, 0, 1440, 900), QRectF(1920, 0, 1440, 900));
    }
    // Expected positions are counted from Qt's primary screen, wherever that one starts.
    QPoint qtOrigin() const { return QGuiApplication::primaryScreen()->geometry().topLeft(); }
};

TEST_F(OverlayFrameWindowTest, IsAHiddenClickThroughOverlayAboveOtherWindows)
{
    OverlayFrameWindowController controller(rgba(255, 0, 0, 255), 4, 6, false);
    QWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    // The controller has no separate container window: the view is the window, so a change of
    // style on it acts on the window directly.
    EXPECT_EQ(window, controller.overlayView());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(controller.frame().isEmpty());

    const Qt::WindowFlags flags = window->flags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(window->type(), Qt::Tool);
    EXPECT_EQ(window->requestedFormat().alphaBufferSize(), 8);

    const auto &prepared = platform().fakeOwnWindows().prepared;
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_EQ(prepared[0].window, window);
    EXPECT_EQ(prepared[0].level, WindowLevel::StatusBar);
    EXPECT_FALSE(prepared[0].acceptsFocus);

    OverlayFrameView *view = controller.overlayView();
    EXPECT_EQ(view->borderColor(), rgba(255, 0, 0, 255));
    EXPECT_EQ(view->borderWidth(), 4);
    EXPECT_EQ(view->cornerRadius(), 6);
    EXPECT_FALSE(view->glow());
}

TEST_F(OverlayFrameWindowTest, ANewViewStartsWithTheDefaultStyle)
{
    // Made without a controller, which would pass its own colour, width, radius and glow.
    OverlayFrameView view;
    EXPECT_EQ(view.borderColor().rgba(), rgba(0, 122, 255, 230).rgba());
    EXPECT_EQ(view.borderWidth(), 3.0);
    EXPECT_EQ(view.cornerRadius(), 8.0);
    EXPECT_TRUE(view.glow());
}

TEST_F(OverlayFrameWindowTest, FramesInAppKitCoordinatesArePlacedTopLeft)
{
    OverlayFrameWindowController controller(rgba(255, 0, 0, 255), 3, 8, true);
    // An Accessibility rectangle at y = 100, 200 high, is at AppKit y = 780
    // on a 1080-point primary display.
    controller.setFrame(QRectF(100, 780, 300, 200));
    // frame() gives back the rectangle as it was set; only the window's position is converted,
    // here to a top of 1080 - 780 - 200 = 100.
    EXPECT_EQ(controller.frame(), QRectF(100, 780, 300, 200));
    EXPECT_EQ(pixelGeometry(controller.window()), QRect(qtOrigin() + QPoint(100, 100), QSize(300, 200)));

    // On the second display, whose height plays no part.
    controller.setFrame(QRectF(2000, 480, 640, 400));
    // The top is 1080 - 480 - 400 = 200. With the second display's own height of 900 it would come
    // out as 20.
    EXPECT_EQ(pixelGeometry(controller.window()), QRect(qtOrigin() + QPoint(2000, 200), QSize(640, 400)));
}

TEST_F(OverlayFrameWindowTest, OrdersFrontAndOut)
{
    OverlayFrameWindowController controller(rgba(255, 0, 0, 255), 3, 8, true);
    controller.hide(); // never shown: nothing happens
    EXPECT_FALSE(controller.window()->isVisible());

    controller.setFrame(QRectF(100, 780, 300, 200));
    EXPECT_FALSE(controller.window()->isVisible()); // placing does not show
    controller.orderFrontRegardless();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_TRUE(controller.isOrderedFront());
    controller.hide();
    EXPECT_FALSE(controller.window()->isVisible());
    controller.setFrame(QRectF(200, 780, 300, 200));
    EXPECT_FALSE(controller.window()->isVisible()); // a hidden frame stays hidden when moved
    controller.orderFrontRegardless();
    EXPECT_TRUE(controller.window()->isVisible());
}

// Being ordered front and being visible are kept apart. Ordering an empty frame to the front is
// remembered but shows no window; the first frame with area then shows it without another call,
// and a width of 0 hides it again.
TEST_F(OverlayFrameWindowTest, AnEmptyFrameStaysOffScreenUntilItHasArea)
{
    OverlayFrameWindowController controller(rgba(255, 0, 0, 255), 3, 8, true);
    controller.orderFrontRegardless();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_TRUE(controller.isOrderedFront());

    controller.setFrame(QRectF(100, 780, 300, 200));
    EXPECT_TRUE(controller.window()->isVisible());
    controller.setFrame(QRectF(100, 780, 0, 200));
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST_F(OverlayFrameWindowTest, TheStrokeLiesInsideTheBounds)
{
    OverlayFrameView view;
    view.setBorderWidth(3);
    // A stroke is painted half to each side of its path, so a width of 3 needs an inset of 1.5 to
    // stay within the window. That leaves 97 x 47 for the path.
    EXPECT_EQ(view.strokeRect(QSizeF(100, 50)), QRectF(QPointF(1.5, 1.5), QPointF(98.5, 48.5)));
    view.setCornerRadius(40);
    // The radius of 40 is cut to half the shorter side, 47 / 2 = 23.5, beyond which the corner
    // arcs would overlap.
    EXPECT_EQ(view.effectiveCornerRadius(QSizeF(100, 50)), 23.5); // half the stroke rect's height
}

TEST_F(OverlayFrameWindowTest, PaintsTheBorderAndLeavesTheInsideClear)
{
    OverlayFrameView view;
    view.setStyle(rgba(255, 0, 0, 255), 4, 0, false);
    const QImage image = render(view, QSize(100, 60));

    // A width of 4 fills columns 0 to 3 and, in an image 60 high, rows 56 to 59. Column 5 is
    // therefore already clear.
    EXPECT_EQ(image.pixelColor(1, 30), rgba(255, 0, 0, 255));  // left edge
    EXPECT_EQ(image.pixelColor(50, 58), rgba(255, 0, 0, 255)); // bottom edge
    EXPECT_EQ(image.pixelColor(0, 0), rgba(255, 0, 0, 255));   // square corner
    EXPECT_EQ(image.pixelColor(5, 30).alpha(), 0);              // just inside the stroke
    EXPECT_EQ(image.pixelColor(50, 30).alpha(), 0);             // centre
}

TEST_F(OverlayFrameWindowTest, RoundedCornersLeaveTheCornerPixelClear)
{
    OverlayFrameView view;
    view.setStyle(rgba(255, 0, 0, 255), 3, 12, false);
    const QImage image = render(view, QSize(100, 60));
    // The arc of radius 12 passes inside the corner pixel, while the straight part of the left
    // edge is as solid as with square corners.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(1, 30), rgba(255, 0, 0, 255));
}

TEST_F(OverlayFrameWindowTest, TheGlowIsAHaloInTheBorderColourAtFixedOpacity)
{
    OverlayFrameView view;
    view.setStyle(rgba(0, 200, 0, 255), 3, 0, true);
    const QImage opaque = render(view, QSize(200, 100));
    // The stroke fills columns 0 to 2, so column 7 can only get its colour from the halo.
    const QColor halo = opaque.pixelColor(7, 50); // 4 points inside the stroke
    EXPECT_GT(halo.alpha(), 0);
    EXPECT_LE(halo.alpha(), int(OverlayFrameView::glowAlpha * 255));
    EXPECT_EQ(halo.red(), 0);
    EXPECT_NEAR(halo.green(), 200, 3); // premultiplied storage rounds
    EXPECT_EQ(halo.blue(), 0);
    EXPECT_EQ(opaque.pixelColor(100, 50).alpha(), 0); // far from the stroke: nothing

    // The halo's opacity does not follow the border's own.
    view.setBorderColor(rgba(0, 200, 0, 40));
    const QImage faint = render(view, QSize(200, 100));
    // The border's alpha falls from 255 to 40, but the halo's pixel stays the same to within one
    // step of rounding.
    EXPECT_NEAR(faint.pixelColor(7, 50).alpha(), halo.alpha(), 1);

    view.setGlow(false);
    EXPECT_EQ(render(view, QSize(200, 100)).pixelColor(7, 50).alpha(), 0);
}

// The window is shaped to the painted band: clicks and the eye pass through
// the inside even where the desktop cannot blend translucent windows.
TEST_F(OverlayFrameWindowTest, TheWindowIsShapedToTheFrame)
{
    OverlayFrameWindowController controller(rgba(255, 0, 0, 255), 3, 8, false);
    controller.setFrame(QRectF(100, 580, 400, 300));
    // In the window's own points; the 3-point border is as many points wide
    // whatever the device pixel ratio.
    const QSize size = controller.window()->size();
    const QPoint middle(size.width() / 2, size.height() / 2);
    const QRegion mask = controller.window()->mask();
    // Column 1 and the second-last row lie in the 3-point border and belong to the window; the
    // centre and column 10 do not.
    EXPECT_TRUE(mask.contains(QPoint(1, middle.y())));
    EXPECT_TRUE(mask.contains(QPoint(middle.x(), size.height() - 2)));
    EXPECT_FALSE(mask.contains(middle));
    EXPECT_FALSE(mask.contains(QPoint(10, middle.y())));

    // Changing the style on the view is enough to update the mask; the frame is not set again.
    // Column 10 now lies in the halo, while the middle stays open.
    controller.overlayView()->setGlow(true); // the halo's band joins the shape
    EXPECT_TRUE(controller.window()->mask().contains(QPoint(10, middle.y())));
    EXPECT_FALSE(controller.window()->mask().contains(middle));
}

// A width and a radius, at least one of them out of the usable range in each case.
struct BadStyle
{
    const char *name;
    double width;
    double radius;
};

class BadStyles : public OverlayFrameWindowTest, public ::testing::WithParamInterface<BadStyle>
{
};

TEST_P(BadStyles, DrawSomethingSane)
{
    const BadStyle &c = GetParam();
    OverlayFrameWindowController controller(rgba(255, 0, 0, 255), c.width, c.radius, true);
    controller.setFrame(QRectF(100, 580, 120, 80));
    controller.orderFrontRegardless();
    // The window itself is painted here with the bad style, in addition to the calls on the view
    // below.
    drainEvents(); // paints the window

    const OverlayFrameView &view = *controller.overlayView();
    // Besides the window's own size these are an empty area and one only 1 wide, where even a
    // normal width of 3 does not fit. The stroke must still have no negative side and stay within
    // the bounds. A NaN that got through would fail too, since each comparison with it is false.
    for (const QSizeF bounds : {QSizeF(120, 80), QSizeF(0, 0), QSizeF(1, 500)}) {
        const QRectF stroke = view.strokeRect(bounds);
        EXPECT_GE(stroke.width(), 0) << c.name;
        EXPECT_GE(stroke.height(), 0) << c.name;
        EXPECT_GE(stroke.left(), 0) << c.name;
        EXPECT_LE(stroke.right(), bounds.width()) << c.name;
        const double radius = view.effectiveCornerRadius(bounds);
        EXPECT_GE(radius, 0) << c.name;
        // The small margin allows for rounding in the division.
        EXPECT_LE(radius, std::min(stroke.width(), stroke.height()) / 2 + 1e-9) << c.name;
    }
    const QImage image = render(view, QSize(120, 80));
    EXPECT_EQ(image.size(), QSize(120, 80));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadStyles,
                         ::testing::Values(BadStyle{"NegativeWidth", -5, 8}, BadStyle{"ZeroWidth", 0, 8},
                                           BadStyle{"HugeWidth", 1e9, 8}, BadStyle{"NanWidth", qQNaN(), 8},
                                           BadStyle{"InfiniteWidth", std::numeric_limits<double>::infinity(), 8},
                                           BadStyle{"HugeRadius", 3, 1e12}, BadStyle{"NegativeRadius", 3, -4},
                                           BadStyle{"NanRadius", 3, qQNaN()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OverlayFrameWindowTest, AHugeWidthFillsTheWindow)
{
    OverlayFrameView view;
    view.setStyle(rgba(255, 0, 0, 255), 1e9, 8, false);
    const QImage image = render(view, QSize(40, 20));
    // This is the centre pixel: a border wider than the window leaves no clear inside at all.
    EXPECT_EQ(image.pixelColor(20, 10), rgba(255, 0, 0, 255));
}

} // namespace
