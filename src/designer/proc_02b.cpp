// PROC_02B: the secondary table of a relational report: the table, the tag through which
// each primary record finds its secondary records, then the secondary columns. A design
// that ends up without a secondary table or tag becomes a single-table report without
// subtotals.
#include <string>

#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "designer/table_list.h"
#include "designer/table_open.h"
#include "engine/restart.h"
#include "platform/screen/keys.h"
#include "ui/arrays.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

namespace {

constexpr int secondary_area = 2;
constexpr double message_seconds = 5;

void clear_in_plain(engine::ReportContext& ctx) {
  ctx.console().setcolor(ui::plain_color);
  ui::clear_screen(ctx.runtime);
}

void secondary_fallback(engine::ReportDefinition& def) {
  def.db_count = 1;
  def.rtype = "S1";
  def.lbreak = false;
  def.no_ndx2 = true;
}

bool any_numeric(DesignSession& session, const engine::ColumnTable& names) {
  for (const std::optional<std::string>& name : names)
    if (name && is_numeric(session.ctx, *name)) return true;
  return false;
}

}  // namespace

void proc_02b(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  engine::ReportDefinition& def = ctx.def;
  platform::Console& console = ctx.console();
  if (ctx.control.edfull) {
    engine::unbind_restart(ctx.keyboard());
  } else {
    engine::bind_restart(ctx);
  }
  ui::arrow0(ctx.keyboard());
  ctx.runtime.areas().select(secondary_area);
  def.no_ndx2 = true;

  ui::wincl(console);
  const std::string chosen =
      choose_table(session, "[  Select Secondary Database  ]", table_names().names);
  if (chosen.empty()) {
    if (ctx.control.redo) return;
    console.error_tone();
    warn(ctx, message_seconds, "You Have Not Chosen a Secondary File ",
         "Single File Report W/O Subtotals Only");
    def.dbf02 = " ";
    secondary_fallback(def);
    clear_in_plain(ctx);
    return;
  }
  if (ctx.control.redo) return;

  def.dbf02 = chosen;
  if (def.dbf02 == def.dbf01) {
    console.error_tone();
    warn(ctx, message_seconds, "ERROR - Same File Chosen for Primary & Secondary File",
         "                Program Will Restart                 ");
    ctx.control.redo = true;
    return;
  }
  if (!open_table(session, secondary_area, chosen)) return;
  def.no_ndx2 = false;

  const std::string tag = choose_tag(session);
  if (ctx.control.redo) return;
  if (tag.empty()) {
    secondary_fallback(def);
    ctx.runtime.areas().close(secondary_area);
    ui::wincl(console);
    console.error_tone();
    warn(ctx, message_seconds, "You Have Not Chosen a Secondary Index",
         "Single File Report W/O Subtotals Only");
    def.ndx_02 = " ";
    return;
  }
  def.ndx_02 = tag;

  if (chfname(session, 2).empty() || ctx.control.redo) return;
  if (ui::alength(def.fldnam_02) == 0) {
    // A single-table report from here on, in its type too: the type is what a saved
    // definition of one table loads back as, so the report prints the same either way.
    def.db_count = 1;
    def.rtype = "S1";
    ctx.runtime.areas().close(secondary_area);
    ctx.runtime.areas().select(1);
    clear_in_plain(ctx);
    return;
  }
  col_head(session, 2);
  if (ctx.control.redo) return;
  if (any_numeric(session, def.fldnam_02)) {
    fld_total(session, 2);
    if (ctx.control.redo) return;
    calc_field(session, 2);
    if (ctx.control.redo) return;
  }
  clear_in_plain(ctx);
}

}  // namespace kaveld::designer
