// Report definition files on disk: saving the report definition as "NAME.RPC" and loading one
// back (the layout and its checks: definition_format.h). Nothing here draws on the screen;
// the save and load dialogues (writedef.h) and the batch run use these.
//
// Every outcome is a return value whose message names the file and the problem
// ("SALES.RPC: the tag ~PAG is missing"). A refused save writes nothing; a refused load
// leaves the definition as it was.
#pragma once

#include <string>
#include <string_view>

#include "engine/report_definition.h"
#include "platform/base/status.h"

namespace kaveld::definitions {

// Writes `def` to `path`, replacing the file when it exists (the new content goes to a
// temporary file renamed over the old one). Refused, with nothing written, when the
// definition holds a value the file cannot hold or the file cannot be written.
platform::Status write_definition(std::string_view path, const engine::ReportDefinition& def);

// Loads the definition file `path` (any letter case) into `def`; refused, with `def`
// untouched, when the file cannot be read or is not a well-formed definition.
platform::Status read_definition(std::string_view path, engine::ReportDefinition& def);

}  // namespace kaveld::definitions
