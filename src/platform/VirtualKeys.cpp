/*
 * Translates between macOS virtual key codes, US QWERTY characters and Qt keys. Both lookups scan
 * one constant table from the top and stop at the first match, so a key supported in one direction
 * is known in the other as well.
 */
#include "platform/VirtualKeys.h"

#include <Qt>

#include <array>

namespace tilvane {

namespace {

// Ties one physical key to its unshifted character and its Qt key.
struct KeyRow
{
    int keyCode;
    char character; // 0: none
    int qtKey;
};

// Codes follow key positions, not character order: 22 is '6' and 23 is '5'. Keep key codes and Qt
// keys unique, since a later duplicate would not be found. Return (36) and keypad Enter (76) are
// separate rows, as are Backspace (51) and forward Delete (117).
constexpr std::array kKeys{
    KeyRow{0, 'a', Qt::Key_A},          KeyRow{1, 's', Qt::Key_S},
    KeyRow{2, 'd', Qt::Key_D},          KeyRow{3, 'f', Qt::Key_F},
    KeyRow{4, 'h', Qt::Key_H},          KeyRow{5, 'g', Qt::Key_G},
    KeyRow{6, 'z', Qt::Key_Z},          KeyRow{7, 'x', Qt::Key_X},
    KeyRow{8, 'c', Qt::Key_C},          KeyRow{9, 'v', Qt::Key_V},
    KeyRow{11, 'b', Qt::Key_B},         KeyRow{12, 'q', Qt::Key_Q},
    KeyRow{13, 'w', Qt::Key_W},         KeyRow{14, 'e', Qt::Key_E},
    KeyRow{15, 'r', Qt::Key_R},         KeyRow{16, 'y', Qt::Key_Y},
    KeyRow{17, 't', Qt::Key_T},         KeyRow{18, '1', Qt::Key_1},
    KeyRow{19, '2', Qt::Key_2},         KeyRow{20, '3', Qt::Key_3},
    KeyRow{21, '4', Qt::Key_4},         KeyRow{22, '6', Qt::Key_6},
    KeyRow{23, '5', Qt::Key_5},         KeyRow{24, '=', Qt::Key_Equal},
    KeyRow{25, '9', Qt::Key_9},         KeyRow{26, '7', Qt::Key_7},
    KeyRow{27, '-', Qt::Key_Minus},     KeyRow{28, '8', Qt::Key_8},
    KeyRow{29, '0', Qt::Key_0},         KeyRow{30, ']', Qt::Key_BracketRight},
    KeyRow{31, 'o', Qt::Key_O},         KeyRow{32, 'u', Qt::Key_U},
    KeyRow{33, '[', Qt::Key_BracketLeft}, KeyRow{34, 'i', Qt::Key_I},
    KeyRow{35, 'p', Qt::Key_P},         KeyRow{36, '\r', Qt::Key_Return},
    KeyRow{37, 'l', Qt::Key_L},         KeyRow{38, 'j', Qt::Key_J},
    KeyRow{39, '\'', Qt::Key_Apostrophe}, KeyRow{40, 'k', Qt::Key_K},
    KeyRow{41, ';', Qt::Key_Semicolon}, KeyRow{42, '\\', Qt::Key_Backslash},
    KeyRow{43, ',', Qt::Key_Comma},     KeyRow{44, '/', Qt::Key_Slash},
    KeyRow{45, 'n', Qt::Key_N},         KeyRow{46, 'm', Qt::Key_M},
    KeyRow{47, '.', Qt::Key_Period},    KeyRow{48, '\t', Qt::Key_Tab},
    KeyRow{49, ' ', Qt::Key_Space},     KeyRow{50, '`', Qt::Key_QuoteLeft},
    KeyRow{51, 0, Qt::Key_Backspace},   KeyRow{53, 0, Qt::Key_Escape},
    KeyRow{76, 0, Qt::Key_Enter},       KeyRow{117, 0, Qt::Key_Delete},
    KeyRow{115, 0, Qt::Key_Home},       KeyRow{119, 0, Qt::Key_End},
    KeyRow{116, 0, Qt::Key_PageUp},     KeyRow{121, 0, Qt::Key_PageDown},
    KeyRow{122, 0, Qt::Key_F1},         KeyRow{120, 0, Qt::Key_F2},
    KeyRow{99, 0, Qt::Key_F3},          KeyRow{118, 0, Qt::Key_F4},
    KeyRow{96, 0, Qt::Key_F5},          KeyRow{97, 0, Qt::Key_F6},
    KeyRow{98, 0, Qt::Key_F7},          KeyRow{100, 0, Qt::Key_F8},
    KeyRow{101, 0, Qt::Key_F9},         KeyRow{109, 0, Qt::Key_F10},
    KeyRow{103, 0, Qt::Key_F11},        KeyRow{111, 0, Qt::Key_F12},
    KeyRow{123, 0, Qt::Key_Left},       KeyRow{124, 0, Qt::Key_Right},
    KeyRow{125, 0, Qt::Key_Down},       KeyRow{126, 0, Qt::Key_Up},
};

} // namespace

// Code 0 gives "a" and 53 (Escape) gives an empty string, the same as an unknown code. Return, Tab
// and Space do have characters, so their results are control or blank characters, not empty.
QString qwertyCharacter(int keyCode)
{
    for (const KeyRow &row : kKeys)
        if (row.keyCode == keyCode)
            return row.character ? QString(QChar(row.character)) : QString();
    return {};
}

int virtualKeyForQtKey(int qtKey)
{
    for (const KeyRow &row : kKeys)
        if (row.qtKey == qtKey)
            return row.keyCode;
    // Zero cannot signal failure because it is the code of A. Shifted symbols have no row:
    // Qt::Key_Plus gives -1, while Qt::Key_Equal gives 24.
    return -1;
}

} // namespace tilvane
