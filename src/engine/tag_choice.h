// The tag choice of a table: the tags of the current work area's index shown one at a time.
#pragma once

#include <string>

#include "engine/report_context.h"

namespace kaveld::engine {

// SELECTAG: shows the tags of the current work area's index one at a time (PgUp, PgDn),
// and returns the name of the tag shown last when Enter, Escape or F3 ends the display
// (F3 also sets state.control.redo); " " after the message "No Tags Exist for This File" when the
// index has no tags. The caller tells the three endings apart by the last key.
std::string selectag(ReportContext& context);

}  // namespace kaveld::engine
