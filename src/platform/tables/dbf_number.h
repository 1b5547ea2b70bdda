// Numbers stored as text in N and F fields, read without allocating.
//
// parse_number gives exactly the double strtod gives (in the C locale) for the decimal
// text of a field: leading blanks skipped, an optional sign, digits with an optional
// point (a comma where there is no point, as some writers store it), an optional
// exponent; the longest such prefix counts and anything after it is ignored. Text with
// no digits (blanks, the '*' overflow fill, garbage) reads as 0.
//
// format_number writes a number as an N field stores it: exactly `decimals` digits after
// the point, rounded half away from zero on the shortest decimal text of the double (so
// 2.675 stores as 2.68, as it was typed), right-aligned in `width` bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kaveld::platform {

// Any text the quick path of parse_number leaves: exponents, many digits, other blanks.
double parse_number_general(std::string_view text);

// Inline because it is the inner loop of every scan over numbers.
inline double parse_number(std::string_view s) {
  // Powers of ten a double holds exactly.
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The common field: blanks, a sign, at most 19 digits around a point, no exponent.
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  const char* digits = p;
  unsigned d;
  while (p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9) {
    mantissa = mantissa * 10 + d;
    ++p;
  }
  std::ptrdiff_t count = p - digits;
  std::ptrdiff_t fraction = 0;
  if (p < end && (*p == '.' || *p == ',')) {
    const char* first = ++p;
    while (p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9) {
      mantissa = mantissa * 10 + d;
      ++p;
    }
    fraction = p - first;
    count += fraction;
  }
  if (count == 0 || count > 19 || mantissa > (std::uint64_t{1} << 53) || fraction > 22 ||
      (p < end && (*p == 'e' || *p == 'E')))
    return parse_number_general(s);
  // Both operands are exact, so the one rounding of the division is strtod's rounding.
  double value = static_cast<double>(mantissa) / powers[fraction];
  return negative ? -value : value;
}

// Fills out[0..width) and returns true; false (out untouched) when the number does not
// fit the width or is not finite.
bool format_number(double value, int width, int decimals, char* out);

// Bytes a buffer must stay readable past the end of a field for parse_field_number.
constexpr std::size_t number_slack = 8;

