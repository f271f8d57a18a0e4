#pragma once

#include "appearance/SwitcherTheme.h"
#include "appearance/SwitcherThemeStore.h"
#include "appearance/SwitcherThemeThumbnail.h"
#include "appearance/ThemeCardSheet.h"

namespace tilvane {

// The sheet that manages the saved Window Switcher themes
// ("savedSwitcherThemes").
class SwitcherThemesListView final
    : public ThemeCardSheet<SwitcherTheme, SwitcherThemeStore, SwitcherThemeThumbnail>
{
    Q_OBJECT

public:
    explicit SwitcherThemesListView(OnApply onApply, QWidget *parent = nullptr);
};

} // namespace tilvane
