#pragma once

#include <QString>

namespace tilvane {

// The most characters of a window's title or application name that a label
// or panel lays out. Labels elide their lines to the width they get anyway;
// the bound keeps a client's megabyte-long title from being measured and
// drawn in full.
inline constexpr qsizetype kMaxLabelTextLength = 256;

// `text` cut after at most kMaxLabelTextLength UTF-16 units, on a boundary
// between user-perceived characters, with "…" in place of what was cut.
QString boundedLabelText(const QString &text);

} // namespace tilvane
