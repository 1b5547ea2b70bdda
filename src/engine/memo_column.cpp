#include "engine/memo_column.h"

#include <algorithm>

#include "engine/page_layout.h"

namespace kaveld::engine {

namespace {

constexpr int tab_size = 4;
constexpr char soft_return = static_cast<char>(141);

// One paragraph (no line ends in it, tabs expanded) wrapped into `lines`.
void wrap_paragraph(std::string_view p, std::size_t width, std::vector<std::string>& lines) {
  std::size_t pos = 0;
  do {
    if (p.size() - pos <= width) {
      lines.emplace_back(p.substr(pos));
      return;
    }
    if (p[pos + width] == ' ') {
      // The line is full and the blank after it is the break.
      lines.emplace_back(p.substr(pos, width));
      pos = p.find_first_not_of(' ', pos + width);
      if (pos == std::string_view::npos) return;
      continue;
    }
    const std::size_t blank = p.substr(pos, width).find_last_of(' ');
    if (blank == std::string_view::npos) {
      // A word longer than the width is broken at the width.
      lines.emplace_back(p.substr(pos, width));
      pos += width;
    } else {
      lines.emplace_back(p.substr(pos, blank + 1));
      pos += blank + 1;
    }
  } while (pos < p.size());
}

}  // namespace

std::vector<std::string> memo_lines(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string paragraph;
  bool open = false;  // a paragraph has begun since the last line end
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == soft_return && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (paragraph.empty())
        lines.emplace_back();
      else
        wrap_paragraph(paragraph, w, lines);
      paragraph.clear();
      open = false;
      continue;
    }
    open = true;
    if (c == '\t') {
      paragraph.append(tab_size - paragraph.size() % tab_size, ' ');
    } else {
      paragraph += c;
    }
  }
  if (open) wrap_paragraph(paragraph, w, lines);
  for (std::string& line : lines) line.resize(w, ' ');
  return lines;
}

void write_memo(platform::Runtime& runtime, RunState& state, Side side, std::string_view text,
                int position) {
  platform::OutputRouter& output = runtime.output();
  const std::size_t padding = static_cast<std::size_t>(whole(state.def.padding));
  state.memprt = true;
  state.buffer.assign(static_cast<std::size_t>(std::max(position, 0)), ' ');
  const std::vector<std::string> lines = memo_lines(text, whole(state.def.memwide));
  if (lines.empty()) {
    output.qqout(std::string(static_cast<std::size_t>(whole(state.def.memwide)) + padding, ' '));
  }
  // A secondary memo of an "R2" group continues under the secondary headings.
  const int level = side == Side::secondary && is_rtype(state.def, "R2") ? 2 : 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    output.qqout(lines[i] + std::string(padding, ' '));
    state.line += 1;
    if (i + 1 == lines.size()) break;
    output.qout(state.buffer);
    check_page(runtime, state, state.line, level);
  }
  state.memprt = false;
}

}  // namespace kaveld::engine
