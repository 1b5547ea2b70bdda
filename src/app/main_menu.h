// The main menu GET_MENU: seven entries in a pick list under the title rows, with the
// printer and its port on row 20, the current directory on row 24 and F1 for help.
//
// Screen (besides the frame of screen_frame.h, screen name "[  M a i n   M e n u  ]"):
//   rows 6-17, columns 24-54   the outer box, in the back colour
//   rows 7-15, columns 26-52   the inner box, in the base colour, "[Select]" at (7, 35)
//   rows 8-14, columns 29-49   the entries, the first highlighted to begin with
//   row 20                     printer " -> " port, centred in 79 columns, in +GR/N
//   row 24                     "Current Disk Directory: " and the current directory (its
//                              full path without the leading "/") centred, "F1-Help" at
//                              column 2, on a bar of the base colour
//
// The menu returns to the main loop for a new design, the label flow, the index builder,
// after the saved reports, and to leave the system; the printer setup, the change of
// directory, help and Escape stay in it. An entry whose dialogue is not there yet says so
// in a message that closes by itself, and the menu goes on.
//
// The printer port chosen in the printer setup is kept across visits to the menu: both the
// port shown (thedevice) and the output's port it routes to stay as chosen.
#pragma once

#include <array>
#include <string_view>

#include "app/app_context.h"

namespace kaveld::app {

inline constexpr std::string_view main_menu_name = "[  M a i n   M e n u  ]";
inline constexpr std::array<std::string_view, 7> main_menu_entries = {
    "Create a New Report ",  "Report Execution Menu", "Process Mail Labels  ",
    "Setup Std/Laser Print", "Build Report Index   ", "Change Disk Directory",
    "Exit Report Writer   ",
};
inline constexpr std::string_view help_file = "KAVELD.DOC";
// How long the message that an entry is not available yet stays up.
inline constexpr double not_available_seconds = 3;

// GET_MENU.
void get_menu(AppContext& context);

// GENHELP: the F1 handler of the main menu. The work area blanked; "KAVELD.DOC" in the text
// viewer in the window (3, 2)-(22, 77), or, without it, "Please Copy KAVELD.DOC Into This
// Directory" on row 12 and a key wait; then an Escape queued, so that the menu's pick list
// ends without a choice and the menu is painted again.
void genhelp(AppContext& context);

// The current directory as the menu shows it: the full path without its leading "/".
std::string current_directory_text();

}  // namespace kaveld::app
