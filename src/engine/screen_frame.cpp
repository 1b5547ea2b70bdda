/*
 * Writes the title row, the bars and the blanked areas of the engine's screens straight to the
 * console. The colour setting is the state they share: say puts the old colour back, while wincl,
 * topl and base_bar leave their own set, and clear_screen blanks in whichever is current.
 */
#include "engine/screen_frame.h"

#include <algorithm>

#include "platform/screen/forms.h"

namespace kaveld::engine {

std::string_view alltrim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Text of blanks only ends here; otherwise the subtraction below would work on npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Example with width 79: 76 characters are cut to 70 and get (79 - 70) / 2 = 4 blanks, while 75
// characters stay whole and get 2.
std::string center(std::string_view text, int width) {
  text = alltrim(text);
  if (text.size() > 75) text = text.substr(0, 70);
  const int lead = std::max((width - static_cast<int>(text.size())) / 2, 0);
  return std::string(static_cast<std::size_t>(lead), ' ') + std::string(text);
}

void say(platform::Console& console, int row, int col, std::string_view text,
         std::string_view color) {
  const std::string previous = console.setcolor(color);
  console.devpos(row, col);
  console.devout(text);
  console.setcolor(previous);
}

void clear_screen(platform::Runtime& runtime) {
  platform::Console& console = runtime.console();
  console.scroll(0, 0, platform::Screen::max_row, platform::Screen::max_col);
  console.devpos(0, 0);
  platform::killread(runtime.read_state());
}

void wincl(platform::Console& console) {
  console.setcolor(plain_color);
  console.scroll(2, 0, 23, platform::Screen::max_col);
  console.devpos(2, 0);
}

void topl(platform::Console& console, const ReportState& state) {
  console.setcolor(plain_color);
  console.scroll(0, 0, 0, platform::Screen::max_col);
  say(console, 0, 0, center(state.plogo, 79), state.c_logo);
  say(console, 1, 0, std::string(platform::Screen::cols, ' '), state.c_base);
  console.setcolor(state.c_base);
  console.devpos(1, 0);
}

void base_bar(platform::Console& console, const ReportState& state, int row,
              std::string_view text) {
  console.setcolor(state.c_base);
  console.scroll(row, 0, row, platform::Screen::max_col);
  console.devpos(row, 0);
  console.devout(center(text, 79));
}

}  // namespace kaveld::engine
