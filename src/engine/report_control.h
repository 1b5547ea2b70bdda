// The main loop's control flags: which stage the loop is in, and the requests a dialogue
// makes of it (a restart, leaving the system). Dialogues see and set them through their
// context (report_context.h); the main loop owns them for the length of the program.
//
// Members marked "reset" get the value shown at every pass of the main loop; the others
// keep what their owner left in them.
#pragma once

#include <string>

namespace kaveld::engine {

inline constexpr const char* default_printer_name = "IBM/Epson & Emulators";
inline constexpr const char* default_printer_port = "LPT1";

struct ReportControl {
  bool mmenu = true;        // reset: the loop is in its menu stage
  std::string mtype = " ";  // " " main menu, "R" report menu and design, "X1" index builder
  bool redo = false;        // reset: a restart was asked for (F3, a failed open)
  bool byebye = false;      // reset: the operator leaves the system
  bool exit = false;        // ends the saved-report loop of the main menu
  bool oldef = false;       // the report being run was loaded from a definition file
  bool edfull = false;      // a saved report is being re-created: no F3 hint

  // The printer chosen for the session, kept across visits to the main menu (a run
  // starts with default_printer_name on default_printer_port).
  std::string prtname;    // printer model
  std::string thedevice;  // printer port
};

}  // namespace kaveld::engine
