/*
 * Puts a run of bytes on the screen one at a time, moving local copies of the cursor and storing
 * them back once at the end.
 */
#include "platform/output/console_output.h"

#include <algorithm>

namespace kaveld::platform {

void console_write(Console& console, std::string_view bytes) {
  Screen& screen = console.screen();
  const std::uint8_t attr = console.standard_attr();
  int row = std::clamp(screen.cursor_row(), 0, Screen::max_row);
  // The limit is cols, not max_col, so a wrap still pending from an earlier call is kept.
  int col = std::clamp(screen.cursor_col(), 0, Screen::cols);
  auto next_row = [&] {
    if (row < Screen::max_row)
      ++row;
    else
      console.scroll(0, 0, Screen::max_row, Screen::max_col, 1);
  };
  for (const char c : bytes) {
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      next_row();
    } else {
      if (col >= Screen::cols) {
        col = 0;
        next_row();
      }
      screen.put(row, col, static_cast<std::uint8_t>(c), attr);
      ++col;
    }
  }
  screen.set_cursor(row, col);
}

}  // namespace kaveld::platform
