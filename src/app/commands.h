// The batch commands of the program (`kaveld dump`, `kaveld eval`, ...): each takes its
// arguments after the command word and returns the process exit status. Output goes to
// the streams given, so tests can run a command in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kaveld::app {

using Args = std::vector<std::string>;

int cmd_dump(const Args& args, std::ostream& out, std::ostream& err);
int cmd_eval(const Args& args, std::ostream& out, std::ostream& err);
int cmd_tags(const Args& args, std::ostream& out, std::ostream& err);
int cmd_index(const Args& args, std::ostream& out, std::ostream& err);

// Looks the command word up and runs it; 2 with a usage message for an unknown one.
int run_command(const std::string& name, const Args& args, std::ostream& out, std::ostream& err);

}  // namespace kaveld::app
