/*
 * Turns values into the byte strings an index stores as keys and back, checking exact bytes, sort
 * order and what survives the round trip. Numbers, dates and date-times share one eight-byte form,
 * a big-endian double altered so that plain byte comparison follows numeric order. Integers get a
 * four-byte form with the same property, while text and logicals are stored as characters. Tests
 * reuse one string over several calls, so each encoding must replace its contents rather than
 * append to them.
 */
#include "platform/index/key_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kaveld::platform {
namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned because a negative char, such as 0x80 where char is signed,
  // would shift to a negative index into digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A number and the hex text of the key it must produce, used for both the eight-byte and the
// four-byte forms.
struct NumberCase {
  double value;
  const char* bytes;
};

// Non-negative values get their sign bit set: 1 is 3F F0 as a double and becomes BF F0. Negative
// values have all their bits inverted: -1.5 is BF F8 and becomes 40 07 FF and so on. Negative zero
// must share zero's key, since inverting it would give a different one.
TEST(KeyEncoding, NumbersAsTheFormatStoresThem) {
  const NumberCase cases[] = {
      {0, "80 00 00 00 00 00 00 00"},    {1, "BF F0 00 00 00 00 00 00"},
      {31, "C0 3F 00 00 00 00 00 00"},   {-1.5, "40 07 FF FF FF FF FF FF"},
      {-0.0, "80 00 00 00 00 00 00 00"}, {3688, "C0 AC D0 00 00 00 00 00"},
      {NAN, "80 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    std::string key;
    encode_key(Value::of_number(c.value, 10, 0), KeyType::numeric, 8, key);
    EXPECT_EQ(hex(key), c.bytes) << c.value;
    // NaN is stored with zero's bytes, so it cannot come back as itself.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(decode_key(key, KeyType::numeric).number, c.value + 0.0);
    }
  }
}

TEST(KeyEncoding, NumericKeysSortAsTheirValues) {
  const double ascending[] = {-1e300, -2.5, -1, -0.001, 0, 0.001, 1, 2.5, 1e300};
  std::string previous, key;
  for (double v : ascending) {
    encode_key(Value::of_number(v, 10, 3), KeyType::numeric, 8, key);
    if (!previous.empty()) {
      // std::string compares its chars as unsigned bytes, so this is the byte order of the keys.
      EXPECT_LT(previous, key) << v;
    }
    previous = key;
  }
}

TEST(KeyEncoding, DatesOverTheirDayNumber) {
  std::string key;
  encode_key(Value::of_date(2452702), KeyType::date, 8, key);  // 2003-03-03
  // As a double 2452702 is 41 42 B6 6F followed by zeros, and setting the sign bit makes the first
  // byte C1.
  EXPECT_EQ(hex(key), "C1 42 B6 6F 00 00 00 00");
  EXPECT_EQ(decode_key(key, KeyType::date).day, 2452702);
  encode_key(Value::of_date(0), KeyType::date, 8, key);
  EXPECT_EQ(hex(key), "80 00 00 00 00 00 00 00");
  EXPECT_EQ(decode_key(key, KeyType::date).day, 0);
}

Value datetime(std::int32_t day, std::int32_t millis) {
  Value v;
  v.type = ValueType::datetime;
  v.day = day;
  v.millis = millis;
  return v;
}

// The day number with the time as its fraction, through the numeric transform; the first
// row's bytes are those of a real tag on a date-time field (1995-01-31, midnight).
TEST(KeyEncoding, DateTimesOverTheirDayAndTime) {
  struct Case {
    std::int32_t day;
    std::int32_t millis;
    const char* bytes;
  };
  // Noon is 43200000 of 86400000 milliseconds, exactly half a day, which turns the byte 80 into
  // C0. Rows without bytes check only order and round trip. Near day 5373484 adjacent doubles lie
  // about 0.08 ms apart, so milliseconds stay distinct, but decoding has to round to the nearest
  // one.
  const Case ascending[] = {
      {0, 0, "80 00 00 00 00 00 00 00"},
      {2449749, 0, "C1 42 B0 AA 80 00 00 00"},
      {2449749, 1, nullptr},
      {2449749, 43200000, "C1 42 B0 AA C0 00 00 00"},
      {2449749, 86399999, nullptr},
      {2449750, 0, nullptr},
      {5373484, 86399999, nullptr},  // the last moment of 9999
  };
  std::string previous, key;
  for (const Case& c : ascending) {
    SCOPED_TRACE(std::to_string(c.day) + "+" + std::to_string(c.millis));
    encode_key(datetime(c.day, c.millis), KeyType::datetime, 8, key);
    if (c.bytes) {
      EXPECT_EQ(hex(key), c.bytes);
    }
    if (!previous.empty()) {
      EXPECT_LT(previous, key);
    }
    previous = key;
    Value back = decode_key(key, KeyType::datetime);
    EXPECT_EQ(back.type, ValueType::datetime);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.millis, c.millis);
  }
  // A date sought in such a tag stands for its midnight.
  std::string midnight;
  encode_key(Value::of_date(2449749), KeyType::datetime, 8, midnight);
  encode_key(datetime(2449749, 0), KeyType::datetime, 8, key);
  EXPECT_EQ(midnight, key);
}

