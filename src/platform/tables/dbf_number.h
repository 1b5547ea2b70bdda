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

// parse_number for an N or F field of `width` bytes with `decimals`, its shape worked out
// once for reading the field of record after record: read(p) for the field at p, where the
// buffer stays readable for number_slack bytes past the field. A field as writers store
// it (blanks, a sign, digits, the point where the decimals put it) with at most eight
// positions before the point and eight after is read with one load per part, no loop and
// no branch on its digits; up to sixteen positions each a few loads; anything else goes to
// parse_number, so the result is always strtod's.
class FieldNumberReader {
 public:
  FieldNumberReader(std::size_t width, std::size_t decimals) : width_(width), decimals_(decimals) {
    whole_length_ = decimals == 0 ? width : width - decimals - 1;
    short_ = decimals == 0 ? width >= 1 && width <= 8
                           : decimals <= 8 && decimals + 1 < width && whole_length_ <= 8;
    if (!short_) return;
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // The part before the point goes to the high bytes; the bytes below it count as blanks.
    shift_ = static_cast<unsigned>(8 * (8 - whole_length_));
    below_ = ((std::uint64_t{1} << shift_) - 1) & (ones * ' ');
    if (decimals > 0) {
      fraction_shift_ = static_cast<unsigned>(8 * (8 - decimals));
      pad_ = ((std::uint64_t{1} << fraction_shift_) - 1) & (ones * '0');
    }
    scale_ = powers[decimals];
    scale_digits_ = static_cast<std::uint64_t>(scale_);
  }

  double read(const char* p) const {
    if constexpr (std::endian::native != std::endian::little) return parse_number({p, width_});
    std::uint64_t mantissa;
    bool negative;
    if (digits(p, mantissa, negative)) {
      const double value = value_of(mantissa);
      return negative ? -value : value;
    }
    return number_detail::parse_wider_field(p, width_, decimals_);
  }

  // For a short field as writers store it: its digits as one integer (the value times
  // ten to the decimals) and its sign, and true; false for any other text.
  bool digits(const char* p, std::uint64_t& mantissa, bool& negative) const {
    using namespace number_detail;
    if (!short_) return false;
    std::uint64_t v = (load8(p) << shift_) | below_;
    const std::uint64_t z = v ^ (ones * ' ');
    const std::uint64_t nonblank = (((z & ~highs) + ~highs) | z) & highs;
    const std::uint64_t blank = ~nonblank & highs;
    negative = false;
    if (nonblank != 0) {
      // Blanks only before the first other byte, which may be a sign.
      const std::uint64_t first = nonblank & (0 - nonblank);
      if (blank >= first) return false;
      const unsigned at = static_cast<unsigned>(std::countr_zero(first)) - 7;
      const unsigned char c = static_cast<unsigned char>(v >> at);
      if (c == '-' || c == '+') [[unlikely]] {
        // A sign with no digit after it is no number at all.
        if (decimals_ == 0 && at == 56) return false;
        negative = c == '-';
        v = (v & ~(std::uint64_t{0xFF} << at)) | (std::uint64_t{'0'} << at);
      }
    }
    const std::int64_t whole = eight_digits(v | (blank >> 3));  // a blank is a '0' now
    if (whole < 0) return false;
    mantissa = static_cast<std::uint64_t>(whole);
    if (decimals_ > 0) {
      if (p[whole_length_] != '.') return false;
      const std::int64_t fraction =
          eight_digits((load8(p + whole_length_ + 1) << fraction_shift_) | pad_);
      if (fraction < 0) return false;
      mantissa = mantissa * scale_digits_ + static_cast<std::uint64_t>(fraction);
      if (mantissa > (std::uint64_t{1} << 53)) return false;
    }
    return true;
  }

  // For a short field of blanks, then digits, with the point where the decimals put it
  // and no sign: a key that orders as the field's value does, and true; false for any
  // other text. Its digits are neither converted nor combined.
  bool ordered_digits(const char* p, unsigned __int128& key) const {
    using namespace number_detail;
    if (!short_) return false;
    const std::uint64_t v = (load8(p) << shift_) | below_;
    const std::uint64_t z = v ^ (ones * ' ');
    const std::uint64_t nonblank = (((z & ~highs) + ~highs) | z) & highs;
    const std::uint64_t blank = ~nonblank & highs;
    // Blanks only before the first other byte.
    if (blank >= (nonblank & (0 - nonblank)) && nonblank != 0) return false;
    const std::uint64_t whole = (v | (blank >> 3)) - ones * '0';  // a blank is a '0' now
    std::uint64_t fraction = 0;
    if (decimals_ > 0) {
      if (p[whole_length_] != '.') return false;
      fraction = ((load8(p + whole_length_ + 1) << fraction_shift_) | pad_) - ones * '0';
    }
    // Every byte a digit: at most 9 after the subtraction (see eight_digits).
    constexpr std::uint64_t six = ones * 0x76;
    if ((((whole | (whole + six)) | (fraction | (fraction + six))) & highs) != 0) return false;
    // The first digit is in the lowest byte: reversed, the words order as the digits do.
    key = (static_cast<unsigned __int128>(__builtin_bswap64(whole)) << 64) |
          __builtin_bswap64(fraction);
    return true;
  }

