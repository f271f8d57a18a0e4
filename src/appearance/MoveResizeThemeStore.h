#pragma once

#include "appearance/BasicThemeStore.h"
#include "appearance/MoveResizeTheme.h"

namespace tilvane {

// The library of saved Move/Resize themes, under "savedMoveResizeThemes".
class MoveResizeThemeStore final : public BasicThemeStore<MoveResizeTheme>
{
    Q_OBJECT

public:
    // An empty list that then loads the stored library.
    explicit MoveResizeThemeStore(QObject *parent = nullptr);
};

} // namespace tilvane
