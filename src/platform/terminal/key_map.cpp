/*
 * Translates key input in two steps. Two tables, one of capability names and one of literal escape
 * sequences, tie what a terminal sends to curses key codes; the backend works through them once
 * when it opens the terminal. A key that arrives later goes through key_from_curses when curses
 * reports a key code, or through key_from_char when it reports a character. Both give 0 when there
 * is no code to deliver. The tables are constant, so nothing here keeps state between calls.
 */
#include "platform/terminal/key_map.h"

#include <ncurses.h>

#include <array>

#include "platform/screen/cp437.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {

namespace {

// Several curses codes may lead to one system code, but the search in key_from_curses stops at the
// first row that matches, so a second row for the same curses code would have no effect.
struct KeyCode {
  int curses_key;
  int code;
};

// Shifted cursor keys give the plain keys' codes, as on a PC keyboard; the keypad's
// corners (A1 home, A3 PgUp, C1 end, C3 PgDn) are the keys they are labelled with, and
// the VT220's Find and Select (rxvt's names for CSI 1~ and 4~, which tmux sends for Home
// and End) sit where Home and End are.
constexpr KeyCode named_codes[] = {
    {KEY_UP, keys::up},
    {KEY_DOWN, keys::down},
    {KEY_LEFT, keys::left},
    {KEY_RIGHT, keys::right},
    {KEY_HOME, keys::home},
    {KEY_END, keys::end},
    {KEY_PPAGE, keys::pgup},
    {KEY_NPAGE, keys::pgdn},
    {KEY_IC, keys::ins},
    {KEY_DC, keys::del},
    {KEY_BACKSPACE, keys::backspace},
    {KEY_ENTER, keys::enter},
    {KEY_BTAB, keys::shift_tab},
    {KEY_A1, keys::home},
    {KEY_A3, keys::pgup},
    {KEY_C1, keys::end},
    {KEY_C3, keys::pgdn},
    {KEY_SR, keys::up},
    {KEY_SF, keys::down},
    {KEY_SLEFT, keys::left},
    {KEY_SRIGHT, keys::right},
    {KEY_SHOME, keys::home},
    {KEY_SEND, keys::end},
    {KEY_SPREVIOUS, keys::pgup},
    {KEY_SNEXT, keys::pgdn},
    {KEY_SIC, keys::ins},
    {KEY_SDC, keys::del},
    {KEY_FIND, keys::home},
    {KEY_SELECT, keys::end},
    {curses_ctrl_pgup, keys::ctrl_pgup},
    {curses_ctrl_pgdn, keys::ctrl_pgdn},
    {curses_ctrl_left, keys::ctrl_left},
    {curses_ctrl_right, keys::ctrl_right},
    {curses_ctrl_home, keys::ctrl_home},
    {curses_ctrl_end, keys::ctrl_end},
};

// The array's size is part of its type: a row added without raising it does not compile, and a
// size larger than the rows leaves entries with a null name. Each private code here also needs its
// row in named_codes, or the key ends as 0.
constexpr std::array<NamedKey, 6> named = {{
    {"kPRV5", curses_ctrl_pgup},
    {"kNXT5", curses_ctrl_pgdn},
    {"kLFT5", curses_ctrl_left},
    {"kRIT5", curses_ctrl_right},
    {"kHOM5", curses_ctrl_home},
    {"kEND5", curses_ctrl_end},
}};

// xterm and VTE (SS3 and CSI forms, xterm's ";2" shift, ";5" control and ";3" alt
// modifiers), rxvt and PuTTY (CSI 11~ .. 14~, "^" for control), the Linux console
// (CSI [A .. [E).
constexpr KeySequence sequences[] = {
    {"\033OP", KEY_F(1)},
    {"\033[11~", KEY_F(1)},
    {"\033[[A", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033[12~", KEY_F(2)},
    {"\033[[B", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033[13~", KEY_F(3)},
    {"\033[[C", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[14~", KEY_F(4)},
    {"\033[[D", KEY_F(4)},
    {"\033[15~", KEY_F(5)},
    {"\033[[E", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)},
    {"\033[1;2P", KEY_F(13)},
    {"\033[1;2Q", KEY_F(14)},
    {"\033[1;2R", KEY_F(15)},
    {"\033[1;2S", KEY_F(16)},
    {"\033[15;2~", KEY_F(17)},
    {"\033[17;2~", KEY_F(18)},
    {"\033[18;2~", KEY_F(19)},
    {"\033[19;2~", KEY_F(20)},
    {"\033[20;2~", KEY_F(21)},
    {"\033[21;2~", KEY_F(22)},
    {"\033[1;5P", KEY_F(25)},
    {"\033[1;5Q", KEY_F(26)},
    {"\033[1;5R", KEY_F(27)},
    {"\033[1;5S", KEY_F(28)},
    {"\033[15;5~", KEY_F(29)},
    {"\033[17;5~", KEY_F(30)},
    {"\033[18;5~", KEY_F(31)},
    {"\033[19;5~", KEY_F(32)},
    {"\033[20;5~", KEY_F(33)},
    {"\033[21;5~", KEY_F(34)},
    {"\033[1;3P", KEY_F(49)},
    {"\033[1;3Q", KEY_F(50)},
    {"\033[1;3R", KEY_F(51)},
    {"\033[1;3S", KEY_F(52)},
    {"\033[15;3~", KEY_F(53)},
    {"\033[17;3~", KEY_F(54)},
    {"\033[18;3~", KEY_F(55)},
    {"\033[19;3~", KEY_F(56)},
    {"\033[20;3~", KEY_F(57)},
    {"\033[21;3~", KEY_F(58)},
    {"\033[A", KEY_UP},
    {"\033OA", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[1~", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033OM", KEY_ENTER},
    {"\033[Z", KEY_BTAB},
    {"\033[5;5~", curses_ctrl_pgup},
    {"\033[5^", curses_ctrl_pgup},
    {"\033[6;5~", curses_ctrl_pgdn},
    {"\033[6^", curses_ctrl_pgdn},
    {"\033[1;5D", curses_ctrl_left},
    {"\033Od", curses_ctrl_left},
    {"\033[1;5C", curses_ctrl_right},
    {"\033Oc", curses_ctrl_right},
    {"\033[1;5H", curses_ctrl_home},
    {"\033[7^", curses_ctrl_home},
    {"\033[1;5F", curses_ctrl_end},
    {"\033[8^", curses_ctrl_end},
};

}  // namespace

int key_from_curses(int curses_key) {
  // KEY_F(n) is KEY_F0 + n, so one subtraction gives the key's number.
  if (curses_key >= KEY_F(1) && curses_key <= KEY_F(58)) {
    const int n = curses_key - KEY_F0;
    if (n <= 12) return keys::function_key(n);
    // KEY_F(17) has n = 17 and becomes shift_f(5). The numbers 23, 24 and 35 to 48 match none of
    // these ranges and give 0.
    if (n >= 13 && n <= 22) return keys::shift_f(n - 12);
    if (n >= 25 && n <= 34) return keys::ctrl_f(n - 24);
    // The outer test has capped n at 58, so the argument stays within 1..10.
    if (n >= 49) return keys::alt_f(n - 48);
    return 0;
  }
  for (const KeyCode& k : named_codes)
    if (k.curses_key == curses_key) return k.code;
  return 0;
}

int key_from_char(char32_t c) {
  // Terminals differ in which of the two bytes their Backspace key sends.
  if (c == 0x7F || c == 0x08) return keys::backspace;
  // NUL comes back as 0, the same answer as for no code, so it is not delivered as a key.
  if (c < 0x20) return static_cast<int>(c);
  if (c < 0x7F) return static_cast<int>(c);
  auto byte = unicode_to_cp437(c);
  // U+00E9 becomes byte 0x82 and is returned as 130. The smiling face U+263A has byte 0x01 in code
  // page 437, which would read as Ctrl+A, so bytes below 0x80 are refused.
  if (!byte || *byte < 0x80) return 0;
  return *byte;
}

std::span<const NamedKey> named_keys() {
  return named;
}

std::span<const KeySequence> fallback_sequences() {
  return sequences;
}

}  // namespace kaveld::platform