TEST(KeyEncoding, DecodedNumbersCarryTheirDecimals) {
  std::string key;
  encode_key(Value::of_number(12.25, 10, 2), KeyType::numeric, 8, key);
  Value v = decode_key(key, KeyType::numeric);
  EXPECT_EQ(v.decimals, 2);
  // The key holds just the number, so the two decimals given here are lost and 7 decodes with
  // none.
  encode_key(Value::of_number(7, 10, 2), KeyType::numeric, 8, key);
  EXPECT_EQ(decode_key(key, KeyType::numeric).decimals, 0);
  encode_key(Value::of_number(1e300, 10, 2), KeyType::numeric, 8, key);
  EXPECT_EQ(decode_key(key, KeyType::numeric).decimals, 0);
}

TEST(KeyEncoding, CharacterKeysArePaddedOrCut) {
  std::string key;
  encode_key(Value::of_text("AB"), KeyType::character, 5, key);
  EXPECT_EQ(key, "AB   ");
  encode_key(Value::of_text("ABCDEFG"), KeyType::character, 5, key);
  EXPECT_EQ(key, "ABCDE");
  // A value of another type under a character key yields blanks of the full key length, not its
  // digits.
  encode_key(Value::of_number(5, 3, 0), KeyType::character, 3, key);
  EXPECT_EQ(key, "   ");
  EXPECT_EQ(decode_key("AB   ", KeyType::character).text, "AB   ");
}

TEST(KeyEncoding, LogicalAndIntegerKeys) {
  std::string key;
  encode_key(Value::of_logical(true), KeyType::logical, 1, key);
  EXPECT_EQ(key, "T");
  encode_key(Value::of_logical(false), KeyType::logical, 1, key);
  EXPECT_EQ(key, "F");
  EXPECT_FALSE(decode_key("F", KeyType::logical).logical);

  // The sign bit of the 32-bit integer is flipped, so -1 (FF FF FF FF) sorts just below 0. Values
  // outside the range are clamped to its ends: 3e9 becomes 2147483647, stored as FF FF FF FF.
  const NumberCase cases[] = {{1, "80 00 00 01"},
                              {-1, "7F FF FF FF"},
                              {0, "80 00 00 00"},
                              {3e9, "FF FF FF FF"},
                              {-3e9, "00 00 00 00"}};
  for (const auto& c : cases) {
    encode_key(Value::of_number(c.value, 11, 0), KeyType::integer, 4, key);
    EXPECT_EQ(hex(key), c.bytes) << c.value;
  }
  // The explicit length keeps the zero bytes, at which the literal would otherwise end.
  EXPECT_EQ(decode_key(std::string("\x80\x00\x00\x10", 4), KeyType::integer).number, 16);
}

TEST(KeyEncoding, NullableKeysCarryAMarker) {
  std::string key;
  // The length of 4 includes the marker byte, leaving three for the padded text.
  encode_nullable_key(Value::of_text("Li"), KeyType::character, 4, key);
  EXPECT_EQ(key, std::string("\x80Li ", 4));
  EXPECT_EQ(decode_nullable_key(key, KeyType::character).text, "Li ");
  encode_nullable_key(Value::nil_value(), KeyType::integer, 5, key);
  // A null is zeros throughout, marker included, so it sorts before every key marked 80.
  EXPECT_EQ(key, std::string(5, '\0'));
  EXPECT_EQ(decode_nullable_key(key, KeyType::integer).type, ValueType::nil);
  encode_nullable_key(Value::of_number(1, 11, 0), KeyType::integer, 5, key);
  EXPECT_EQ(hex(key), "80 80 00 00 01");
}

TEST(KeyEncoding, TypesAndLengths) {
  KeyType t;
  EXPECT_TRUE(key_type_of(ValueType::number, t));
  EXPECT_EQ(t, KeyType::numeric);
  EXPECT_TRUE(key_type_of(ValueType::date, t));
  EXPECT_EQ(t, KeyType::date);
  EXPECT_TRUE(key_type_of(ValueType::datetime, t));
  EXPECT_EQ(t, KeyType::datetime);
  EXPECT_EQ(key_length_of(KeyType::datetime, 0), 8);
  EXPECT_FALSE(key_type_of(ValueType::memo, t));
  EXPECT_FALSE(key_type_of(ValueType::nil, t));
  EXPECT_EQ(key_length_of(KeyType::character, 17), 17);
  // The length passed in counts for character keys; the 17 here is ignored in favour of the fixed
  // eight bytes.
  EXPECT_EQ(key_length_of(KeyType::numeric, 17), 8);
  EXPECT_EQ(key_length_of(KeyType::date, 0), 8);
  EXPECT_EQ(key_length_of(KeyType::logical, 0), 1);
  EXPECT_EQ(key_length_of(KeyType::integer, 0), 4);
}

}  // namespace
}  // namespace kaveld::platform
