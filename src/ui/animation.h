// The two window animations: XBXX opens a window by growing it from its centre, IMBOX
// closes one by putting the saved cells back ring by ring from the outside in.
//
// Both draw straight into the screen model, as the other direct-video primitives do. In
// a terminal each step is shown and followed by a short pause; the pauses are scaled so
// that a whole animation pauses at most `animation_budget` seconds, however large the
// window or the delay asked for. Headless (Backend::animates() false) nothing pauses and
// only the finished picture counts.
#pragma once

#include <string_view>

#include "platform/screen/console.h"

namespace kaveld::ui {

// The most an animation pauses in all, in seconds.
inline constexpr double animation_budget = 0.18;
// XBXX pauses delay / 5 turns (rounded up) after each step, a turn lasting this long.
inline constexpr double explosion_turn = 0.0015;
// IMBOX pauses `delay` counting steps after each cell of a row and delay / 2 after each
// cell of a column, a counting step lasting this long.
inline constexpr double counting_step = 0.000004;

// The window XBXX draws for the one asked: a top above 24 or a left above 79 becomes 0; a
// bottom above 24 or below the top becomes 24, a right above 79 or left of the left 79.
struct Window {
  int top, left, bottom, right;
};
Window explosion_window(Window asked);

// XBXX: the window of BXX (held to the screen as explosion_window says), opened with the
// exploding animation. A negative delay counts as 0.
void xbxx(platform::Console& console, int top, int left, int bottom, int right, int attr,
          int shadow_position, int shadow_attr, std::string_view frame, int delay);

// IMBOX: puts `cells` (the region's save, two bytes a cell, row by row) back into the
// region: the top row, the bottom row, the leftmost and the rightmost column, then the
// same one ring further in, until every row is back. Cells missing from the end of
// `cells` are left as they are.
void imbox(platform::Console& console, int top, int left, int bottom, int right,
           std::string_view cells, int delay);

// The order in which IMBOX restores the lines of a region: `line(true, row)` for a row,
// `line(false, col)` for a column; columns outside the region are left out.
template <class Line>
void closing_order(int top, int left, int bottom, int right, Line&& line) {
  int remaining = bottom - top + 1;
  for (int k = 0; remaining > 0; ++k) {
    line(true, top + k);
    if (--remaining == 0) break;
    line(true, bottom - k);
    --remaining;
    if (left + k <= right) line(false, left + k);
    if (right - k >= left) line(false, right - k);
  }
}

}  // namespace kaveld::ui
