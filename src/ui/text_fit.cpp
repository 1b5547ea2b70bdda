/*
 * Picks out, fits and rearranges pieces of text, building a new string each time and keeping no
 * state.
 */
#include "ui/text_fit.h"

#include <algorithm>

namespace kaveld::ui {

std::string takeout(std::string_view text, std::string_view delimiter, int n) {
  if (n < 1) return {};
  const char delim = delimiter.empty() ? '\0' : delimiter.front();
  std::size_t start = 0;
  // For "a,b,c" and n = 3, start goes 0, 2, 4 and the piece is "c"; for "a," and n = 2 it ends at
  // the text's end, giving an empty piece.
  for (int piece = 1; piece < n; ++piece) {
    const std::size_t at = text.find(delim, start);
    if (at == std::string_view::npos) return {};
    start = at + 1;
  }
  const std::size_t end = text.find(delim, start);
  return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::string addspace(std::string_view text, int width) {
  if (width < 1) return {};
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string rjust(std::string_view text) {
  const std::size_t kept = text.find_last_not_of(' ') + 1;  // npos + 1 is 0: all blanks
  std::string out(text.size() - kept, ' ');
  out.append(text.substr(0, kept));
  return out;
}

}  // namespace kaveld::ui
