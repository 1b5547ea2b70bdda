#include "engine/number_cell.h"

#include <cmath>

#include "platform/expr/value_text.h"

namespace kaveld::engine {

namespace {

constexpr double scale[max_exact_decimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// Below this the double's spacing is finer than a hundred-millionth of its value's last
// place, so no two texts of that many places read back as the same double.
constexpr double exact_limit = 1e15;

// The text with `decimals` places that reads back as the very same double, written from
// the double scaled to a whole number; false when there is none or it might not be the
// only one. Then rounding the shortest digits of the double to those places gives it too.
bool exact_text(double n, int decimals, char* end, char*& begin) {
  if (n == 0 || !std::isfinite(n) || decimals < 0 || decimals > max_exact_decimals) return false;
  const double scaled = n * scale[decimals];
  if (!(std::fabs(scaled) < exact_limit)) return false;
  const long long whole = std::llround(scaled);
  // Dividing by a power of ten that a double holds exactly rounds as reading the text does.
  if (static_cast<double>(whole) / scale[decimals] != n) return false;
  begin = scaled_digits(static_cast<unsigned long long>(whole < 0 ? -whole : whole), whole < 0,
                        decimals, end);
  return true;
}

}  // namespace

void number_cell(const platform::Value& number, const platform::Settings& settings,
                 std::string& out) {
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  char* begin = end;
  const int width = number.width;
  if (width > 0 && exact_text(number.number, number.decimals, end, begin) && end - begin <= width) {
    out.assign(static_cast<std::size_t>(width - (end - begin)), ' ');
    out.append(begin, end);
    return;
  }
  out = platform::number_text(number, settings);
}

}  // namespace kaveld::engine
