// kaveld index TABLE TAG KEY [--for CONDITION]: creates the tag TAG on the key text KEY in
// the table's own compound index (the .CDX of the table's base name, made when there is
// none), or replaces the tag of that name; with --for only records for which CONDITION is
// true are entered. The table opens exclusively for reading and writing, so a table that
// another process holds open is refused. On success one line goes to standard output:
//
//   INDEX: tag TAG, N keys
//
// (INDEX the index file's path, TAG the name in upper case, N the keys entered).
//
// Exit status: 0 when the tag was written; 1 when it was not (the table cannot be opened
// exclusively, a bad tag name, key or condition, a damaged index, a write that failed),
// with the reason on standard error naming the file or the text; 2 for arguments that are
// not understood.
#include <ostream>
#include <string>

#include "app/commands.h"
#include "platform/base/file_error.h"
#include "platform/base/settings.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/tag_builder.h"
#include "platform/tables/work_areas.h"

namespace kaveld::app {

int cmd_index(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("index"), args, parsed, out, err))
    return *status;
  const std::string& table = parsed.operands[0];
  const std::string& tag = parsed.operands[1];
  const std::string& key = parsed.operands[2];
  platform::Settings settings;
  platform::WorkAreas areas(settings);
  platform::MemoryVariables variables;
  platform::ExprContext context{areas, variables, settings};
  try {
    std::string message;
    if (!areas.use(table, false, "", 0, false, &message)) {
      err << "kaveld index: " << message << '\n';
      return 1;
    }
    platform::TagOptions options;
    options.for_text = parsed.value("--for");
    platform::TagResult r = platform::dbcreatein(context, areas.selected(), tag, key, options);
    if (!r.ok()) {
      err << "kaveld index: " << r.message() << '\n';
      return 1;
    }
    out << r.index_path << ": tag " << r.tag_name << ", " << r.keys << " keys\n";
  } catch (const platform::FileError& e) {
    err << "kaveld index: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kaveld::app
