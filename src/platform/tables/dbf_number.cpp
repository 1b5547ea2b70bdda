/*
 * Reads the numeric texts that the inline parser hands over, and writes numbers as fixed-width
 * text through fixed_number_text. Reading scans the text once, gathering sign, mantissa and
 * decimal exponent. Small exact cases are settled with one multiplication or division; the rest
 * are copied, cut to the part the scan accepted, and passed to strtod.
 */
#include "platform/tables/dbf_number.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/number_text.h"
#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

// Powers of ten a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << 53;

// strtod in the C locale, whatever locale the program set.
double c_strtod(const char* text) {
  // Created on the first call and kept for the life of the process, so later calls pay nothing for
  // it.
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text, nullptr, c_locale);
}

}  // namespace

// Any text, the slow way round: up to 19 significant digits in the mantissa, an exponent,
// and strtod for what that cannot settle exactly.
double parse_number_general(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && white_space.find(s[i]) != std::string_view::npos) ++i;
  const std::size_t start = i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  std::uint64_t mantissa = 0;
  int significant = 0;
  int exponent = 0;
  bool any_digit = false;
  bool slow = false;
  for (; i < n && is_digit(s[i]); ++i) {
    any_digit = true;
    int d = s[i] - '0';
    // Nineteen digits always fit 64 bits; a twentieth could overflow. Leading zeros use up none of
    // them.
    if (significant < 19) {
      if (mantissa != 0 || d != 0) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
        ++significant;
      }
    } else {
      // A digit dropped before the point still multiplies the value by ten; only a non-zero one
      // loses precision.
      ++exponent;
      if (d != 0) slow = true;
    }
  }
  if (i < n && (s[i] == '.' || s[i] == ',')) {
    ++i;
    for (; i < n && is_digit(s[i]); ++i) {
      any_digit = true;
      int d = s[i] - '0';
      if (significant < 19) {
        if (mantissa != 0 || d != 0) {
          mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
          ++significant;
        }
        // Leading zeros count here too: "0.05" gives mantissa 5 and exponent -2.
        --exponent;
      } else if (d != 0) {
        slow = true;
      }
    }
  }
  if (!any_digit) return 0.0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool exp_negative = false;
    if (j < n && (s[j] == '+' || s[j] == '-')) exp_negative = s[j++] == '-';
    if (j < n && is_digit(s[j])) {
      int value = 0;
      // Further digits are consumed but not added, so value stays below 1000000 and cannot
      // overflow.
      for (; j < n && is_digit(s[j]); ++j)
        if (value < 100000) value = value * 10 + (s[j] - '0');
      exponent += exp_negative ? -value : value;
      // Moved only once an exponent digit was seen: "5e+" reads as 5.
      i = j;
    }
  }
  if (mantissa == 0 && !slow) return negative ? -0.0 : 0.0;
  // "1.25e3" arrives as 125 with exponent -2 + 3 = 1, giving 125 * 10 = 1250.
  if (!slow && mantissa <= max_exact_integer && exponent >= -22 && exponent <= 22) {
    // Both operands are exact, so the one rounding of * or / is strtod's rounding.
    double m = static_cast<double>(mantissa);
    double value = exponent >= 0 ? m * exact_powers[exponent] : m / exact_powers[-exponent];
    return negative ? -value : value;
  }

  // Ends where the scan stopped, so strtod never meets forms such as "0x10" or "inf".
  const std::size_t length = i - start;
  char small[128];
  std::string large;
  char* text = small;
  if (length + 1 > sizeof small) {
    large.resize(length + 1);
    text = large.data();
  }
  for (std::size_t k = 0; k < length; ++k) {
    char c = s[start + k];
    text[k] = c == ',' ? '.' : c;
  }
  text[length] = '\0';
  return c_strtod(text);
}

bool format_number(double value, int width, int decimals, char* out) {
  return fixed_number_text(value, width, decimals, out);
}

}  // namespace kaveld::platform
