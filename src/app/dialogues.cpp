#include "app/app_context.h"
#include "app/restart.h"
#include "labels/clabel.h"
#include "query/query_step.h"

namespace kaveld::app {

namespace {

// DO_QUERY with the program's restart hint.
void do_query(AppContext& c) {
  query::do_query(c, [&c] { show_quit(c); });
}

}  // namespace

// The subsystems that hand a dialogue to the main loop or the main menu set it here; the
// entries still empty make the main menu say that their choice is not available yet.
Dialogues available_dialogues() {
  Dialogues dialogues;
  add_printer_dialogues(dialogues);
  dialogues.do_query = do_query;
  dialogues.clabel = [](AppContext& c) { labels::clabel(c); };
  return dialogues;
}

}  // namespace kaveld::app
