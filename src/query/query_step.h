// DO_QUERY: the query step of the report and label flows. With the primary table open and
// selected, the operator says whether its records are to be selected by a query; on "YES"
// the query builder runs with no query and its result becomes the report's query.
//
// Screen while asking: row 0 the title in the title colour, row 1 "[  Establish Record
// Select / Omit Criteria for Primary File  ]" and row 24 the example line in the base
// colour (with the restart hint), and the prompt "  Query Database" at (11, 30).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::query {

// What the step reads and writes of the report state.
struct QueryStep {
  platform::Runtime& runtime;
  ui::Toolkit& toolkit;
  std::string_view plogo;   // the title line
  std::string_view c_logo;  // the title's colour
  std::string_view c_base;  // the base colour
  bool savq = false;        // queries may be saved
  const bool& redo;         // a restart is pending
  std::string& mquery;      // the report's query: set on "YES", kept otherwise
  // Writes the restart hint on row 24 (SHOW_QUIT); may be empty.
  std::function<void()> show_quit;
};

// On "YES" (no restart pending) runs the builder and stores its result in `mquery`, then
// removes "S_R_FL.999" from the current directory; the screen is left blank in W/N. On
// "NO" or Escape only rows 2-22 are blanked. Left and Right are released while the prompt
// runs and swallowed again afterwards.
void do_query(QueryStep& step);

}  // namespace kaveld::query
