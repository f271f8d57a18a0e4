#include "platform/x11/X11WorkArea.h"

#include <gtest/gtest.h>

#include <optional>

namespace tilvane::test {

namespace {

using Strut = X11WorkArea::Strut;
using TopLevel = X11WorkArea::TopLevel;

// A strut along one edge (its width and the members of its start and end).
Strut edgeStrut(quint32 Strut::*edge, quint32 Strut::*first, quint32 Strut::*last, quint32 width, quint32 start,
                quint32 end)
{
    Strut s;
    s.*edge = width;
    s.*first = start;
    s.*last = end;
    return s;
}

// Start and end are rows here and columns for the top and bottom edges. Both ends are included, so
// 0 to 1079 covers 1080 rows.
Strut leftStrut(quint32 width, quint32 start, quint32 end)
{
    return edgeStrut(&Strut::left, &Strut::leftStart, &Strut::leftEnd, width, start, end);
}

Strut topStrut(quint32 height, quint32 start, quint32 end)
{
    return edgeStrut(&Strut::top, &Strut::topStart, &Strut::topEnd, height, start, end);
}

Strut bottomStrut(quint32 height, quint32 start, quint32 end)
{
    return edgeStrut(&Strut::bottom, &Strut::bottomStart, &Strut::bottomEnd, height, start, end);
}

const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1920, 1080);
const QSize kTwoWide(3840, 1080);
// A bottom panel of the window manager's, 20 rows high, and the work area it leaves.
const QRect kBottomPanelLeft(0, 1060, 1920, 20);
const QRect kBottomPanelArea(0, 0, 3840, 1060);

TopLevel panel(const QRect &frame)
{
    return TopLevel{frame};
}

} // namespace

struct WorkAreaCase
{
    const char *name;
    QSize root;
    std::optional<QRect> workArea;
    QList<QRect> monitorWorkAreas;
    std::vector<Strut> struts;
    QList<QRect> monitors;
    QList<QRect> visible; // one per monitor
    std::vector<TopLevel> topLevels = {};
};

void PrintTo(const WorkAreaCase &c, std::ostream *os)
{
    *os << c.name;
}

class X11WorkAreaTest : public ::testing::TestWithParam<WorkAreaCase>
{
};

