// kaveld: start-up. The command line names a batch command or a screen program, with the
// options before it (commands.h).
#include <unistd.h>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/standard_output.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> words(argv + 1, argv + argc);
  // Standard output keeps its first write error, which the command line reports.
  kaveld::app::DescriptorOutput standard_output(STDOUT_FILENO);
  std::ostream out(&standard_output);
  return kaveld::app::run_command_line(words, out, std::cerr);
}
