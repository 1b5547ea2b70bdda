// kaveld show NAME.RPC: what the review screen of the saved reports shows of a definition
// (saved/definition_summary.h), one item a line; NAME alone is NAME.RPC, in any letter
// case. A file that is not a definition is an
// error naming the file and the problem (status 1); nothing is opened but the file.
#include <ostream>

#include "app/commands.h"
#include "definitions/definition_file.h"
#include "platform/files/files.h"
#include "saved/definition_summary.h"

namespace kaveld::app {

int cmd_show(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("show"), args, parsed, out, err))
    return *status;
  engine::ReportDefinition def;
  if (const platform::Status loaded = definitions::read_definition(
          platform::table_file(parsed.operands[0], ".RPC").string(), def);
      !loaded) {
    err << "kaveld show: " << loaded.message() << '\n';
    return 1;
  }
  for (const std::string& line : saved::describe_definition(def)) out << line << '\n';
  return 0;
}

}  // namespace kaveld::app
