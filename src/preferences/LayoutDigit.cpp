/*
 * Decides which typed text may serve as a layout's digit. The caller trims first and then asks
 * isAcceptable(), which does no trimming itself, so a digit with a space beside it would fail
 * there.
 */
#include "preferences/LayoutDigit.h"

#include <QChar>
#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>

namespace tilvane {

namespace {

// Ideographs with a numeric value (the Unihan primary, accounting and other
// numeric properties). Every other character with a numeric type is in one of
// the Number categories (Nd, Nl, No), which QChar knows.
constexpr std::array<char32_t, 81> numericIdeographs{
    0x3405,  0x3483,  0x382A,  0x3B4D,  0x4E00,  0x4E03,  0x4E07,  0x4E09,  0x4E5D,
    0x4E8C,  0x4E94,  0x4E96,  0x4EBF,  0x4EC0,  0x4EDF,  0x4EE8,  0x4F0D,  0x4F70,
    0x5104,  0x5146,  0x5169,  0x516B,  0x516D,  0x5341,  0x5343,  0x5344,  0x5345,
    0x534C,  0x53C1,  0x53C2,  0x53C3,  0x53C4,  0x56DB,  0x58F1,  0x58F9,  0x5E7A,
    0x5EFE,  0x5EFF,  0x5F0C,  0x5F0D,  0x5F0E,  0x5F10,  0x62FE,  0x634C,  0x67D2,
    0x6F06,  0x7396,  0x767E,  0x8086,  0x842C,  0x8CAE,  0x8CB3,  0x8D30,  0x9621,
    0x9646,  0x964C,  0x9678,  0x96F6,  0xF96B,  0xF973,  0xF978,  0xF9B2,  0xF9D1,
    0xF9D3,  0xF9FD,  0x20001, 0x20064, 0x200E2, 0x20121, 0x2092A, 0x20983, 0x2098C,
    0x2099C, 0x20AEA, 0x20AFD, 0x20B19, 0x22390, 0x22998, 0x23B1B, 0x2626D, 0x2F890,
};

bool isTrimmed(char32_t codePoint)
{
    return codePoint == U'\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

} // namespace

QString LayoutDigit::trimmed(const QString &text)
{
    // Working on whole code points keeps a character outside the 16-bit range from being split.
    // For a space, "5" and a tab, begin ends at 1 and end at 2, leaving "5"; a text of blanks
    // alone becomes empty.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && isTrimmed(codePoints.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(codePoints.at(end - 1)))
        --end;
    if (begin == 0 && end == codePoints.size())
        return text;
    const QList<uint> kept = codePoints.mid(begin, end - begin);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

bool LayoutDigit::hasNumericType(char32_t codePoint)
{
    if (QChar::isNumber(codePoint))
        return true;
    // The search needs the table in ascending order, so a new entry must go in its sorted place.
    return std::binary_search(numericIdeographs.begin(), numericIdeographs.end(), codePoint);
}

bool LayoutDigit::isAcceptable(const QString &text)
{
    if (text.isEmpty() || text == QStringLiteral("0"))
        return false;
    // The first boundary has to be the end of the text: "12" has one at 1 but is 2 long, so it is
    // refused.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    if (graphemes.toNextBoundary() != text.size())
        return false;
    // Joins a surrogate pair into one code point. Marks after it in the same cluster are not
    // tested.
    const char32_t first = text.at(0).isHighSurrogate() && text.size() > 1
                               ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                               : char32_t(text.at(0).unicode());
    return hasNumericType(first);
}

} // namespace tilvane
