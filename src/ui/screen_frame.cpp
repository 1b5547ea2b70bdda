/*
 * Lays out and paints the shared screen frame and clears parts of the screen. The painters set
 * their colour first, because scroll blanks in the current one. say puts the previous colour back,
 * while wincl, topl and base_bar leave theirs set for whatever is written next.
 */
#include "ui/screen_frame.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"

namespace kaveld::ui {

std::string center(std::string_view text, int width) {
  text = platform::trim(text);
  // 76 characters are cut to 70, while 71 to 75 stay whole. At width 79 a 9-character title gets
  // 70 / 2 = 35 blanks before it.
  if (text.size() > 75) text = text.substr(0, 70);
  const int lead = std::max((width - static_cast<int>(text.size())) / 2, 0);
  return std::string(static_cast<std::size_t>(lead), ' ') + std::string(text);
}

std::string padc(std::string_view text, int width) {
  // Also keeps a negative width out of the unsigned cast below.
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  // "abc" in 8 columns: lead = 5 / 2 = 2, and the 3 blanks left over go to the right.
  const std::size_t lead = (w - text.size()) / 2;
  return std::string(lead, ' ') + std::string(text) + std::string(w - text.size() - lead, ' ');
}

void say(platform::Console& console, int row, int col, std::string_view text,
         std::string_view color) {
  const std::string previous = console.setcolor(color);
  console.devpos(row, col);
  console.devout(text);
  console.setcolor(previous);
}

void clear_gets(platform::Runtime& runtime) {
  platform::killread(runtime.read_state());
}

void clear_screen(platform::Runtime& runtime) {
  platform::Console& console = runtime.console();
  console.scroll(0, 0, platform::Screen::max_row, platform::Screen::max_col);
  console.devpos(0, 0);
  clear_gets(runtime);
}

void wincl(platform::Console& console) {
  console.setcolor(plain_color);
  console.scroll(2, 0, 23, platform::Screen::max_col);
  console.devpos(2, 0);
}

void topl(platform::Console& console, const FrameStyle& frame) {
  console.setcolor(plain_color);
  console.scroll(0, 0, 0, platform::Screen::max_col);
  say(console, 0, 0, center(frame.plogo, 79), frame.c_logo);
  say(console, 1, 0, std::string(platform::Screen::cols, ' '), frame.c_base);
  // say has put W/N back, so the base colour is set again for the name the caller writes.
  console.setcolor(frame.c_base);
  console.devpos(1, 0);
}

void paint_title_rows(platform::Console& console, const FrameStyle& frame,
                      std::string_view screen_name) {
  topl(console, frame);
  console.devout(center(screen_name, 79));
}

void arrow0(platform::Keyboard& keyboard) {
  // _ZIPPO: takes the key and does nothing with it.
  const auto zippo = [](std::string_view, int, std::string_view) {};
  keyboard.set_hotkey(platform::keys::left, zippo);
  keyboard.set_hotkey(platform::keys::right, zippo);
}

void arrow1(platform::Keyboard& keyboard) {
  keyboard.set_hotkey(platform::keys::left, {});
  keyboard.set_hotkey(platform::keys::right, {});
}

void base_bar(platform::Console& console, const FrameStyle& frame, int row, std::string_view text) {
  console.setcolor(frame.c_base);
  console.scroll(row, 0, row, platform::Screen::max_col);
  console.devpos(row, 0);
  console.devout(center(text, 79));
}

}  // namespace kaveld::ui
