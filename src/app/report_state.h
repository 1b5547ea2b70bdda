// The report state as the program knows it: the struct and its tables live with the report
// engine that prints it (engine/report_state.h); the program adds how a run starts (from the
// configuration) and the reset at every pass of the main loop.
#pragma once

#include "app/configuration.h"
#include "engine/report_state.h"

namespace kaveld::app {

using engine::Accumulators;
using engine::column_slots;
using engine::ColumnTable;
using engine::default_printer_name;
using engine::default_printer_port;
using engine::field_slots;
using engine::FieldNumbers;
using engine::FieldTexts;
using engine::ReportState;

// The state a run starts with: the configuration's nine values, the index mask, the
// printer "IBM/Epson & Emulators" on "LPT1", every other member at its reset value.
ReportState create_report_state(const Configuration& configuration);

// Gives every member marked "reset" its reset value; the column tables, field tables and
// accumulators keep their contents (the dialogues that fill them empty them first).
void reset_members(ReportState& state);

}  // namespace kaveld::app
