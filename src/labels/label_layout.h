// The label layout the workbench edits and the printer lays out: the six dimensions, the
// 24 content lines, and the three stock presets. A content line is expression text whose
// value is the text of one line of the label; an all-blank line contributes nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kaveld::labels {

inline constexpr int max_label_lines = 24;  // content lines a layout holds
inline constexpr int line_length = 60;      // characters of a content line's text
// The small form shows this many lines in a box; taller labels take the whole screen.
inline constexpr int small_form_lines = 16;
inline constexpr int max_label_width = 60;

struct Dimensions {
  int height = 5;      // lines per label
  int width = 35;      // characters per label line
  int margin = 0;      // blanks before the first label of a row
  int lines_betw = 1;  // empty lines after each row of labels
  int space_betw = 0;  // blanks between labels side by side
  int across = 1;      // labels in a row

  bool operator==(const Dimensions&) const = default;
};

struct LabelLayout {
  Dimensions dims;
  std::array<std::string, max_label_lines> lines;

  LabelLayout() { blank_lines(1); }
  // Lines `from` (from 1) to 24 become blank.
  void blank_lines(int from);
  // Line k (from 1).
  std::string& line(int k) { return lines[static_cast<std::size_t>(k - 1)]; }
  const std::string& line(int k) const { return lines[static_cast<std::size_t>(k - 1)]; }

  bool operator==(const LabelLayout&) const = default;
};

// The stock sizes offered on the dimensions screen.
struct Preset {
  std::string_view name;  // the menu prompt
  std::string_view size;  // the stock size shown under it
  Dimensions dims;
};
inline constexpr Preset standard_preset{"Standard", "(3.5 x 15/16)", {5, 35, 0, 1, 0, 1}};
inline constexpr Preset large_preset{"Large", "(4 x 1 7/16)", {8, 40, 0, 1, 0, 1}};
inline constexpr Preset cheshire_preset{"Cheshire", "(3 2/10 x 11/12)", {5, 32, 0, 1, 2, 3}};

// Why the dimensions cannot be printed ("" when they can): a height of 1 to 24, a width of
// 1 to 60 and at least one label across.
std::string dimensions_problem(const Dimensions& dims);

// TRIM21: the text without leading and trailing blanks, each run of blanks inside it one
// blank.
std::string trim21(std::string_view text);

// Whether a content line holds nothing but blanks.
bool is_blank(std::string_view line);

}  // namespace kaveld::labels
