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
#include <sstream>
#include <string>

#include "app/app_context.h"
#include "app/commands.h"
#include "app/configuration.h"
#include "app/report_setup.h"
#include "app/startup.h"
#include "definitions/writedef.h"
#include "engine/report_tables.h"
#include "engine/restart.h"
#include "engine/run.h"
#include "platform/files/files.h"
#include "ui/screen_frame.h"

namespace kaveld::app {

int cmd_run_interactive(platform::Runtime& runtime, const Args& args, std::ostream& err) {
  // The command line has read the arguments before the session began (and answered
  // --help); read here again for the definition's name.
  ParsedArgs parsed;
  std::ostringstream help;
  if (const auto status = parse_arguments(command_form("run"), args, parsed, help, err))
    return *status;
  const std::string name = platform::table_file(parsed.operands[0], ".RPC").string();

  const ConfigurationRead configuration = read_configuration(runtime.areas());
  if (!configuration.ok()) {
    show_startup_failure(runtime, configuration.message());
    err << "kaveld run: " << configuration.detail << '\n';
    return 1;
  }
  const engine::ReportConfig config = create_report_config(configuration.values);
  engine::ReportDefinition def;
  engine::ReportControl control = create_report_control();
  ui::Toolkit toolkit(runtime.console());
  const Dialogues none;
  AppContext context{{runtime, toolkit, config, def, control}, none};
  toolkit.initsup();
  set_color(toolkit, config.frame);

  if (const platform::Status loaded = definitions::readdef(context, name); !loaded) {
    err << "kaveld run: " << loaded.message() << '\n';
    return 1;
  }
  control.oldef = true;
  // The loading line goes before the run frame's first screen.
  ui::wincl(runtime.console());
  if (const engine::TableOpen opened = engine::open_report_tables(runtime, def); !opened) {
    engine::fail(context, opened.file(), opened.message());
    err << "kaveld run: " << name << ": " << opened.problem() << '\n';
    return 1;
  }
  engine::prnt_rpt(context);
  return 0;
}

}  // namespace kaveld::app
