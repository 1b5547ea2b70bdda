// The tag choice of a table: the tags of the current work area's index shown one at a time.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

struct ReportState;

// SELECTAG: shows the tags of the current work area's index one at a time (PgUp, PgDn),
// and returns the name of the tag shown last when Enter, Escape or F3 ends the display
// (F3 also sets state.redo); " " after the message "No Tags Exist for This File" when the
// index has no tags. The caller tells the three endings apart by the last key.
std::string selectag(platform::Runtime& runtime, ui::Toolkit& toolkit, ReportState& state);

}  // namespace kaveld::engine
