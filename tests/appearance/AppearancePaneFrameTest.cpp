/*
 * Checks the button bar that the three appearance panes share: neighbouring buttons keep at least
 * the style's layout spacing between them, and the end buttons sit 16 pixels in from the bar's
 * ends. The one parameterized test builds its pane from the case's factory, then sizes and shows
 * it before reading geometry.
 */
#include "appearance/AppearancePreferencesView.h"
#include "appearance/MoveResizeAppearanceView.h"
#include "appearance/WindowSwitcherAppearanceView.h"
#include "support/FakePlatformTest.h"

#include <QPushButton>
#include <QStyle>
#include <functional>
#include <memory>

using namespace tilvane;
using namespace tilvane::test;

namespace {

// What the three appearance panes share: the frame.
struct PaneCase
{
    const char *name;
    std::function<AppearancePaneFrame *()> make;
};

class AppearancePaneFrameTest : public FakePlatformTest,
                                public ::testing::WithParamInterface<PaneCase>
{
};

TEST_P(AppearancePaneFrameTest, ButtonBarButtonsStandApart)
{
    std::unique_ptr<AppearancePaneFrame> pane(GetParam().make());
    pane->resize(1050, 740);
    // Showing activates the layouts; button geometry read earlier would not be settled.
    pane->show();
    const int spacing = pane->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // With a spacing of 0, touching buttons would pass the loop below.
    ASSERT_GT(spacing, 0);
    const QPushButton *buttons[] = {pane->manageThemesButton(), pane->resetButton(),
                                    pane->saveButton(), pane->closeButton()};
    for (size_t i = 0; i + 1 < std::size(buttons); ++i) {
        const QRect left = buttons[i]->geometry();
        const QRect right = buttons[i + 1]->geometry();
        // QRect::right() is the last pixel inside, hence the + 1: a button at 16 that is 100 wide
        // ends at 115, and a neighbour at 124 leaves 8.
        EXPECT_GE(right.left() - (left.right() + 1), spacing)
            << buttons[i]->text().toStdString() << " | " << buttons[i + 1]->text().toStdString();
    }
    // The bar keeps its margins: 16 at either end.
    EXPECT_EQ(pane->manageThemesButton()->geometry().left(), 16);
    EXPECT_EQ(pane->buttonBar()->width() - 1 - pane->closeButton()->geometry().right(), 16);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, AppearancePaneFrameTest,
    ::testing::Values(PaneCase{"Layout", [] { return new AppearancePreferencesView; }},
                      PaneCase{"WindowSwitcher", [] { return new WindowSwitcherAppearanceView; }},
                      PaneCase{"MoveResize", [] { return new MoveResizeAppearanceView; }}),
    [](const ::testing::TestParamInfo<PaneCase> &info) { return std::string(info.param.name); });

} // namespace
