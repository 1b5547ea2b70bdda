/*
 * Splits a double's shortest decimal text at the point and rounds it digit by digit, so no binary
 * arithmetic adds an error of its own.
 */
#include "platform/base/number_digits.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace kaveld::platform {

void split_shortest(double magnitude, std::string& whole, std::string& fraction) {
  // The longest shortest-form fixed text is the smallest subnormal: "0." and 324 digits.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  std::string_view text(buffer, result.ptr - buffer);
  std::size_t point = text.find('.');
  whole.assign(text.substr(0, point));
  if (point == std::string_view::npos)
    fraction.clear();
  else
    fraction.assign(text.substr(point + 1));
}

bool add_one(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  // Every digit was 9 and is now 0, or there were none: an empty fraction passes the carry
  // straight to the whole part.
  return true;
}

bool round_digits(double n, int decimals, NumberDigits& out) {
  if (!std::isfinite(n)) return false;
  split_shortest(std::fabs(n), out.whole, out.fraction);
  std::size_t keep = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  // Read before the resize below cuts this digit off.
  bool up = out.fraction.size() > keep && out.fraction[keep] >= '5';
  out.fraction.resize(keep, '0');
  // 9.995 to two places: 99 becomes 00, 9 becomes 0, and the inserted 1 gives 10.00.
  if (up && add_one(out.fraction) && add_one(out.whole)) out.whole.insert(0, 1, '1');
  bool zero = out.whole.find_first_not_of('0') == std::string::npos &&
              out.fraction.find_first_not_of('0') == std::string::npos;
  out.negative = n < 0 && !zero;
  return true;
}

}  // namespace kaveld::platform
