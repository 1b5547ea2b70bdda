// kaveld eval [--table TABLE] [--record N] EXPR: what TYPE() answers for EXPR, a tab, and
// the value as VAR2CHAR shows it (a memo's text as it is stored), under the settings the
// system runs with. With --table the table opens shared and read-only in work area 1 and
// stands on record N (1 when not given), so EXPR can use its fields.
//
// Exit status: 0 when EXPR has a value; 1 when TYPE() answers "U", "UE" or "UI" (the type
// line is still printed, with nothing after the tab, and the reason goes to standard
// error), or the table cannot be opened, has no record N, or is damaged; 2 for arguments
// that are not understood.
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "platform/base/file_error.h"
#include "platform/base/settings.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/value_text.h"
#include "platform/tables/work_areas.h"

namespace kaveld::app {

namespace {

// Opens the table in area 1 on the record asked for; false with a message on err.
bool open_table(platform::WorkAreas& areas, const ParsedArgs& parsed, std::ostream& err) {
  const std::string& table = parsed.value("--table");
  std::string message;
  if (!areas.use(table, false, "", 1, true, &message)) {
    err << "kaveld eval: " << message << '\n';
    return false;
  }
  platform::WorkArea& area = areas.current();
  std::uint32_t recno = 1;
  if (parsed.has("--record")) {
    const std::string& r = parsed.value("--record");
    auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), recno);
    if (error != std::errc() || end != r.data() + r.size() || recno == 0) {
      err << "kaveld eval: '" << r << "' is not a record number\n";
      return false;
    }
  }
  if (recno > area.lastrec()) {
    err << "kaveld eval: " << table << " has no record " << recno << " (it has " << area.lastrec()
        << ")\n";
    return false;
  }
  area.go_to(recno);
  return true;
}

}  // namespace

int cmd_eval(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("eval"), args, parsed, out, err))
    return *status;
  platform::Settings settings;
  platform::WorkAreas areas(settings);
  platform::MemoryVariables variables;
  platform::ExprContext context{areas, variables, settings};
  try {
    if (parsed.has("--table") && !open_table(areas, parsed, err)) return 1;
    platform::TypeAnswer answer = platform::type_answer(parsed.operands[0], context);
    out << answer.letters << '\t';
    const bool answered = answer.letters[0] != 'U';
    if (!answered)
      err << "kaveld eval: " << answer.reason << '\n';
    else if (answer.value.type == platform::ValueType::memo)
      out << answer.value.text;
    else
      out << platform::var2char(answer.value, settings);
    out << '\n';
    return answered ? 0 : 1;
  } catch (const platform::FileError& e) {
    err << "kaveld eval: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace kaveld::app
