/*
 * Puts up what the operator sees around a report run and passes the answers on through RunState.
 * The start screen loops until Enter or Escape and records an abort in noprt and control.redo. The
 * pause works when neither mprt nor malt is set, the thermometer when mprt is. The two stages of
 * thermchek bracket the printing: the first draws the empty gauge before positioned output goes to
 * the printer, the second brings that output back. In between, fthermo can raise the bar to the
 * row thermometer_row works out.
 */
#include "engine/run_screens.h"

#include <algorithm>
#include <cmath>

#include "platform/output/console_output.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

constexpr int thermo_col = 34;
constexpr int bar_col = 40;
constexpr int bar_bottom = 21;
constexpr int bar_top = 3;
constexpr std::string_view bar_color = "R+/N";
constexpr char bar_char = static_cast<char>(219);

// Rows 2 to 22 get exactly nine characters each, columns 34 to 42. On rows 3 to 21 the characters
// at offsets 6 and 7 lie in columns 40 and 41, where the bar later covers them.
std::string thermo_row_text(int row) {
  auto ch = [](int code) { return static_cast<char>(code); };
  switch (row) {
    case 2:
      return std::string(9, ch(220));
    case 22:
      return std::string(9, ch(223));
    case 3:
      return std::string(1, ch(186)) + "100%" + ch(194) + ch(196) + ch(196) + ch(215);
    case 21:
      return std::string(1, ch(186)) + "  0%" + ch(193) + ch(196) + ch(196) + ch(215);
    case 6:
    case 9:
    case 12:
    case 15:
    case 18: {
      static constexpr const char* marks[] = {" 83%", " 67%", " 50%", " 33%", " 17%"};
      // The labelled rows stand three apart, so row 12 picks marks[(12 - 6) / 3] = marks[2], "
      // 50%".
      return std::string(1, ch(186)) + marks[(row - 6) / 3] + ch(197) + ch(196) + ch(196) + ch(215);
    }
    default:
      break;
  }
  return std::string(1, ch(186)) + "  . " + ch(179) + ch(196) + ch(196) + ch(186);
}

}  // namespace

void stop_go(platform::Runtime& runtime, RunState& state) {
  platform::Console& console = runtime.console();
  state.noprt = false;
  console.setcolor(ui::plain_color);
  console.scroll(0, 0, 0, platform::Screen::max_col);
  ui::say(console, 0, 0, ui::center(state.config.frame.plogo, 79), state.config.frame.c_logo);
  ui::base_bar(console, state.config.frame, 1, "[  Report Execution  ]");
  ui::base_bar(console, state.config.frame, 24, "ENTER to Execute  -  ESC to Abort");
  console.setcursor(false);
  ui::say(console, 12, 28, "R e p o r t   R e a d y", "R*/N");
  for (;;) {
    const int key = runtime.keyboard().wait_key("STOP_GO");
    if (key == platform::keys::escape) {
      // clear_screen blanks in the current colour, so W/N has to be set first.
      console.setcolor(ui::plain_color);
      console.setcursor(true);
      ui::clear_screen(runtime);
      state.noprt = true;
      state.control.redo = true;
      return;
    }
    if (key == platform::keys::enter) {
      console.setcolor(ui::plain_color);
      ui::clear_screen(runtime);
      return;
    }
  }
}

std::string sho_paws(ui::Toolkit& toolkit, const RunState& state) {
  ui::ToolkitSettings& settings = toolkit.settings();
  // The setting is shared, so c_popcol is changed just around the message; afterwards it is
  // c_base, whatever it held before.
  settings.c_popcol = state.config.frame.c_back;
  toolkit.msg(3, "Spacebar Will Pause Screen Output", "       ESC Will Terminate        ");
  toolkit.console().setcursor(false);
  settings.c_popcol = state.config.frame.c_base;
  return " ";
}

std::string paws_it(platform::Runtime& runtime, RunState& state) {
  if (state.mprt || state.malt) return " ";
  platform::Keyboard& keyboard = runtime.keyboard();
  if (keyboard.lastkey() != platform::keys::space) return " ";
  platform::OutputRouter& output = runtime.output();
  output.qout();
  output.qout();
  const int key = runtime.console().wait_any_key();
  // Keys outside 32 to 255, such as Enter (13), are not echoed; the cast below needs a value that
  // fits one byte.
  if (key >= 32 && key <= 255)
    platform::console_write(runtime.console(), std::string(1, static_cast<char>(key)));
  const std::string margin(static_cast<std::size_t>(whole(state.def.lmargin)), ' ');
  output.qout();
  output.qout(state.level == 2 ? margin + "   " : margin);
  return " ";
}

void thermchek(platform::Runtime& runtime, RunState& state, int stage) {
  if (!state.mprt) return;
  platform::OutputRouter& output = runtime.output();
  if (stage == 1) {
    ui::clear_screen(runtime);
    fthermo(runtime, state, 0, true);
    state.gkount = 0;
    output.set_device(platform::Device::printer);
    output.set_console(false);
  } else if (stage == 2) {
    output.set_console(true);
    output.set_device(platform::Device::screen);
  }
}

// Example: 50 of 200 records is a share of 0.25, and 21 - 0.25 * 18 = 16.5 is floored to row 16. A
// negative count is taken as 0 and the share is capped at 1, so with records above zero the result
// stays within 3 to 21.
int thermometer_row(long long count, long long records) {
  if (records <= 0) return -1;
  const double share = std::min(static_cast<double>(std::max(count, 0LL)) / records, 1.0);
  return std::max(static_cast<int>(std::floor(bar_bottom - share * (bar_bottom - bar_top))),
                  bar_top);
}

std::string fthermo(platform::Runtime& runtime, RunState& state, int count, bool draw) {
  if (!state.mprt) return "";
  platform::Console& console = runtime.console();
  if (draw) {
    for (int row = 2; row <= 22; ++row)
      ui::say(console, row, thermo_col, thermo_row_text(row), state.config.frame.c_base);
  }
  const platform::WorkArea& primary = runtime.areas().area(1);
  const int top = thermometer_row(count, primary.lastrec());
  if (top < 0) return "";
  // The bar only grows: once its top row is filled there is nothing new to draw.
  const platform::Screen& screen = console.screen();
  const std::uint8_t attr = platform::ColorSetting::parse_pair(bar_color, 0);
  const platform::Cell top_cell = screen.cell(top, bar_col);
  // Character and colour must both match, as the frame leaves 196 in this cell until the bar
  // reaches it. A fresh frame has just overwritten the bar, so with draw the shortcut is skipped.
  if (!draw && top_cell.ch == static_cast<std::uint8_t>(bar_char) && top_cell.attr == attr)
    return "";
  for (int row = top; row <= bar_bottom; ++row)
    ui::say(console, row, bar_col, std::string(2, bar_char), bar_color);
  console.present();
  return "";
}

}  // namespace kaveld::engine
