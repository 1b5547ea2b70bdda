// DO_QUERY: the query step of the report and label flows. With the primary table open and
// selected, the operator says whether its records are to be selected by a query; on "YES"
// the query builder runs with no query and its result becomes the report's query.
//
// Screen while asking: row 0 the title in the title colour, row 1 "[  Establish Record
// Select / Omit Criteria for Primary File  ]" and row 24 the example line in the base
// colour (with the restart hint), and the prompt "  Query Database" at (11, 30).
#pragma once

#include <functional>

#include "engine/report_context.h"

namespace kaveld::query {

// On "YES" (no restart pending, control.redo) runs the builder (saving as config.savq
// allows) and stores its result in def.mquery, then removes "S_R_FL.999" from the current
// directory; the screen is left blank in W/N. On "NO" or Escape only rows 2-22 are
// blanked and def.mquery keeps its value. Left and Right are released while the prompt
// runs and swallowed again afterwards. `show_quit` writes the restart hint on row 24
// (SHOW_QUIT; nothing when empty).
void do_query(engine::ReportContext& context, const std::function<void()>& show_quit = {});

}  // namespace kaveld::query
