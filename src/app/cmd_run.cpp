// kaveld run NAME.RPC [--output FILE | --printer PORT]: runs a saved report definition
// without dialogues, for scheduled jobs and for checking the engine from outside.
//
// The definition is loaded (definitions/definition_file.h), its tables are opened as a
// saved report opens them (shared, read-only, each on its tag) relative to the current
// directory (--dir DIR before the command word runs elsewhere), and the report is run
// with no save offer, no Report Ready screen and no destination menu:
//   --output FILE  the bytes the "Disk File" destination writes to "REPORT.TXT" (each
//                  line led by CR LF, no pitch codes, no form feeds), to FILE; "-" is
//                  standard output; without --output or --printer, "REPORT.TXT";
//   --printer PORT to the port (LPT1, LPT2, LPT3, COM1, ... as set up for this program),
//                  with the pitch codes of the printer and the form feeds.
// The report goes to a temporary file beside FILE first and replaces FILE only when the
// run has finished, so a failed run leaves FILE as it was.
//
// Exit status: 0 when the report was written; 1 when the definition, a table, an
// expression or the output failed, with a message naming the file and the problem on
// standard error; 2 for arguments not understood.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "definitions/definition_file.h"
#include "engine/destination.h"
#include "engine/report_state.h"
#include "engine/report_tables.h"
#include "engine/run.h"
#include "platform/base/file_error.h"
#include "platform/expr/expression.h"
#include "platform/output/output_error.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "ui/toolkit.h"

namespace kaveld::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* usage = "usage: kaveld run NAME.RPC [--output FILE | --printer PORT]\n";
constexpr const char* default_output = "REPORT.TXT";
constexpr const char* standard_output = "-";

struct RunOptions {
  std::string definition;
  std::string output;
  std::string printer;
};

bool parse_options(const Args& args, RunOptions& options, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--output" || a == "--printer") && i + 1 < args.size() && !args[i + 1].empty()) {
      (a == "--output" ? options.output : options.printer) = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      err << "kaveld run: unknown option '" << a << "'\n" << usage;
      return false;
    } else if (options.definition.empty()) {
      options.definition = a;
    } else {
      err << "kaveld run: more than one definition given\n" << usage;
      return false;
    }
  }
  if (options.definition.empty()) {
    err << "kaveld run: no definition given\n" << usage;
    return false;
  }
  if (!options.output.empty() && !options.printer.empty()) {
    err << "kaveld run: --output and --printer both given\n" << usage;
    return false;
  }
  if (options.output.empty() && options.printer.empty()) options.output = default_output;
  return true;
}

// A new, empty file the report is written to before it replaces the output; removed when
// it goes unless it has been moved into place. Hidden (a leading ".") and with the ".TXT"
// extension the alternate file would otherwise add.
class TemporaryOutput {
 public:
  // In `folder`; false (and problem() says why) when it cannot be made.
  explicit TemporaryOutput(const fs::path& folder) {
    std::string pattern = (folder / ".kaveld-run-XXXXXX.TXT").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
      problem_ = std::strerror(errno);
      return;
    }
    // mkstemps makes the file readable by its owner only; the report gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    path_ = pattern;
  }
  ~TemporaryOutput() {
    if (!path_.empty()) {
      std::error_code ignored;
      fs::remove(path_, ignored);
    }
  }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

  // Moves the file into place as `target`; false with the problem when it cannot.
  bool move_to(const fs::path& target, std::string& problem) {
    std::error_code error;
    fs::rename(path_, target, error);
    if (error) {
      problem = error.message();
      return false;
    }
    path_.clear();
    return true;
  }
  // Copies the file's bytes to `out`.
  bool copy_to(std::ostream& out) {
    std::ifstream in(path_, std::ios::binary);
    out << in.rdbuf();
    out.flush();
    return bool(out);
  }

 private:
  std::string path_;
  std::string problem_;
};

// The folder a temporary file for `output` goes in: beside it, so that moving it into
// place is one rename; the system's temporary folder for standard output.
fs::path temporary_folder(const std::string& output) {
  if (output == standard_output) return fs::temp_directory_path();
  const fs::path parent = fs::path(output).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Puts the routing back after a failed run; the run's own fault is the one reported.
void restore_quietly(platform::Runtime& runtime) {
  try {
    engine::restore_output(runtime);
  } catch (const platform::OutputError&) {
  }
}

// Runs the report to the outputs routed; "" when it was written, else the problem. A
// message naming the temporary file (when there is one) names `shown` instead.
std::string run(platform::Runtime& runtime, ui::Toolkit& toolkit, engine::ReportState& state,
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
  if (!parse_options(args, options, err)) return 2;

  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  // An expression that fails ends the run with its message rather than the program.
  runtime.error_handler().install([](const platform::EvalError& e) { throw e; });
  ui::Toolkit toolkit(runtime.console());
  engine::ReportState state;
  state.oldef = true;
  // Every start of the program prints on "IBM/Epson & Emulators" until set up otherwise.
  state.prtname = engine::default_printer_name;

  if (const platform::Status loaded = definitions::read_definition(options.definition, state);
      !loaded) {
    err << "kaveld run: " << loaded.message() << '\n';
    return 1;
  }
  if (const engine::TableOpen opened = engine::open_report_tables(runtime, state); !opened) {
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

  TemporaryOutput temporary(temporary_folder(options.output));
  if (!temporary.made()) {
    err << "kaveld run: " << options.output << ": cannot be written: " << temporary.problem()
        << '\n';
    return 1;
  }
  const std::string shown = options.output == standard_output ? "standard output" : options.output;
  std::string problem;
  try {
    engine::route_to_file(runtime, state, temporary.path());
    problem = run(runtime, toolkit, state, temporary.path(), shown);
  } catch (const platform::OutputError& e) {
    problem = shown + ": " + e.problem();
  }
  if (!problem.empty()) {
    err << "kaveld run: " << options.definition << ": " << problem << '\n';
    return 1;
  }
  if (options.output == standard_output) {
    if (!temporary.copy_to(out)) {
      err << "kaveld run: standard output: cannot be written\n";
      return 1;
    }
  } else if (!temporary.move_to(options.output, problem)) {
    err << "kaveld run: " << options.output << ": cannot be written: " << problem << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kaveld::app
