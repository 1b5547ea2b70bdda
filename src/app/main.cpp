// kaveld: start-up. With a command word the program runs that batch command and ends.
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc < 2) {
    return kaveld::app::run_command("", {}, std::cout, std::cerr);
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  int status = kaveld::app::run_command(argv[1], args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
