/*
 * Draws text, boxes and scrolled regions into the screen model, taking colours from the current
 * colour setting. Output starts at the model's cursor and leaves it where the next output should
 * continue, so successive calls depend on each other through that cursor. Nothing here calls the
 * backend's present(); changes stay in the model until it is shown.
 */
#include "platform/screen/console.h"

#include <algorithm>
#include <array>

namespace kaveld::platform {

// The keyboard is given screen_, which is declared before it and so already exists.
Console::Console(Backend& backend) : backend_(backend), keyboard_(backend, screen_) {}

void Console::devout(std::string_view text) {
  const int col = screen_.write(row(), this->col(), text, standard_attr());
  screen_.set_cursor(row(), col);
}

void Console::devout(std::string_view text, std::string_view color) {
  // An empty colour text falls back to the standard attribute.
  const int col =
      screen_.write(row(), this->col(), text, ColorSetting::parse_pair(color, standard_attr()));
  screen_.set_cursor(row(), col);
}

void Console::devout_enhanced(std::string_view text) {
  const int col = screen_.write(row(), this->col(), text, enhanced_attr());
  screen_.set_cursor(row(), col);
}

void Console::scroll(int top, int left, int bottom, int right, int lines) {
  // The region is clipped first, so the line count is compared with the height really on screen.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, Screen::max_row);
  right = std::min(right, Screen::max_col);
  if (top > bottom || left > right) return;
  const std::uint8_t attr = standard_attr();
  const int height = bottom - top + 1;
  // A move by the full height or more leaves no line to keep, so it blanks the region just as 0
  // does.
  if (lines == 0 || lines >= height || -lines >= height) {
    screen_.fill(top, left, bottom, right, ' ', attr);
    return;
  }
  if (lines > 0) {
    // Going from the top down reads each source row before it is overwritten. For rows 2 to 10 and
    // 3 lines, rows 2 to 7 take 5 to 10, then 8 to 10 are blanked.
    for (int row = top; row + lines <= bottom; ++row)
      screen_.restore(row, left, row, right, screen_.save(row + lines, left, row + lines, right));
    screen_.fill(bottom - lines + 1, left, bottom, right, ' ', attr);
  } else {
    const int down = -lines;
    // Moving down needs the opposite order, from the bottom up, or the first rows copied would be
    // repeated down the region.
    for (int row = bottom; row - down >= top; --row)
      screen_.restore(row, left, row, right, screen_.save(row - down, left, row - down, right));
    screen_.fill(top, left, top + down - 1, right, ' ', attr);
  }
}

void Console::dispbox(int top, int left, int bottom, int right, std::string_view frame) {
  dispbox(top, left, bottom, right, frame, {});
}

// Border characters from the top-left corner clockwise; a ninth fills the inside. A frame
// of one character draws the whole border with it; positions a shorter frame leaves out
// are blanks. The cursor ends inside the top-left corner.
void Console::dispbox(int top, int left, int bottom, int right, std::string_view frame,
                      std::string_view color) {
  if (bottom < top || right < left) return;
  const std::uint8_t attr = ColorSetting::parse_pair(color, standard_attr());
  std::array<std::uint8_t, 8> border;
  border.fill(frame.size() == 1 ? static_cast<std::uint8_t>(frame[0]) : ' ');
  if (frame.size() > 1) {
    for (std::size_t i = 0; i < border.size() && i < frame.size(); ++i)
      border[i] = static_cast<std::uint8_t>(frame[i]);
  }
  enum {
    top_left,
    top_side,
    top_right,
    right_side,
    bottom_right,
    bottom_side,
    bottom_left,
    left_side
  };
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      // The top row and left column are tested first, so a box one row high shows only its top
      // edge. Inside cells are skipped, keeping their content, unless the frame has a ninth
      // character.
      std::uint8_t ch;
      if (row == top)
        ch = border[col == left ? top_left : col == right ? top_right : top_side];
      else if (row == bottom)
        ch = border[col == left ? bottom_left : col == right ? bottom_right : bottom_side];
      else if (col == left)
        ch = border[left_side];
      else if (col == right)
        ch = border[right_side];
      else if (frame.size() > 8)
        ch = static_cast<std::uint8_t>(frame[8]);
      else
        continue;
      screen_.put(row, col, ch, attr);
    }
  }
  screen_.set_cursor(top + 1, left + 1);
}

void Console::dispbox(int top, int left, int bottom, int right, int frame) {
  dispbox(top, left, bottom, right, frame == 2 ? frame_double : frame_single);
}

void Console::dispbox(int top, int left, int bottom, int right, int frame, std::string_view color) {
  dispbox(top, left, bottom, right, frame == 2 ? frame_double : frame_single, color);
}

bool Console::setcursor(bool on) {
  const bool previous = screen_.cursor_visible();
  screen_.set_cursor_visible(on);
  return previous;
}

// CR LF at the cursor: down a row to column 0, the screen scrolling up a line when the
// cursor is on the last row.
void Console::new_line() {
  // From the last row this is one row too far, which makes the scroll distance below 1.
  int row = screen_.cursor_row() + 1;
  if (row > Screen::max_row) {
    scroll(0, 0, Screen::max_row, Screen::max_col, row - Screen::max_row);
    row = Screen::max_row;
  }
  screen_.set_cursor(std::max(row, 0), 0);
}

// The prompt starts on a fresh line, which may scroll the screen; the key that ended the wait is
// returned.
int Console::wait_any_key(std::string_view prompt) {
  new_line();
  devout(prompt);
  return keyboard_.wait_key("__WAIT");
}

}  // namespace kaveld::platform
