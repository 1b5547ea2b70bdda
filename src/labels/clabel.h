// CLABEL: the mailing-label workbench. The main loop enters it after the primary table has
// been chosen (it is open and selected) and the query step has run (the definition's
// mquery holds the query when one was built). A pull-down menu chooses or creates the
// label file, edits the label's contents and dimensions, the copies and blank lines, tags
// records, and prints the labels or a test pattern, until the operator quits.
#pragma once

#include "engine/report_context.h"

namespace kaveld::labels {

void clabel(engine::ReportContext& context);

}  // namespace kaveld::labels
