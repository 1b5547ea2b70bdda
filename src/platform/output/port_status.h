// Whether a printer port can be printed to now: what ISPRN asks before a report or a
// label run is sent to the printer.
//
// A port is installed when a target is set or defaulted for it (see port_settings.h), and
// ready when that target can be written:
//   file     the file is writable, or it does not exist and its folder is writable;
//   device   it opens for writing without waiting (a printer that is unplugged, a device
//            without permission, a named pipe nobody reads are not ready), and a printer
//            device (one that answers LPGETSTATUS: the parallel and USB printer drivers)
//            reports the status a ready printer gives: not busy and selected, with
//            paper and without an error;
//   command  the program it starts (its first word, after any NAME=value words and an
//            "exec") is an executable file, found on PATH when the word has no "/". A
//            first word the shell would expand ($, `) cannot be checked beforehand: the
//            port counts as ready and a failure is reported when printing.
//   cups     the print server says the queue exists, is not stopped and accepts jobs,
//            within 2 s (print_queue.h).
// Nothing is written and no program is started by the test.
#pragma once

#include <string>
#include <string_view>

#include "platform/output/port_settings.h"

namespace kaveld::platform {

struct PortStatus {
  bool installed = false;
  bool ready = false;
  std::string reason;  // why the port is not ready (empty when it is)
  PortTarget target;
};

// The port's status (any letter case; PRN is LPT1). A name that is no port is neither
// installed nor ready.
PortStatus port_status(std::string_view port);

// The status of a target already resolved.
PortStatus target_status(const PortTarget& target);

// The printer status byte as the PC BIOS reports it, from the status register the kernel's
// LPGETSTATUS gives: acknowledge and error inverted, the low three bits left out. A ready
// printer gives printer_ready_status (not busy, selected).
inline constexpr int printer_ready_status = 0x90;
int bios_printer_status(int lp_status);
// Why a printer giving that BIOS status is not ready (empty for printer_ready_status).
std::string printer_status_problem(int bios_status);

// The program a command text starts: its first word with quotes removed, after any
// NAME=value words and an "exec"; empty when it cannot be told without the shell.
std::string command_program(std::string_view command);

}  // namespace kaveld::platform
