#include "app/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <ostream>

namespace kaveld::app {

namespace {

const std::vector<Command>& table() {
  static const std::vector<Command> all = {
      {.form = {.name = "dump",
                .synopsis = {"dump TABLE [--structure | [--tag NAME] [--for CONDITION]]"},
                .summary = "the records of a table as CSV, or its structure",
                .operands = {{"TABLE", "table"}},
                .options = {{"--structure", "", "",
                             "the fields: name, type, width, decimals (tab-separated)"},
                            {"--tag", "NAME", "a tag name",
                             "the records in the order of tag NAME, only those it holds"},
                            {"--for", "CONDITION", "a condition",
                             "only the records for which CONDITION holds"}},
                .exclusive = {{"--structure", "--tag"}, {"--structure", "--for"}},
                .notes = {"TABLE is the table's file, with or without .DBF, in any letter case.",
                          "A CONDITION that does not compile ends with status 2 and the",
                          "parser's message; one that fails on a record with status 1."}},
       .batch = cmd_dump},
      {.form = {.name = "count",
                .synopsis = {"count TABLE CONDITION"},
                .summary = "the number of records for which a condition holds",
                .operands = {{"TABLE", "table"}, {"CONDITION", "condition"}},
                .free_text_last = true,
                .notes = {"Natural order, deleted records included, as a report run reads them.",
                          "Exit status 0; 1 when the table cannot be read or CONDITION fails on",
                          "a record; 2 when CONDITION does not compile or is not a condition."}},
       .batch = cmd_count},
      {.form = {.name = "eval",
                .synopsis = {"eval [--table TABLE] [--record N] EXPR"},
                .summary = "the type letters and the value of an expression",
                .operands = {{"EXPR", "expression"}},
                .options = {{"--table", "TABLE", "a table",
                             "opens TABLE (shared, read-only) for EXPR to use its fields"},
                            {"--record", "N", "a record number",
                             "stands on record N of TABLE (1 when not given)"}},
                .needed = {{"--record", "--table"}},
                .free_text_last = true,
                .notes = {"Prints TYPE(EXPR), a tab and the value. Exit status 0; 1 when the",
                          "type is U, UE or UI (the reason on standard error) or the table cannot",
                          "be read at record N; 2 for arguments not understood."}},
       .batch = cmd_eval},
      {.form =
           {.name = "tags",
            .synopsis = {"tags TABLE"},
            .summary = "the tags of a table's compound index",
            .operands = {{"TABLE", "table"}},
            .notes =
                {"One line a tag: name, key, FOR condition, ascending/descending, tab-separated."}},
       .batch = cmd_tags},
      {.form = {.name = "index",
                .synopsis = {"index TABLE TAG KEY [--for CONDITION]"},
                .summary = "creates or replaces a tag of a table's compound index",
                .operands = {{"TABLE", "table"}, {"TAG", "tag name"}, {"KEY", "key"}},
                .options = {{"--for", "CONDITION", "a condition",
                             "enters only the records for which CONDITION is true"}},
                .free_text_last = true,
                .notes = {"TAG is 1 to 10 letters, digits or _, starting with a letter. Prints",
                          "\"INDEX: tag TAG, N keys\"."}},
       .batch = cmd_index},
      {.form =
           {.name = "run",
            .synopsis = {"run NAME.RPC [--output FILE | --printer PORT] [--quiet]",
                         "[--keys SCRIPT [--dump FILE]] run --interactive NAME.RPC"},
            .summary = "runs a saved report definition",
            .operands = {{"NAME.RPC", "definition"}},
            .options =
                {{"--output", "FILE", "a file name",
                  "the report to FILE (- standard output); without it REPORT.TXT"},
                 {"--printer", "PORT", "a port",
                  "the report to the port PORT: LPT1, LPT2, LPT3, COM1 or PRN"},
                 {"--quiet", "", "", "says nothing on the terminal about where the report went"},
                 {"--interactive", "", "",
                  "on the screen: Report Ready, destination menu, report, viewer"}},
            .exclusive = {{"--output", "--printer"},
                          {"--interactive", "--output"},
                          {"--interactive", "--printer"},
                          {"--interactive", "--quiet"}},
            .notes =
                {"Tables are found in the current directory; --dir DIR before run for another."}},
       .batch = cmd_run,
       .screen = cmd_run_interactive,
       .screen_option = "--interactive"},
      {.form = {.name = "show",
                .synopsis = {"show NAME.RPC"},
                .summary = "what a saved report definition holds, one item a line",
                .operands = {{"NAME.RPC", "definition"}},
                .notes = {"Tab-separated: description, type, primary and secondary table and",
                          "tag, titles, page settings, compressed print, subtotals, one line",
                          "a column (side, number, name, heading, printed width, decimals,",
                          "total or -, field or calculated), the query. Status 1 for a file",
                          "that is not a definition, with the file and the problem."}},
       .batch = cmd_show},
      {.form = {.name = "printers",
                .synopsis = {"printers"},
                .summary = "the printer ports, their targets and whether they are ready",
                .notes = {"One line a port (LPT1, LPT2, LPT3, COM1): its target, where it comes",
                          "from (environment, settings file and line, default) and whether it",
                          "can be printed to now, or why not. Nothing is sent. Exit status 0."}},
       .batch = cmd_printers},
      {.form = {.name = "labels",
                .synopsis = {"labels NAME.lbl TABLE [--for CONDITION] [--copies N]",
                             "[--output FILE | --printer PORT] [--test]"},
                .summary = "prints the labels of a label file for a table's records",
                .operands = {{"NAME.lbl", "label file"}, {"TABLE", "table"}},
                .options = {{"--for", "CONDITION", "a condition",
                             "labels only for the records for which CONDITION is true"},
                            {"--copies", "N", "a number of copies",
                             "each label N times (1 to 999; 1 when not given)"},
                            {"--output", "FILE", "a file name",
                             "the labels to FILE; without it (or with -) standard output"},
                            {"--printer", "PORT", "a port",
                             "the labels to the port PORT: LPT1, LPT2, LPT3, COM1 or PRN"},
                            {"--test", "", "", "the test pattern instead of the labels"}},
                .exclusive = {{"--output", "--printer"},
                              {"--test", "--for"},
                              {"--test", "--copies"}},
                .notes = {"The bytes the label workbench sends the printer: each line led by",
                          "CR LF, the records in the table's natural order, blank label lines",
                          "squeezed out."}},
       .batch = cmd_labels},
      {.form = {.name = "toolkit",
                .synopsis = {"[--keys SCRIPT [--dump FILE]] toolkit"},
                .summary = "a demonstration of the screen toolkit"},
       .screen = cmd_toolkit},
      {.form = {.name = "query",
                .synopsis = {"[--keys SCRIPT [--dump FILE]] query TABLE"},
                .summary = "the query builder on a table",
                .operands = {{"TABLE", "table"}},
                .notes = {"Builds, counts, views and edits a query; saves it to and restores it",
                          "from QUERIES.DBF in the current directory."}},
       .screen = cmd_query},
  };
  return all;
}

}  // namespace

bool Command::runs_screen(const Args& args) const {
  if (!screen) return false;
  if (!batch) return true;
  const auto end = std::find(args.begin(), args.end(), "--");
  return std::find(args.begin(), end, screen_option) != end;
}

std::span<const Command> commands() {
  return table();
}

const Command* find_command(std::string_view name) {
  for (const Command& c : table())
    if (c.form.name == name) return &c;
  return nullptr;
}

const CommandForm& command_form(std::string_view name) {
  const Command* c = find_command(name);
  if (!c) std::abort();  // every caller names a row of the table
  return c->form;
}

void print_usage(std::ostream& s) {
  s << "usage: kaveld [--dir DIR] [--keys SCRIPT [--dump FILE]] [--blink=MODE]\n"
       "       kaveld [--dir DIR] COMMAND [ARGUMENTS]\n"
       "       kaveld --help | --version\n"
       "Without a command the report writer runs, in DIR or the current directory.\n"
       "commands (kaveld COMMAND --help for the arguments of one):\n";
  std::size_t width = 0;
  for (const Command& c : table()) width = std::max(width, c.form.name.size());
  for (const Command& c : table())
    s << "  " << c.form.name << std::string(width - c.form.name.size() + 2, ' ') << c.form.summary
      << '\n';
  s << "options before the command:\n"
       "  --dir DIR      work in the directory DIR\n"
       "  --keys SCRIPT  run a screen program headless, typing the key script SCRIPT\n"
       "  --dump FILE    with --keys: the screen dumps to FILE, not to standard output\n"
       "  --blink=MODE   on the terminal, blinking text: terminal (its own blink), soft\n"
       "                 (redrawn by kaveld) or off (a bright background)\n"
       "  --help         this text\n"
       "  --version      the version\n";
}

int run_command(const std::string& name, const Args& args, std::ostream& out, std::ostream& err) {
  const Command* c = find_command(name);
  if (c && c->batch) {
    try {
      return c->batch(args, out, err);
    } catch (const std::exception& e) {
      // A fault the command did not expect ends it like any other failure, with its
      // message and status 1, and with the destructors run (no temporary file left).
      out.flush();
      err << "kaveld " << name << ": " << e.what() << '\n';
      return 1;
    }
  }
  err << "kaveld: unknown command '" << name << "'\n";
  print_usage(err);
  return 2;
}

bool error_stream_is_terminal(const std::ostream& err) {
  return &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

}  // namespace kaveld::app
