// From what ncurses delivers to the system's key codes (platform/screen/keys.h), and
// the escape sequences terminals send that their terminal description may lack.
//
// ncurses decodes escape sequences into its KEY_ codes through the terminal
// description. Descriptions and terminals disagree often (TERM=xterm-256color inside
// tmux, the Linux console's F1..F5, vt100 without F5..F10), so the backend also
// registers the common sequences of xterm, VTE, rxvt, PuTTY and the Linux console
// wherever the description leaves them free. Ctrl+PgUp, Ctrl+PgDn, Ctrl+Left, Ctrl+Right,
// Ctrl+Home and Ctrl+End have no KEY_ codes: descriptions name them kPRV5, kNXT5, ...
// (numbered at run time), and the fallback sequences get private codes.
#pragma once

#include <span>

namespace kaveld::platform {

// Private ncurses key codes for the Ctrl+ keys, far above ncurses' own numbering.
inline constexpr int curses_ctrl_pgup = 0x4000;
inline constexpr int curses_ctrl_pgdn = 0x4001;
inline constexpr int curses_ctrl_left = 0x4002;
inline constexpr int curses_ctrl_right = 0x4003;
inline constexpr int curses_ctrl_home = 0x4004;
inline constexpr int curses_ctrl_end = 0x4005;

// The system's code for an ncurses key code (KEY_F(1) -> F1 28, the private codes
// above), 0 for a key the system has no code for. Function keys follow xterm's
// numbering: F13..F22 are Shift+F1..F10, F25..F34 Ctrl+F1..F10, F49..F58 Alt+F1..F10.
int key_from_curses(int curses_key);

// The system's code for a typed character: the control characters are their Ctrl+letter
// codes (Enter 13, Escape 27), DEL and BS are Backspace, other characters their code
// page 437 byte. 0 when the system has no code for it: a character code page 437 lacks,
// or one whose byte is below 32 or 127 (those codes are keys, not characters).
int key_from_char(char32_t c);

// A terminal description's name for a key that has no KEY_ code.
struct NamedKey {
  const char* capability;
  int curses_key;  // the private code standing for it
};
std::span<const NamedKey> named_keys();

// A sequence some terminal sends for a key.
struct KeySequence {
  const char* sequence;
  int curses_key;
};
std::span<const KeySequence> fallback_sequences();

}  // namespace kaveld::platform
