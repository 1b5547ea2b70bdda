/*
 * Paints a loaded definition at fixed rows and repaints the two lines an edit can change. The full
 * screen and the repaint share the same helpers for description and query, so both show them
 * alike. The primary side is drawn completely first; the secondary side then replaces only the
 * heading and the field area, leaving the other lines standing.
 */
#include "saved/review_screen.h"

#include <string>

#include "platform/base/text.h"
#include "ui/screen_frame.h"

namespace kaveld::saved {

namespace {

constexpr int description_row = 3;
constexpr int side_row = 5;
constexpr int first_field_row = 7;
constexpr int query_row = 17;
constexpr int tables_row = 20;
constexpr int hint_row = 22;
constexpr int group_size = 10;
constexpr int group_cols[] = {10, 35, 55};

void trim_in_place(std::string& text) {
  text = std::string(platform::trim(text));
}

// The trimmed text is stored back in the definition, so painting also removes the blanks an
// editing form padded it with.
void paint_description(engine::ReportContext& ctx) {
  trim_in_place(ctx.def.rdesc);
  ui::say(ctx.console(), description_row, 0, ui::center(ctx.def.rdesc, 79), "+W/N");
}

void paint_query(engine::ReportContext& ctx) {
  const std::string_view query = platform::trim(ctx.def.mquery);
  const std::string line =
      query.empty() ? std::string("QUERY: No Active Query") : "QUERY: " + std::string(query);
  ui::say(ctx.console(), query_row, 0, ui::center(line, 79), ui::plain_color);
}

// The used entries of a name table in their three groups.
void paint_names(platform::Console& console, const engine::ColumnTable& names) {
  int entry = 0;
  for (const std::optional<std::string>& name : names) {
    if (!name) break;
    // Entries count from 0 here. Entry 12 falls in group 1 and lands on row 7 + 12 - 10 = 9 at
    // column 35. From 20 on the group is held at 2, which keeps the index inside group_cols: entry
    // 23 lands on row 10 at column 55.
    const int group = entry < 2 * group_size ? entry / group_size : 2;
    const int row = first_field_row + entry - group * group_size;
    ui::say(console, row, group_cols[group], *name, "+GR/N");
    ++entry;
  }
}

}  // namespace

void review_screen(engine::ReportContext& ctx, bool wait_for_secondary) {
  platform::Console& console = ctx.console();
  const engine::ReportDefinition& def = ctx.def;
  ui::paint_title_rows(console, ctx.frame(), "[  Review Report Description  ]");
  ui::base_bar(console, ctx.frame(), 24, "Enter Y to Run Report  -  N to Return to Selection Menu");
  ui::wincl(console);

  paint_description(ctx);
  ui::say(console, side_row, 0, ui::center("PRIMARY FILE FIELDS", 79), ui::plain_color);
  const bool two_tables = def.db_count == 2;
  ui::say(console, tables_row, 1, "PRIMARY: ", "+GR/N");
  ui::say(console, tables_row, 10, platform::trim(def.dbf01), ui::plain_color);
  ui::say(console, tables_row, 56, "SECONDARY: ", "+GR/N");
  ui::say(console, tables_row, 67, two_tables ? platform::trim(def.dbf02) : "NO SECONDARY",
          ui::plain_color);
  paint_names(console, def.fldnam_01);
  paint_query(ctx);

  // With one table, or when the caller does not want the pause, the primary fields stay on screen.
  if (!two_tables || !wait_for_secondary) return;
  console.setcursor(false);
  ui::say(console, hint_row, 0, ui::center("Strike any Key to View Secondary File Fields", 79),
          "R/N");
  ctx.keyboard().inkey_wait();
  console.setcolor(ui::plain_color);
  // Blanks rows 6 to 16 only, stopping just above the query. The heading row needs no blanking,
  // since the longer secondary heading covers the primary one.
  console.scroll(first_field_row - 1, 0, query_row - 1, platform::Screen::max_col);
  console.scroll(hint_row, 0, hint_row, platform::Screen::max_col);
  ui::say(console, side_row, 0, ui::center("SECONDARY FILE FIELDS", 79), ui::plain_color);
  paint_names(console, def.fldnam_02);
}

void updchg(engine::ReportContext& ctx) {
  platform::Console& console = ctx.console();
  // Both rows are blanked before painting because the new text may be shorter than the old and
  // would leave its ends showing.
  console.setcolor(ui::plain_color);
  console.scroll(description_row, 0, description_row, platform::Screen::max_col);
  console.scroll(query_row, 0, query_row, platform::Screen::max_col);
  paint_description(ctx);
  paint_query(ctx);
}

}  // namespace kaveld::saved
