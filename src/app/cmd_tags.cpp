// kaveld tags TABLE: the tags of the table's compound index in creation order, one line
// each: name, key text, FOR text, "ascending" or "descending", separated by tabs. TABLE is
// found with or without its .DBF extension, in any letter case. A table without an index
// lists nothing and says so on standard error (status 0); a table whose header promises
// an index that is not there, or a damaged index, is an error naming the file.
#include <ostream>

#include "app/commands.h"
#include "platform/base/file_error.h"
#include "platform/files/files.h"
#include "platform/index/cdx_file.h"
#include "platform/tables/companion_file.h"
#include "platform/tables/table.h"

namespace kaveld::app {

int cmd_tags(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("tags"), args, parsed, out, err))
    return *status;
  auto opened = platform::Table::open(platform::table_file(parsed.operands[0]).string(),
                                      /*shared=*/true, /*read_only=*/true);
  if (!opened.table) {
    err << "kaveld tags: " << opened.message() << '\n';
    return 1;
  }
  const platform::Table& table = *opened.table;
  auto path = platform::find_companion_file(table.path(), ".cdx");
  if (!path) {
    if (!table.structural_index_flag()) {
      err << "kaveld tags: " << table.path() << ": the table has no compound index\n";
      return 0;
    }
    err << "kaveld tags: " << table.path()
        << ": the table's header says it has a compound index, but there is no .CDX beside it\n";
    return 1;
  }
  try {
    auto file = platform::CdxFile::open(*path, table.record_count());
    for (const auto& tag : file->tags())
      out << tag.name << '\t' << tag.key_text << '\t' << tag.for_text << '\t'
          << (tag.descending ? "descending" : "ascending") << '\n';
  } catch (const platform::FileError& e) {
    err << "kaveld tags: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kaveld::app
