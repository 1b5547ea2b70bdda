// From ncurses' key codes and typed characters to the system's key codes.
#include "platform/terminal/key_map.h"

#include <gtest/gtest.h>
#include <ncurses.h>

#include <set>
#include <string>

#include "platform/screen/keys.h"

namespace kaveld::platform {
namespace {

// Checks two translations into the system's key codes, both run without a terminal:
// key_from_curses takes ncurses key codes, key_from_char takes Unicode characters. In both, 0
// means that the input has no code. The last test passes the keys of two further tables through
// key_from_curses, so an entry there cannot name a key that would then be dropped.
TEST(KeyMap, CursesKeysGiveTheSystemsCodes) {
  struct Case {
    int curses_key;
    int code;
  };
  // ncurses numbers modified function keys in blocks of twelve here, while the codes run in blocks
  // of ten. KEY_F(34) is 24 + 10, Ctrl+F10, and gives -20 - 9 = -29; the eleventh key of a
  // modified block, such as KEY_F(59) = 48 + 11, gives 0.
  const Case cases[] = {
      {KEY_F(1), 28},
      {KEY_F(2), -1},
      {KEY_F(3), -2},
      {KEY_F(10), -9},
      {KEY_F(11), -40},
      {KEY_F(12), -41},
      {KEY_F(13), -10},  // Shift+F1
      {KEY_F(22), -19},  // Shift+F10
      {KEY_F(23), 0},    // Shift+F11: no code
      {KEY_F(25), -20},  // Ctrl+F1
      {KEY_F(34), -29},
      {KEY_F(49), -30},  // Alt+F1
      {KEY_F(58), -39},
      {KEY_F(59), 0},
      {KEY_UP, 5},
      {KEY_DOWN, 24},
      {KEY_LEFT, 19},
      {KEY_RIGHT, 4},
      {KEY_HOME, 1},
      {KEY_END, 6},
      {KEY_PPAGE, 18},
      {KEY_NPAGE, 3},
      {KEY_IC, 22},
      {KEY_DC, 7},
      {KEY_BACKSPACE, 8},
      {KEY_ENTER, 13},  // keypad Enter
      {KEY_BTAB, 271},
      {KEY_A1, 1},  // keypad corners
      {KEY_C3, 3},
      {KEY_SLEFT, 19},
      {KEY_SNEXT, 3},
      {curses_ctrl_pgup, 31},
      {curses_ctrl_pgdn, 30},
      {curses_ctrl_left, 26},
      {curses_ctrl_right, 2},
      {curses_ctrl_home, 29},
      {curses_ctrl_end, 23},
      {KEY_MOUSE, 0},
      {KEY_B2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(key_from_curses(c.curses_key), c.code) << c.curses_key;
}

TEST(KeyMap, TypedCharactersGiveTheirCodes) {
  struct Case {
    char32_t c;
    int code;
  };
  // Letters outside ASCII give their code page 437 byte, not their Unicode number: ä is U+00E4 but
  // gives 0x84.
  const Case cases[] = {
      {U'a', 'a'},  {U' ', 32},   {U'~', 126},  {0x0D, 13},   {0x0A, 10},
      {0x1B, 27},   {0x09, 9},    {0x03, 3},    {0x17, 23},  // Ctrl+C is PgDn's code, Ctrl+W 23
      {0x1C, 28},   {0x7F, 8},    {0x08, 8},                 // DEL and BS are Backspace
      {U'ä', 0x84}, {U'ß', 0xE1}, {U'É', 0x90}, {U'½', 0xAB}, {0x00A0, 0xFF},
      {U'═', 0xCD}, {U'€', 0},    {U'ж', 0},    {0x1F600, 0},  // not in code page 437
      {U'§', 0},    {U'→', 0},    {U'⌂', 0},                   // bytes 0x15, 0x1A, 0x7F are keys
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_from_char(c.c), c.code) << "U+" << std::hex << static_cast<unsigned>(c.c);
}

TEST(KeyMap, FallbackSequencesAreDistinctEscapesOfKnownKeys) {
  std::set<std::string> seen;
  for (const KeySequence& k : fallback_sequences()) {
    const std::string sequence = k.sequence;
    EXPECT_EQ(sequence[0], '\033');
    // A two-byte entry could not be told from Esc followed quickly by a typed character.
    EXPECT_GE(sequence.size(), 3u);
    // One sequence can stand for one key only. The message leaves out the leading escape so that
    // printing it does not disturb the terminal.
    EXPECT_TRUE(seen.insert(sequence).second) << "twice: " << sequence.substr(1);
    EXPECT_NE(key_from_curses(k.curses_key), 0) << sequence.substr(1);
  }
  for (const NamedKey& k : named_keys()) EXPECT_NE(key_from_curses(k.curses_key), 0);
}

}  // namespace
}  // namespace kaveld::platform
