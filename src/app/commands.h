// The command words of the program (`kaveld dump`, `kaveld eval`, ...), in one table: each
// with its operands and options (command_options.h), and the batch command or screen
// program that runs it. A batch command takes its arguments after the command word and
// returns the process exit status; its output goes to the streams given, so tests can
// run a command in-process. A new command or option is a row of that table.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_options.h"

namespace kaveld::platform {
class Runtime;
}

namespace kaveld::app {

int cmd_dump(const Args& args, std::ostream& out, std::ostream& err);
int cmd_eval(const Args& args, std::ostream& out, std::ostream& err);
int cmd_tags(const Args& args, std::ostream& out, std::ostream& err);
int cmd_index(const Args& args, std::ostream& out, std::ostream& err);
int cmd_run(const Args& args, std::ostream& out, std::ostream& err);
int cmd_show(const Args& args, std::ostream& out, std::ostream& err);
int cmd_printers(const Args& args, std::ostream& out, std::ostream& err);
int cmd_count(const Args& args, std::ostream& out, std::ostream& err);
int cmd_labels(const Args& args, std::ostream& out, std::ostream& err);

// Screen programs: each runs in a runtime context, on the terminal or headless (see
// screen_session.h), and returns the exit status; messages that are not screens go to err.
// kaveld toolkit: the screen toolkit's demonstration (a window and a yes/no prompt).
int cmd_toolkit(platform::Runtime& runtime, const Args& args, std::ostream& err);
// kaveld run --interactive NAME.RPC: a saved definition run through the Report Ready
// screen, the destination menu, the run and the viewer.
int cmd_run_interactive(platform::Runtime& runtime, const Args& args, std::ostream& err);
// kaveld query TABLE: the query builder on its own over TABLE.
int cmd_query(platform::Runtime& runtime, const Args& args, std::ostream& err);

struct Command {
  CommandForm form = {};
  int (*batch)(const Args& args, std::ostream& out, std::ostream& err) = nullptr;
  int (*screen)(platform::Runtime& runtime, const Args& args, std::ostream& err) = nullptr;
  // For a word that is both: the option that makes it the screen program.
  std::string_view screen_option = {};

  // Whether `args` name the screen program.
  bool runs_screen(const Args& args) const;
};

// Every command word, in the order the usage lists them.
std::span<const Command> commands();
// The command of that word, or null.
const Command* find_command(std::string_view name);
// The description of a command of the table, by its word.
const CommandForm& command_form(std::string_view name);

// Looks the command word up and runs its batch command; 2 with a message for a word that
// names none.
int run_command(const std::string& name, const Args& args, std::ostream& out, std::ostream& err);

// The program's usage: the options before the command word and one line for each command.
void print_usage(std::ostream& s);

// Whether `err` is the process's standard error and that is a terminal: messages meant
// for a person at the terminal are left out of scripts' logs.
bool error_stream_is_terminal(const std::ostream& err);

// The whole command line after the program's name: the options (--keys SCRIPT,
// --dump FILE, --dir DIR), the command word and its arguments.
int run_command_line(const Args& words, std::ostream& out, std::ostream& err);

}  // namespace kaveld::app
