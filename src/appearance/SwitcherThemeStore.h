#pragma once

#include "appearance/BasicThemeStore.h"
#include "appearance/SwitcherTheme.h"

namespace tilvane {

// The library of saved Window Switcher themes, under "savedSwitcherThemes".
class SwitcherThemeStore final : public BasicThemeStore<SwitcherTheme>
{
    Q_OBJECT

public:
    // An empty list that then loads the stored library.
    explicit SwitcherThemeStore(QObject *parent = nullptr);
};

} // namespace tilvane