namespace number_detail {

inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Eight bytes holding the digits of a number, first digit lowest, as their value; -1 when
// one of them is not a digit.
inline std::int64_t eight_digits(std::uint64_t v) {
  v -= 0x3030303030303030ull;
  // A byte is a digit when it is at most 9 after the subtraction; a byte below '0'
  // borrows and shows its own high bit, so every bad byte is seen.
  if (((v | (v + 0x7676767676767676ull)) & 0x8080808080808080ull) != 0) return -1;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
  return static_cast<std::int64_t>(v);
}

// The field as writers store it with at most eight positions before the point and eight
// after: each part one load, no loop and no branch on its digits. False for any other
// text, which the callers read the slow way.
inline bool parse_short_field(const char* p, std::size_t whole_length, std::size_t decimals,
                              double& out) {
  static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  // The part before the point in the high bytes; the bytes below it count as blanks.
  const unsigned shift = static_cast<unsigned>(8 * (8 - whole_length));
  const std::uint64_t below = (std::uint64_t{1} << shift) - 1;
  std::uint64_t v = (load8(p) << shift) | (below & (ones * ' '));
  const std::uint64_t z = v ^ (ones * ' ');
  const std::uint64_t nonblank = (((z & ~highs) + ~highs) | z) & highs;
  const std::uint64_t blank = ~nonblank & highs;
  bool negative = false;
  if (nonblank != 0) {
    // Blanks only before the first other byte, which may be a sign.
    const std::uint64_t first = nonblank & (0 - nonblank);
    if (blank >= first) return false;
    const unsigned at = static_cast<unsigned>(std::countr_zero(first)) - 7;
    const unsigned char c = static_cast<unsigned char>(v >> at);
    if (c == '-' || c == '+') {
      // A sign with no digit after it is no number at all.
      if (decimals == 0 && at == 56) return false;
      negative = c == '-';
      v = (v & ~(std::uint64_t{0xFF} << at)) | (std::uint64_t{'0'} << at);
    }
  }
  const std::int64_t whole = eight_digits(v | (blank >> 3));  // a blank is a '0' now
  if (whole < 0) return false;
  std::uint64_t mantissa = static_cast<std::uint64_t>(whole);
  if (decimals > 0) {
    if (p[whole_length] != '.') return false;
    const unsigned fraction_shift = static_cast<unsigned>(8 * (8 - decimals));
    const std::uint64_t pad = ((std::uint64_t{1} << fraction_shift) - 1) & (ones * '0');
    const std::int64_t fraction =
        eight_digits((load8(p + whole_length + 1) << fraction_shift) | pad);
    if (fraction < 0) return false;
    mantissa = mantissa * static_cast<std::uint64_t>(powers[decimals]) +
               static_cast<std::uint64_t>(fraction);
    if (mantissa > (std::uint64_t{1} << 53)) return false;
  }
  // Both operands are exact, so the one rounding of the division is strtod's rounding.
  const double value = static_cast<double>(mantissa) / powers[decimals];
  out = negative ? -value : value;
  return true;
}

// The position of the first byte that is not a blank, eight bytes at a time.
inline std::size_t leading_blanks(const char* p, std::size_t width) {
  for (std::size_t i = 0; i < width; i += 8) {
    std::uint64_t v = load8(p + i) ^ 0x2020202020202020ull;  // zero bytes were blanks
    std::uint64_t nonzero =
        (((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v) & 0x8080808080808080ull;
    if (nonzero) return i + static_cast<std::size_t>(std::countr_zero(nonzero)) / 8;
  }
  return width;
}

// The value of the k (0..8) digits at p, or -1 when one of them is not a digit.
inline std::int64_t digits(const char* p, std::size_t k) {
  if (k == 0) return 0;
  std::uint64_t v = load8(p) - 0x3030303030303030ull;
  const std::uint64_t mask = k == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * k)) - 1;
  // A byte is a digit when it is at most 9 after the subtraction; borrows and carries run
  // only towards later bytes, so the first bad byte among the k is always seen.
  if (((v | (v + 0x7676767676767676ull)) & 0x8080808080808080ull & mask) != 0) return -1;
  v = (v & mask) << (8 * (8 - k));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
  return static_cast<std::int64_t>(v);
}

inline std::int64_t digits16(const char* p, std::size_t k) {
  if (k <= 8) return digits(p, k);
  std::int64_t high = digits(p, k - 8);
  std::int64_t low = digits(p + k - 8, 8);
  return high < 0 || low < 0 ? -1 : high * 100000000 + low;
}

// Fields of up to 16 bytes that parse_short_field does not take, and the texts it refuses.
inline double parse_wider_field(const char* p, std::size_t width, std::size_t decimals) {
  static constexpr double powers[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  if (width > 16 || decimals + 1 >= width) return parse_number({p, width});
  std::size_t i = leading_blanks(p, width);
  if (i == width) return 0.0;
  bool negative = p[i] == '-';
  if (negative || p[i] == '+') ++i;
  std::size_t point = decimals > 0 ? width - decimals - 1 : width;
  if (i > point || (decimals > 0 && p[point] != '.') || (i == point && decimals == 0))
    return parse_number({p, width});
  std::int64_t whole = digits16(p + i, point - i);
  std::int64_t fraction = decimals > 0 ? digits16(p + point + 1, decimals) : 0;
  if (whole < 0 || fraction < 0) return parse_number({p, width});
  std::uint64_t mantissa =
      static_cast<std::uint64_t>(whole) * static_cast<std::uint64_t>(powers[decimals]) +
      static_cast<std::uint64_t>(fraction);
  if (mantissa > (std::uint64_t{1} << 53)) return parse_number({p, width});
  // Both operands are exact, so the one rounding of the division is strtod's rounding.
  double value = static_cast<double>(mantissa) / powers[decimals];
  return negative ? -value : value;
}

}  // namespace number_detail

// parse_number for an N or F field of `width` bytes with `decimals` at p, where the
// buffer stays readable for number_slack bytes past the field. A field as writers store
// it (blanks, a sign, digits, the point where the decimals put it) is read eight digits
// at a time; anything else goes to parse_number, so the result is always strtod's.
inline double parse_field_number(const char* p, std::size_t width, std::size_t decimals) {
  using namespace number_detail;
  if constexpr (std::endian::native != std::endian::little) return parse_number({p, width});
  const std::size_t whole_length = decimals == 0 ? width : width - decimals - 1;
  const bool short_field = decimals == 0
                               ? width >= 1 && width <= 8
                               : decimals <= 8 && decimals + 1 < width && whole_length <= 8;
  double value;
  if (short_field && parse_short_field(p, whole_length, decimals, value)) return value;
  return parse_wider_field(p, width, decimals);
}

}  // namespace kaveld::platform
