#include "desktop/AppDesktopTest.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QJsonArray>

#include <algorithm>

namespace tilvane::test {

namespace {

constexpr quint16 Super = X11KeyMap::Mod4Mask;
constexpr quint16 Shift = X11KeyMap::ShiftMask;

struct ScalingCase
{
    const char *name;
    const char *variable; // set in Tilvane's environment
    const char *value;
    bool twoMonitors;     // the window on the right one
    double ratio;         // the device pixel ratio of the window's screen
};

void PrintTo(const ScalingCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

// Tilvane on screens whose device pixel ratio is not 1, as Qt gives it from
// QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS (or Xft.dpi): its overlays still
// lie on the pixels of the windows and cells they stand for, while what they
// draw themselves (a chip, the legend's inset) is that many times as large.
class AppScalingTest : public AppDesktopTest, public ::testing::WithParamInterface<ScalingCase>
{
protected:
    void SetUp() override
    {
        AppDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam().twoMonitors)
            splitMonitors(false);
        scaled(false);
    }

    // Tilvane's environment at a ratio of 1 everywhere, or the case's.
    void scaled(bool on)
    {
        tilvaneVariables[QStringLiteral("QT_SCALE_FACTOR")] = QStringLiteral("1");
        tilvaneVariables[QStringLiteral("QT_SCREEN_SCALE_FACTORS")] = QString();
        tilvaneVariables[QStringLiteral("QT_ENABLE_HIGHDPI_SCALING")] = QString();
        if (on)
            tilvaneVariables[QString::fromLatin1(GetParam().variable)] = QString::fromLatin1(GetParam().value);
    }

    // The monitor the window goes on: the right one of two, else the only one.
    Monitor target()
    {
        const QList<Monitor> all = monitors();
        const auto right = std::find_if(all.begin(), all.end(),
                                        [](const Monitor &m) { return m.name == QLatin1String("right"); });
        return GetParam().twoMonitors && right != all.end() ? *right : all.value(0);
    }

    std::string describeOverlays()
    {
        std::string text;
        for (const QRect &overlay : tilvaneOverlays())
            text += describe(overlay) + "; ";
        return text;
    }

    // Opens the focus switcher over the one client window, expects its frame
    // on the window's outer frame, and gives the chip's size.
    QSize switcherChip(const Client &client)
    {
        if (!pressAndWaitForKeyboardGrab(VirtualKey::F, Super | Shift)) {
            ADD_FAILURE() << "the switcher did not open";
            return {};
        }
        const QRect frame = outerFrame(client.window);
        // Bottom to top: the frame over the window, then its chip.
        const bool shown = waitFor([&] {
            const QList<QRect> overlays = tilvaneOverlays();
            return overlays.size() == 2 && overlays.at(0) == frame;
        });
        EXPECT_TRUE(shown) << "the frame is not on the window's pixels " << describe(frame) << ": "
                           << describeOverlays();
        const QList<QRect> overlays = tilvaneOverlays();
        const qsizetype mark = tapMark();
        pressVirtualKey(VirtualKey::Escape);
        EXPECT_TRUE(waitForKeysReleased(mark));
        return shown ? overlays.at(1).size() : QSize();
    }
};

// The frame over a window at odd pixels, which device-independent
// coordinates at a ratio of 2 or 1.5 cannot reach, lies on them exactly; the
// chip beside it is drawn in points, so it is `ratio` times as large as at a
// ratio of 1.
TEST_P(AppScalingTest, TheSwitchersFrameLiesOnTheWindowAndItsChipIsScaled)
{
    const Monitor monitor = target();
    Client &client = startClient(
        {"--title", "Odd", "--geometry", QStringLiteral("401x301+%1+117").arg(monitor.geometry.x() + 151)});
    // A small text keeps the chip on a half-screen monitor at a ratio of 2.
    const QJsonObject settings{{QStringLiteral("wsTextSize"), 20}};
    startTilvane(settings);
    ASSERT_NO_FATAL_FAILURE(activate(client));
    const QSize unscaled = switcherChip(client);
    stopTilvane();
    ASSERT_FALSE(unscaled.isEmpty());

    scaled(true);
    startTilvane(settings);
    ASSERT_NO_FATAL_FAILURE(activate(client));
    const QSize chip = switcherChip(client);
    const double ratio = GetParam().ratio;
    EXPECT_NEAR(chip.width(), unscaled.width() * ratio, 1.0);
    EXPECT_NEAR(chip.height(), unscaled.height() * ratio, 1.0);
}

// The layout overlay's cells lie on the pixels of their cells, one pixel in
// from the halves of the visible frame (odd pixels once more); the legend
// keeps its 20 points from the top-right corner.
TEST_P(AppScalingTest, TheLayoutCellsLieOnTheirPixels)
{
    const Monitor monitor = target();
    Client &client = startClient(
        {"--title", "Placed", "--geometry", QStringLiteral("400x300+%1+200").arg(monitor.geometry.x() + 100)});
    scaled(true);
    // One layout, with a digit: the legend lists it.
    startTilvane(QJsonObject{
        {QStringLiteral("selectedLayoutIDs"), QJsonArray{QStringLiteral("two_side_by_side")}},
        {QStringLiteral("layoutShortcuts"), QJsonObject{{QStringLiteral("two_side_by_side"), QStringLiteral("2")}}},
    });
    ASSERT_NO_FATAL_FAILURE(activate(client));
    ASSERT_TRUE(pressAndWaitForKeyboardGrab(VirtualKey::O, Super | Shift));

    const QRect visible = visibleFrame(monitor);
    const QRect left = cellFrame(visible, 0, 0, 0.5, 1).adjusted(1, 1, -1, -1).toRect();
    const QRect right = cellFrame(visible, 0.5, 0, 1, 1).adjusted(1, 1, -1, -1).toRect();
    // Bottom to top: the cells, then the legend.
    EXPECT_TRUE(waitFor([&] {
        const QList<QRect> overlays = tilvaneOverlays();
        return overlays.size() == 3 && overlays.at(0) == left && overlays.at(1) == right;
    })) << "the cells are not at " << describe(left) << " and " << describe(right) << ": " << describeOverlays();
    const QList<QRect> overlays = tilvaneOverlays();
    ASSERT_EQ(overlays.size(), 3);
    const QRect legend = overlays.at(2);
    const double inset = 20 * GetParam().ratio;
    EXPECT_NEAR(visible.x() + visible.width() - (legend.x() + legend.width()), inset, 1.0) << describe(legend);
    EXPECT_NEAR(legend.y() - visible.y(), inset, 1.0) << describe(legend);
    pressVirtualKey(VirtualKey::Escape);
}

INSTANTIATE_TEST_SUITE_P(Ratios, AppScalingTest,
                         ::testing::Values(ScalingCase{"Two", "QT_SCALE_FACTOR", "2", false, 2.0},
                                           ScalingCase{"OneAndAHalf", "QT_SCALE_FACTOR", "1.5", false, 1.5},
                                           ScalingCase{"TwoOnTheRightMonitorOnly", "QT_SCREEN_SCALE_FACTORS",
                                                       "left=1;right=2", true, 2.0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace tilvane::test
