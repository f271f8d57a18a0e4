#pragma once

#include "appearance/MoveResizeTheme.h"
#include "appearance/MoveResizeThemeStore.h"
#include "appearance/MoveResizeThemeThumbnail.h"
#include "appearance/ThemeCardSheet.h"

namespace tilvane {

// The sheet that manages the saved Move/Resize themes
// ("savedMoveResizeThemes").
class MoveResizeThemesListView final
    : public ThemeCardSheet<MoveResizeTheme, MoveResizeThemeStore, MoveResizeThemeThumbnail>
{
    Q_OBJECT

public:
    explicit MoveResizeThemesListView(OnApply onApply, QWidget *parent = nullptr);
};

} // namespace tilvane
