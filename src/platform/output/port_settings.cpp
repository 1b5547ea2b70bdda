/*
 * Turns a printer port name into a PortTarget, which says where output goes, which setting decided
 * it and what was wrong with that setting. resolve_port() asks the environment, then the ports
 * file, then the built-in default, and stops at the first that names the port. A faulty setting
 * also stops the search: it comes back as a target with `problem` set instead of being raised or
 * passed over. Both outer sources have their target text read by parse_target(), so they share one
 * syntax.
 */
#include "platform/output/port_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/base/text.h"
#include "platform/output/print_queue.h"

namespace kaveld::platform {

namespace {

// A port's index here is also its slot in port_from_settings(), whose search has no end check:
// whatever canonical_port() returns, "LPT1" for PRN included, must be in this list.
constexpr std::array<std::string_view, 4> port_names = {"LPT1", "LPT2", "LPT3", "COM1"};
// A ports file is a handful of lines; anything this large is not one.
constexpr std::size_t settings_limit = 64 * 1024;

// Blanks and tabs around a setting, and the CR of a line written on DOS.
std::string_view setting_text(std::string_view s) {
  return trim_right(trim_left(s, blank_or_tab), " \t\r");
}

const char* kind_name(TargetKind kind) {
  switch (kind) {
    case TargetKind::file:
      return "file";
    case TargetKind::device:
      return "device";
    case TargetKind::command:
      return "command";
    case TargetKind::queue:
      return "cups";
    case TargetKind::none:
      break;
  }
  return "none";
}

// "~/x" is x in the home folder.
std::optional<std::string> expand_home(std::string_view path) {
  // Only a leading "~/" is expanded; "~" alone or "~name/x" is kept as written. With
  // HOME=/home/me, "~/out.prn" keeps its slash and becomes "/home/me/out.prn".
  if (!path.starts_with("~/")) return std::string(path);
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::nullopt;
  return std::string(home) + std::string(path.substr(1));
}

PortTarget default_target(const std::string& port) {
  PortTarget t;
  t.port = port;
  t.origin = "default";
  if (port == "LPT1") {
    t.kind = TargetKind::file;
    t.value = "LPT1.PRN";
  }
  return t;
}

// The settings file's bytes; nullopt when there is none, a problem text in `problem` when
// it cannot be read.
std::optional<std::string> read_settings(const std::filesystem::path& path, std::string& problem) {
  // The file type is known only after opening, so O_NONBLOCK keeps a FIFO without a writer from
  // hanging the open, and O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // A missing file or folder is ordinary: `problem` stays empty, and resolve_port() goes on to
    // the default.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    problem = path.string() + ": cannot be read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = path.string() + ": not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > settings_limit) {
    problem = path.string() + ": larger than 64 KiB, so not a ports settings file";
  } else {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = path.string() + ": cannot be read (" + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      // Checked again while reading, because the file can grow after fstat().
      if (text.size() > settings_limit) {
        problem = path.string() + ": larger than 64 KiB, so not a ports settings file";
        break;
      }
    }
  }
  ::close(fd);
  // A text cut short by a failed read is dropped, so no half-read settings are used.
  if (!problem.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::string PortTarget::describe() const {
  if (kind == TargetKind::none) return port;
  return port + " (" + kind_name(kind) + ": " + value + ")";
}

std::string canonical_port(std::string_view name) {
  // " lpt2 " gives "LPT2", but "LPT1:" matches nothing and gives an empty string.
  const std::string u = upper(setting_text(name));
  if (u == "PRN") return "LPT1";
  for (std::string_view p : port_names)
    if (u == p) return u;
  return {};
}

std::filesystem::path ports_settings_path() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME. With neither usable the path is
  // empty, and resolve_port() skips the file.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "kaveld" / "ports";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".config" / "kaveld" / "ports";
  return {};
}

PortTarget parse_target(std::string_view text, std::string origin) {
  PortTarget t;
  t.origin = std::move(origin);
  text = setting_text(text);
  // Resets the kind as well, since some faults are found after it was set. The origin leads the
  // message, as in "KAVELD_LPT1: ...".
  auto fail = [&](const std::string& what) {
    t.kind = TargetKind::none;
    t.value.clear();
    t.problem = t.origin + ": " + what;
    return t;
  };
  if (upper(text) == "NONE") return t;
  // The first colon splits, so later ones belong to the value: "file:a:b" is the file "a:b".
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos)
    return fail("\"" + std::string(text) +
                "\" is not a target (use file:PATH, device:PATH, command:TEXT, cups:QUEUE or "
                "none)");
  const std::string kind = upper(setting_text(text.substr(0, colon)));
  const std::string_view value = setting_text(text.substr(colon + 1));
  if (kind == "FILE") {
    t.kind = TargetKind::file;
  } else if (kind == "DEVICE") {
    t.kind = TargetKind::device;
  } else if (kind == "COMMAND") {
    t.kind = TargetKind::command;
  } else if (kind == "CUPS") {
    t.kind = TargetKind::queue;
  } else {
    return fail("unknown target kind \"" + std::string(setting_text(text.substr(0, colon))) +
                "\" (use file:, device:, command:, cups: or none)");
  }
  if (value.empty()) return fail(std::string("nothing after \"") + kind_name(t.kind) + ":\"");
  if (value.find('\0') != std::string_view::npos) return fail("the target contains a NUL byte");
  // A command is kept as typed, with no "~/" expansion here; only file and device values go
  // through expand_home().
  if (t.kind == TargetKind::command) {
    t.value = std::string(value);
    return t;
  }
  if (t.kind == TargetKind::queue) {
    if (const std::string problem = queue_name_problem(value); !problem.empty())
      return fail(problem);
    t.value = std::string(value);
    return t;
  }
  auto path = expand_home(value);
  if (!path) return fail("\"~/\" names the home folder, but HOME is not set");
  t.value = std::move(*path);
  return t;
}

