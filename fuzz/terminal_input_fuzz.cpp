// Terminal input of any bytes through the terminal backend's decoding (ncurses with the
// fallback sequences, UTF-8 to code page 437): every key read is a code the system has,
// and the bytes are used up without a hang. The backend runs on a pipe, its screen on
// /dev/null; opened once, since ncurses keeps a process-wide screen.
//
// All of an input is in the pipe before the first read, so nothing has to be waited for:
// keys are polled, and an Escape delay of 0 ends a cut sequence at once. (A timed read
// after the last key, 3 ms, held the target below 300 inputs a second.) A poll also
// answers 0 after a byte that decodes to no key (a stray UTF-8 byte), so the input is
// used up only when the pipe is empty and further polls find nothing in ncurses's own
// queue either.
#include <fcntl.h>
#include <poll.h>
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
    ::setenv("ESCDELAY", "0", 1);  // a lone Escape or a cut sequence ends at once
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

bool bytes_waiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Terminal terminal;
  size = std::min<std::size_t>(size, 4096);  // well inside the pipe's buffer
  if (size > 0 && ::write(terminal.keys[1], data, size) != static_cast<ssize_t>(size)) std::abort();
  // Each byte gives at most one key, and each poll uses up a byte or finds the pipe empty.
  std::size_t keys = 0;
  int empty_polls = 0;
  for (std::size_t polls = 0; polls <= 2 * size + 3; ++polls) {
    const int code = terminal.backend->read_key(KeyWait::poll, 0);
    if (code == 0) {
      if (bytes_waiting(terminal.keys[0])) continue;
      if (++empty_polls == 3) return 0;
      continue;
    }
    empty_polls = 0;
    if (!known_code(code)) std::abort();
    if (++keys > size) std::abort();  // more keys than bytes
  }
  std::abort();  // the bytes are not used up
}
