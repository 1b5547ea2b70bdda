// kaveld printers: the four printer ports, each with its target, where the target comes
// from (the environment, the settings file and its line, or the default) and whether it
// can be printed to now, one line a port:
//
//   LPT1  cups:laser           environment KAVELD_LPT1             ready
//   LPT2  device:/dev/usb/lp0  settings file /home/me/.config/...  not ready: ...
//   LPT3  none                 default                             not installed
//
// A port that cannot be used says why. Nothing is sent anywhere; the status is 0.
#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "platform/output/port_status.h"

namespace kaveld::app {

namespace {

constexpr std::array<const char*, 4> ports = {"LPT1", "LPT2", "LPT3", "COM1"};

std::string target_text(const platform::PortTarget& t) {
  switch (t.kind) {
    case platform::TargetKind::file:
      return "file:" + t.value;
    case platform::TargetKind::device:
      return "device:" + t.value;
    case platform::TargetKind::command:
      return "command:" + t.value;
    case platform::TargetKind::queue:
      return "cups:" + t.value;
    case platform::TargetKind::none:
      break;
  }
  return t.problem.empty() ? "none" : "(unusable)";
}

std::string origin_text(const platform::PortTarget& t) {
  if (t.origin == "default") return "default";
  if (t.origin.starts_with("KAVELD_")) return "environment " + t.origin;
  return "settings file " + t.origin;
}

std::string status_text(const platform::PortStatus& s) {
  if (!s.target.problem.empty()) return "unusable: " + s.target.problem;
  if (!s.installed) return "not installed";
  if (!s.ready) return "not ready: " + s.reason;
  return "ready";
}

}  // namespace

int cmd_printers(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("printers"), args, parsed, out, err))
    return *status;
  struct Line {
    std::string port, target, origin, status;
  };
  std::array<Line, ports.size()> lines;
  std::size_t target_width = 0, origin_width = 0;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const platform::PortStatus status = platform::port_status(ports[i]);
    lines[i] = {ports[i], target_text(status.target), origin_text(status.target),
                status_text(status)};
    target_width = std::max(target_width, lines[i].target.size());
    origin_width = std::max(origin_width, lines[i].origin.size());
  }
  for (const Line& l : lines)
    out << l.port << "  " << l.target << std::string(target_width - l.target.size() + 2, ' ')
        << l.origin << std::string(origin_width - l.origin.size() + 2, ' ') << l.status << '\n';
  return 0;
}

}  // namespace kaveld::app
