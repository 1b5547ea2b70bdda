#include <memory>
#include <optional>

#include "app/app_context.h"
#include "app/main_loop.h"
#include "definitions/writedef.h"
#include "designer/design_session.h"
#include "engine/restart.h"
#include "engine/run.h"
#include "labels/clabel.h"
#include "query/bldndx.h"
#include "query/query_step.h"
#include "saved/usedef.h"

namespace kaveld::app {

namespace {

// The design of a new report: one session from the report menu to the run, started
// afresh by every visit to the report menu (and by the label flow and the index builder,
// which choose their table with the same step).
class Design {
 public:
  void report_menu(AppContext& c) {
    session_.emplace(c);
    c.def.rtype = "  ";
    c.def.db_count = 0;
    initglob(c);
    designer::get_input(*session_);
    designing_ = !c.control.mmenu;
  }
  void primary(AppContext& c) {
    if (!designing_) session_.emplace(c);
    designing_ = false;
    designer::proc_01b(*session_);
  }
  void secondary(AppContext& c) {
    if (!session_) session_.emplace(c);
    designer::proc_02b(*session_);
  }

 private:
  std::optional<designer::DesignSession> session_;
  bool designing_ = false;  // the report menu has just started a design
};

// DO_QUERY with the program's restart hint.
void do_query(AppContext& c) {
  query::do_query(c, [&c] { engine::show_quit(c); });
}

void run_report(AppContext& c) {
  engine::prnt_rpt(c, [&c] { definitions::writedef(c); });
}

}  // namespace

// The subsystems that hand a dialogue to the main loop or the main menu set it here; the
// entries still empty make the main menu say that their choice is not available yet.
Dialogues available_dialogues() {
  const auto design = std::make_shared<Design>();
  Dialogues d;
  add_printer_dialogues(d);
  d.get_input = [design](AppContext& c) { design->report_menu(c); };
  d.proc_01b = [design](AppContext& c) { design->primary(c); };
  d.proc_02b = [design](AppContext& c) { design->secondary(c); };
  d.get_finfo = [](AppContext& c) { engine::get_finfo(c.runtime, c.def); };
  d.prnt_rpt = run_report;
  d.do_query = do_query;
  d.usedef = [](AppContext& c) { saved::usedef(c, [&c] { initglob(c); }); };
  d.clabel = [](AppContext& c) { labels::clabel(c); };
  d.bldndx = [](AppContext& c) { query::bldndx(c); };
  add_printer_dialogues(d);
  return d;
}

}  // namespace kaveld::app
