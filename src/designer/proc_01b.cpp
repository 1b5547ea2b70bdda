// PROC_01B: the primary table of a design. The operator picks the table and the tag that
// orders it (its key is the report's subtotal key and, in a relational report, the key
// looked up in the secondary table); then the primary columns are designed: fields,
// headings, totals and calculated columns, and the record selection.
//
// The same table choice opens the label flow (rtype "M1", which ends after the tag) and
// the index builder (mtype "X1", which ends after the table).
#include <string>

#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "designer/table_list.h"
#include "designer/table_open.h"
#include "engine/report_definition.h"
#include "platform/base/text.h"
#include "platform/screen/screen.h"
#include "query/query_step.h"
#include "ui/arrays.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

namespace {

constexpr int primary_area = 1;

// Compared as exact comparison does: trailing blanks do not count.
bool is(std::string_view value, std::string_view mode) {
  return platform::trim_right(value) == platform::trim_right(mode);
}

// Nothing to report on: the operator is told, and the restart lands in the main menu.
void empty_directory(engine::ReportContext& ctx) {
  platform::Console& console = ctx.console();
  console.setcolor("+W/N");
  ui::clear_screen(ctx.runtime);
  ui::say(console, 7, 22, "   -   Report Writer Module   -   ", "+W/N");
  ui::say(console, 10, 29, "        ERROR        ", "+GR*/N");
  ui::say(console, 12, 29, "NO FILES IN DIRECTORY", "+GR*/N");
  console.devpos(21, 1);
  console.wait_any_key();
  ctx.control.mtype = " ";
  ctx.control.redo = true;
}

void clear_in_plain(engine::ReportContext& ctx) {
  ctx.console().setcolor(ui::plain_color);
  ui::clear_screen(ctx.runtime);
}

// A report without an index: natural order, no subtotals, and no secondary table (there
// is no key to look it up with).
void no_index_fallback(engine::ReportContext& ctx) {
  engine::ReportDefinition& def = ctx.def;
  def.lbreak = false;
  def.db_count = 1;
  def.no_ndx1 = true;
  def.ndx_01 = " ";
  if (!is(def.rtype, "M1")) def.rtype = "S1";
  ui::wincl(ctx.console());
}

bool any_numeric(DesignSession& session, const engine::ColumnTable& names) {
  for (const std::optional<std::string>& name : names)
    if (name && is_numeric(session.ctx, *name)) return true;
  return false;
}

void totals_and_calculations(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  engine::ReportDefinition& def = ctx.def;
  const bool two_tables = def.db_count > 1;
  if (any_numeric(session, def.fldnam_01)) {
    if (!two_tables || engine::is_rtype(def, "R1")) {
      fld_total(session, 1);
      if (ctx.control.redo) return;
      calc_field(session, 1);
    } else {
      noproc(session);
    }
  } else if (!two_tables) {
    notot(session);
  }
}

}  // namespace

void proc_01b(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  engine::ReportDefinition& def = ctx.def;
  platform::Console& console = ctx.console();
  ui::arrow0(ctx.keyboard());
  ctx.runtime.areas().close_all();
  ui::wincl(console);

  const TableNames tables = table_names();
  ui::paint_title_rows(console, ctx.frame(), "[  Select Primary Database  ]");
  if (tables.found == 0) {
    empty_directory(ctx);
    return;
  }
  const std::string chosen = choose_table(session, "[  Select Primary Database  ]", tables.names);
  if (chosen.empty()) {
    clear_in_plain(ctx);
    ctx.control.redo = true;
    return;
  }
  if (ctx.control.redo) {
    clear_in_plain(ctx);
    return;
  }

  def.dbf01 = chosen;
  if (!open_table(session, primary_area, chosen)) return;
  def.no_ndx1 = false;
  if (is(ctx.control.mtype, "X1")) {
    ui::wincl(console);
    return;
  }

  const std::string tag = choose_tag(session);
  if (ctx.control.redo) return;
  if (tag.empty()) {
    no_index_fallback(ctx);
  } else {
    def.ndx_01 = tag;
  }

  for (engine::ColumnTable* table :
       {&def.fldnam_01, &def.fldnam_02, &def.fldesc_01, &def.fldesc_02, &def.ftot_01, &def.ftot_02})
    delarray(*table);
  if (is(def.rtype, "M1")) {
    clear_in_plain(ctx);
    return;
  }

  do {
    if (chfname(session, 1).empty()) return;
    if (ctx.control.redo) {
      console.setcolor("W/N,N/W");
      ui::clear_screen(ctx.runtime);
      return;
    }
  } while (ui::alength(def.fldnam_01) == 0);

  col_head(session, 1);
  if (ctx.control.redo) return;
  totals_and_calculations(session);
  if (ctx.control.redo) return;

  query::do_query(ctx, [&ctx] { designer::show_quit(ctx); });
  ui::wincl(console);
}

}  // namespace kaveld::designer
