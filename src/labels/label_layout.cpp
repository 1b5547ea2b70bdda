/*
 * Supplies the layout's blank lines, the check of its dimensions, which reports the first problem
 * found, and the blank handling of label text.
 */
#include "labels/label_layout.h"

namespace kaveld::labels {

void LabelLayout::blank_lines(int from) {
  for (int k = from < 1 ? 1 : from; k <= max_label_lines; ++k) line(k).assign(line_length, ' ');
}

std::string dimensions_problem(const Dimensions& dims) {
  if (dims.height < 1 || dims.height > max_label_lines)
    return "a label height of " + std::to_string(dims.height) + " (1 to 24 lines)";
  if (dims.width < 1 || dims.width > max_label_width)
    return "a label width of " + std::to_string(dims.width) + " (1 to 60 characters)";
  if (dims.across < 1) return "no labels across";
  return {};
}

std::string trim21(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (const char ch : text) {
    if (ch == ' ') {
      // A blank is only remembered here and written when another character follows, so leading and
      // trailing blanks vanish: "  A   B " becomes "A B".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace kaveld::labels
