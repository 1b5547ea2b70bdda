// What every design screen draws and asks the same way: the key hint of row 24 with the
// restart hint beside it, the timed warning boxes, the error beep, the check whether a
// column's text is a number, and the guard that keeps "," and "~" out of the inputs whose
// text ends up in a definition file's lists (headings and calculations), where either
// character would split or end the list on loading.
#pragma once

#include <span>
#include <string_view>

#include "engine/report_context.h"
#include "engine/report_definition.h"
#include "platform/screen/keyboard.h"

namespace kaveld::designer {

// The error tone.

// SHOW_QUIT: "F3-Restart" at (24, 1) in the base colour while the restart key is live:
// F3 is bound and no saved report is being re-created.
void show_quit(engine::ReportContext& ctx);

// Row 24: the key hint centred on a bar of the base colour, then the restart hint.
void key_hint(engine::ReportContext& ctx, std::string_view text);

// A message box that closes after `seconds` or at a key, in the warning colour: C_POPCOL is
// C_BACK while it shows and C_BASE afterwards. The cursor is left off.
void warn(engine::ReportContext& ctx, double seconds, std::span<const std::string_view> lines);
template <class... Lines>
void warn(engine::ReportContext& ctx, double seconds, std::string_view line, const Lines&... more) {
  const std::string_view lines[] = {line, std::string_view(more)...};
  warn(ctx, seconds, lines);
}

// Whether the expression text (a field name, a calculated column) is a number against the
// current record of the current work area.
bool is_numeric(engine::ReportContext& ctx, std::string_view text);

// DELARRAY: every slot of the table emptied, its size kept.
void delarray(engine::ColumnTable& table);

// While one lives, "," and "~" typed into a form or pick list give the error beep and are
// not taken; the bindings those keys had before come back when it goes.
class ListSeparatorGuard {
 public:
  explicit ListSeparatorGuard(platform::Console& console);
  ~ListSeparatorGuard();
  ListSeparatorGuard(const ListSeparatorGuard&) = delete;
  ListSeparatorGuard& operator=(const ListSeparatorGuard&) = delete;

 private:
  platform::Keyboard& keyboard_;
  platform::Keyboard::HotKey comma_;
  platform::Keyboard::HotKey tilde_;
};

}  // namespace kaveld::designer
