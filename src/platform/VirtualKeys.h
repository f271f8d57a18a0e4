#pragma once

#include <QString>

namespace tilvane {

// macOS virtual key codes: positions on an ANSI keyboard.
namespace VirtualKey {
constexpr int A = 0, S = 1, D = 2, F = 3, H = 4, G = 5, Z = 6, X = 7, C = 8, V = 9, B = 11, Q = 12,
              W = 13, E = 14, R = 15, Y = 16, T = 17, One = 18, Two = 19, Three = 20, Four = 21,
              Six = 22, Five = 23, Equal = 24, Nine = 25, Seven = 26, Minus = 27, Eight = 28,
              Zero = 29, RightBracket = 30, O = 31, U = 32, LeftBracket = 33, I = 34, P = 35,
              Return = 36, L = 37, J = 38, Quote = 39, K = 40, Semicolon = 41, Backslash = 42,
              Comma = 43, Slash = 44, N = 45, M = 46, Period = 47, Tab = 48, Space = 49, Grave = 50,
              Delete = 51, Escape = 53, LeftArrow = 123, RightArrow = 124, DownArrow = 125,
              UpArrow = 126;
} // namespace VirtualKey

// Carbon modifier masks, as stored in the settings.
namespace CarbonModifier {
constexpr quint32 Command = 0x100;
constexpr quint32 Shift = 0x200;
constexpr quint32 Option = 0x800;
constexpr quint32 Control = 0x1000;
} // namespace CarbonModifier

// The character a key types on a US QWERTY layout without modifiers; empty
// for keys that type none (arrows, Escape) or unknown codes.
QString qwertyCharacter(int keyCode);
// The virtual key code of a Qt key (by US QWERTY position); -1 when unknown.
int virtualKeyForQtKey(int qtKey);

} // namespace tilvane
