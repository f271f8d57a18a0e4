/*
 * Gives the shared theme store its key and error prefixes, and loads the saved list on
 * construction.
 */
#include "appearance/SwitcherThemeStore.h"

namespace tilvane {

SwitcherThemeStore::SwitcherThemeStore(QObject *parent)
    : BasicThemeStore(QStringLiteral("savedSwitcherThemes"), QStringLiteral("Failed to decode switcher themes: "),
                      QStringLiteral("Failed to encode switcher themes: "), parent)
{
    load();
}

} // namespace tilvane