// `port` must be in canonical form: it is compared with canonical names, so "PRN" would match no
// line.
PortTarget port_from_settings(std::string_view text, std::string_view file_name,
                              std::string_view port) {
  PortTarget found;
  found.port = std::string(port);
  std::array<int, port_names.size()> line_of{};  // 0: not named yet
  std::string first_problem;
  int line_no = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = setting_text(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_no;
    // After the first problem the remaining lines are passed over. One bad line spoils the whole
    // file, even for a port it does not name: a fault in the COM1 line also leaves LPT1 without a
    // target.
    if (line.empty() || line.front() == '#' || !first_problem.empty()) continue;
    const std::string where = std::string(file_name) + " line " + std::to_string(line_no);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      first_problem = where + ": expected PORT = TARGET, for example \"LPT1 = file:LPT1.PRN\"";
      continue;
    }
    const std::string_view name = setting_text(line.substr(0, eq));
    const std::string canon = canonical_port(name);
    if (canon.empty()) {
      first_problem = where + ": \"" + std::string(name) +
                      "\" is not a printer port (LPT1, LPT2, LPT3, COM1 or PRN)";
      continue;
    }
    std::size_t slot = 0;
    while (port_names[slot] != canon) ++slot;
    if (line_of[slot] != 0) {
      first_problem =
          where + ": " + canon + " is already set in line " + std::to_string(line_of[slot]);
      continue;
    }
    line_of[slot] = line_no;
    // Parsed for other ports too, so that their faults are noticed.
    PortTarget t = parse_target(line.substr(eq + 1), where);
    if (!t.problem.empty()) {
      first_problem = t.problem;
      continue;
    }
    if (canon == port) found = std::move(t);
  }
  // Set again because the move above replaced it with the parsed target's port, which
  // parse_target() does not fill in.
  found.port = std::string(port);
  if (!first_problem.empty()) {
    found.kind = TargetKind::none;
    found.value.clear();
    found.origin = std::string(file_name);
    found.problem = first_problem;
  }
  return found;
}

PortTarget resolve_port(std::string_view port) {
  const std::string canon = canonical_port(port);
  if (canon.empty()) {
    PortTarget t;
    t.port = std::string(setting_text(port));
    t.problem = "\"" + t.port + "\" is not a printer port (LPT1, LPT2, LPT3, COM1 or PRN)";
    return t;
  }
  const std::string variable = "KAVELD_" + canon;
  // "prn" reads KAVELD_LPT1, as the name is made canonical first. An empty variable counts as
  // unset.
  if (const char* env = std::getenv(variable.c_str()); env != nullptr && *env != '\0') {
    PortTarget t = parse_target(env, variable);
    t.port = canon;
    return t;
  }
  if (const auto path = ports_settings_path(); !path.empty()) {
    std::string problem;
    const auto text = read_settings(path, problem);
    if (!problem.empty()) {
      PortTarget t;
      t.port = canon;
      t.origin = path.string();
      t.problem = problem;
      return t;
    }
    if (text) {
      PortTarget t = port_from_settings(*text, path.string(), canon);
      // An empty origin means that no line named this port. "LPT1 = none" does have an origin, so
      // it is returned here and the default file is not used.
      if (!t.origin.empty()) return t;
    }
  }
  return default_target(canon);
}

}  // namespace kaveld::platform
