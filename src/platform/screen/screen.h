// The 80x25 text screen as a model: every cell a code page 437 character byte and a
// video attribute byte (low nibble foreground, high nibble background, bit 7 blink),
// plus the cursor's position and shape. Everything draws here; a backend presents it.
//
// Coordinates are inclusive and a write outside the screen is skipped cell by cell,
// never an error. Saved regions are 2 bytes per cell, character then attribute, row by
// row, the layout SAVESCREEN gives and box handles keep.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kaveld::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  static constexpr int rows = 25;
  static constexpr int cols = 80;
  static constexpr int max_row = rows - 1;  // MAXROW()
  static constexpr int max_col = cols - 1;  // MAXCOL()

  Screen() { clear(0x07); }

  static constexpr bool inside(int row, int col) {
    return row >= 0 && row < rows && col >= 0 && col < cols;
  }

  Cell cell(int row, int col) const { return inside(row, col) ? cells_[index(row, col)] : Cell{}; }
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  void set_attr(int row, int col, std::uint8_t attr);
  // Writes the bytes from (row, col) rightwards on that row only; returns the column
  // after the last byte written (cells past column 79 are dropped).
  int write(int row, int col, std::string_view text, std::uint8_t attr);
  // Fills the rectangle with a character and attribute.
  void fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr);
  void clear(std::uint8_t attr) { fill(0, 0, max_row, max_col, ' ', attr); }

  // The region's cells, 2 bytes each; a region reaching outside the screen saves blanks
  // in normal attribute for the cells outside, so the size is always the region's.
  std::string save(int top, int left, int bottom, int right) const;
  // Puts saved cells back; cells beyond the end of `saved` are left as they are.
  void restore(int top, int left, int bottom, int right, std::string_view saved);

  // The text of a row (characters only), 80 bytes.
  std::string row_text(int row) const;

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  void set_cursor(int row, int col) {
    cursor_row_ = row;
    cursor_col_ = col;
  }
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool visible) { cursor_visible_ = visible; }

  // Bumped on every change, so a backend can tell whether to present again.
  std::uint64_t generation() const { return generation_; }

 private:
  static constexpr std::size_t index(int row, int col) {
    return static_cast<std::size_t>(row) * cols + static_cast<std::size_t>(col);
  }
  std::array<Cell, static_cast<std::size_t>(rows) * cols> cells_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  std::uint64_t generation_ = 0;
};

}  // namespace kaveld::platform
