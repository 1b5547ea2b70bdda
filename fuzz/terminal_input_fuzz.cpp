// Terminal input of any bytes through the terminal backend's decoding (ncurses with the
// fallback sequences, UTF-8 to code page 437): every key read is a code the system has,
// and the bytes are used up without a hang. The backend runs on a pipe, its screen on
// /dev/null; opened once, since ncurses keeps a process-wide screen.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/screen/backend.h"
#include "platform/terminal/terminal_backend.h"

using namespace kaveld::platform;

namespace {

struct Terminal {
  int keys[2] = {-1, -1};
  std::unique_ptr<Backend> backend;

  Terminal() {
    if (::pipe(keys) != 0) std::abort();
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    ::setenv("ESCDELAY", "1", 1);  // a lone Escape or a cut sequence ends at once
    TerminalOptions options;
    options.input_fd = keys[0];
    options.output_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    options.require_terminal = false;
    options.handle_signals = false;
    options.term = "xterm-256color";
    backend = open_terminal(options);
  }
};

bool known_code(int code) {
  return (code >= -41 && code <= 255) || code == 271;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Terminal terminal;
  size = std::min<std::size_t>(size, 4096);  // well inside the pipe's buffer
  if (size > 0 && ::write(terminal.keys[1], data, size) != static_cast<ssize_t>(size)) std::abort();
  // Each byte gives at most one key; the rest of a cut sequence comes after the delay.
  for (std::size_t reads = 0; reads <= size + 1; ++reads) {
    const int code = terminal.backend->read_key(KeyWait::timed, 0.003);
    if (code == 0) return 0;
    if (!known_code(code)) std::abort();
  }
  std::abort();  // more keys than bytes
}
