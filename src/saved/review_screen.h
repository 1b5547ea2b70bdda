// The review screen of a saved report: what the operator sees of a loaded definition
// before deciding to run, keep or delete it, and UPDCHG, which repaints its description
// and query lines after an edit.
//
//   rows 0-1   the title and "[  Review Report Description  ]"
//   row 3      the description, trimmed and centred, bright white
//   row 5      "PRIMARY FILE FIELDS" (later "SECONDARY FILE FIELDS") centred
//   rows 7-    the side's name table in three groups: entries 1-10 at column 10, 11-20 at
//              column 35, 21 onwards at column 55, each group from row 7
//   row 17     "QUERY: " and the trimmed query, or "QUERY: No Active Query", centred
//   row 20     "PRIMARY: " table, "SECONDARY: " table or "NO SECONDARY"
//   row 22     for two tables, "Strike any Key to View Secondary File Fields" and a wait
//   row 24     "Enter Y to Run Report  -  N to Return to Selection Menu"
#pragma once

#include "engine/report_context.h"

namespace kaveld::saved {

// The whole review screen of the loaded definition; for two tables the primary fields
// first and, after a key, the secondary ones. The description is trimmed in place.
void review_screen(engine::ReportContext& context, bool wait_for_secondary = true);

// UPDCHG: rows 3 and 17 blanked and repainted from the description (trimmed in place) and
// the query.
void updchg(engine::ReportContext& context);

}  // namespace kaveld::saved
