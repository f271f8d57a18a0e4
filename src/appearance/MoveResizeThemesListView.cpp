/*
 * Fills the shared card sheet with the Move/Resize wording and moves the apply callback into it,
 * adding no behaviour of its own.
 */
#include "appearance/MoveResizeThemesListView.h"

namespace tilvane {

MoveResizeThemesListView::MoveResizeThemesListView(OnApply onApply, QWidget *parent)
    : ThemeCardSheet(std::move(onApply), QStringLiteral("Move/Resize Themes"),
                     QStringLiteral("sliders"),
                     QStringLiteral("Save your current Move/Resize appearance settings as a theme to reuse later."),
                     parent)
{
}

} // namespace tilvane
