#pragma once

#include <QString>

namespace tilvane {

// The rule by which a text typed into a layout's digit field becomes the
// character that jumps to that layout while the overlay is open.
class LayoutDigit final
{
public:
    LayoutDigit() = delete;

    // `text` without the spaces (Unicode category Zs) and tabs at either end;
    // other white space, such as line breaks, is kept.
    static QString trimmed(const QString &text);
    // Whether a trimmed text can be bound: exactly one user-perceived
    // character (extended grapheme cluster) whose first code point has a
    // numeric type (decimal, digit or numeric), and not "0".
    static bool isAcceptable(const QString &text);
    // Whether the code point has a Unicode numeric type.
    static bool hasNumericType(char32_t codePoint);
};

} // namespace tilvane
