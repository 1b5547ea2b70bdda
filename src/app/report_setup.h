// How the program sets up the report writer's shared values: the configuration from the
// configuration file's values, and the reset of the definition and the control flags at
// every pass of the main loop.
#pragma once

#include "app/configuration.h"
#include "engine/report_config.h"
#include "engine/report_control.h"
#include "engine/report_definition.h"

namespace kaveld::app {

// The configuration's title, colours and switches.
engine::ReportConfig create_report_config(const Configuration& configuration);

// The control flags a run starts with: the printer "IBM/Epson & Emulators" on "LPT1",
// every other flag at its reset value.
engine::ReportControl create_report_control();

// Gives every member marked "reset" its reset value; the column tables and field tables
// keep their contents (the dialogues that fill them empty them first).
void reset_members(engine::ReportDefinition& def, engine::ReportControl& control);

}  // namespace kaveld::app
