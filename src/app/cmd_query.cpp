// kaveld query TABLE: the query builder on its own, over TABLE opened shared and read-only
// in work area 1, run in a terminal or headless (kaveld --keys SCRIPT query TABLE). The
// screen behind the builder is blank; the builder's menus, counts, views, saved queries
// ("QUERIES.DBF" in the current directory, saving on) and edits are those the report and
// label flows reach. Quit ends the program with status 0; a table that cannot be opened
// gives status 1 and the reason on standard error.
#include <ostream>
#include <sstream>

#include "app/commands.h"
#include "platform/runtime/runtime.h"
#include "query/query_builder.h"
#include "ui/toolkit.h"

namespace kaveld::app {

int cmd_query(platform::Runtime& runtime, const Args& args, std::ostream& err) {
  // The command line has read the arguments before the session began (and answered
  // --help); read here again for the table's name.
  ParsedArgs parsed;
  std::ostringstream help;
  if (const auto status = parse_arguments(command_form("query"), args, parsed, help, err))
    return *status;
  std::string message;
  if (!runtime.areas().use(parsed.operands[0], false, "", 1, true, &message)) {
    err << "kaveld query: " << message << '\n';
    return 1;
  }
  ui::Toolkit toolkit(runtime.console());
  toolkit.initsup();
  runtime.console().setcolor("W/N");
  runtime.console().scroll(0, 0, platform::Screen::max_row, platform::Screen::max_col);
  query::QueryContext context{runtime, toolkit, true};
  query::query(context, " ");
  runtime.console().present();
  return 0;
}

}  // namespace kaveld::app
