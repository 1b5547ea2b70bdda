#include "app/commands.h"

#include <ostream>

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
};

}  // namespace

int run_command(const std::string& name, const Args& args, std::ostream& out, std::ostream& err) {
  for (const auto& c : commands)
    if (name == c.name) return c.run(args, out, err);
  if (name.empty())
    err << "kaveld: a command is needed\nusage:\n";
  else
    err << "kaveld: unknown command '" << name << "'\nusage:\n";
  for (const auto& c : commands) err << "  " << c.usage << '\n';
  return 2;
}

}  // namespace kaveld::app
