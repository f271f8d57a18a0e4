/*
 * Gives the shared store its key and failure messages, then loads the library during construction.
 */
#include "appearance/ThemeStore.h"

namespace tilvane {

ThemeStore::ThemeStore(QObject *parent)
    : BasicThemeStore(QStringLiteral("savedThemes"), QStringLiteral("Failed to decode themes: "),
                      QStringLiteral("Failed to encode themes: "), parent)
{
    load();
}

} // namespace tilvane
