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
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "app/finished_output.h"
#include "labels/label_file.h"
#include "labels/plabel.h"
#include "platform/base/file_error.h"
#include "platform/base/file_replacement.h"
#include "platform/expr/expression.h"
#include "platform/files/files.h"
#include "platform/output/output_error.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"

namespace kaveld::app {

namespace {

// The output's temporary files: hidden, with the extension the alternate file would add.
const platform::TemporaryNaming labels_naming{".kaveld-labels-", ".TXT"};

constexpr int largest_copies = 999;

struct LabelOptions {
  std::string label_file;
  std::string table;
  labels::PrintRequest request;
  std::string output = standard_output_name;
  std::string printer;
  bool test = false;
};

std::optional<int> read_options(const Args& args, LabelOptions& options, std::ostream& out,
                                std::ostream& err) {
  const CommandForm& form = command_form("labels");
  ParsedArgs parsed;
  if (const auto status = parse_arguments(form, args, parsed, out, err)) return status;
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
      return refuse_arguments(form, "--copies takes 1 to 999, not '" + text + "'", err);
    options.request.copies = static_cast<int>(n);
  }
  if (parsed.has("--output")) options.output = parsed.value("--output");
  return read_printer_option(form, parsed, options.printer, err);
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
    return fail(read.message());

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

  // The labels replace the output only once they are complete (finished_output.h).
  std::unique_ptr<FinishedOutput> finished;
  try {
    finished = std::make_unique<FinishedOutput>(options.output, labels_naming);
  } catch (const platform::ReplaceError& e) {
    return fail(e.what());
  }
  std::string problem;
  try {
    output.set_alternate_file(finished->written());
    output.set_alternate(true);
    problem = print(runtime, layout, options);
  } catch (const platform::OutputError& e) {
    problem = e.problem();
  }
  if (!problem.empty()) return fail(options.label_file + ": " + problem);
  problem = finished->finish(out);
  if (!problem.empty()) return fail(finished->shown() + ": " + problem);
  return 0;
}

}  // namespace kaveld::app
