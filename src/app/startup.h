// Start-up: DMAIN, the program's entry when no batch command is named, checks and reads
// the configuration table "KAVELD.DBF" of the current directory (configuration.h), shows
// a start-up failure and ends, or runs the report writer (_D_RPT, main_loop.h) until the
// operator leaves it. Also the one-time housekeeping before the main loop's first pass
// (_HSEKEEP) and the toolkit colours derived from the configuration (SET_COLOR).
#pragma once

#include <iosfwd>
#include <string_view>

#include "app/app_context.h"

namespace kaveld::app {

// Exit statuses of DMAIN: the operator left through the main menu, or a start-up failure.
inline constexpr int dmain_left = 0;
inline constexpr int dmain_startup_failure = 1;

// DMAIN: reads the configuration and runs the report writer with `dialogues`. A start-up
// failure shows its message and ends after a key; what exactly is wrong (the file and the
// problem) goes to `err`.
int dmain(platform::Runtime& runtime, const Dialogues& dialogues, std::ostream& err);

// The start-up failure screen, the same for the three messages: the screen cleared in
// W/N; the message centred in a line of 79 columns at (11, 0) in blinking red on black;
// "Press any key to continue..." on row 22 in W/N and a wait for a key; the screen cleared
// again.
void show_startup_failure(platform::Runtime& runtime, std::string_view message);

// _HSEKEEP: the screen cleared; exact comparison on, soft seek and the status line off;
// the toolkit initialised (INITSUP: a type-ahead of 100 keys) and coloured (SET_COLOR);
// Caps Lock on; F5 swallowed; F3 bound to the restart; the main menu first (mtype " ").
void hsekeep(AppContext& context);

// SET_COLOR: shadows to the lower right in attribute 8, pop-ups in the base colour, pop-up
// menus in the base colour, five commas and the base colour again; the toolkit also told
// the base and back colours.
void set_color(ui::Toolkit& toolkit, const ui::FrameStyle& frame);

}  // namespace kaveld::app
