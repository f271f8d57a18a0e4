#include "overlay/LabelText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tilvane {

QString boundedLabelText(const QString &text)
{
    if (text.size() <= kMaxLabelTextLength)
        return text;
    // One unit past the bound tells whether the bound falls between two
    // characters; only that much of the text is looked at.
    const QString head = text.left(kMaxLabelTextLength + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(kMaxLabelTextLength);
    qsizetype end = kMaxLabelTextLength;
    if (!finder.isAtBoundary())
        end = std::max<qsizetype>(0, finder.toPreviousBoundary());
    return head.left(end) + QChar(0x2026);
}

} // namespace tilvane
