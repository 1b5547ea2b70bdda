// The batch commands of the program (`kaveld dump`, `kaveld eval`, ...): each takes its
// arguments after the command word and returns the process exit status. Output goes to
// the streams given, so tests can run a command in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kaveld::platform {
class Runtime;
}

namespace kaveld::app {

using Args = std::vector<std::string>;

int cmd_dump(const Args& args, std::ostream& out, std::ostream& err);
int cmd_eval(const Args& args, std::ostream& out, std::ostream& err);
int cmd_tags(const Args& args, std::ostream& out, std::ostream& err);
int cmd_index(const Args& args, std::ostream& out, std::ostream& err);
int cmd_run(const Args& args, std::ostream& out, std::ostream& err);
int cmd_count(const Args& args, std::ostream& out, std::ostream& err);

// Looks the command word up and runs it; 2 with a usage message for an unknown one.
int run_command(const std::string& name, const Args& args, std::ostream& out, std::ostream& err);

// Screen programs: each runs in a runtime context, on the terminal or headless (see
// screen_session.h), and returns the exit status; messages that are not screens go to err.
struct ScreenCommand {
  const char* name;
  int (*run)(platform::Runtime& runtime, const Args& args, std::ostream& err);
  const char* usage;
  // When set, the command word names this screen program only with this option among its
  // arguments (without it, the batch command of the same name runs).
  const char* option = nullptr;
};
// kaveld toolkit: the screen toolkit's demonstration (a window and a yes/no prompt).
int cmd_toolkit(platform::Runtime& runtime, const Args& args, std::ostream& err);
// kaveld run --interactive NAME.RPC: a saved definition run through the Report Ready
// screen, the destination menu, the run and the viewer.
int cmd_run_interactive(platform::Runtime& runtime, const Args& args, std::ostream& err);
// kaveld query TABLE: the query builder on its own over TABLE.
int cmd_query(platform::Runtime& runtime, const Args& args, std::ostream& err);
// The screen program the command word and its arguments name, or null.
const ScreenCommand* find_screen_command(const std::string& name, const Args& args = {});

// The usage of every command and of the options before the command word.
void print_usage(std::ostream& err);

// The whole command line after the program's name: the options (--keys SCRIPT,
// --dump FILE, --dir DIR), the command word and its arguments.
int run_command_line(const Args& words, std::ostream& out, std::ostream& err);

}  // namespace kaveld::app
