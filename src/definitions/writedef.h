// The save and load dialogues of report definitions: _WRITEDEF asks for a report name and
// saves the definition as NAME.RPC in the current directory; _READDEF shows the loading
// line and loads a definition file into the context's definition.
//
// Save dialogue, on the screen frame:
//   rows 0-1   the title and "[  Save Report Definition  ]"
//   row 24     "Enter Report Name Without .RP(x) Extension" centred, in the base colour, and
//              blinking (N*/BG) after a name holding "." was refused
//   the form   ONE_READ "Report Name", eight characters, upper case, starting blank
// A name holding "." (or a "/" or "\", which would lead into another folder) is asked
// again. A blank name or Escape cancels the save: nothing is written. An existing file is
// replaced only after yes to "  File Already Exits - Replace?" (at row 11, column 22).
//
// A state the file cannot hold (definition_format.h) is not saved: the dialogue says so,
// naming the value and the problem, before it asks for a name. A file that cannot be
// written is reported the same way, with its name. Messages follow the error beep, in the
// back colour, until a key is pressed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "definitions/definition_file.h"
#include "engine/report_context.h"

namespace kaveld::definitions {

// _WRITEDEF: the save dialogue and the writer; reads the definition and changes nothing
// in it. Returns " ".
std::string writedef(engine::ReportContext& context);

// _READDEF(name): cursor off, "L o a d i n g   D e f i n i t i o n" centred on row 12 in
// R*/N (the caller clears it), then the file `name` (with its extension) is loaded into
// the context's definition. A file that cannot be read or is not a definition is refused:
// its problem is shown for 7 seconds or until a key, the definition is left as it was,
// and the result says why.
platform::Status readdef(engine::ReportContext& context, std::string_view name);

// A file's problem as these dialogues show it: the error beep, then the message folded
// into lines of a box in the back colour, for `seconds` or until a key (until a key when
// no time is given).
void show_file_problem(engine::ReportContext& context, std::string_view message,
                       std::optional<double> seconds);

}  // namespace kaveld::definitions
