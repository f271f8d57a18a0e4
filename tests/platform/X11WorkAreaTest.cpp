/*
 * Checks which part of each monitor is left for windows once panels and docks have taken their
 * space. A case fills an X11WorkArea with the desktop's size, its work areas and the struts of its
 * panels, then asks visibleFrame about each monitor in turn. Struts are measured from the edges of
 * the whole desktop, so on two monitors a single strut can reach across one into the other. A
 * separate test covers strutFrom, which builds a strut from raw property values.
 */
#include "platform/x11/X11WorkArea.h"

#include <gtest/gtest.h>

#include <optional>

namespace tilvane::test {

namespace {

using Strut = X11WorkArea::Strut;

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
// The desktop that holds kLeft and kRight side by side: 1920 + 1920 = 3840 columns.
const QSize kTwoWide(3840, 1080);

} // namespace

struct WorkAreaCase
{
    const char *name;
    QSize root;
    // Without a value the window manager has published no work area, and the struts alone decide.
    std::optional<QRect> workArea;
    // Left empty unless the case has a work area of its own for each monitor.
    QList<QRect> monitorWorkAreas;
    std::vector<Strut> struts;
    QList<QRect> monitors;
    QList<QRect> visible; // one per monitor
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
    // Stops a badly written case before the loop reads past the end of the visible list.
    ASSERT_EQ(c.monitors.size(), c.visible.size());
    for (qsizetype i = 0; i < c.monitors.size(); ++i)
        EXPECT_EQ(area.visibleFrame(c.monitors[i], c.monitors.size()), c.visible[i]) << "monitor " << i;
}

// The desktop-wide work area cannot tell which monitor a panel is on. Where a strut accounts for
// the reserved strip, monitors beside that strut stay whole, as with the partial top panel. A
// strip without a strut is cut from each monitor it meets: a work area ending at row 1414 shortens
// the monitor of 1440 rows but not the one of 1080. A strut of 3000 columns would swallow the left
// monitor, so that one stays whole, and the right one keeps 3840 - 3000 = 840.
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
        // The window manager's own panel (no client window) shows only in
        // the work area: it is reserved on every monitor along that edge.
        WorkAreaCase{"PanelDrawnByTheWindowManager",
                     kTwoWide, QRect(0, 0, 3840, 1060), {}, {}, {kLeft, kRight},
                     {QRect(0, 0, 1920, 1060), QRect(1920, 0, 1920, 1060)}},
        WorkAreaCase{"PanelOfTheWindowManagerOnAShorterMonitorsRow",
                     {3840, 1440}, QRect(0, 0, 3840, 1414), {}, {},
                     {QRect(0, 0, 1920, 1440), QRect(1920, 0, 1920, 1080)},
                     {QRect(0, 0, 1920, 1414), QRect(1920, 0, 1920, 1080)}},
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
