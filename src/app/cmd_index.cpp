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

namespace {

constexpr const char* usage =
    "usage: kaveld index TABLE TAG KEY [--for CONDITION]\n"
    "  creates or replaces tag TAG (1 to 10 letters, digits or _, starting with a letter)\n"
    "  on the key text KEY in TABLE's compound index; prints \"INDEX: tag TAG, N keys\"\n";

struct IndexArgs {
  std::string words[3];  // table, tag, key
  int count = 0;
  std::string condition;
};

bool parse(const Args& args, IndexArgs& parsed, std::ostream& err) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_end && a == "--for") {
      if (i + 1 == args.size()) {
        err << "kaveld index: --for needs a condition\n" << usage;
        return false;
      }
      parsed.condition = args[++i];
    } else if (!options_end && a == "--") {
      options_end = true;
    } else if (parsed.count < 3) {
      parsed.words[parsed.count++] = a;
    } else {
      err << "kaveld index: too many arguments (quote the key as one argument)\n" << usage;
      return false;
    }
  }
  if (parsed.count < 3) {
    err << "kaveld index: TABLE, TAG and KEY are needed\n" << usage;
    return false;
  }
  return true;
}

}  // namespace

int cmd_index(const Args& args, std::ostream& out, std::ostream& err) {
  IndexArgs parsed;
  if (!parse(args, parsed, err)) return 2;
  platform::Settings settings;
  platform::WorkAreas areas(settings);
  platform::MemoryVariables variables;
  platform::ExprContext context{areas, variables, settings};
  try {
    std::string message;
    if (!areas.use(parsed.words[0], false, "", 0, false, &message)) {
      err << "kaveld index: " << message << '\n';
      return 1;
    }
    platform::TagOptions options;
    options.for_text = parsed.condition;
    platform::TagResult r =
        platform::dbcreatein(context, areas.selected(), parsed.words[1], parsed.words[2], options);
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
