/*
 * Draws windows, shadows, attribute rectangles and text runs by writing cells of the screen model
 * directly. Coordinates are first held to 16 bits by arg16, so moving an edge by one for a frame
 * or shadow cannot overflow, and the rectangle loops are then cut to the visible rows and columns.
 * paint_rect is the shared worker: bxx uses it for edges and fill, paint_shadow and att for
 * attributes. draw_frame_chars goes through put_char instead, which leaves attributes alone.
 */
#include "ui/direct_video.h"

#include <algorithm>

namespace kaveld::ui {

namespace {

using platform::Screen;

// A video attribute is the low byte of the number passed.
std::uint8_t attr_byte(int attr) {
  // Higher bits are dropped without a check: 263 gives 7 and -1 gives 255.
  return static_cast<std::uint8_t>(attr & 0xFF);
}

// Sets the character of a cell and leaves its attribute.
void put_char(Screen& screen, int row, int col, std::uint8_t ch) {
  // The old attribute is read from the cell itself, so the position is tested before cell() is
  // called.
  if (!Screen::inside(row, col)) return;
  screen.put(row, col, ch, screen.cell(row, col).attr);
}

}  // namespace

int arg16(int value) {
  return std::clamp(value, -32768, 32767);
}

std::array<std::uint8_t, 9> frame_chars(std::string_view frame) {
  if (frame.empty()) frame = single_frame;
  std::array<std::uint8_t, 9> out;
  // Blanks go in first, so a short text such as "AB" gives A, B and seven blanks; characters past
  // the ninth are ignored.
  out.fill(' ');
  for (std::size_t i = 0; i < out.size() && i < frame.size(); ++i)
    out[i] = static_cast<std::uint8_t>(frame[i]);
  return out;
}

void paint_rect(Screen& screen, int top, int left, int bottom, int right, int attr,
                std::uint8_t ch) {
  // Only the part on the screen is visited, so a huge off-screen rectangle costs nothing.
  const int t = std::max(arg16(top), 0), b = std::min(arg16(bottom), Screen::max_row);
  // Held again because paint_shadow passes edges moved by one: 32767 + 1 comes back as 32767,
  // still off the screen.
  const int l = std::max(arg16(left), 0), r = std::min(arg16(right), Screen::max_col);
  const std::uint8_t a = attr_byte(attr);
  for (int row = t; row <= b; ++row) {
    for (int col = l; col <= r; ++col) {
      if (ch != 0)
        screen.put(row, col, ch, a);
      else
        screen.set_attr(row, col, a);
    }
  }
}

void paint_shadow(Screen& screen, int top, int left, int bottom, int right, int position,
                  int shadow_attr) {
  top = arg16(top);
  left = arg16(left);
  bottom = arg16(bottom);
  right = arg16(right);
  // The sign is tested on the full number, before paint_rect cuts it to a byte and -1 would become
  // 255.
  const int a = shadow_attr < 0 ? 7 : shadow_attr;
  switch (position) {
    case shadow::lower_left:
      paint_rect(screen, top + 1, left - 1, bottom + 1, left - 1, a);
      paint_rect(screen, bottom + 1, left, bottom + 1, right - 1, a);
      break;
    // The two strips form an L one cell down and right: window (5, 10)-(10, 20) shades column 21
    // in rows 6 to 11, then row 11 in columns 11 to 21.
    case shadow::lower_right:
      paint_rect(screen, top + 1, right + 1, bottom + 1, right + 1, a);
      paint_rect(screen, bottom + 1, left + 1, bottom + 1, right + 1, a);
      break;
    case shadow::upper_left:
      paint_rect(screen, top - 1, left - 1, top - 1, right - 1, a);
      paint_rect(screen, top, left - 1, bottom - 1, left - 1, a);
      break;
    case shadow::upper_right:
      paint_rect(screen, top - 1, left + 1, top - 1, right + 1, a);
      paint_rect(screen, top, right + 1, bottom - 1, right + 1, a);
      break;
    default:
      break;
  }
}

void bxx(Screen& screen, int top, int left, int bottom, int right, int attr, int shadow_position,
         int shadow_attr, std::string_view frame) {
  top = arg16(top);
  left = arg16(left);
  bottom = arg16(bottom);
  right = arg16(right);
  const auto f = frame_chars(frame);
  const std::uint8_t a = attr_byte(attr);
  // The top row, then the bottom row over it (they are the same row when top == bottom).
  screen.put(top, left, f[0], a);
  if (right - left > 1) paint_rect(screen, top, left + 1, top, right - 1, a, f[1]);
  screen.put(top, right, f[2], a);
  screen.put(bottom, left, f[6], a);
  if (right - left > 1) paint_rect(screen, bottom, left + 1, bottom, right - 1, a, f[5]);
  screen.put(bottom, right, f[4], a);
  if (bottom - top > 1) {
    for (int row = std::max(top + 1, 0); row <= std::min(bottom - 1, Screen::max_row); ++row) {
      screen.put(row, left, f[7], a);
      screen.put(row, right, f[3], a);
      if (right - left > 1) paint_rect(screen, row, left + 1, row, right - 1, a, f[8]);
    }
  }
  paint_shadow(screen, top, left, bottom, right, shadow_position, shadow_attr);
}

void draw_frame_chars(Screen& screen, int top, int left, int bottom, int right,
                      std::string_view frame) {
  top = arg16(top);
  left = arg16(left);
  bottom = arg16(bottom);
  right = arg16(right);
  const auto f = frame_chars(frame);
  // Cut to the screen once for both edges: a window from column -100 to 200 visits columns 0 to 79
  // only.
  const int l = std::max(left + 1, 0), r = std::min(right - 1, Screen::max_col);
  put_char(screen, top, left, f[0]);
  if (right - left > 1)
    for (int col = l; col <= r; ++col) put_char(screen, top, col, f[1]);
  put_char(screen, top, right, f[2]);
  put_char(screen, bottom, left, f[6]);
  if (right - left > 1)
    for (int col = l; col <= r; ++col) put_char(screen, bottom, col, f[5]);
  put_char(screen, bottom, right, f[4]);
  if (bottom - top > 1) {
    for (int row = std::max(top + 1, 0); row <= std::min(bottom - 1, Screen::max_row); ++row) {
      put_char(screen, row, left, f[7]);
      put_char(screen, row, right, f[3]);
    }
  }
}

void att(Screen& screen, int top, int left, int bottom, int right, int attr) {
  paint_rect(screen, top, left, bottom, right, attr);
}

void att(Screen& screen, int top, int left, int bottom, int right, int attr, std::string_view ch) {
  paint_rect(screen, top, left, bottom, right, attr,
             ch.empty() ? 0 : static_cast<std::uint8_t>(ch.front()));
}

void prnt(Screen& screen, int row, int col, std::string_view text, int attr) {
  const std::uint8_t a = attr_byte(attr);
  // One running cell number makes the wrap automatic: row 2, column 78 is cell 238, so the third
  // character lands on cell 240, row 3, column 0.
  long at = static_cast<long>(arg16(row)) * Screen::cols + arg16(col);
  constexpr long end = static_cast<long>(Screen::rows) * Screen::cols;
  for (char c : text) {
    if (at >= end) break;
    // Characters before cell 0 are skipped but still counted: "abcd" from row 0, column -2 shows
    // "cd" at column 0.
    if (at >= 0)
      screen.put(static_cast<int>(at / Screen::cols), static_cast<int>(at % Screen::cols),
                 static_cast<std::uint8_t>(c), a);
    ++at;
  }
}

}  // namespace kaveld::ui
