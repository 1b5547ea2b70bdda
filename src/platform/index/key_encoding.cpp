/*
 * Turns typed values into fixed-length byte strings whose unsigned byte order follows the order of
 * the values, and turns such strings back into values. Encoding picks a form by key type, builds
 * the number, flag or integer in a small buffer and fits it to the requested length; decoding
 * checks the length first and gives nil for a key too short to read. Numbers, dates and date-times
 * share one transform of the double's bits, so its two directions must change together. The
 * nullable pair wraps the plain pair with a leading marker byte.
 */
#include "platform/index/key_encoding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/bytes.h"

namespace kaveld::platform {

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000ull;

void put_number(double n, unsigned char* p) {
  // Minus zero would sort below zero and NaN has no place in the order: both become zero.
  if (n == 0 || std::isnan(n)) n = 0;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(n);
  // Complementing negatives reverses their order, as a larger magnitude must sort lower, and
  // leaves the top bit clear, below every non-negative. So -1 (BFF0...) becomes 400FFF..., zero
  // 8000... and 1 (3FF0...) BFF0....
  bits = (bits & sign_bit) ? ~bits : (bits ^ sign_bit);
  bytes::put_be64(p, bits);
}

// The decimals of the shortest text that reads back as `n`, so a decoded key shows as the
// number it was made from.
int shortest_decimals(double n) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;  // too large to have a fraction worth showing
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  auto point = text.find('.');
  if (point == std::string_view::npos) return 0;
  // For 0.25 the text has 4 characters with the point at index 1, giving 4 - 1 - 1 = 2 decimals.
  return std::min(static_cast<int>(text.size() - point - 1), 15);
}

double get_number(const unsigned char* p) {
  std::uint64_t bits = bytes::get_be64(p);
  // The test is the reverse of the one in put_number: a set top bit in the stored form marks a
  // non-negative number.
  bits = (bits & sign_bit) ? (bits ^ sign_bit) : ~bits;
  return std::bit_cast<double>(bits);
}

constexpr double millis_per_day = 86400000.0;

// A date-time as the day number with the time as its fraction: day numbers below 2^23
// leave the double 30 bits for the fraction, a step of a twelfth of a millisecond, so the
// milliseconds come back exactly.
double datetime_number(const Value& v) {
  if (v.type == ValueType::date) return v.day;
  // Without a day the time is dropped, so every such value shares the key of the empty date-time.
  if (v.type != ValueType::datetime || v.day == 0) return 0;
  return v.day + v.millis / millis_per_day;
}

Value datetime_of(double n) {
  Value v;
  v.type = ValueType::datetime;
  // Written as a negated range so that NaN fails it too. The upper bound leaves room for the day
  // to go up by one below and still fit 32 bits.
  if (!(n >= 1 && n < 2147483647.0)) return v;
  double day = std::floor(n);
  auto millis = static_cast<std::int32_t>(std::lround((n - day) * millis_per_day));
  // A fraction that rounds up to a whole day is the next midnight.
  if (millis >= 86400000) {
    day += 1;
    millis = 0;
  }
  v.day = static_cast<std::int32_t>(day);
  v.millis = millis;
  return v;
}

}  // namespace

// On false, `out` is left as it was.
bool key_type_of(ValueType type, KeyType& out) {
  switch (type) {
    case ValueType::character:
      out = KeyType::character;
      return true;
    case ValueType::number:
      out = KeyType::numeric;
      return true;
    case ValueType::date:
      out = KeyType::date;
      return true;
    case ValueType::logical:
      out = KeyType::logical;
      return true;
    case ValueType::datetime:
      out = KeyType::datetime;
      return true;
    case ValueType::nil:
    case ValueType::memo:
      break;
  }
  return false;
}

int key_length_of(KeyType type, int character_length) {
  switch (type) {
    case KeyType::character:
      return character_length;
    case KeyType::numeric:
    case KeyType::date:
    case KeyType::datetime:
      return 8;
    case KeyType::logical:
      return 1;
    case KeyType::integer:
      return 4;
  }
  return character_length;
}

