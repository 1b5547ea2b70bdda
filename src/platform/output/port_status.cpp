/*
 * Answers whether a port's target could be printed to at this moment, without sending a byte to
 * it. A port name is resolved to a target, and an installed target starts out as ready and goes to
 * the one check that fits its kind. The checks hand the same status record along by value and can
 * only withdraw readiness, giving a reason as they do. Nothing stays open or is remembered between
 * calls, so a target can still fail when the job opens it later.
 */
#include "platform/output/port_status.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/text.h"
#include "platform/output/print_queue.h"

namespace kaveld::platform {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool ends_word(char c) {
  return is_blank(c) || c == ';' || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' ||
         c == ')';
}

bool is_shell_name(std::string_view s) {
  return !s.empty() && is_name_start(s[0]) && std::all_of(s.begin(), s.end(), is_name_char);
}

std::string errno_text(int err) {
  return std::strerror(err);
}

// Requires a regular file because folders usually carry execute permission too. AT_EACCESS tests
// the effective user and group, the ones that count when a program is run.
bool executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

PortStatus not_ready(PortStatus status, std::string reason) {
  status.ready = false;
  status.reason = std::move(reason);
  return status;
}

PortStatus file_status(PortStatus status) {
  const std::string& path = status.target.value;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return not_ready(std::move(status), path + " is a folder");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return not_ready(std::move(status), path + " cannot be written (" + errno_text(errno) + ")");
    return status;
  }
  // Only ENOENT leads on to the folder test, as a missing file can still be created when the job
  // opens it.
  if (errno != ENOENT)
    return not_ready(std::move(status), path + " cannot be reached (" + errno_text(errno) + ")");
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "LPT1.PRN" has no parent path, so the current directory is tested.
  if (folder.empty()) folder = ".";
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return not_ready(std::move(status), "the folder " + folder.string() + " cannot be written (" +
                                            errno_text(errno) + ")");
  return status;
}

PortStatus device_status(PortStatus status) {
  const std::string& path = status.target.value;
  // O_NONBLOCK makes a named pipe without a reader fail at once instead of hanging here, and
  // O_NOCTTY keeps a serial line from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return not_ready(std::move(status),
                     path + " cannot be opened for writing (" + errno_text(errno) + ")");
  // Devices that are not printers (a serial line, a pipe, /dev/null) have no status to ask.
  int lp_status = 0;
  const bool asked = ::ioctl(fd, LPGETSTATUS, &lp_status) == 0;
  ::close(fd);
  if (!asked) return status;
  const std::string problem = printer_status_problem(bios_printer_status(lp_status));
  if (!problem.empty())
    return not_ready(std::move(status), "the printer on " + path + " " + problem);
  return status;
}

PortStatus queue_status(PortStatus status) {
  QueueState state = queue_state(status.target.value);
  if (!state.ready) return not_ready(std::move(status), std::move(state.reason));
  return status;
}

PortStatus command_status(PortStatus status) {
  const std::string program = command_program(status.target.value);
  // An empty name means the text cannot be judged without the shell, so the status stays ready.
  if (program.empty()) return status;
  if (program.find('/') != std::string::npos) {
    if (!executable_file(program))
      return not_ready(std::move(status), "the program " + program + " is not an executable file");
    return status;
  }
  const char* env_path = std::getenv("PATH");
  std::string search = env_path != nullptr ? env_path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // Walks PATH as the shell does, where an empty entry means the current directory: in
  // "/usr/bin::/bin" the second search finds the colon at its own start, 9, and the folder becomes
  // ".".
  for (;;) {
    const std::size_t end = search.find(':', start);
    std::string folder = search.substr(start, end == std::string::npos ? end : end - start);
    if (folder.empty()) folder = ".";
    if (executable_file(folder + "/" + program)) return status;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return not_ready(std::move(status), "the program " + program + " is not found on PATH");
}

}  // namespace

int bios_printer_status(int lp_status) {
  // The mask drops the low three bits. A ready printer's register reads 0xD8; flipping 0x48 gives
  // 0x90, which is printer_ready_status.
  return (lp_status ^ (LP_PACK | LP_PERRORP)) & 0xF8;
}

// The first match wins, so 0x28 is reported as out of paper although the error bit is set too. A
// status such as 0xD0 matches none of the tests and is shown in hex as "D0h".
std::string printer_status_problem(int bios) {
  if (bios == printer_ready_status) return {};
  // The BIOS bits: 0x80 not busy, 0x40 acknowledge, 0x20 out of paper, 0x10 selected,
  // 0x08 I/O error.
  if (bios & 0x20) return "is out of paper";
  if (bios & 0x08) return "reports an error";
  if (!(bios & 0x10)) return "is off line";
  if (!(bios & 0x80)) return "is busy";
  static constexpr char hex[] = "0123456789ABCDEF";
  return std::string("is not ready (status ") + hex[(bios >> 4) & 0xF] + hex[bios & 0xF] + "h)";
}

// Each pass of the outer loop reads one word. For "LANG=C exec 'my lp' -o raw" the first pass
// skips the assignment, the second skips exec and the third returns "my lp".
std::string command_program(std::string_view command) {
  std::size_t i = 0;
  for (;;) {
    while (i < command.size() && is_blank(command[i])) ++i;
    std::string word;
    bool quoted = false, assignment = false;
    while (i < command.size() && !ends_word(command[i])) {
      const char c = command[i];
      if (c == '$' || c == '`') return {};
      if (c == '\'' || c == '"') {
        const std::size_t close = command.find(c, i + 1);
        if (close == std::string_view::npos) return {};
        const std::string_view inside = command.substr(i + 1, close - i - 1);
        // The shell still expands these characters inside double quotes, while single quotes keep
        // them literal.
        if (c == '"' && inside.find_first_of("$`\\") != std::string_view::npos) return {};
        word.append(inside);
        quoted = true;
        i = close + 1;
      } else if (c == '\\') {
        if (i + 1 < command.size()) word.push_back(command[i + 1]);
        quoted = true;
        // After a backslash that ends the text, i lies one past the size, so the loops must
        // compare with < and not !=.
        i += 2;
      } else {
        // Decided at the first "=" while the word so far is an unquoted name, so A="x y" counts as
        // an assignment but "=x" does not.
        if (c == '=' && !quoted && !assignment && is_shell_name(word)) assignment = true;
        word.push_back(c);
        ++i;
      }
    }
    // Also reached when an operator stands where a word should start, as in "(lp)" or after the
    // assignment in "A=1; lp".
    if (word.empty()) return {};
    if (assignment || (!quoted && word == "exec")) continue;
    return word;
  }
}

PortStatus target_status(const PortTarget& target) {
  PortStatus status;
  status.target = target;
  status.installed = target.installed();
  if (!status.installed) {
    if (!target.problem.empty()) return not_ready(std::move(status), target.problem);
    return not_ready(std::move(status), "no printer is set up for " + target.port);
  }
  // Must be set before the switch, since the checks return the status unchanged when they find no
  // obstacle.
  status.ready = true;
  switch (target.kind) {
    case TargetKind::file:
      return file_status(std::move(status));
    case TargetKind::device:
      return device_status(std::move(status));
    case TargetKind::command:
      return command_status(std::move(status));
    case TargetKind::queue:
      return queue_status(std::move(status));
    case TargetKind::none:
      break;
  }
  return status;
}

PortStatus port_status(std::string_view port) {
  return target_status(resolve_port(port));
}

}  // namespace kaveld::platform
