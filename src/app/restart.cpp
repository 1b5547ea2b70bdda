/*
 * Handles a restart by raising a flag rather than by leaving the running code: redoit and fail
 * drop the form fields, close the tables, show a message and set state.redo, then return to their
 * caller. Code that was at work on a table must therefore look at redo before it touches a record
 * again. bind_restart puts redoit on F3, and show_quit writes the hint for that key.
 */
#include "app/restart.h"

#include <string>

#include "app/screen_frame.h"
#include "platform/screen/keys.h"

namespace kaveld::app {

namespace {

constexpr double restart_message_seconds = 2;
constexpr double open_failure_seconds = 7;

void error_beep(platform::Console& console) {
  console.tone(111, 1);
}

}  // namespace

void redoit(AppContext& c) {
  c.state.redo = true;
  clear_gets(c.runtime);
  c.runtime.areas().close_all();

  ui::ToolkitSettings& settings = c.toolkit.settings();
  settings.c_popcol = "+W/R";
  error_beep(c.console());
  c.toolkit.msg(restart_message_seconds, "When You Exit Present Function",
                "     Program Will Restart     ");
  c.console().setcursor(false);
  settings.c_popcol = c.state.c_base;
}

void bind_restart(AppContext& c) {
  // The handler keeps a reference to c, so c must outlive the binding.
  c.keyboard().set_hotkey(platform::keys::f3,
                          [&c](std::string_view, int, std::string_view) { redoit(c); });
}

void unbind_restart(platform::Keyboard& keyboard) {
  keyboard.set_hotkey(platform::keys::f3, {});
}

void fail(AppContext& c, std::string_view name) {
  const std::string shown(alltrim(name));
  clear_gets(c.runtime);
  c.runtime.areas().close_all();
  c.console().setcolor(plain_color);
  clear_screen(c.runtime);
  error_beep(c.console());
  ui::ToolkitSettings& settings = c.toolkit.settings();
  settings.c_popcol = c.state.c_back;
  c.toolkit.msg(open_failure_seconds, "FILE OPEN FAILED - " + shown);
  c.state.redo = true;
  settings.c_popcol = c.state.c_base;
}

void show_quit(AppContext& c, bool hidden) {
  if (hidden || c.state.edfull) return;
  say(c.console(), 24, 1, "F3-Restart", c.state.c_base);
}

}  // namespace kaveld::app
