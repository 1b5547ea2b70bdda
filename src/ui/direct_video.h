// The direct-video primitives: windows and their shadows drawn in one go (BXX), attribute
// rectangles (ATT) and text runs (PRNT), written straight into the screen model.
//
// They bypass the screen services: none moves the cursor or changes the colour setting,
// and what they draw is there when a region is next saved or restored. Cells outside the
// 80x25 screen are skipped. Numeric arguments behave as the 16-bit integers callers pass:
// values beyond -32768..32767 are held at those limits, so no arithmetic overflows.
//
// A frame is nine characters: top-left, top edge, top-right, right edge, bottom-right,
// bottom edge, bottom-left, left edge, fill. An empty frame is the single-line frame; a
// shorter one reads blanks for the characters it lacks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/screen/screen.h"

namespace kaveld::ui {

// The single-line frame in code page 437: corners and edges, then a blank fill.
inline constexpr std::string_view single_frame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ";

// The nine characters of a frame text, as the drawing routines read it.
std::array<std::uint8_t, 9> frame_chars(std::string_view frame);

// Shadow position codes, as on the numeric keypad; any other code draws no shadow.
namespace shadow {
inline constexpr int none = 0;
inline constexpr int lower_left = 1;
inline constexpr int lower_right = 3;
inline constexpr int upper_left = 7;
inline constexpr int upper_right = 9;
}  // namespace shadow

// Every cell of the rectangle takes `attr`; with a character code other than 0 the
// character too. A rectangle with top below bottom or left right of right paints nothing.
void paint_rect(platform::Screen& screen, int top, int left, int bottom, int right, int attr,
                std::uint8_t ch = 0);

// The shadow of the window (top, left, bottom, right) for a position code: the cells keep
// their characters and take `shadow_attr` (7 when negative).
void paint_shadow(platform::Screen& screen, int top, int left, int bottom, int right, int position,
                  int shadow_attr);

// BXX: the framed, filled window in `attr`, then its shadow.
void bxx(platform::Screen& screen, int top, int left, int bottom, int right, int attr,
         int shadow_position, int shadow_attr, std::string_view frame);

// The frame characters of BXX's outer ring and the edge cells of its inner rows, the
// characters only (the explosion has painted the attributes and the fill already).
void draw_frame_chars(platform::Screen& screen, int top, int left, int bottom, int right,
                      std::string_view frame);

// ATT: sets the attribute of every cell of the rectangle. The second form also writes the
// first character of `ch` into every cell (none when `ch` is empty).
void att(platform::Screen& screen, int top, int left, int bottom, int right, int attr);
void att(platform::Screen& screen, int top, int left, int bottom, int right, int attr,
         std::string_view ch);

// PRNT: the text from (row, col) on in `attr`, running on to the start of the next row
// after column 79 (the cells follow one another as in video memory, row * 80 + col);
// nothing is written past row 24, column 79.
void prnt(platform::Screen& screen, int row, int col, std::string_view text, int attr = 0);

// How the routines take a numeric argument: held to the 16-bit range.
int arg16(int value);

}  // namespace kaveld::ui
