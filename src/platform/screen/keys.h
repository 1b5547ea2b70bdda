// Key codes as the system numbers them. Several keys share a code with a Ctrl+letter
// (Up is Ctrl+E, PgDn is Ctrl+C): a decoder produces the code and nothing can tell the
// two apart. Printable characters are their code page 437 byte (32..255).
#pragma once

namespace kaveld::platform::keys {

inline constexpr int none = 0;
inline constexpr int home = 1;        // Ctrl+A
inline constexpr int ctrl_right = 2;  // Ctrl+B
inline constexpr int pgdn = 3;        // Ctrl+C
inline constexpr int right = 4;       // Ctrl+D
inline constexpr int up = 5;          // Ctrl+E
inline constexpr int end = 6;         // Ctrl+F
inline constexpr int del = 7;         // Ctrl+G
inline constexpr int backspace = 8;   // Ctrl+H
inline constexpr int tab = 9;         // Ctrl+I
inline constexpr int ctrl_enter = 10;
inline constexpr int enter = 13;
inline constexpr int pgup = 18;  // Ctrl+R
inline constexpr int left = 19;  // Ctrl+S
inline constexpr int ctrl_t = 20;
inline constexpr int ctrl_u = 21;
inline constexpr int ins = 22;     // Ctrl+V
inline constexpr int ctrl_w = 23;  // also Ctrl+End
inline constexpr int ctrl_end = 23;
inline constexpr int down = 24;  // Ctrl+X
inline constexpr int ctrl_y = 25;
inline constexpr int ctrl_left = 26;  // Ctrl+Z
inline constexpr int escape = 27;
inline constexpr int f1 = 28;
inline constexpr int ctrl_home = 29;
inline constexpr int ctrl_pgdn = 30;
inline constexpr int ctrl_pgup = 31;
inline constexpr int space = 32;
inline constexpr int ctrl_backspace = 127;
inline constexpr int shift_tab = 271;

// F2 .. F10 are -1 .. -9; Shift+F1 .. F10 are -10 .. -19; Ctrl+F1 .. F10 -20 .. -29;
// Alt+F1 .. F10 -30 .. -39; F11 and F12 are -40 and -41.
inline constexpr int function_key(int n) {
  return n == 1 ? f1 : n <= 10 ? 1 - n : -29 - n;
}
inline constexpr int f2 = -1;
inline constexpr int f3 = -2;
inline constexpr int f4 = -3;
inline constexpr int f5 = -4;
inline constexpr int f6 = -5;
inline constexpr int f7 = -6;
inline constexpr int f8 = -7;
inline constexpr int f9 = -8;
inline constexpr int f10 = -9;
inline constexpr int f11 = -40;
inline constexpr int f12 = -41;
inline constexpr int shift_f(int n) {
  return -9 - n;
}
inline constexpr int ctrl_f(int n) {
  return -19 - n;
}
inline constexpr int alt_f(int n) {
  return -29 - n;
}

}  // namespace kaveld::platform::keys
