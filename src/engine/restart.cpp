/*
 * Asks for a restart by flag, not by a jump: redoit and fail drop the pending form fields, close
 * the tables, show a timed message and set control.redo, then return normally to their caller. The
 * toolkit settings are shared, so each lends c_popcol a colour for its message and puts the base
 * colour back.
 */
#include "engine/restart.h"

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

namespace {

constexpr double restart_message_seconds = 2;
constexpr double open_failure_seconds = 7;

}  // namespace

void redoit(ReportContext& c) {
  c.control.redo = true;
  ui::clear_gets(c.runtime);
  c.runtime.areas().close_all();

  ui::ToolkitSettings& settings = c.toolkit.settings();
  settings.c_popcol = "+W/R";
  c.console().error_tone();
  c.toolkit.msg(restart_message_seconds, "When You Exit Present Function",
                "     Program Will Restart     ");
  c.console().setcursor(false);
  settings.c_popcol = c.config.frame.c_base;
}

void bind_restart(ReportContext& c) {
  // The handler keeps a reference to the context, so F3 must be unbound or rebound before that
  // context is destroyed.
  c.keyboard().set_hotkey(platform::keys::f3,
                          [&c](std::string_view, int, std::string_view) { redoit(c); });
}

void unbind_restart(platform::Keyboard& keyboard) {
  keyboard.set_hotkey(platform::keys::f3, {});
}

void fail(ReportContext& c, std::string_view name, std::string_view problem) {
  const std::string shown(platform::trim(name));
  ui::clear_gets(c.runtime);
  c.runtime.areas().close_all();
  c.console().setcolor(ui::plain_color);
  ui::clear_screen(c.runtime);
  c.console().error_tone();
  ui::ToolkitSettings& settings = c.toolkit.settings();
  settings.c_popcol = c.config.frame.c_back;
  // The message lines are views, so this text needs a named string that outlives the msg_lines
  // call.
  const std::string first = "FILE OPEN FAILED - " + shown;
  std::vector<std::string_view> lines{first};
  if (!problem.empty())
    for (std::string_view line : ui::msg_text_lines(problem, 3)) lines.push_back(line);
  c.toolkit.msg_lines(open_failure_seconds, lines);
  c.control.redo = true;
  settings.c_popcol = c.config.frame.c_base;
}

void show_quit(ReportContext& c, bool hidden) {
  if (hidden || c.control.edfull) return;
  ui::say(c.console(), 24, 1, "F3-Restart", c.config.frame.c_base);
}

}  // namespace kaveld::engine
