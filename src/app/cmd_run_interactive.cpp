// kaveld run --interactive NAME.RPC: a saved report definition run on the screen as the
// report writer runs a saved report: the configuration "KAVELD.DBF" of the current
// directory gives the title and colours (without it the start-up failure is shown, as
// the report writer shows it), the definition is loaded with its loading line, its tables
// are opened shared and read-only on their tags, and the run frame follows: the Report
// Ready screen, the destination menu, the report, and the viewer for the disk file or the
// "Press any key" wait for the screen. No save offer: the definition comes from its file.
//
// Exit status: 0 once the run frame has ended (also when the operator gave up on the
// Report Ready screen or in the destination menu); 1 when the configuration, the
// definition or a table could not be used, after the screen said so (the file and the
// problem also go to standard error); 2 for arguments not understood.
#include <ostream>
#include <string>

#include "app/app_context.h"
#include "app/commands.h"
#include "app/configuration.h"
#include "app/report_state.h"
#include "app/restart.h"
#include "app/startup.h"
#include "definitions/writedef.h"
#include "engine/report_tables.h"
#include "engine/run.h"
#include "engine/screen_frame.h"

namespace kaveld::app {

namespace {

constexpr const char* usage =
    "usage: kaveld [--keys SCRIPT [--dump FILE]] run --interactive NAME.RPC\n";

// The definition's name among the arguments; empty (with a message) when they are not
// "--interactive" and one name.
std::string definition_name(const Args& args, std::ostream& err) {
  std::string name;
  for (const std::string& a : args) {
    if (a == "--interactive") continue;
    if (a.size() > 1 && a[0] == '-') {
      err << "kaveld run: unknown option '" << a << "'\n" << usage;
      return {};
    }
    if (!name.empty()) {
      err << "kaveld run: more than one definition given\n" << usage;
      return {};
    }
    name = a;
  }
  if (name.empty()) err << "kaveld run: no definition given\n" << usage;
  return name;
}

}  // namespace

int cmd_run_interactive(platform::Runtime& runtime, const Args& args, std::ostream& err) {
  const std::string name = definition_name(args, err);
  if (name.empty()) return 2;

  const ConfigurationRead configuration = read_configuration(runtime.areas());
  if (!configuration.ok()) {
    show_startup_failure(runtime, configuration.message());
    err << "kaveld run: " << configuration.detail << '\n';
    return 1;
  }
  ReportState state = create_report_state(configuration.values);
  ui::Toolkit toolkit(runtime.console());
  toolkit.initsup();
  set_color(toolkit, state);

  if (const platform::Status loaded = definitions::readdef(runtime, toolkit, state, name);
      !loaded) {
    err << "kaveld run: " << loaded.message() << '\n';
    return 1;
  }
  state.oldef = true;
  // The loading line goes before the run frame's first screen.
  engine::wincl(runtime.console());
  if (const engine::TableOpen opened = engine::open_report_tables(runtime, state); !opened) {
    const Dialogues none;
    AppContext context{runtime, toolkit, state, none};
    fail(context, opened.file());
    err << "kaveld run: " << name << ": " << opened.problem() << '\n';
    return 1;
  }
  engine::prnt_rpt(runtime, toolkit, state);
  return 0;
}

}  // namespace kaveld::app
