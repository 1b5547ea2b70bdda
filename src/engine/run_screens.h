// The run frame's own screens: the Report Ready screen, the pause of screen output and its
// hint, and the printing progress screen with its thermometer.
//
// The thermometer (printer destination only), at column 34 in the base colour, code page
// 437 characters:
//
//   row 2                  220 nine times
//   row 3                  186 "100%" 194 196 196 215
//   rows 6 9 12 15 18      186 " 83%" (" 67%" " 50%" " 33%" " 17%") 197 196 196 215
//   row 21                 186 "  0%" 193 196 196 215
//   the other rows 4..20   186 "  . " 179 196 196 186
//   row 22                 223 nine times
//
// and its bar in columns 40 and 41 (219 in R+/N) from row 21 - count / LASTREC() * 18,
// truncated, down to row 21: one row at 0 %, row 3 when every record of the primary table
// has been handled. The scale is the table's record count, not the records the query
// selects; an empty table draws no bar, and a count past the record count (records added
// meanwhile) stops at row 3.
#pragma once

#include <string>

#include "engine/run_state.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

// STOP_GO: the Report Ready screen. Enter goes on (colour W/N, screen cleared); Escape sets
// noprt and redo (colour W/N, cursor on, screen cleared); other keys are ignored.
void stop_go(platform::Runtime& runtime, RunState& state);

// _SHO_PAWS: the hint "Spacebar Will Pause Screen Output" / "       ESC Will Terminate
// " for 3 seconds or until a key, in c_back; the cursor is switched off. Returns " ".
std::string sho_paws(ui::Toolkit& toolkit, const RunState& state);

// _PAWS_IT: screen output only. When the last key taken is the space bar: two line ends,
// the "Press any key to continue..." wait (a printable key is echoed), then a line end and
// the start of the next line (the left margin, three blanks more at level 2). The key that
// ends the wait becomes the last key, so the space bar steps one record at a time. The
// line counter is not changed. Returns " ".
std::string paws_it(platform::Runtime& runtime, RunState& state);

// THERMCHEK(stage), printer destination only: 1 clears the screen, draws the thermometer
// at 0, sets gkount to 0 and sends positioned output to the printer with the console off;
// 2 switches the console on and positioned output back to the screen.
void thermchek(platform::Runtime& runtime, RunState& state, int stage);

// FTHERMO(count[, draw]), printer destination only: with `draw` the thermometer's frame,
// then always its bar for `count` records handled. Returns "".
std::string fthermo(platform::Runtime& runtime, RunState& state, int count, bool draw = false);

// The first row of the thermometer's bar for `count` records handled of `records`, or -1
// when the table has none.
int thermometer_row(long long count, long long records);

}  // namespace kaveld::engine