// `out` must not be the value's own text: it is filled with blanks before the text is read.
void encode_key(const Value& value, KeyType type, int length, std::string& out) {
  if (length < 0) length = 0;
  std::size_t n = static_cast<std::size_t>(length);
  if (type == KeyType::character) {
    out.assign(n, ' ');
    if (value.is_text()) std::memcpy(out.data(), value.text.data(), std::min(n, value.text.size()));
    return;
  }
  unsigned char buf[8] = {};
  std::size_t size = 0;
  switch (type) {
    case KeyType::numeric:
      put_number(value.type == ValueType::number ? value.number : 0, buf);
      size = 8;
      break;
    case KeyType::date:
      // A date-time gives the empty date here, whereas a date-time key does accept a plain date,
      // as its midnight.
      put_number(value.type == ValueType::date ? value.day : 0, buf);
      size = 8;
      break;
    case KeyType::datetime:
      put_number(datetime_number(value), buf);
      size = 8;
      break;
    case KeyType::logical:
      buf[0] = value.type == ValueType::logical && value.logical ? 'T' : 'F';
      size = 1;
      break;
    case KeyType::integer: {
      // The range checks come before the cast, which is undefined for a double that does not fit.
      // Fractions are cut towards zero, so 2.7 and 2.2 share the key of 2.
      double d = value.type == ValueType::number ? value.number : 0;
      // Out-of-range numbers take the nearest integer key so the order stays monotonic.
      std::int32_t i = std::isnan(d)        ? 0
                       : d >= 2147483647.0  ? 2147483647
                       : d <= -2147483648.0 ? std::numeric_limits<std::int32_t>::min()
                                            : static_cast<std::int32_t>(d);
      // Flipping the sign bit puts negatives first: -1 becomes 7FFFFFFF and 0 becomes 80000000.
      bytes::put_be32(buf, static_cast<std::uint32_t>(i) ^ 0x80000000u);
      size = 4;
      break;
    }
    case KeyType::character:
      break;
  }
  // A length above the natural size leaves zero bytes at the end; a shorter one drops the last
  // bytes.
  out.assign(n, '\0');
  std::memcpy(out.data(), buf, std::min(n, size));
}

Value decode_key(std::string_view key, KeyType type) {
  const auto* p = reinterpret_cast<const unsigned char*>(key.data());
  switch (type) {
    case KeyType::character:
      return Value::of_text(key);
    case KeyType::numeric:
      if (key.size() < 8) break;
      {
        double n = get_number(p);
        int decimals = shortest_decimals(n);
        return Value::of_number(n, 20 + decimals, decimals);
      }
    case KeyType::date: {
      if (key.size() < 8) break;
      double d = get_number(p);
      // NaN fails both comparisons and so ends as day 0, never reaching the cast.
      bool in_range = d >= 0 && d <= 2147483647.0;
      return Value::of_date(in_range ? static_cast<std::int32_t>(d) : 0);
    }
    case KeyType::datetime:
      if (key.size() < 8) break;
      return datetime_of(get_number(p));
    case KeyType::logical:
      if (key.empty()) break;
      return Value::of_logical(key[0] == 'T');
    case KeyType::integer:
      if (key.size() < 4) break;
      return Value::of_number(
          static_cast<double>(static_cast<std::int32_t>(bytes::get_be32(p) ^ 0x80000000u)), 11, 0);
  }
  return Value::nil_value();
}

void encode_nullable_key(const Value& value, KeyType type, int length, std::string& out) {
  // Even a zero length leaves room for the marker.
  if (length < 1) length = 1;
  if (value.type == ValueType::nil) {
    out.assign(static_cast<std::size_t>(length), '\0');
    return;
  }
  std::string rest;
  encode_key(value, type, length - 1, rest);
  out.assign(1, static_cast<char>(0x80));
  out += rest;
}

Value decode_nullable_key(std::string_view key, KeyType type) {
  // Any marker other than 0x80 reads as null, not just 0x00.
  if (key.empty() || static_cast<unsigned char>(key[0]) != 0x80) return Value::nil_value();
  return decode_key(key.substr(1), type);
}

}  // namespace kaveld::platform
