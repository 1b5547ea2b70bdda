// kaveld: start-up. The command line names a batch command or a screen program, with the
// options before it (commands.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> words(argv + 1, argv + argc);
  const int status = kaveld::app::run_command_line(words, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
