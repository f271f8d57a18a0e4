#pragma once

#include "appearance/BasicThemeStore.h"
#include "appearance/Theme.h"

namespace tilvane {

// The library of saved Layout themes, under "savedThemes".
class ThemeStore final : public BasicThemeStore<Theme>
{
    Q_OBJECT

public:
    // An empty list that then loads the stored library.
    explicit ThemeStore(QObject *parent = nullptr);
};

} // namespace tilvane
