// The text of a number with a given count of places: the one rule every writer of number
// text follows (the default text of a number and STR in the expression language, the
// report's number cells and totals, the bytes of an N field).
//
// The text is the sign (for a number that is not zero once rounded), the whole digits (at
// least one), and with places a point and exactly that many digits; rounding is half
// away from zero on the shortest decimal text that reads back as the double, so 1.005 is
// "1.01" and 2.675 "2.68". Right-aligned in the width with blanks; a text wider than the
// width, or a number that is not finite, has no text here (callers show asterisks, or
// refuse to store it).
//
// fixed_number_text is the routine. Its quick path and the pieces below serve the
// million-record loops: a double that carries few places is written straight from its
// scaled integer, and a number field read as digits (FieldNumberReader::digits) is
// written from those digits by the same digit writer, without building a double's text.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/check.h"

namespace kaveld::platform {

// `n` with exactly `decimals` places (0 or more) right-aligned in `width` bytes at `out`;
// false, and nothing written, when `n` is not finite or its text is wider than `width`.
bool fixed_number_text(double n, int width, int decimals, char* out);
// The same into `out`, which is resized to `width`; left empty when false.
bool fixed_number_text(double n, int width, int decimals, std::string& out);

// The most places the quick paths write straight from a scaled integer.
inline constexpr int max_exact_decimals = 6;

// The text of `n` with `decimals` places when the quick path can tell it from the scaled
// integer alone: written backwards from `end` (room for 32 bytes before it), returning
// where it begins; null for a zero, for more than max_exact_decimals places, or when the
// double is not one the scaled integer reads back as (then fixed_number_text works on the
// shortest text instead).
const char* exact_number_text(double n, int decimals, char* end);

// "00" to "99", for writing digits two at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `digits` with a point before the last `decimals` of them (at least one
// before the point), and the sign, written backwards from `end`; returns their start.
inline char* scaled_digits(unsigned long long digits, bool negative, int decimals, char* end) {
  // At most 20 digits, the sign, the point and the zeros up to the places: 32 bytes.
  KAVELD_ASSERT(decimals >= 0 && decimals <= max_exact_decimals,
                "the quick paths write few places");
  char* p = end;
  const auto pair = [&p](unsigned long long two) {
    p -= 2;
    p[0] = digit_pairs[2 * two];
    p[1] = digit_pairs[2 * two + 1];
  };
  int written = 0;
  for (; written + 2 <= decimals; written += 2) {
    pair(digits % 100);
    digits /= 100;
  }
  if (written < decimals) {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (decimals > 0) *--p = '.';
  while (digits >= 100) {
    pair(digits % 100);
    digits /= 100;
  }
  if (digits >= 10)
    pair(digits);
  else
    *--p = static_cast<char>('0' + digits);
  if (negative) *--p = '-';
  return p;
}

// How long the text of field_number_text is, its width aside: the sign, the digits (at
// least one before the point) and the point; 0 when the number is not one written
// straight from its digits (a zero, too many digits or places).
inline std::size_t field_number_length(std::uint64_t mantissa, bool negative, int decimals) {
  constexpr std::uint64_t largest = 100000000000000ull;  // 1e14
  if (mantissa == 0 || mantissa >= largest || decimals < 0 || decimals > max_exact_decimals)
    return 0;
  static constexpr std::uint64_t powers[] = {
      1,           10,           100,           1000,           10000,
      100000,      1000000,      10000000,      100000000,      1000000000,
      10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000};
  // The width in bits times 1233 / 4096 (log10 of 2, a hair under) is the number of
  // digits or one fewer.
  const int guess = static_cast<int>(std::bit_width(mantissa)) * 1233 >> 12;
  const int digits = guess + (mantissa >= powers[guess] ? 1 : 0);
  return static_cast<std::size_t>(negative) +
         static_cast<std::size_t>(std::max(digits, decimals + 1)) + (decimals > 0 ? 1 : 0);
}

// The text fixed_number_text gives for a number whose value is `mantissa` divided by ten
// to `decimals`, negative when `negative`, with `width` positions, without its leading
// blanks: written backwards from `end` (room for 32 bytes before it), returning where it
// begins; null when it is not written straight from these digits (see
// field_number_length, or a text wider than `width`). A number field's value read as
// digits is such a number: the value is the mantissa divided by the power of ten, one
// rounding, so the quick path finds the mantissa again when it scales the value back,
// being off by far less than a half below 1e14.
inline const char* field_number_text(std::uint64_t mantissa, bool negative, int decimals, int width,
                                     char* end) {
  const std::size_t length = field_number_length(mantissa, negative, decimals);
  if (length == 0 || width <= 0 || length > static_cast<std::size_t>(width)) return nullptr;
  return scaled_digits(mantissa, negative, decimals, end);
}

}  // namespace kaveld::platform
