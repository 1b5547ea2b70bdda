// The destination menu and the output routing each destination switches on and off.
#include <string>
#include <vector>

#include "engine/destination.h"
#include "engine/run_state.h"
#include "platform/base/text.h"
#include "platform/output/output_error.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "ui/p_ready.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

// The values are the 1-based positions of the entries in destination_entries, because sel_output()
// switches on the number the pick list returns. Reordering the entries means renumbering here; 0
// stays free for Escape.
enum Choice { printer_choice = 1, screen_choice = 2, disk_file_choice = 3, restart_choice = 4 };

// Each text is filled with blanks to 14 characters, the length of the longest entry.
const std::vector<std::string> destination_entries = {"Printer       ", "Screen        ",
                                                      "Disk File     ", "Exit & Restart"};

// The boxes and the pick list; the entry chosen, 0 for Escape.
int choose_destination(platform::Console& console, ui::Toolkit& toolkit, const RunState& state) {
  const std::string outer = toolkit.makebox(8, 27, 16, 53, state.config.frame.c_back);
  const std::string inner = toolkit.makebox(9, 29, 14, 51, state.config.frame.c_base);
  console.devpos(9, 36);
  console.devout("[Select]");
  const int choice = platform::achoice(console, 10, 32, 13, 49, destination_entries);
  // The inner box lies within the outer one and was drawn after it, so they are taken off in
  // reverse order.
  toolkit.unbox(inner);
  toolkit.unbox(outer);
  return choice;
}

// The disk file's notice: the console stays blank until the viewer shows the file.
void console_notice(ui::Toolkit& toolkit, const RunState& state) {
  // The popup colour is a setting shared through the toolkit, so it is changed only around the
  // message. Afterwards it becomes c_base, whatever it held before.
  toolkit.settings().c_popcol = state.config.frame.c_back;
  toolkit.msg(20, "** CONSOLE WILL BLANK WHILE CREATING REPORT.TXT **",
              "       ESCAPE WILL ABORT OUTPUT IN PROGRESS        ");
  toolkit.settings().c_popcol = state.config.frame.c_base;
}

// "REPORT.TXT" could not be created: the operator is told, and the output step ends as
// "Exit & Restart" ends it, with nothing written.
void file_refused(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state,
                  const platform::OutputError& fault) {
  // route_to_file() sets malt before it creates the file, so a failure leaves the flag true. Both
  // the routing and the flag are therefore put back before the message is shown.
  restore_output(runtime);
  state.malt = false;
  state.noprt = true;
  runtime.console().error_tone();
  toolkit.settings().c_popcol = state.config.frame.c_back;
  toolkit.msg(7, "The report file cannot be created:", fault.what());
  toolkit.settings().c_popcol = state.config.frame.c_base;
}

}  // namespace

Destination destination(const RunState& state) {
  // The order of the tests decides: if both flags were set, the printer would win.
  if (state.mprt) return Destination::printer;
  if (state.malt) return Destination::disk_file;
  return Destination::screen;
}

void sel_output(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state) {
  platform::Console& console = runtime.console();
  runtime.keyboard().set_hotkey(platform::keys::f3, {});
  state.noprt = false;

  ui::topl(console, state.config.frame);
  console.devout(ui::center("[  Select Type of Output  ]", 79));
  ui::base_bar(console, state.config.frame, 24, "ENTER Selects Output Option");
  ui::wincl(console);

  // With both flags false destination() gives the screen, so the screen entry and Escape need no
  // case of their own below.
  state.mprt = false;
  state.malt = false;
  const int choice = choose_destination(console, toolkit, state);
  console.setcolor("W/N,N/W");
  ui::clear_screen(runtime);

  switch (choice) {
    case printer_choice:
      state.mprt = true;
      break;
    case restart_choice:
      state.noprt = true;
      break;
    case disk_file_choice:
      console_notice(toolkit, state);
      console.setcursor(false);
      try {
        route_to_file(runtime, state);
      } catch (const platform::OutputError& fault) {
        file_refused(runtime, toolkit, state, fault);
      }
      // Reached after success and failure alike, so neither the notice nor the refusal message
      // stays on the screen.
      ui::clear_screen(runtime);
      break;
    default:  // the screen, also for Escape
      break;
  }
}

// The console goes off last: if creating the file throws, it has not yet been switched off here,
// but malt is already true and the caller has to reset it.
void route_to_file(platform::Runtime& runtime, RunState& state, std::string_view path) {
  state.mprt = false;
  state.malt = true;
  platform::OutputRouter& output = runtime.output();
  output.set_alternate_file(path);
  output.set_alternate(true);
  output.set_console(false);
}

void route_to_printer(platform::Runtime& runtime, RunState& state, std::string_view port) {
  state.mprt = true;
  state.malt = false;
  // A copy of the port is kept in the run's state, where start_printer() reads it.
  state.control.thedevice = std::string(port);
  platform::OutputRouter& output = runtime.output();
  output.set_printer_port(port);
  output.set_printer_echo(true);
  output.set_console(false);
}

// Leaves mprt and the console switch alone. When the printer is not ready it returns before
// touching the router, so no echo has to be undone.
bool start_printer(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state) {
  if (!ui::p_ready(toolkit, state.control.thedevice)) {
    runtime.console().setcolor(ui::plain_color);
    ui::clear_screen(runtime);
    return false;
  }
  platform::OutputRouter& output = runtime.output();
  output.set_printer_port(platform::trim(state.control.thedevice));
  output.set_printer_echo(true);
  return true;
}

// Does not depend on which destination was chosen: every switch is set to its resting state. Files
// are closed last, when alternate output is already off and the console on again. The flags mprt
// and malt are left as they are.
void restore_output(platform::Runtime& runtime) {
  platform::OutputRouter& output = runtime.output();
  output.set_printer_echo(false);
  output.set_device(platform::Device::screen);
  output.set_alternate(false);
  output.set_console(true);
  output.close_all();
}

}  // namespace kaveld::engine
