/*
 * Takes the program from launch to the main loop: the configuration is read first, and a failure
 * there ends the run with a screen and a line on the error stream. Otherwise the main loop gets
 * the values read. The housekeeping prepares the shared settings, toolkit and keys of a context
 * that already exists.
 */
#include "app/startup.h"

#include <ostream>
#include <string>

#include "app/configuration.h"
#include "app/main_loop.h"
#include "engine/restart.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"
#include "ui/system_services.h"

namespace kaveld::app {

namespace {

constexpr std::string_view failure_color = "R*/N";

}  // namespace

void show_startup_failure(platform::Runtime& runtime, std::string_view message) {
  platform::Console& console = runtime.console();
  console.setcolor(ui::plain_color);
  ui::clear_screen(runtime);
  console.setcolor(failure_color);
  console.devpos(11, 0);
  console.devout(ui::padc(message, 79));
  console.devpos(21, 0);
  console.setcolor(ui::plain_color);
  console.wait_any_key();
  ui::clear_screen(runtime);
}

int dmain(platform::Runtime& runtime, const Dialogues& dialogues, std::ostream& err) {
  const ConfigurationRead read = read_configuration(runtime.areas());
  if (!read.ok()) {
    show_startup_failure(runtime, read.message());
    // The screen shows just the short message; the detail goes to the error stream, after the
    // screen has been cleared.
    err << "kaveld: " << read.message() << ": " << read.detail << '\n';
    return dmain_startup_failure;
  }
  d_rpt(runtime, read.values, dialogues);
  return dmain_left;
}

void set_color(ui::Toolkit& toolkit, const ui::FrameStyle& frame) {
  ui::ToolkitSettings& settings = toolkit.settings();
  settings.c_shadpos = ui::shadow::lower_right;
  settings.c_shadatt = 8;
  settings.c_popcol = frame.c_base;
  // With a base colour of "W/B" this gives "W/B,,,,,W/B": the colour fills the first and sixth
  // places and the four between stay empty.
  settings.c_popmenu = frame.c_base + ",,,,," + frame.c_base;
  // The configured colours the toolkit's dialogues take on their own.
  settings.c_base = frame.c_base;
  settings.c_back = frame.c_back;
}

void hsekeep(AppContext& c) {
  ui::clear_screen(c.runtime);
  c.runtime.settings().exact = true;
  c.runtime.settings().softseek = false;
  c.runtime.read_state().scoreboard = false;
  c.toolkit.initsup();
  // The colours are set after initsup, so the toolkit's initialisation cannot replace them.
  set_color(c.toolkit, c.frame());
  ui::capslock(c.keyboard());
  // _KILLIT: F5 is taken and nothing happens, wherever this binding is in force.
  c.keyboard().set_hotkey(platform::keys::f5, [](std::string_view, int, std::string_view) {});
  engine::bind_restart(c);
  c.control.mtype = " ";
}

}  // namespace kaveld::app
