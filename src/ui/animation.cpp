/*
 * Draws a window's opening or closing into the screen model in small steps, with the pause lengths
 * worked out beforehand so that they fit the budget. xbxx() grows a filled box from the middle and
 * lays frame and shadow over it; imbox() copies saved cells back in the order closing_order()
 * gives. Both pass their pauses to a Stepper, which compares the screen's generation with the one
 * last shown to decide whether to present and wait.
 */
#include "ui/animation.h"

#include <algorithm>
#include <cstdint>

#include "ui/direct_video.h"

namespace kaveld::ui {

namespace {

using platform::Console;
using platform::Screen;

// Shows each step of an animation and pauses after it; a step that changed nothing on
// the screen is neither shown nor waited for.
class Stepper {
 public:
  explicit Stepper(Console& console)
      : console_(console),
        animates_(console.backend().animates()),
        shown_(console.screen().generation()) {}

  void step(double seconds) {
    // Without animation nothing is presented here either; the picture just stays in the screen
    // model.
    if (!animates_ || seconds <= 0) return;
    if (console_.screen().generation() == shown_) return;
    console_.present();
    shown_ = console_.screen().generation();
    console_.backend().pause(seconds);
  }

 private:
  Console& console_;
  bool animates_;
  std::uint64_t shown_;
};

// The outline is enough, because each ring lies at most one cell outside the last and the inside
// is filled already.
void paint_ring(Screen& screen, int top, int left, int bottom, int right, int attr,
                std::uint8_t fill) {
  paint_rect(screen, top, left, top, right, attr, fill);
  paint_rect(screen, bottom, left, bottom, right, attr, fill);
  paint_rect(screen, top, left, bottom, left, attr, fill);
  paint_rect(screen, top, right, bottom, right, attr, fill);
}

}  // namespace

Window explosion_window(Window w) {
  w = {arg16(w.top), arg16(w.left), arg16(w.bottom), arg16(w.right)};
  // Top and left are settled first because bottom and right are compared with them: rows 30 to 10
  // become 0 to 10, but 12 to 5 become 12 to 24.
  if (w.top > Screen::max_row) w.top = 0;
  if (w.left > Screen::max_col) w.left = 0;
  if (w.bottom > Screen::max_row || w.bottom < w.top) w.bottom = Screen::max_row;
  if (w.right > Screen::max_col || w.right < w.left) w.right = Screen::max_col;
  return w;
}

void xbxx(Console& console, int top, int left, int bottom, int right, int attr, int shadow_position,
          int shadow_attr, std::string_view frame, int delay) {
  const Window w = explosion_window({top, left, bottom, right});
  top = w.top;
  left = w.left;
  bottom = w.bottom;
  right = w.right;
  delay = std::max(arg16(delay), 0);

  Screen& screen = console.screen();
  const std::uint8_t fill = frame_chars(frame)[8];
  // Halves round down: rows 5 to 12 give hr 3 and start at row 8, with 3 rows above and 4 below,
  // so the bottom needs one step more than the top.
  const int hr = (bottom - top) / 2, hc = (right - left) / 2;
  int rt = top + hr, rb = rt, rl = left + hc, rr = rl;

  // The longer middle line grows first, without pauses, so that afterwards the four
  // sides reach the window's edges together.
  if (hr > 0 && hc > 0 && hr < hc) {
    // With rows 5 to 15 and columns 10 to 70, hr is 5 and hc 30; the line widens from column 40 to
    // 15 and 65, leaving 5 steps on each side.
    while (rl - left > hr) {
      rl = std::max(rl - 1, left);
      rr = std::min(rr + 1, right);
      paint_rect(screen, rt, rl, rt, rl, attr, fill);
      paint_rect(screen, rt, rr, rt, rr, attr, fill);
    }
  } else if (hr > 0 && hc > 0 && hc < hr) {
    while (rt - top > hc) {
      rt = std::max(rt - 1, top);
      rb = std::min(rb + 1, bottom);
      paint_rect(screen, rt, rl, rt, rl, attr, fill);
      paint_rect(screen, rb, rl, rb, rl, attr, fill);
    }
  }

  const int steps = std::max({rt - top, bottom - rb, rl - left, right - rr});
  const int turns = (delay + 4) / 5;
  // A delay of 50 gives 10 turns, or 0.015 s a step; a full-screen window needs 13 steps, so the
  // budget cuts that to about 0.0138 s.
  const double pause = steps > 0 ? std::min(turns * explosion_turn, animation_budget / steps) : 0.0;
  Stepper stepper(console);
  for (;;) {
    paint_ring(screen, rt, rl, rb, rr, attr, fill);
    // Leaving before step() means the last ring is not shown without its frame, and no pause
    // follows it.
    if (rt == top && rb == bottom && rl == left && rr == right) break;
    rt = std::max(rt - 1, top);
    rb = std::min(rb + 1, bottom);
    rl = std::max(rl - 1, left);
    rr = std::min(rr + 1, right);
    stepper.step(pause);
  }
  draw_frame_chars(screen, top, left, bottom, right, frame);
  paint_shadow(screen, top, left, bottom, right, shadow_position, shadow_attr);
}

void imbox(Console& console, int top, int left, int bottom, int right, std::string_view cells,
           int delay) {
  top = arg16(top);
  left = arg16(left);
  bottom = arg16(bottom);
  right = arg16(right);
  delay = std::max(arg16(delay), 0);
  if (bottom < top || right < left) return;

  Screen& screen = console.screen();
  const std::int64_t width = right - left + 1, height = bottom - top + 1;
  auto restore = [&](int row, int col) {
    if (!Screen::inside(row, col)) return;
    // Offsets count from the region as asked, not as clipped, so cells off the screen keep their
    // place in `cells`. The 64-bit width avoids overflow for huge regions.
    const std::int64_t at = ((row - top) * width + (col - left)) * 2;
    if (at + 2 > static_cast<std::int64_t>(cells.size())) return;
    screen.put(row, col, static_cast<std::uint8_t>(cells[static_cast<std::size_t>(at)]),
               static_cast<std::uint8_t>(cells[static_cast<std::size_t>(at + 1)]));
  };
  // The pause after a line, before scaling: `delay` steps a cell of a row, half as many a
  // cell of a column.
  const double row_pause = static_cast<double>(width) * delay * counting_step;
  const double col_pause = static_cast<double>(height) * (delay / 2) * counting_step;
  double total = 0;
  // A dry run adds up the pauses: the full screen at delay 20 has 25 rows of 0.0064 s and 24
  // columns of 0.001 s, 0.184 s in all, so scale is about 0.978.
  closing_order(top, left, bottom, right,
                [&](bool is_row, int) { total += is_row ? row_pause : col_pause; });
  const double scale = total > animation_budget ? animation_budget / total : 1.0;

  Stepper stepper(console);
  const int first_row = std::max(top, 0), last_row = std::min(bottom, Screen::max_row);
  const int first_col = std::max(left, 0), last_col = std::min(right, Screen::max_col);
  closing_order(top, left, bottom, right, [&](bool is_row, int at) {
    if (is_row) {
      if (at >= 0 && at <= Screen::max_row)
        for (int col = first_col; col <= last_col; ++col) restore(at, col);
      stepper.step(row_pause * scale);
    } else {
      // A column covers the full height and rewrites cells its rows have restored already, with
      // the same bytes.
      if (at >= 0 && at <= Screen::max_col)
        for (int row = first_row; row <= last_row; ++row) restore(row, at);
      stepper.step(col_pause * scale);
    }
  });
}

}  // namespace kaveld::ui
