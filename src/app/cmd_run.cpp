// kaveld run NAME.RPC [--output FILE | --printer PORT] [--quiet]: runs a saved report
// definition without dialogues, for scheduled jobs and for checking the engine from
// outside.
//
// The definition is loaded (definitions/definition_file.h; NAME alone is NAME.RPC, in any
// letter case), its tables are opened as a saved report opens them (shared, read-only,
// each on its tag) relative to the current directory (--dir DIR before the command word
// runs elsewhere), and the report is run with no save offer, no Report Ready screen and
// no destination menu:
//   --output FILE  the bytes the "Disk File" destination writes to "REPORT.TXT" (each
//                  line led by CR LF, no pitch codes, no form feeds), to FILE; "-" is
//                  standard output; without --output or --printer, "REPORT.TXT", and
//                  then, when standard error is a terminal and --quiet is not given, a
//                  line there says where it went ("REPORT.TXT: 5 pages, 491 lines");
//   --printer PORT to the port (LPT1, LPT2, LPT3, COM1 or PRN, which is LPT1, as set up
//                  for this program), with the pitch codes of the printer and the form
//                  feeds; any other name is refused.
// The report goes to a temporary file beside FILE first and replaces FILE only when the
// run has finished, so a failed run leaves FILE as it was (a symbolic link is followed to
// its file, which is replaced so; the new file keeps the old one's mode). A device or a
// named pipe is written in place once the run has finished: a fault while it is written
// cannot be undone.
//
// Exit status: 0 when the report was written; 1 when the definition, a table, an
// expression or the output failed, with a message naming the file and the problem on
// standard error; 2 for arguments not understood.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/finished_output.h"
#include "definitions/definition_file.h"
#include "engine/destination.h"
#include "engine/report_tables.h"
#include "engine/run.h"
#include "engine/run_state.h"
#include "platform/base/file_error.h"
#include "platform/base/file_replacement.h"
#include "platform/expr/expression.h"
#include "platform/files/files.h"
#include "platform/output/output_error.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "ui/toolkit.h"

namespace kaveld::app {

namespace {

constexpr const char* default_output = "REPORT.TXT";

struct RunOptions {
  std::string definition;
  std::string output;
  std::string printer;
  bool quiet = false;
  bool output_defaulted = false;  // neither --output nor --printer given
};

// The options of the arguments read; a status to end with when they cannot be used.
std::optional<int> read_options(const Args& args, RunOptions& options, std::ostream& out,
                                std::ostream& err) {
  const CommandForm& form = command_form("run");
  ParsedArgs parsed;
  if (const auto status = parse_arguments(form, args, parsed, out, err)) return status;
  if (parsed.has("--interactive"))
    return refuse_arguments(form, "--interactive runs on the screen (kaveld run --help)", err);
  options.definition = platform::table_file(parsed.operands[0], ".RPC").string();
  options.output = parsed.value("--output");
  options.quiet = parsed.has("--quiet");
  if (const auto status = read_printer_option(form, parsed, options.printer, err)) return status;
  if (options.printer.empty() && options.output.empty()) {
    options.output = default_output;
    options.output_defaulted = true;
  }
  return std::nullopt;
}

// "N pages, M lines" of the report file: its page headers and its line ends.
std::string size_of_report(const std::string& path, int pages) {
  std::ifstream in(path, std::ios::binary);
  long long lines = 0;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0)
    lines += std::count(buf, buf + in.gcount(), '\n');
  const auto counted = [](long long n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
  };
  return counted(pages, "page") + ", " + counted(lines, "line");
}

// The report's temporary files: hidden (a leading ".") and with the ".TXT" extension the
// alternate file would otherwise add.
const platform::TemporaryNaming run_naming{".kaveld-run-", ".TXT"};

// Puts the routing back after a failed run; the run's own fault is the one reported.
void restore_quietly(platform::Runtime& runtime) {
  try {
    engine::restore_output(runtime);
  } catch (const platform::OutputError&) {
  }
}

// Runs the report to the outputs routed; "" when it was written, else the problem. A
// message naming the temporary file (when there is one) names `shown` instead.
std::string run(platform::Runtime& runtime, ui::Toolkit& toolkit, engine::RunState& state,
                const std::string& temporary, const std::string& shown) {
  try {
    engine::run_report(runtime, toolkit, state);
    engine::restore_output(runtime);
    return {};
  } catch (const platform::OutputError& e) {
    restore_quietly(runtime);
    const bool ours = !temporary.empty() && e.target() == temporary;
    return (ours ? shown : e.target()) + ": " + e.problem();
  } catch (const platform::FileError& e) {
    restore_quietly(runtime);
    return e.what();
  } catch (const platform::EvalError& e) {
    restore_quietly(runtime);
    return "error in expression " + e.expression() + ": " + e.reason();
  } catch (const platform::ScriptEnded&) {
    // A batch run never waits for a key; the engine asking for one is a fault.
    restore_quietly(runtime);
    return "the run waited for a key";
  }
}

}  // namespace

int cmd_run(const Args& args, std::ostream& out, std::ostream& err) {
  RunOptions options;
  if (const auto status = read_options(args, options, out, err)) return *status;

  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  // An expression that fails ends the run with its message rather than the program.
  runtime.error_handler().install([](const platform::EvalError& e) { throw e; });
  ui::Toolkit toolkit(runtime.console());
  const engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  control.oldef = true;
  // Every start of the program prints on "IBM/Epson & Emulators" until set up otherwise.
  control.prtname = engine::default_printer_name;
  engine::RunState state(config, def, control);

  if (const platform::Status loaded = definitions::read_definition(options.definition, def);
      !loaded) {
    err << "kaveld run: " << loaded.message() << '\n';
    return 1;
  }
  if (const engine::TableOpen opened = engine::open_report_tables(runtime, def); !opened) {
    err << "kaveld run: " << options.definition << ": " << opened.problem() << '\n';
    return 1;
  }

  if (!options.printer.empty()) {
    engine::route_to_printer(runtime, state, options.printer);
    if (const std::string problem = run(runtime, toolkit, state, "", ""); !problem.empty()) {
      err << "kaveld run: " << options.definition << ": " << problem << '\n';
      return 1;
    }
    return 0;
  }

  // The report replaces the output only once the run has finished (finished_output.h).
  std::unique_ptr<FinishedOutput> finished;
  try {
    finished = std::make_unique<FinishedOutput>(options.output, run_naming);
  } catch (const platform::ReplaceError& e) {
    err << "kaveld run: " << e.what() << '\n';
    return 1;
  }
  const std::string& written = finished->written();
  const std::string& shown = finished->shown();
  std::string problem;
  try {
    engine::route_to_file(runtime, state, written);
    problem = run(runtime, toolkit, state, written, shown);
  } catch (const platform::OutputError& e) {
    problem = shown + ": " + e.problem();
  }
  if (!problem.empty()) {
    err << "kaveld run: " << options.definition << ": " << problem << '\n';
    return 1;
  }
  // Where the report went when the command line did not say, for the person at the
  // terminal; counted before the file moves into place.
  const bool tell = !options.quiet && options.output_defaulted && error_stream_is_terminal(err);
  const std::string size = tell ? size_of_report(written, state.page - 1) : "";
  problem = finished->finish(out);
  if (!problem.empty()) {
    err << "kaveld run: " << shown << ": " << problem << '\n';
    return 1;
  }
  if (tell) err << options.output << ": " << size << '\n';
  return 0;
}

}  // namespace kaveld::app
