#pragma once

#include <QString>

namespace tilvane {

// The first user-perceived character (grapheme cluster) of typed text, or
// "?" when the text is empty.
QString firstCharacter(const QString &text);

} // namespace tilvane
