/*
 * Supplies the title, symbol and hint of the shared theme sheet and passes on the apply callback;
 * the constructor body adds nothing.
 */
#include "appearance/SwitcherThemesListView.h"

namespace tilvane {

SwitcherThemesListView::SwitcherThemesListView(OnApply onApply, QWidget *parent)
    : ThemeCardSheet(std::move(onApply), QStringLiteral("Window Switcher Themes"),
                     QStringLiteral("paintbrush-pointed"),
                     QStringLiteral("Save your current Window Switcher appearance settings as a theme to reuse later."),
                     parent)
{
}

} // namespace tilvane
