/*
 * Gives the generic store its storage key and error prefixes, then loads the saved library during
 * construction.
 */
#include "appearance/MoveResizeThemeStore.h"

namespace tilvane {

MoveResizeThemeStore::MoveResizeThemeStore(QObject *parent)
    : BasicThemeStore(QStringLiteral("savedMoveResizeThemes"), QStringLiteral("Failed to decode move/resize themes: "),
                      QStringLiteral("Failed to encode move/resize themes: "), parent)
{
    load();
}

} // namespace tilvane
