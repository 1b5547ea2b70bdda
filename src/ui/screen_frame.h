// The frame every screen of the report writer shares (the main menu, the designer, and the
// engine's own screens: the destination menu, the tag choice, the Report Ready screen, the
// save offer), and the small routines that draw it:
//
//   row 0      the title, CENTER(title, 79) from column 0, in the title colour (the rest of
//              the row in W/N)
//   row 1      the screen's name, CENTER(name, 79) on a bar of the base colour
//   rows 2-23  the work area, W/N; WINCL blanks it
//   row 24     a key hint on a bar of the base colour ("F1-Help" at column 2 in the main
//              menu, "F3-Restart" at column 1 on design screens)
//
// Also the two states of the Left and Right keys: off (swallowed, while menus and pick
// lists run) and on (around form input and yes/no prompts).
//
// The frame draws with the title and the colour roles the configuration gives, read once
// at start-up and never changed (FrameStyle).
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"

namespace kaveld::ui {

inline constexpr std::string_view plain_color = "W/N";

// The title and the colour roles every screen is drawn with.
struct FrameStyle {
  std::string plogo;    // title line of every screen (STR_TITLE)
  std::string c_base;   // base colour: bars of rows 1 and 24, inner boxes, pop-ups
  std::string c_back;   // outer box behind pick lists and menus, error pop-ups
  std::string c_logo;   // the title line's colour
  std::string c_laser;  // laser printer setup screens
  std::string c_blink;  // the printer error notice
};

// CENTER(text, width): the text, trimmed at both ends (and cut to its first 70 characters
// when it is longer than 75), after max((width - length) / 2, 0) blanks; nothing is
// added on the right.
std::string center(std::string_view text, int width);

// PADC(text, width): the text centred in exactly `width` columns, blanks on both sides (the
// extra one on the right); cut to `width` when longer.
std::string padc(std::string_view text, int width);

// @ row, col SAY text COLOR color: written in that colour, the colour setting unchanged.
void say(platform::Console& console, int row, int col, std::string_view text,
         std::string_view color);

// CLEAR SCREEN and CLEAR GETS: the whole screen blanked in the current colour, the cursor
// to (0, 0), and any form read in progress ended without its field in hand.
void clear_screen(platform::Runtime& runtime);
// CLEAR GETS alone.
void clear_gets(platform::Runtime& runtime);

// WINCL: W/N, rows 2-23 blanked, the cursor to (2, 0).
void wincl(platform::Console& console);

// TOPL: W/N, row 0 blanked and the title written on it, row 1 a bar of 80 blanks in the
// base colour; the cursor left at (1, 0) in the base colour for the caller's screen name.
void topl(platform::Console& console, const FrameStyle& frame);
// Rows 0 and 1 with the screen's name (TOPL, then CENTER(name, 79) at (1, 0)).
void paint_title_rows(platform::Console& console, const FrameStyle& frame,
                      std::string_view screen_name);

// Row `row` blanked in the base colour with CENTER(text, 79) on it (the key hint of row 24,
// the screen name of row 1); the colour setting is left at the base colour.
void base_bar(platform::Console& console, const FrameStyle& frame, int row, std::string_view text);

// _ARROW0: Left and Right bound to _ZIPPO, which does nothing, so both are swallowed.
// _ARROW1: both bindings removed.
void arrow0(platform::Keyboard& keyboard);
void arrow1(platform::Keyboard& keyboard);

}  // namespace kaveld::ui
