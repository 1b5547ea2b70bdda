// kaveld eval [--table FILE] [--record N] EXPR: what TYPE() answers for EXPR, a tab, and
// the value as VAR2CHAR shows it, under the settings the system runs with. With --table
// the table opens shared and read-only in work area 1 and stands on record N (1 when not
// given), so EXPR can use its fields.
//
// Exit status: 0 when TYPE() answered, also "U", "UE" and "UI" (the value part is then
// empty and the reason goes to standard error); 1 when the table cannot be opened, has no
// record N, or is damaged; 2 for arguments that are not understood.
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

constexpr const char* usage =
    "usage: kaveld eval [--table FILE] [--record N] EXPR\n"
    "  prints TYPE(EXPR), a tab and the value (nothing after the tab for U, UE and UI,\n"
    "  whose reason goes to standard error); exit status 0 when TYPE answered, 1 when the\n"
    "  table cannot be read at record N, 2 for arguments not understood\n";

struct EvalOptions {
  std::string table;
  std::string record;
  std::string expression;
  bool has_expression = false;
};

// Reads the options; false (with a message on err) when they are not understood. A word
// that is not an option is the expression, so "-5" is one; "--" ends the options.
bool parse_options(const Args& args, EvalOptions& options, std::ostream& err) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_end && (a == "--table" || a == "--record")) {
      if (i + 1 == args.size()) {
        err << "kaveld eval: " << a << " needs a value\n" << usage;
        return false;
      }
      (a == "--table" ? options.table : options.record) = args[++i];
    } else if (!options_end && a == "--") {
      options_end = true;
    } else if (!options.has_expression) {
      options.expression = a;
      options.has_expression = true;
    } else {
      err << "kaveld eval: more than one expression given (quote it as one argument)\n" << usage;
      return false;
    }
  }
  if (!options.has_expression) {
    err << "kaveld eval: no expression given\n" << usage;
    return false;
  }
  if (!options.record.empty() && options.table.empty()) {
    err << "kaveld eval: --record needs --table\n" << usage;
    return false;
  }
  return true;
}

// Opens the table in area 1 on the record asked for; false with a message on err.
bool open_table(platform::WorkAreas& areas, const EvalOptions& options, std::ostream& err) {
  std::string message;
  if (!areas.use(options.table, false, "", 1, true, &message)) {
    err << "kaveld eval: " << message << '\n';
    return false;
  }
  platform::WorkArea& area = areas.current();
  std::uint32_t recno = 1;
  if (!options.record.empty()) {
    const std::string& r = options.record;
    auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), recno);
    if (error != std::errc() || end != r.data() + r.size() || recno == 0) {
      err << "kaveld eval: '" << r << "' is not a record number\n";
      return false;
    }
  }
  if (recno > area.lastrec()) {
    err << "kaveld eval: " << options.table << " has no record " << recno << " (it has "
        << area.lastrec() << ")\n";
    return false;
  }
  area.go_to(recno);
  return true;
}

}  // namespace

int cmd_eval(const Args& args, std::ostream& out, std::ostream& err) {
  EvalOptions options;
  if (!parse_options(args, options, err)) return 2;
  platform::Settings settings;
  platform::WorkAreas areas(settings);
  platform::MemoryVariables variables;
  platform::ExprContext context{areas, variables, settings};
  try {
    if (!options.table.empty() && !open_table(areas, options, err)) return 1;
    platform::TypeAnswer answer = platform::type_answer(options.expression, context);
    out << answer.letters << '\t';
    if (answer.letters[0] == 'U')
      err << "kaveld eval: " << answer.reason << '\n';
    else
      out << platform::var2char(answer.value, settings);
    out << '\n';
  } catch (const platform::FileError& e) {
    err << "kaveld eval: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kaveld::app
