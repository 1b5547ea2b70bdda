// kaveld labels NAME.lbl TABLE [--for CONDITION] [--copies N] [--output FILE | --printer PORT]
// [--test]: the labels of a label file for a table's records, without the workbench, for
// scripts.
//
// The label file is read as the workbench reads it (labels/label_file.h) and each of its
// lines must be an expression of the table's fields; the table is opened shared and
// read-only and walked in its natural order from the first record. The bytes are those
// the workbench sends the printer (each line led by CR LF): the labels of the records for
// which CONDITION holds, each N times, blank lines squeezed out; with --test the test
// pattern instead. They go to FILE (written beside it and renamed into place once they
// are complete, as `kaveld run` writes its report), to standard output without --output
// or with "-", or to the printer port PORT.
//
// Exit status: 0 when the labels were written; 1 with a message naming the file and the
// problem; 2 for arguments not understood.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "app/standard_output.h"
#include "labels/label_file.h"
#include "labels/plabel.h"
#include "platform/base/file_error.h"
#include "platform/base/file_replacement.h"
#include "platform/expr/expression.h"
#include "platform/output/output_error.h"
#include "platform/output/port_settings.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "platform/tables/files.h"

namespace kaveld::app {

namespace {

namespace fs = std::filesystem;

// The output's temporary files: hidden, with the extension the alternate file would add.
const platform::TemporaryNaming labels_naming{".kaveld-labels-", ".TXT"};

constexpr int largest_copies = 999;

struct LabelOptions {
  std::string label_file;
  std::string table;
  labels::PrintRequest request;
  std::string output = "-";
  std::string printer;
  bool test = false;
};

std::optional<int> read_options(const Args& args, LabelOptions& options, std::ostream& out,
                                std::ostream& err) {
  const CommandSpec& spec = command_spec("labels");
  ParsedArgs parsed;
  if (const auto status = parse_arguments(spec, args, parsed, out, err)) return status;
  options.label_file = labels::existing_spelling(parsed.operands[0]);
  options.table = parsed.operands[1];
  options.request.condition = parsed.value("--for");
  options.test = parsed.has("--test");
  if (parsed.has("--copies")) {
    const std::string& text = parsed.value("--copies");
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || n < 1 || n > largest_copies)
      return refuse_arguments(spec, "--copies takes 1 to 999, not '" + text + "'", err);
    options.request.copies = static_cast<int>(n);
  }
  if (parsed.has("--output")) options.output = parsed.value("--output");
  if (parsed.has("--printer")) {
    options.printer = platform::canonical_port(parsed.value("--printer"));
    if (options.printer.empty())
      return refuse_arguments(
          spec,
          "--printer takes LPT1, LPT2, LPT3, COM1 or PRN, not '" + parsed.value("--printer") + "'",
          err);
  }
  return std::nullopt;
}

// Sends the labels (or the pattern) to the outputs routed; "" when done, else the problem.
std::string print(platform::Runtime& runtime, const labels::LabelLayout& layout,
                  const LabelOptions& options) {
  platform::OutputRouter& output = runtime.output();
  try {
    if (options.test)
      labels::plabel_sample(runtime, layout.dims);
    else
      labels::plabel(runtime, layout, options.request);
    output.close_all();
    return {};
  } catch (const platform::EvalError& e) {
    return "error in expression " + e.expression() + ": " + e.reason();
  } catch (const platform::OutputError& e) {
    return e.what();
  } catch (const platform::FileError& e) {
    return e.what();
  }
}

// The bytes of the file `fd` has open, from its start, through `send` (false when the
// output failed: its own problem is told); the problem reading them, or "".
template <typename Send>
std::string copy_to(int fd, Send send) {
  char buffer[64 * 1024];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0 || !send(std::string_view(buffer, static_cast<std::size_t>(n)))) return {};
    at += n;
  }
}

}  // namespace

int cmd_labels(const Args& args, std::ostream& out, std::ostream& err) {
  LabelOptions options;
  if (const auto status = read_options(args, options, out, err)) return *status;
  const auto fail = [&err](const std::string& message) {
    err << "kaveld labels: " << message << '\n';
    return 1;
  };

  labels::LabelLayout layout;
  if (const labels::LabelFileResult read = labels::read_lbl(options.label_file, layout); !read)
    return fail(read.message);

  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  runtime.error_handler().install([](const platform::EvalError& e) { throw e; });
  std::string message;
  const std::string table = platform::table_file(options.table).string();
  if (!runtime.areas().use(table, false, "", 1, true, &message)) return fail(message);
  if (!options.test) {
    if (const int k = labels::unfit_line(runtime, layout); k > 0)
      return fail(options.label_file + ": line " + std::to_string(k) + " does not fit " + table +
                  ": " + platform::type_answer(layout.line(k), runtime.expr()).reason);
  }

  platform::OutputRouter& output = runtime.output();
  output.set_console(false);
  if (!options.printer.empty()) {
    output.set_printer_port(options.printer);
    output.set_printer_echo(true);
    if (const std::string problem = print(runtime, layout, options); !problem.empty())
      return fail(options.label_file + ": " + problem);
    return 0;
  }

  const bool to_standard_output = options.output == "-";
  const std::string shown = to_standard_output ? "standard output" : options.output;
  // A file (or a name not yet used) is replaced once the labels are complete; standard
  // output, a device or a pipe get them copied from a temporary file when they are.
  std::unique_ptr<platform::FileReplacement> replacement;
  std::unique_ptr<platform::LockedTemporary> scratch;
  try {
    if (!to_standard_output)
      replacement = std::make_unique<platform::FileReplacement>(
          options.output, [](const std::string&) { return labels_naming; });
    if (!replacement || replacement->in_place()) {
      std::error_code ignored;
      scratch = std::make_unique<platform::LockedTemporary>(fs::temp_directory_path(ignored),
                                                            labels_naming, 0600, true, shown);
    }
  } catch (const platform::ReplaceError& e) {
    return fail(e.what());
  }
  const std::string written = scratch ? scratch->path().string() : replacement->written().string();
  std::string problem;
  try {
    output.set_alternate_file(written);
    output.set_alternate(true);
    problem = print(runtime, layout, options);
  } catch (const platform::OutputError& e) {
    problem = e.problem();
  }
  if (!problem.empty()) return fail(options.label_file + ": " + problem);
  try {
    if (to_standard_output) {
      problem = copy_to(scratch->fd(), [&out](std::string_view bytes) {
        return bool(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
      });
      if (problem.empty()) problem = output_problem(out);
    } else {
      if (scratch)
        problem = copy_to(scratch->fd(), [&replacement](std::string_view bytes) {
          replacement->write(bytes);
          return true;
        });
      if (problem.empty()) replacement->commit();
    }
  } catch (const platform::ReplaceError& e) {
    problem = e.problem();
  }
  if (!problem.empty()) return fail(shown + ": " + problem);
  return 0;
}

}  // namespace kaveld::app
