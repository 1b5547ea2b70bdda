#include "platform/base/number_text.h"

#include <cmath>
#include <cstring>

#include "platform/base/number_digits.h"

namespace kaveld::platform {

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

bool fixed_number_text(double n, int width, int decimals, char* out) {
  if (width <= 0 || decimals < 0) return false;
  const std::size_t room = static_cast<std::size_t>(width);
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  if (const char* begin = exact_number_text(n, decimals, end)) {
    const std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > room) return false;
    std::memset(out, ' ', room - length);
    std::memcpy(out + room - length, begin, length);
    return true;
  }
  NumberDigits digits;
  if (!round_digits(n, decimals, digits)) return false;
  const std::size_t places = static_cast<std::size_t>(decimals);
  const std::size_t length =
      (digits.negative ? 1 : 0) + digits.whole.size() + (places > 0 ? places + 1 : 0);
  if (length > room) return false;
  char* p = out;
  std::memset(p, ' ', room - length);
  p += room - length;
  if (digits.negative) *p++ = '-';
  std::memcpy(p, digits.whole.data(), digits.whole.size());
  p += digits.whole.size();
  if (places > 0) {
    *p++ = '.';
    std::memcpy(p, digits.fraction.data(), places);
  }
  return true;
}

bool fixed_number_text(double n, int width, int decimals, std::string& out) {
  out.resize(static_cast<std::size_t>(std::max(width, 0)));
  if (fixed_number_text(n, width, decimals, out.data())) return true;
  out.clear();
  return false;
}

}  // namespace kaveld::platform
