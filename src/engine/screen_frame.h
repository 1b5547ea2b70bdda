// The screen frame the engine's own screens draw on (the destination menu, the tag
// choice, the Report Ready screen, the save offer), and the text routines the report lines
// share with it:
//
//   row 0      the title, CENTER(title, 79) from column 0, in the title colour (the rest of
//              the row in W/N)
//   row 1      the screen's name, CENTER(name, 79) on a bar of the base colour
//   rows 2-23  the work area, W/N; WINCL blanks it
//   row 24     a key hint on a bar of the base colour
#pragma once

#include <string>
#include <string_view>

#include "engine/report_state.h"
#include "platform/runtime/runtime.h"

namespace kaveld::engine {

inline constexpr std::string_view plain_color = "W/N";

// ALLTRIM(text): without its leading and trailing blanks.
std::string_view alltrim(std::string_view text);

// CENTER(text, width): the text, trimmed at both ends (and cut to its first 70 characters
// when it is longer than 75), after max((width - length) / 2, 0) blanks; nothing is
// added on the right.
std::string center(std::string_view text, int width);

// @ row, col SAY text COLOR color: written in that colour, the colour setting unchanged.
void say(platform::Console& console, int row, int col, std::string_view text,
         std::string_view color);

// CLEAR SCREEN and CLEAR GETS: the whole screen blanked in the current colour, the cursor
// to (0, 0), and any form read in progress ended without its field in hand.
void clear_screen(platform::Runtime& runtime);

// WINCL: W/N, rows 2-23 blanked, the cursor to (2, 0).
void wincl(platform::Console& console);

// TOPL: W/N, row 0 blanked and the title written on it, row 1 a bar of 80 blanks in the
// base colour; the cursor left at (1, 0) in the base colour for the caller's screen name.
void topl(platform::Console& console, const ReportState& state);

// Row `row` blanked in the base colour with CENTER(text, 79) on it (the key hint of row 24,
// the screen name of row 1); the colour setting is left at the base colour.
void base_bar(platform::Console& console, const ReportState& state, int row, std::string_view text);

}  // namespace kaveld::engine