  // The value of digits() without their sign: both operands are exact, so the one
  // rounding of the division is strtod's rounding.
  double value_of(std::uint64_t mantissa) const { return static_cast<double>(mantissa) / scale_; }

 private:
  static constexpr std::uint64_t ones = 0x0101010101010101ull;
  static constexpr std::uint64_t highs = 0x8080808080808080ull;

  std::size_t width_;
  std::size_t decimals_;
  std::size_t whole_length_ = 0;
  bool short_ = false;
  unsigned shift_ = 0;
  unsigned fraction_shift_ = 0;
  std::uint64_t below_ = 0;
  std::uint64_t pad_ = 0;
  std::uint64_t scale_digits_ = 1;
  double scale_ = 1;
};

// The order of an N or F field against a number, as comparing read() with it gives it
// (-1, 0, 1; a NaN is equal to everything): for a short field as writers store it, from
// its digits alone, compared with bounds worked out once, with no division and no
// floating point.
class FieldNumberOrder {
 public:
  FieldNumberOrder(std::size_t width, std::size_t decimals, double number)
      : reader_(width, decimals), number_(number), bounded_(number == number) {
    if (!bounded_) return;
    at_least_ = first_digits([&](double v) { return v >= number; });
    above_ = first_digits([&](double v) { return v > number; });
    at_least_negated_ = first_digits([&](double v) { return v >= -number; });
    above_negated_ = first_digits([&](double v) { return v > -number; });
    at_least_key_ = key_of(width, decimals, at_least_);
    above_key_ = key_of(width, decimals, above_);
  }

  // A key that orders as the field's value, for a short field of blanks and digits with
  // no sign (FieldNumberReader::ordered_digits); false for any other field, which
  // compare() orders. The field is below the number where its key is below
  // at_least_key(), above where its key is at or above above_key(), equal between.
  bool key(const char* p, unsigned __int128& key) const {
    return bounded_ && reader_.ordered_digits(p, key);
  }
  unsigned __int128 at_least_key() const { return at_least_key_; }
  unsigned __int128 above_key() const { return above_key_; }

  int compare(const char* p) const {
    unsigned __int128 key;
    if (bounded_ && reader_.ordered_digits(p, key)) [[likely]]
      return key < at_least_key_ ? -1 : (key >= above_key_ ? 1 : 0);
    std::uint64_t m;
    bool negative;
    if (!bounded_ || !reader_.digits(p, m, negative)) [[unlikely]]
      return order(reader_.read(p), number_);
    // value_of() never decreases as the digits grow: each outcome holds for a range of
    // them. A negative field is below the number where its magnitude is above -number.
    if (!negative) return m < at_least_ ? -1 : (m >= above_ ? 1 : 0);
    return m >= above_negated_ ? -1 : (m < at_least_negated_ ? 1 : 0);
  }

 private:
  static int order(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

  // The least digits, 0 to 2^53, whose value passes `test` (which, once passed, stays
  // passed as the digits grow); 2^53 + 1 when none does.
  template <typename Test>
  std::uint64_t first_digits(const Test& test) const {
    std::uint64_t lo = 0, hi = (std::uint64_t{1} << 53) + 1;
    while (lo < hi) {
      const std::uint64_t mid = lo + (hi - lo) / 2;
      if (test(reader_.value_of(mid)))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  // The key ordered_digits() gives a field holding `digits` (the value times ten to the
  // decimals), or one above every key when the field has too few positions for them.
  unsigned __int128 key_of(std::size_t width, std::size_t decimals, std::uint64_t digits) const {
    const unsigned __int128 above_all = ~static_cast<unsigned __int128>(0);
    char text[48];
    std::memset(text, ' ', sizeof text);
    // No short field is as wide, or has its point where no digit comes before it.
    if (width + number_slack > sizeof text || (decimals > 0 && decimals + 1 >= width))
      return above_all;
    const std::size_t places = decimals == 0 ? width : width - 1;  // the point takes one
    for (std::size_t i = places; i-- > 0; digits /= 10) {
      const std::size_t at = decimals > 0 && i >= width - decimals - 1 ? i + 1 : i;
      text[at] = static_cast<char>('0' + digits % 10);
    }
    if (digits != 0) return above_all;
    if (decimals > 0) text[width - decimals - 1] = '.';
    unsigned __int128 key;
    return reader_.ordered_digits(text, key) ? key : above_all;
  }

  FieldNumberReader reader_;
  double number_;
  bool bounded_;
  unsigned __int128 at_least_key_ = 0;
  unsigned __int128 above_key_ = 0;
  std::uint64_t at_least_ = 0;
  std::uint64_t above_ = 0;
  std::uint64_t at_least_negated_ = 0;
  std::uint64_t above_negated_ = 0;
};

// The same for one field, its shape worked out on the way.
inline double parse_field_number(const char* p, std::size_t width, std::size_t decimals) {
  return FieldNumberReader(width, decimals).read(p);
}

}  // namespace kaveld::platform
