// Where a report goes: the destination menu and the output routing of each destination.
//
// Routing by destination (the flags mprt and malt of the run):
//   printer    mprt   printer echo on to the port `thedevice`, console off while printing;
//                     pitch codes first and form feeds between pages (the run loop's);
//   screen     -      console only;
//   disk file  malt   alternate output on to "REPORT.TXT" (created anew), console off.
// restore_output() switches all of it back at the end of the run, Escape or not.
#pragma once

#include <string_view>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

struct RunState;

enum class Destination { screen, printer, disk_file };

// The destination the flags of the run name: printer when mprt, disk file when malt,
// the screen otherwise.
Destination destination(const RunState& state);

// SEL_OUTPUT: the destination menu ("Printer       ", "Screen        ", "Disk File     ",
// "Exit & Restart"). Sets mprt, malt and noprt as chosen (Escape: the screen). For the
// disk file it shows the console message for 20 seconds or until a key and then does what
// route_to_file() does; when the file cannot be created the operator is told (naming it
// and the problem) and the step ends as "Exit & Restart" does, with noprt set. Returns
// nothing; the caller reads the flags.
void sel_output(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// The disk file without the menu (batch runs): mprt false, malt true; `path` is created,
// replacing an earlier file; alternate output on, console off. OutputError when the file
// cannot be created.
void route_to_file(platform::Runtime& runtime, RunState& state,
                   std::string_view path = "REPORT.TXT");

// The printer without the menu (batch runs): mprt true, malt false, thedevice := port,
// the router's port set to it, printer echo on, console off. No readiness test.
void route_to_printer(platform::Runtime& runtime, RunState& state, std::string_view port);

// The printer step of the run frame: P_READY on `thedevice`. Ready: the router's port is
// set to `thedevice` and printer echo switched on; returns true (the caller then writes
// the pitch codes). Aborted: colour "W/N", screen cleared, cursor home, pending form
// fields dropped; returns false and the run ends without output.
bool start_printer(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// The end of a run, whatever the destination: printer echo off (ending the print job),
// alternate output off, the alternate file closed, console on, positioned output back on
// the screen. OutputError when the file or the print job failed at the end.
void restore_output(platform::Runtime& runtime);

}  // namespace kaveld::engine
