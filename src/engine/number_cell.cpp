#include "engine/number_cell.h"

#include <cmath>

#include "platform/expr/value_text.h"

namespace kaveld::engine {

namespace {

constexpr double scale[max_exact_decimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// Below this the double's spacing is finer than a hundred-millionth of its value's last
// place, so no two texts of that many places read back as the same double.
constexpr double exact_limit = 1e15;

}  // namespace

// Then rounding the shortest digits of the double to those places gives the text too.
const char* exact_number_text(double n, int decimals, char* end) {
  if (n == 0 || !std::isfinite(n) || decimals < 0 || decimals > max_exact_decimals) return nullptr;
  const double scaled = n * scale[decimals];
  if (!(std::fabs(scaled) < exact_limit)) return nullptr;
  const long long whole = std::llround(scaled);
  // Dividing by a power of ten that a double holds exactly rounds as reading the text does.
  if (static_cast<double>(whole) / scale[decimals] != n) return nullptr;
  return scaled_digits(static_cast<unsigned long long>(whole < 0 ? -whole : whole), whole < 0,
                       decimals, end);
}

void number_cell(const platform::Value& number, const platform::Settings& settings,
                 std::string& out) {
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  const int width = number.width;
  const char* begin = width > 0 ? exact_number_text(number.number, number.decimals, end) : nullptr;
  if (begin && end - begin <= width) {
    out.assign(static_cast<std::size_t>(width - (end - begin)), ' ');
    out.append(begin, static_cast<std::size_t>(end - begin));
    return;
  }
  out = platform::number_text(number, settings);
}

}  // namespace kaveld::engine
