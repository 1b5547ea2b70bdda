// A terminal for the backend's tests without a real one: the screen goes to a memory
// file (its size from LINES and COLUMNS, as ncurses reads them when the output is not a
// terminal) and keys come from a pipe the test writes into. What the terminal shows is
// read back from ncurses' own picture of it (curscr).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/screen/backend.h"
#include "platform/terminal/terminal_backend.h"

namespace kaveld::testing {

class TestTerminal {
 public:
  explicit TestTerminal(int rows = 25, int cols = 80, std::string term = "xterm-256color");
  ~TestTerminal();
  TestTerminal(const TestTerminal&) = delete;
  TestTerminal& operator=(const TestTerminal&) = delete;

  // Opens the backend on this terminal.
  std::unique_ptr<platform::Backend> open(
      platform::BlinkMode blink = platform::BlinkMode::terminal);
  platform::TerminalOptions options(platform::BlinkMode blink) const;

  // Keys as the terminal would send them.
  void type(std::string_view bytes);
  // The terminal's end of the keys goes away, as when a terminal hangs up.
  void hang_up();
  // Changes the size and tells the backend as the kernel would (SIGWINCH).
  void resize(int rows, int cols);
  // The bytes written to the terminal since the last call.
  std::string new_output();

  // What the terminal shows at a position: the character and its ncurses attributes
  // and colour pair.
  static char32_t glyph(int row, int col);
  static unsigned long attrs(int row, int col);
  static int pair(int row, int col);
  // A row of the terminal as UTF-8 text.
  static std::string row_text(int row);
  static int cursor_row();
  static int cursor_col();

 private:
  std::string term_;
  int screen_fd_ = -1;
  int key_read_ = -1;
  int key_write_ = -1;
  long long read_offset_ = 0;
};

// Whether the terminal description is installed (ncurses-term has the rarer ones).
bool has_terminfo(const std::string& name);

}  // namespace kaveld::testing
