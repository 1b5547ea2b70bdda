/*
 * Shared helpers through which the design steps show hints and timed warnings, test columns, empty
 * tables and refuse keys. The row 24 bar is painted before the restart hint, since both write to
 * that row. Key bindings belong to the console's keyboard, so a guard affects every input until it
 * is destroyed.
 */
#include "designer/design_screen.h"

#include <algorithm>

#include "engine/restart.h"
#include "platform/expr/expression.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

void show_quit(engine::ReportContext& ctx) {
  engine::show_quit(ctx, ctx.keyboard().hotkey(platform::keys::f3) == nullptr);
}

void key_hint(engine::ReportContext& ctx, std::string_view text) {
  ui::base_bar(ctx.console(), ctx.frame(), 24, text);
  designer::show_quit(ctx);
}

void warn(engine::ReportContext& ctx, double seconds, std::span<const std::string_view> lines) {
  ui::ToolkitSettings& settings = ctx.toolkit.settings();
  settings.c_popcol = ctx.frame().c_back;
  ctx.toolkit.msg_lines(seconds, lines);
  settings.c_popcol = ctx.frame().c_base;
  ctx.console().setcursor(false);
}

bool is_numeric(engine::ReportContext& ctx, std::string_view text) {
  return platform::type_of(text, ctx.runtime.expr()) == "N";
}

void delarray(engine::ColumnTable& table) {
  std::fill(table.begin(), table.end(), std::nullopt);
}

ListSeparatorGuard::ListSeparatorGuard(platform::Console& console) : keyboard_(console.keyboard()) {
  const auto refuse = [&console](std::string_view, int, std::string_view) { console.error_tone(); };
  comma_ = keyboard_.set_hotkey(',', refuse);
  tilde_ = keyboard_.set_hotkey('~', refuse);
}

// Overlapping guards must end in reverse order of creation; otherwise the later one would put back
// the earlier one's refusing handler for good.
ListSeparatorGuard::~ListSeparatorGuard() {
  keyboard_.set_hotkey(',', std::move(comma_));
  keyboard_.set_hotkey('~', std::move(tilde_));
}

}  // namespace kaveld::designer
