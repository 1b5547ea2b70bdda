// kaveld toolkit: a short demonstration of the screen toolkit, run in a terminal or
// headless (kaveld --keys SCRIPT --dump FILE toolkit). Its screens stay the same from run
// to run, so that tests can check them:
//
//   row 0     " kaveld screen toolkit" on a bar in black on cyan (the rest of the bar blank)
//   rows 1-23 the background, "\xB0" in cyan on blue
//   row 24    " Left/Right: choose   Enter: confirm   Escape: NO" on the same bar
//   a window on rows 2-9, columns 7-72, bright white on blue, its shadow (dark grey) on
//     row 10 and column 73, with at column 9
//     row 3 "This window was opened with MAKEBOX: what lay under it is kept"
//     row 4 "in its box handle, and UNBOX puts it back when it closes."
//     row 6 "Answer the question below with the arrow keys and Enter."
//     row 7 "NO shows a message and asks again; YES closes this window"
//     row 8 "and ends the demonstration."
//   the prompt MESSYN("Quit the demonstration ?"): a box on rows 10-13, columns 23-51,
//     bright white on blue, the message at (11, 24), "YES" at (12, 33) and "NO" at
//     (12, 38), the highlighted one black on white ("YES" to begin with).
// NO (or Escape) shows MSG("The demonstration goes on.") on rows 8-12, columns 25-54
// ("Press a key..." at (11, 27)), then asks again. YES closes the window with UNBOX and
// the program ends with status 0, the background screen showing.
#include <ostream>
#include <string_view>

#include "app/commands.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::app {

namespace {

constexpr std::string_view bar_color = "N/BG";
constexpr std::string_view background_color = "BG/B";
constexpr std::string_view window_color = "W+/B,N/W";
constexpr std::string_view base_color = "W+/B,N/W";

constexpr std::string_view window_lines[] = {
    "This window was opened with MAKEBOX: what lay under it is kept",
    "in its box handle, and UNBOX puts it back when it closes.",
    "",
    "Answer the question below with the arrow keys and Enter.",
    "NO shows a message and asks again; YES closes this window",
    "and ends the demonstration.",
};

void draw_background(platform::Console& console) {
  console.setcolor(background_color);
  console.screen().fill(1, 0, platform::Screen::max_row - 1, platform::Screen::max_col, 0xB0,
                        console.standard_attr());
  console.setcolor(bar_color);
  console.scroll(0, 0, 0, platform::Screen::max_col);
  console.scroll(platform::Screen::max_row, 0, platform::Screen::max_row,
                 platform::Screen::max_col);
  console.devpos(0, 0);
  console.devout(" kaveld screen toolkit");
  console.devpos(platform::Screen::max_row, 0);
  console.devout(" Left/Right: choose   Enter: confirm   Escape: NO");
}

}  // namespace

int cmd_toolkit(platform::Runtime& runtime, const Args&, std::ostream&) {
  platform::Console& console = runtime.console();
  ui::Toolkit toolkit(console);
  // The settings start-up gives the toolkit: shadows to the lower right in dark grey,
  // pop-ups in the base colour.
  ui::ToolkitSettings& settings = toolkit.settings();
  settings.c_shadpos = ui::shadow::lower_right;
  settings.c_shadatt = 8;
  settings.c_base = std::string(base_color);
  settings.c_popcol = settings.c_base;

  const bool cursor = console.setcursor(false);
  draw_background(console);
  const std::string window = toolkit.makebox(2, 7, 9, 72, window_color);
  int row = 3;
  for (std::string_view line : window_lines) {
    console.devpos(row++, 9);
    console.devout(line);
  }
  while (!toolkit.messyn("Quit the demonstration ?")) toolkit.msg("The demonstration goes on.");
  toolkit.unbox(window);
  console.setcursor(cursor);
  console.present();
  return 0;
}

}  // namespace kaveld::app
