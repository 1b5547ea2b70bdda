// RPTUPD: the editing menu of a saved report before its run (usedef.h).
#include <string>
#include <utility>
#include <vector>

#include "definitions/writedef.h"
#include "designer/design_session.h"
#include "engine/restart.h"
#include "engine/run.h"
#include "platform/screen/achoice.h"
#include "query/query_builder.h"
#include "saved/review_screen.h"
#include "saved/usedef.h"
#include "ui/screen_frame.h"

namespace kaveld::saved {

namespace {

enum Entry { no_edit = 1, parameters_and_query = 2, recreate = 3 };

constexpr std::size_t form_width = 50;

void frame_rows(engine::ReportContext& ctx, std::string_view screen_name) {
  ui::paint_title_rows(ctx.console(), ctx.frame(), screen_name);
  ui::base_bar(ctx.console(), ctx.frame(), 24, "ENTER Selects Option");
}

int choose_entry(engine::ReportContext& ctx) {
  platform::Console& console = ctx.console();
  frame_rows(ctx, "[  Select Editing Function  ]");
  ui::wincl(console);
  const std::string outer = ctx.toolkit.makebox(9, 27, 16, 53, ctx.frame().c_back);
  const std::string inner = ctx.toolkit.makebox(10, 29, 14, 51, ctx.frame().c_base);
  console.devpos(10, 36);
  console.devout("[Select]");
  static const std::vector<std::string> entries = {"No Report Edit  ", "Parameters/Query",
                                                   "Recreate Report "};
  const int choice = platform::achoice(console, 11, 32, 13, 49, entries, {}, {}, 1, -1, "RPTUPD");
  ctx.toolkit.unbox(inner);
  ctx.toolkit.unbox(outer);
  return choice;
}

// The form shows its text fields 50 wide: shorter texts are padded, longer ones cut.
void texts_to_form_width(engine::ReportDefinition& def) {
  for (std::string* text : {&def.mtitle1, &def.mtitle2, &def.rdesc}) text->resize(form_width, ' ');
}

// "Recreate Report ": the parameters and the whole design again, without the restart key
// (the operator leaves a step with Escape instead). False when the design was abandoned.
bool recreate_report(engine::ReportContext& ctx) {
  engine::ReportDefinition& def = ctx.def;
  ui::arrow1(ctx.keyboard());
  ui::wincl(ctx.console());
  ctx.control.edfull = true;
  texts_to_form_width(def);
  designer::DesignSession session(ctx);
  designer::get_title(session);
  engine::unbind_restart(ctx.keyboard());
  designer::proc_01b(session);
  if (ctx.control.redo) return false;
  if (def.db_count >= 2) {
    designer::proc_02b(session);
    if (ctx.control.redo) return false;
  }
  engine::get_finfo(ctx.runtime, def);
  ui::arrow0(ctx.keyboard());
  updchg(ctx);
  return true;
}

// "Parameters/Query": the parameters form, then the query builder on request.
void edit_parameters_and_query(engine::ReportContext& ctx) {
  engine::ReportDefinition& def = ctx.def;
  platform::Console& console = ctx.console();
  ui::arrow1(ctx.keyboard());
  ui::wincl(console);
  texts_to_form_width(def);
  designer::DesignSession session(ctx);
  designer::get_title(session);
  ui::arrow0(ctx.keyboard());
  updchg(ctx);
  frame_rows(ctx, "[  Edit Report Parms and Query  ]");
  ui::wincl(console);
  ui::arrow1(ctx.keyboard());
  if (ctx.toolkit.messyn("  Edit the Query", 11, 29)) {
    console.setcolor("W/N,N/W");
    ui::clear_screen(ctx.runtime);
    query::QueryContext query_context{ctx.runtime, ctx.toolkit, ctx.config.savq};
    // "" comes back only when the builder found no table to query: the query stays.
    if (std::string edited = query::query(query_context, def.mquery); !edited.empty())
      def.mquery = std::move(edited);
    updchg(ctx);
    ui::wincl(console);
  }
  ui::arrow0(ctx.keyboard());
}

void offer_save(engine::ReportContext& ctx) {
  platform::Console& console = ctx.console();
  ui::wincl(console);
  frame_rows(ctx, "[  Save or Discard New Definition  ]");
  ui::arrow1(ctx.keyboard());
  if (ctx.toolkit.messyn("  Save New Changes", 11, 29)) {
    ui::wincl(console);
    definitions::writedef(ctx);
  }
  ui::arrow0(ctx.keyboard());
  ui::wincl(console);
}

}  // namespace

void rptupd(engine::ReportContext& ctx) {
  ctx.control.edfull = false;
  const int choice = choose_entry(ctx);
  bool changed = false;
  if (choice == recreate) {
    changed = recreate_report(ctx);
    ctx.control.edfull = false;
  } else if (choice == parameters_and_query) {
    edit_parameters_and_query(ctx);
    changed = !ctx.control.redo;
  }
  if (changed) offer_save(ctx);
}

}  // namespace kaveld::saved
