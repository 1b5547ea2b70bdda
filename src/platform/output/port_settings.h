// Printer ports and the targets behind them: the one place that turns a port name into
// where its bytes go.
//
// The ports are LPT1, LPT2, LPT3 and COM1; PRN is another name for LPT1. A port's target
// comes from, in this order:
//   1. the environment variable KAVELD_LPT1 (KAVELD_LPT2, KAVELD_LPT3, KAVELD_COM1), when
//      it is set and not empty;
//   2. the settings file "ports" in $XDG_CONFIG_HOME/kaveld/ (~/.config/kaveld/ when
//      XDG_CONFIG_HOME is unset or not an absolute path);
//   3. the default: LPT1 is the file "LPT1.PRN" in the current directory; the other ports
//      are not installed.
//
// The settings file holds one port a line; blank lines and lines whose first non-blank
// character is '#' are ignored, and a port may be named once only:
//     LPT1 = file:/home/me/printed.prn     bytes are added to the end of the file
//     LPT2 = device:/dev/usb/lp0           a printer device (or a named pipe)
//     LPT3 = command:lp -d laser -o raw    run by /bin/sh -c, bytes on its standard input
//     LPT1 = cups:laser                    a queue of the print server, sent raw (print_queue.h)
//     COM1 = none                          not installed
// An environment variable takes the same text as the part after "=". Port names and the
// target kinds are read in any letter case. A path starting with "~/" is in the home
// folder; a relative path is taken from the current directory when the port is opened.
//
// A settings file with a fault in any line (or one that cannot be read) sets up no port
// from it: every port it would have set reports the fault, naming the file and the line,
// so that nothing is printed anywhere by surprise. Environment overrides still apply.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kaveld::platform {

enum class TargetKind { none, file, device, command, queue };

struct PortTarget {
  std::string port;  // the port's own name, "LPT1" (the name as given when it is no port)
  TargetKind kind = TargetKind::none;
  std::string value;    // the path, the command text or the queue's name
  std::string origin;   // "KAVELD_LPT1", "/home/me/.config/kaveld/ports line 3", "default"
  std::string problem;  // why the port cannot be used although it was named or set

  // A target is set (or defaulted) and usable.
  bool installed() const { return kind != TargetKind::none && problem.empty(); }
  // "LPT1 (command: lp -d laser -o raw)", for messages.
  std::string describe() const;
};

// The port's own name for `name` in any letter case ("prn" -> "LPT1"), or "" when `name`
// is not a printer port.
std::string canonical_port(std::string_view name);

// The settings file's path (empty when neither XDG_CONFIG_HOME nor HOME says where).
std::filesystem::path ports_settings_path();

// The port's target as the environment, the settings file and the defaults give it now.
PortTarget resolve_port(std::string_view port);

// Reads one target text ("file:/x", "device:/dev/lp0", "command:lp", "cups:laser", "none");
// `origin`
// goes into the result and into its problem text.
PortTarget parse_target(std::string_view text, std::string origin);

// Reads a settings file's text and picks out the port's line (`file_name` names the file
// in problems). `port` must be a port's own name. The origin is empty when the file does
// not name the port.
PortTarget port_from_settings(std::string_view text, std::string_view file_name,
                              std::string_view port);

}  // namespace kaveld::platform
