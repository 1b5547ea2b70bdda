// The opening of a saved definition's tables.
//
// Work area 1 holds the primary table and work area 2 the secondary one, each opened
// shared and read-only with its chosen tag as the controlling order.
#pragma once

#include "engine/report_definition.h"
#include "platform/base/status.h"
#include "platform/runtime/runtime.h"

namespace kaveld::engine {

// Opening the tables of a loaded definition: ok, or the table named in the definition that
// could not be opened (for FAIL) as the file, and as the problem the table layer's
// refusal, which names the file as it was found.
using TableOpen = platform::Status;

// The primary table dbf01 in work area 1, shared and read-only, with its compound index;
// tag ndx_01 controls the order (no_ndx1 false) unless ndx_01 is blank (natural order,
// no_ndx1 true); then the first record. Work area 1 is selected afterwards.
TableOpen open_primary(platform::Runtime& runtime, ReportDefinition& def);
// The secondary table dbf02 in work area 2 the same way with ndx_02 and no_ndx2; work
// area 1 is selected again afterwards.
TableOpen open_secondary(platform::Runtime& runtime, ReportDefinition& def);
// Both as a saved definition needs them: the primary, and the secondary when db_count is
// 2 or more. Stops at the first failure (all tables are then closed).
TableOpen open_report_tables(platform::Runtime& runtime, ReportDefinition& def);

}  // namespace kaveld::engine
