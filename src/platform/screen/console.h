// The screen services dialogues call: positioned output in the current colour, the
// cursor, scrolling and boxes, saving and restoring regions, the "Press any key" wait and
// tones. It joins the screen model, the colour setting, the keyboard and the backend.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen/backend.h"
#include "platform/screen/colors.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"

namespace kaveld::platform {

// DISPBOX's frames 1 and 2: single and double lines, top-left corner first, clockwise.
inline constexpr std::string_view frame_single = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view frame_double = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

class Console {
 public:
  Console(Backend& backend);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Backend& backend() { return backend_; }
  ColorSetting& colors() { return colors_; }

  // SETCOLOR(text) / SETCOLOR().
  std::string setcolor(std::string_view text) { return colors_.set(text); }
  const std::string& setcolor() const { return colors_.text(); }
  std::uint8_t standard_attr() const { return colors_.attr(ColorSetting::standard); }
  std::uint8_t enhanced_attr() const { return colors_.attr(ColorSetting::enhanced); }

  // DEVPOS / SETPOS move the cursor; ROW() and COL() read it.
  void devpos(int row, int col) { screen_.set_cursor(row, col); }
  void setpos(int row, int col) { screen_.set_cursor(row, col); }
  int row() const { return screen_.cursor_row(); }
  int col() const { return screen_.cursor_col(); }
  // DEVOUT(text[, colour]): writes at the cursor in the standard (or given) colour; the
  // cursor ends after the text.
  void devout(std::string_view text);
  void devout(std::string_view text, std::string_view color);
  // The same in the enhanced colour (a GET's or a selected prompt's look).
  void devout_enhanced(std::string_view text);

  // SCROLL(t, l, b, r, n): n 0 blanks the region in the standard colour; n > 0 moves its
  // lines up n rows, n < 0 down, blanking the rows uncovered.
  void scroll(int top, int left, int bottom, int right, int lines = 0);
  // DISPBOX(t, l, b, r, frame[, colour]): the frame's eight characters (a ninth fills).
  void dispbox(int top, int left, int bottom, int right, std::string_view frame);
  void dispbox(int top, int left, int bottom, int right, std::string_view frame,
               std::string_view color);
  // DISPBOX with a frame number: 2 double lines, any other number single lines.
  void dispbox(int top, int left, int bottom, int right, int frame);
  void dispbox(int top, int left, int bottom, int right, int frame, std::string_view color);
  // SAVESCREEN / RESTSCREEN: 2 bytes per cell, character then attribute, row by row.
  std::string savescreen(int top, int left, int bottom, int right) const {
    return screen_.save(top, left, bottom, right);
  }
  void restscreen(int top, int left, int bottom, int right, std::string_view cells) {
    screen_.restore(top, left, bottom, right, cells);
  }
  // Without coordinates: the whole screen.
  std::string savescreen() const { return screen_.save(0, 0, Screen::max_row, Screen::max_col); }
  void restscreen(std::string_view cells) {
    screen_.restore(0, 0, Screen::max_row, Screen::max_col, cells);
  }
  // SETCURSOR(0|1); returns the previous state.
  bool setcursor(bool on);

  // CR LF on the screen: the cursor to column 0 of the next row; on the last row the
  // screen scrolls up a line instead.
  void new_line();

  // __WAIT: "Press any key to continue..." on a new line, then a wait-state key read.
  int wait_any_key(std::string_view prompt = "Press any key to continue...");
  // TONE(frequency, duration): TONE(111, 1) is the error beep.
  void tone(double frequency, double duration) { backend_.tone(frequency, duration); }
  // The error tone, sounded by every refusal and failure the system reports.
  void error_tone() { tone(111, 1); }

  // Shows the screen now (reads that wait do this themselves).
  void present() { backend_.present(screen_); }

 private:
  Backend& backend_;
  Screen screen_;
  ColorSetting colors_;
  Keyboard keyboard_;
};

}  // namespace kaveld::platform
