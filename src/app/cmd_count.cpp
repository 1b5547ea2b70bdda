// kaveld count TABLE CONDITION: the number of records of TABLE (natural order, deleted
// records included, as a report run reads them) for which CONDITION holds.
//
// Exit status: 0 with the number on standard output; 1 when the table cannot be read or
// the condition fails on a record (the message names the record); 2 for arguments not
// understood and for a condition that does not compile (the parser's message, with the
// position, on standard error).
#include <ostream>
#include <string>

#include "app/batch_condition.h"
#include "app/commands.h"
#include "app/tagged_table.h"
#include "platform/base/file_error.h"

namespace kaveld::app {

int cmd_count(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("count"), args, parsed, out, err))
    return *status;
  TaggedTable table;
  std::string message;
  if (!table.open(parsed.operands[0], message)) {
    err << "kaveld count: " << message << '\n';
    return 1;
  }
  auto condition = BatchCondition::compile(parsed.operands[1], table.context(), message);
  if (!condition) {
    err << "kaveld count: " << message << '\n';
    return 2;
  }
  platform::WorkArea& area = table.area();
  std::uint64_t matches = 0;
  try {
    for (area.go_top(); !area.eof; area.skip())
      if (condition->holds()) ++matches;
  } catch (const platform::EvalError& e) {
    err << "kaveld count: record " << area.recno << ": " << e.what() << '\n';
    return 1;
  } catch (const platform::FileError& e) {
    err << "kaveld count: " << e.what() << '\n';
    return 1;
  }
  out << matches << '\n';
  return 0;
}

}  // namespace kaveld::app
