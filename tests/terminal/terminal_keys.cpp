// A screen for the real-terminal key tests: shows the code of every key the terminal
// backend reads, until "q"; then writes the codes, blank-separated, to the file named on
// the command line. Three keys test the ways out: "e" writes a line to standard error
// while the screen is up, "t" throws an exception nothing catches, "b" keeps the program
// busy for a minute without reading keys. Row 24 holds "BLINK" blinking yellow on blue,
// shown as --blink= says.
//
//   terminal_keys OUTPUT [--blink=MODE]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/screen/screen.h"
#include "platform/terminal/terminal_backend.h"

using namespace kaveld::platform;

int main(int argc, char** argv) {
  TerminalOptions options;
  const std::string blink_option = "--blink=";
  if (argc == 3 && std::string(argv[2]).rfind(blink_option, 0) == 0) {
    if (auto mode = parse_blink_mode(argv[2] + blink_option.size())) options.blink = *mode;
  } else if (argc != 2) {
    std::cerr << "usage: terminal_keys OUTPUT [--blink=MODE]\n";
    return 2;
  }
  std::string codes;
  try {
    auto backend = open_terminal(options);
    Screen screen;
    screen.write(0, 0, "Keys (q ends):", 0x1E);
    screen.write(24, 0, "BLINK", 0x9E);
    for (;;) {
      const std::string shown = codes.substr(codes.size() > 80 * 20 ? codes.size() - 80 * 20 : 0);
      for (std::size_t i = 0; i < shown.size(); i += Screen::cols)
        screen.write(2 + static_cast<int>(i / Screen::cols), 0, shown.substr(i, Screen::cols),
                     0x07);
      backend->present(screen);
      const int key = backend->read_key(KeyWait::forever, 0);
      if (key == 'q') break;
      if (key == 'e') std::cerr << "terminal_keys: written while the screen is up" << std::endl;
      if (key == 't') throw std::logic_error("thrown past main");
      if (key == 'b') {
        screen.write(1, 0, "busy", 0x07);
        backend->present(screen);
        const double until = backend->now() + 60;
        while (backend->now() < until) {
        }
      }
      codes += (codes.empty() ? "" : " ") + std::to_string(key);
    }
  } catch (const TerminalError& e) {
    std::cerr << "terminal_keys: " << e.what() << '\n';
    return 1;
  }
  std::ofstream(argv[1]) << codes << '\n';
  return 0;
}
