#include "app/commands.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <vector>

namespace kaveld::app {

namespace {

struct Command {
  const char* name;
  int (*run)(const Args&, std::ostream&, std::ostream&);
  const char* usage;
};

const Command commands[] = {
    {"dump", cmd_dump, "kaveld dump TABLE [--structure | --tag NAME]"},
    {"eval", cmd_eval, "kaveld eval [--table FILE] [--record N] EXPR"},
    {"tags", cmd_tags, "kaveld tags TABLE"},
    {"index", cmd_index, "kaveld index TABLE TAG KEY [--for CONDITION]"},
    {"run", cmd_run, "kaveld run NAME.RPC [--output FILE | --printer PORT]"},
};

const std::vector<ScreenCommand> screen_commands = {
    {"toolkit", cmd_toolkit, "kaveld [--keys SCRIPT [--dump FILE]] toolkit"},
    {"run", cmd_run_interactive, "kaveld [--keys SCRIPT [--dump FILE]] run --interactive NAME.RPC",
     "--interactive"},
};

}  // namespace

const ScreenCommand* find_screen_command(const std::string& name, const Args& args) {
  for (const auto& c : screen_commands)
    if (name == c.name &&
        (!c.option || std::find(args.begin(), args.end(), c.option) != args.end()))
      return &c;
  return nullptr;
}

void print_usage(std::ostream& err) {
  err << "usage:\n"
         "  kaveld [--keys SCRIPT [--dump FILE]] [--dir DIR]\n"
         "                 the report writer, in DIR or the current directory\n"
         "  kaveld --help | --version\n";
  for (const auto& c : commands) err << "  " << c.usage << '\n';
  for (const auto& c : screen_commands) err << "  " << c.usage << '\n';
  err << "options before the command:\n"
         "  --dir DIR      work in the directory DIR\n"
         "  --keys SCRIPT  run a screen program headless, typing the key script SCRIPT\n"
         "  --dump FILE    with --keys: write the screen dumps to FILE (else to standard output)\n"
         "  --blink=MODE   on the terminal, blinking text: terminal (its own blink), soft\n"
         "                 (redrawn by kaveld) or off (a bright background)\n";
}

int run_command(const std::string& name, const Args& args, std::ostream& out, std::ostream& err) {
  for (const auto& c : commands) {
    if (name != c.name) continue;
    try {
      return c.run(args, out, err);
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

}  // namespace kaveld::app