TEST_P(X11WorkAreaTest, EachMonitorLosesWhatIsReservedOnIt)
{
    const WorkAreaCase &c = GetParam();
    X11WorkArea area;
    area.root = c.root;
    area.workArea = c.workArea;
    area.monitorWorkAreas = c.monitorWorkAreas;
    area.struts = c.struts;
    area.topLevels = c.topLevels;
    ASSERT_EQ(c.monitors.size(), c.visible.size());
    for (qsizetype i = 0; i < c.monitors.size(); ++i)
        EXPECT_EQ(area.visibleFrame(c.monitors[i], c.monitors.size()), c.visible[i]) << "monitor " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, X11WorkAreaTest,
    ::testing::Values(
        WorkAreaCase{"OneMonitorTakesTheWorkArea",
                     {1920, 1080}, QRect(0, 0, 1920, 1060), {}, {}, {QRect(0, 0, 1920, 1080)},
                     {QRect(0, 0, 1920, 1060)}},
        // A dock on the right monitor's left edge reserves columns 1920-1969
        // of the right monitor, and nothing of the left one, whose bottom
        // panel stays reserved.
        WorkAreaCase{"DockOnAnInnerEdgeKeepsTheOtherMonitorsStruts",
                     kTwoWide,
                     QRect(0, 0, 3840, 1050),
                     {},
                     {leftStrut(1970, 0, 1079), bottomStrut(30, 0, 1919)},
                     {kLeft, kRight},
                     {QRect(0, 0, 1920, 1050), QRect(1970, 0, 1870, 1080)}},
        WorkAreaCase{"PartialTopPanelOnOneMonitor",
                     kTwoWide, QRect(0, 40, 3840, 1040), {}, {topStrut(40, 0, 1919)}, {kLeft, kRight},
                     {QRect(0, 40, 1920, 1040), kRight}},
        // The window manager's own panel is no client: it shows in the work
        // area, and as a window in the inset's band. Found, it takes the
        // inset off the monitors it crosses.
        WorkAreaCase{"PanelOfTheWindowManagerOnTheLeftMonitor",
                     kTwoWide, kBottomPanelArea, {}, {}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1060), kRight}, {panel(kBottomPanelLeft)}},
        WorkAreaCase{"PanelOfTheWindowManagerAcrossBothMonitors",
                     kTwoWide, kBottomPanelArea, {}, {}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1060), QRect(1920, 0, 1920, 1060)}, {panel(QRect(0, 1060, 3840, 20))}},
        WorkAreaCase{"PanelThinnerThanItsInsetAtTheTopOfTheRightMonitor",
                     kTwoWide, QRect(0, 26, 3840, 1054), {}, {}, {kLeft, kRight},
                     {kLeft, QRect(1920, 26, 1920, 1054)}, {panel(QRect(2400, 0, 960, 24))}},
        WorkAreaCase{"PanelOfTheWindowManagerAtTheLeftOfTheLowerMonitor",
                     {1920, 2160}, QRect(40, 0, 1880, 2160), {}, {},
                     {QRect(0, 0, 1920, 1080), QRect(0, 1080, 1920, 1080)},
                     {QRect(0, 0, 1920, 1080), QRect(40, 1080, 1880, 1080)}, {panel(QRect(0, 1080, 40, 1080))}},
        // Sliding out of view, what is left of it on screen still counts.
        WorkAreaCase{"PanelPartlyOffTheScreen",
                     kTwoWide, kBottomPanelArea, {}, {}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1060), kRight}, {panel(QRect(0, 1075, 1920, 20))}},
        WorkAreaCase{"PanelOfTheWindowManagerOnAShorterMonitorsRow",
                     {3840, 1440}, QRect(0, 0, 3840, 1414), {}, {},
                     {QRect(0, 0, 1920, 1440), QRect(1920, 0, 1920, 1080)},
                     {QRect(0, 0, 1920, 1414), QRect(1920, 0, 1920, 1080)}, {panel(QRect(0, 1414, 1920, 26))}},
        // Our own windows, clients, unmapped windows and windows reaching
        // past the band are no panels: none of them takes the right
        // monitor's rows.
        WorkAreaCase{"OnlyThePanelAmongTheWindowsInItsBand",
                     kTwoWide, kBottomPanelArea, {}, {}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1060), kRight},
                     {TopLevel{QRect(2000, 1062, 300, 18), true, false, true},
                      TopLevel{QRect(2400, 1060, 400, 20), true, true, false},
                      TopLevel{QRect(2900, 1060, 400, 20), false, false, false},
                      panel(QRect(3400, 1000, 200, 80)), panel(QRect(-10, -10, 10, 10)), panel(kBottomPanelLeft)}},
        // No panel found (hidden, or drawn some other way): the inset is
        // taken on every monitor along that edge.
        WorkAreaCase{"NoPanelFoundTakesTheInsetOnEveryMonitor",
                     kTwoWide, kBottomPanelArea, {}, {}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1060), QRect(1920, 0, 1920, 1060)},
                     {TopLevel{QRect(2000, 1062, 300, 18), true, false, true},
                      TopLevel{QRect(0, 1060, 1920, 20), false, false, false}, panel(QRect(100, 900, 400, 180))}},
        // An inset that a client's strut explains is that client's: no
        // window in its band adds to it.
        WorkAreaCase{"AWindowInTheBandOfAStrutIsNoPanel",
                     kTwoWide, QRect(0, 0, 3840, 1050), {}, {bottomStrut(30, 0, 1919)}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1050), kRight}, {panel(QRect(2000, 1055, 300, 25))}},
        WorkAreaCase{"PerMonitorWorkAreas",
                     kTwoWide, QRect(0, 0, 3840, 1080),
                     {QRect(0, 32, 1920, 1048), QRect(1920, 0, 1920, 1080)}, {}, {kLeft, kRight},
                     {QRect(0, 32, 1920, 1048), kRight}},
        WorkAreaCase{"StrutCoveringAWholeMonitorIsNotItsOwn",
                     kTwoWide, std::nullopt, {}, {leftStrut(3000, 0, 1079)}, {kLeft, kRight},
                     {kLeft, QRect(3000, 0, 840, 1080)}},
        WorkAreaCase{"HostileStrutsLeaveTheMonitorWhole",
                     {1920, 1080}, std::nullopt, {},
                     {leftStrut(0xFFFFFFFF, 0, 0xFFFFFFFF), topStrut(0x80000000, 0, 0xFFFFFFFF)},
                     {QRect(0, 0, 1920, 1080)}, {QRect(0, 0, 1920, 1080)}}));

TEST(X11WorkAreaStrutTest, APlainStrutSpansTheWholeEdge)
{
    // The partial property is empty, so the plain one is used. Its order is left, right, top,
    // bottom, which makes 30 the top.
    const auto strut = X11WorkArea::strutFrom({}, {0, 0, 30, 0}, {1920, 1080});
    ASSERT_TRUE(strut);
    EXPECT_EQ(strut->top, 30u);
    EXPECT_EQ(strut->topStart, 0u);
    // The end is included, so a width of 1920 gives 1919.
    EXPECT_EQ(strut->topEnd, 1919u);
    // Both lists are shorter than their format of twelve and four values, so no strut comes out.
    EXPECT_FALSE(X11WorkArea::strutFrom({1, 2, 3}, {1, 2}, {1920, 1080}));
}

} // namespace tilvane::test
