/*
 * Cuts typed text at its first grapheme boundary, so a letter followed by a combining accent stays
 * whole.
 */
#include "system/FirstCharacter.h"

#include <QTextBoundaryFinder>

namespace tilvane {

QString firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

} // namespace tilvane
