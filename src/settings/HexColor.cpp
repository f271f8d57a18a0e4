#include "settings/HexColor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tilvane {

namespace {

bool isAlphanumeric(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// The value of a hexadecimal digit, or -1 for any other character. The code
// point is checked before anything classifies it.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The longest run of hex digits from the start (after an optional 0x), as a
// 64-bit value that saturates on overflow; 0 when no digit can be read.
quint64 scanHex(const QString &text)
{
    qsizetype i = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && hexDigitValue(text[2]) >= 0)
        i = 2;
    quint64 value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            break;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(digit);
    }
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

} // namespace

std::optional<QColor> HexColor::fromHex(const QString &text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && !isAlphanumeric(text[begin]))
        ++begin;
    while (end > begin && !isAlphanumeric(text[end - 1]))
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    // Count user-perceived characters: a base character with its combining marks is one.
    int count = 0;
    for (QChar c : trimmed)
        if (!c.isMark() && !c.isLowSurrogate())
            ++count;
    const quint64 value = scanHex(trimmed);
    int r, g, b, a;
    if (count == 8) {
        r = int((value >> 24) & 0xFF);
        g = int((value >> 16) & 0xFF);
        b = int((value >> 8) & 0xFF);
        a = int(value & 0xFF);
    } else if (count == 6) {
        r = int((value >> 16) & 0xFF);
        g = int((value >> 8) & 0xFF);
        b = int(value & 0xFF);
        a = 255;
    } else {
        return std::nullopt;
    }
    return QColor(r, g, b, a);
}

QColor HexColor::fromHex(const QString &text, const QColor &fallback)
{
    return fromHex(text).value_or(fallback);
}

std::optional<QString> HexColor::hexString(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    auto byte = [](float component) {
        return std::clamp(int(std::round(double(component) * 255.0)), 0, 255);
    };
    return QString::asprintf("#%02X%02X%02X%02X", byte(rgb.redF()), byte(rgb.greenF()),
                             byte(rgb.blueF()), byte(rgb.alphaF()));
}

} // namespace tilvane
