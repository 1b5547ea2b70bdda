#include "app/app_context.h"
#include "app/restart.h"
#include "query/query_step.h"

namespace kaveld::app {

namespace {

// DO_QUERY on the report state: the query step reads the title, the colours and the
// switches, and sets the report's query.
void do_query(AppContext& c) {
  ReportState& s = c.state;
  query::QueryStep step{c.runtime, c.toolkit, s.plogo,
                        s.c_logo,  s.c_base,  s.savq,
                        s.redo,    s.mquery,  [&c] { show_quit(c); }};
  query::do_query(step);
}

}  // namespace

// The subsystems that hand a dialogue to the main loop or the main menu set it here; the
// entries still empty make the main menu say that their choice is not available yet.
Dialogues available_dialogues() {
  Dialogues d;
  d.do_query = do_query;
  return d;
}

}  // namespace kaveld::app
