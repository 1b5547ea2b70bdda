// Windows: opening them over a saved region (MAKEBOX), closing them (UNBOX) and the
// separate box shadow (BOXSHADOW).
#include <algorithm>

#include "platform/base/text.h"
#include "ui/animation.h"
#include "ui/color_attr.h"
#include "ui/text_fit.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

namespace {

using platform::Screen;

constexpr std::size_t handle_color_width = 30;
constexpr std::size_t handle_cells_at = 38;  // after the colour and the four numbers
constexpr int makebox_delay = 50;
constexpr int unbox_delay = 20;

// The window plus the side its shadow falls on, held to the screen.
Window saved_region(int top, int left, int bottom, int right, int position) {
  Window r{top, left, bottom, right};
  switch (position) {
    case shadow::lower_left:
      r = {top, left - 1, bottom + 1, right};
      break;
    case shadow::lower_right:
      r = {top, left, bottom + 1, right + 1};
      break;
    case shadow::upper_left:
      r = {top - 1, left - 1, bottom, right};
      break;
    case shadow::upper_right:
      r = {top - 1, left, bottom, right + 1};
      break;
    default:
      break;
  }
  r.top = std::clamp(r.top, 0, Screen::max_row);
  r.bottom = std::clamp(r.bottom, 0, Screen::max_row);
  r.left = std::clamp(r.left, 0, Screen::max_col);
  r.right = std::clamp(r.right, 0, Screen::max_col);
  return r;
}

void append_two_digits(std::string& out, int n) {
  if (n < 10) out += ' ';
  out += std::to_string(n);
}

// VAL() of two handle characters: blanks, an optional sign and digits.
int two_digits(std::string_view handle, std::size_t at) {
  const std::string_view text = at < handle.size() ? handle.substr(at, 2) : std::string_view();
  int n = 0;
  bool negative = false, started = false;
  for (char c : text) {
    if (c == ' ' && !started) continue;
    if (c == '-' && !started) {
      negative = started = true;
      continue;
    }
    if (!platform::is_digit(c)) break;
    started = true;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

}  // namespace

std::string Toolkit::makebox(int top, int left, int bottom, int right,
                             std::optional<std::string_view> box_color,
                             std::optional<int> position) {
  initsup();
  const int shadow_at = position.value_or(settings_.c_shadpos);
  // The explosion moves a window reaching past the screen's bottom or right edge (and
  // one turned inside out); the saved region follows the window it actually draws.
  Window w{arg16(top), arg16(left), arg16(bottom), arg16(right)};
  if (settings_.c_xplode) w = explosion_window(w);
  const Window r = saved_region(w.top, w.left, w.bottom, w.right, shadow_at);

  const std::string color = box_color ? std::string(*box_color) : console_.setcolor();
  std::string handle = addspace(console_.setcolor(color), static_cast<int>(handle_color_width));
  append_two_digits(handle, r.top);
  append_two_digits(handle, r.left);
  append_two_digits(handle, r.bottom);
  append_two_digits(handle, r.right);
  handle += console_.savescreen(r.top, r.left, r.bottom, r.right);

  const int attr = standard(console_.colors());
  if (settings_.c_xplode)
    xbxx(console_, w.top, w.left, w.bottom, w.right, attr, shadow_at, settings_.c_shadatt,
         settings_.c_frame, makebox_delay);
  else
    bxx(console_.screen(), w.top, w.left, w.bottom, w.right, attr, shadow_at, settings_.c_shadatt,
        settings_.c_frame);
  return handle;
}

void Toolkit::unbox(std::string_view handle) {
  initsup();
  const int top = two_digits(handle, handle_color_width);
  const int left = two_digits(handle, handle_color_width + 2);
  const int bottom = two_digits(handle, handle_color_width + 4);
  const int right = two_digits(handle, handle_color_width + 6);
  std::string color(handle.substr(0, std::min(handle.size(), handle_color_width)));
  color.erase(color.find_last_not_of(' ') + 1);
  const std::string_view cells =
      handle.size() > handle_cells_at ? handle.substr(handle_cells_at) : std::string_view();
  imbox(console_, top, left, bottom, right, cells, unbox_delay);
  console_.setcolor(color);
}

void Toolkit::unbox(std::string_view cells, int top, int left, int bottom, int right) {
  initsup();
  imbox(console_, top, left, bottom, right, cells, unbox_delay);
}

void Toolkit::unbox_screen(std::string_view cells) {
  unbox(cells, 0, 0, Screen::max_row, Screen::max_col);
}

void Toolkit::boxshadow(int top, int left, int bottom, int right) {
  top = arg16(top);
  left = arg16(left);
  bottom = arg16(bottom);
  right = arg16(right);
  // Each strip goes through a save and a restore with every attribute byte made 7.
  auto grey = [this](int t, int l, int b, int r) {
    std::string cells = console_.savescreen(t, l, b, r);
    for (std::size_t at = 1; at < cells.size(); at += 2) cells[at] = 7;
    console_.restscreen(t, l, b, r, cells);
  };
  const int row = std::min(bottom + 1, Screen::max_row);
  const int col = std::min(right + 1, Screen::max_col);
  grey(row, left + 1, row, col);
  grey(top + 1, col, bottom, col);
}

}  // namespace kaveld::ui
