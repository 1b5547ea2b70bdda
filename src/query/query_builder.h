// QUERY(): the query builder. On the table of the current work area the operator puts
// together a record-selection condition from menus (field, operator, value, connector)
// without typing expression syntax, counts and views the records it selects, saves it
// under a description in "QUERIES.DBF" and restores it from there, or edits its text. The
// result is expression text (at most 220 characters) that the report run, label printing
// and the index builder select records with.
//
// Callers: the query step of the report and label flows (query_step.h) starts it with " "
// (no query); the index builder and the saved-report editor hand it the query in hand.
//
// The builder leaves the screen, the colour setting, the queried table's record and the
// selected work area as it found them, and shows the cursor. When a restart (F3) closes
// the queried table during any of its waits, it returns at once with the query it had.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::query {

// What the builder needs besides the runtime and the toolkit.
struct QueryContext {
  platform::Runtime& runtime;
  ui::Toolkit& toolkit;
  bool savq = false;  // the configuration lets queries be saved (the save entry works)
};

// QUERY(): runs the builder on the table of the current work area with `query_exp` as the
// query in hand (" " for none) and returns the query when the operator chooses "Quit";
// "" at once, showing nothing, when no table is open there.
std::string query(QueryContext& context, std::string query_exp);

}  // namespace kaveld::query
