/*
 * Changes and copies the cell grid, clipping coordinates so that no access leaves the array. Each
 * method that changes cells also advances the generation counter, which tells a reader of the
 * screen that it is out of date. save and restore walk a region in the same order, two bytes a
 * cell, so what one returns the other can put back.
 */
#include "platform/screen/screen.h"

#include <algorithm>

namespace kaveld::platform {

void Screen::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (!inside(row, col)) return;
  cells_[index(row, col)] = Cell{ch, attr};
  ++generation_;
}

void Screen::set_attr(int row, int col, std::uint8_t attr) {
  if (!inside(row, col)) return;
  cells_[index(row, col)].attr = attr;
  ++generation_;
}

// The column counts dropped bytes too: five bytes written at column 78 store two cells and return
// 83.
int Screen::write(int row, int col, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    put(row, col, static_cast<std::uint8_t>(c), attr);
    ++col;
  }
  return col;
}

void Screen::fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  // A rectangle wholly outside the screen leaves the loops empty, though the generation still
  // advances.
  const int t = std::max(top, 0), l = std::max(left, 0);
  const int b = std::min(bottom, max_row), r = std::min(right, max_col);
  for (int row = t; row <= b; ++row) {
    for (int col = l; col <= r; ++col) cells_[index(row, col)] = Cell{ch, attr};
  }
  ++generation_;
}

std::string Screen::save(int top, int left, int bottom, int right) const {
  std::string out;
  // An inverted region would make the sizes below negative, and the cast would turn them into a
  // huge reservation.
  if (bottom < top || right < left) return out;
  out.reserve(static_cast<std::size_t>(bottom - top + 1) *
              static_cast<std::size_t>(right - left + 1) * 2);
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      const Cell c = cell(row, col);
      out.push_back(static_cast<char>(c.ch));
      out.push_back(static_cast<char>(c.attr));
    }
  }
  return out;
}

void Screen::restore(int top, int left, int bottom, int right, std::string_view saved) {
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      // A lone last byte is not a cell and is ignored; cells restored before this point still
      // count as a change.
      if (at + 2 > saved.size()) {
        ++generation_;
        return;
      }
      if (inside(row, col)) {
        cells_[index(row, col)] =
            Cell{static_cast<std::uint8_t>(saved[at]), static_cast<std::uint8_t>(saved[at + 1])};
      }
      // Cells off the screen use up their two bytes as well, which keeps the later cells aligned
      // with what save wrote.
      at += 2;
    }
  }
  ++generation_;
}

std::string Screen::row_text(int row) const {
  std::string out(cols, ' ');
  for (int col = 0; col < cols; ++col)
    out[static_cast<std::size_t>(col)] = static_cast<char>(cell(row, col).ch);
  return out;
}

}  // namespace kaveld::platform
