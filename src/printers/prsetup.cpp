/*
 * Paints the printer set-up screens and keeps the operator's choice of model in the shared
 * context. prsetup drives it: it shows the printer list, then asks the laser question and hands
 * over to laserutil only on a yes that was not an Escape. While the list is open, achoice calls
 * printrules back, which tests the port in thedevice through rules_printer_ready before it looks
 * at any key. The outcome travels through the context and the keyboard's last key, so lastkey has
 * to be read before anything else waits for input.
 */
#include "printers/prsetup.h"

#include <string>
#include <vector>

#include "engine/printer_models.h"
#include "engine/report_control.h"
#include "platform/screen/keys.h"
#include "printers/laserutil.h"
#include "ui/p_ready.h"
#include "ui/screen_frame.h"

namespace kaveld::printers {

namespace {

namespace keys = platform::keys;
using platform::AchoiceAnswer;
using platform::AchoiceMode;

constexpr int printer_top = 10, printer_left = 27;
constexpr int laser_top = 7, laser_left = 25;
constexpr int question_row = 11, question_col = 27;

// CLEAR SCREEN in W/N, pending form fields dropped, the status line off.
void clear_setup_screen(PrinterContext& c) {
  c.runtime.read_state().scoreboard = false;
  c.console().setcolor(ui::plain_color);
  ui::clear_screen(c.runtime);
}

}  // namespace

void paint_setup_frame(PrinterContext& c, std::string_view name, std::string_view hint) {
  platform::Console& console = c.console();
  const std::string bar(platform::Screen::cols, ' ');
  // Each bar is painted before its text, since the full-width blanks would otherwise wipe the
  // centred words.
  ui::say(console, 0, 0, ui::center(c.frame.plogo, 79), c.frame.c_logo);
  ui::say(console, 1, 0, bar, c.frame.c_base);
  ui::say(console, 1, 0, ui::center(name, 79), c.frame.c_base);
  ui::say(console, 24, 0, bar, c.frame.c_base);
  ui::say(console, 24, 0, ui::center(hint, 79), c.frame.c_base);
}

bool rules_printer_ready(PrinterContext& c, const ErrorPlace& place) {
  platform::Console& console = c.console();
  const std::string color = console.setcolor();
  const bool ready = ui::p_ready(c.toolkit, c.thedevice);
  if (ready) {
    console.devpos(place.blank_row, place.blank_col);
    console.devout(std::string(static_cast<std::size_t>(place.blank_width), ' '));
  } else {
    ui::say(console, place.error_row, place.error_col, printer_error, c.frame.c_blink);
  }
  console.setcolor(color);
  return ready;
}

AchoiceAnswer printrules(PrinterContext& c, int top, int left, AchoiceMode mode) {
  // The 24 blanks are as wide as printer_error, so an error shown earlier at this place goes
  // completely once the printer is ready.
  if (!rules_printer_ready(c, {top - 2, left, top - 2, left, 24})) return AchoiceAnswer::abort;
  c.console().setcursor(false);
  // Only a key the list handed over decides; the other calls come before it waits.
  if (mode != AchoiceMode::exception) return AchoiceAnswer::go_on;
  const int key = c.keyboard().lastkey();
  if (key == keys::escape) return AchoiceAnswer::abort;
  if (key == keys::enter) return AchoiceAnswer::select;
  return AchoiceAnswer::go_on;
}

void printer(PrinterContext& c, int top, int left) {
  platform::Console& console = c.console();
  const int right = left + 25;
  // With seven models, a call with 10 and 27 gives right 52 and bottom 17, so the outer box covers
  // rows 5-20 and columns 23-56.
  const int bottom = top + static_cast<int>(engine::printer_models.size());
  // Set before the list opens, so that each way out without a choice leaves the default name.
  c.prtname = engine::default_printer_name;

  console.setcolor(c.frame.c_base);
  const std::string outer =
      c.toolkit.makebox(top - 5, left - 4, bottom + 3, right + 4, c.frame.c_back);
  console.setcolor(c.frame.c_base);
  console.scroll(top - 4, left - 2, bottom, right + 2);
  console.dispbox(top - 4, left - 2, bottom + 1, right + 2, platform::frame_single);
  c.toolkit.boxshadow(top - 3, left - 1, bottom + 1, right + 2);
  console.devpos(top - 3, left + 1);
  console.devout("   PRINTER SELECTIONS   ");

  // Waiting keys are dropped so that an earlier Enter cannot pick a model. The stuffed blank is
  // neither Enter nor Escape, so printrules answers it with go_on.
  c.keyboard().clear();
  c.keyboard().stuff(" ");
  std::vector<std::string> entries;
  for (const engine::PrinterModel& model : engine::printer_models)
    entries.emplace_back(model.entry);
  const int choice = platform::achoice(
      console, top, left, bottom, right - 1, entries, {},
      [&](AchoiceMode mode, int, int) { return printrules(c, top, left, mode); }, 1, -1, "PRINTER");
  // The list counts from 1 and the model array from 0, so choice 1 takes printer_models[0].
  if (c.keyboard().lastkey() != keys::escape && choice > 0)
    c.prtname = engine::printer_models[static_cast<std::size_t>(choice - 1)].name;
  c.toolkit.unbox(outer);
}

void prsetup(PrinterContext& c) {
  clear_setup_screen(c);
  paint_setup_frame(c, printer_selection_name, printer_selection_hint);
  c.console().setcolor(c.frame.c_base);
  printer(c, printer_top, printer_left);
  clear_setup_screen(c);
  if (c.toolkit.messny(laser_question, question_row, question_col) &&
      c.keyboard().lastkey() != keys::escape) {
    paint_setup_frame(c, laser_setup_name, laser_setup_hint);
    laserutil(c, laser_top, laser_left);
  } else {
    clear_setup_screen(c);
  }
}

}  // namespace kaveld::printers
