#include "platform/tables/dbf_number.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kaveld::platform {
namespace {

// Bit-for-bit equality, so that -0.0 and 0.0 differ and a one-unit rounding slip shows.
::testing::AssertionResult same_double(const std::string& text, double got, double want) {
  if (std::memcmp(&got, &want, sizeof got) == 0) return ::testing::AssertionSuccess();
  char buf[128];
  std::snprintf(buf, sizeof buf, "'%s': got %.17g, want %.17g", text.c_str(), got, want);
  return ::testing::AssertionFailure() << buf;
}

// The same text through every reader: parse_number, parse_field_number (given room past
// the field) with each decimals count, against the expected double.
void check_all_readers(const std::string& text, double want) {
  EXPECT_TRUE(same_double(text, parse_number(text), want));
  std::string padded = text + std::string(number_slack, 'Z');
  for (std::size_t decimals = 0; decimals < 4; ++decimals)
    EXPECT_TRUE(same_double(text + " with decimals " + std::to_string(decimals),
                            parse_field_number(padded.data(), text.size(), decimals), want));
}

TEST(ParseNumber, FieldTexts) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"   12.50", 12.5},
      {"     -0.5", -0.5},
      {"-0", -0.0},
      {"  -0.00", -0.0},
      {"+3", 3},
      {"    ", 0},
      {"", 0},
      {"*****", 0},  // overflow fill
      {"-", 0},
      {".", 0},
      {"  .25", 0.25},
      {"1,5", 1.5},  // comma as the point
      {"1e3", 1000},
      {"2.5E-1", 0.25},
      {"1e", 1},  // an exponent needs digits
      {" 12abc", 12},
      {"12 34", 12},
      {"  - 5", 0},  // a blank after the sign
      {"  0-5", 0},
      {"12-3", 12},
      {"   -", 0},
      {"  -.5", -0.5},
      {" +.25", 0.25},
      {"1234567.12", 1234567.12},
      {"  12\x00", 12},
      {"\t7", 7},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},  // past 2^53: strtod's rounding
      {"12345678901234567890", 12345678901234567890.0},
      {"0.000000000000000000000000001", 1e-27},
      {"1e400", HUGE_VAL},
  };
  for (const Case& c : cases) check_all_readers(c.text, c.want);
}

// Random texts in the forms fields hold, and random garbage over the characters numbers
// use, all against strtod.
TEST(ParseNumber, AgreesWithStrtod) {
  std::mt19937_64 rng(20240501);
  char buf[64];
  for (int i = 0; i < 100000; ++i) {
    int width = 1 + static_cast<int>(rng() % 20);
    int decimals = static_cast<int>(rng() % 16);
    double magnitude = std::pow(10.0, static_cast<double>(rng() % 18));
    double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / 1000000.0 * magnitude;
    int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    std::string text(buf, static_cast<std::size_t>(n));
    double want = std::strtod(text.c_str(), nullptr);
    EXPECT_TRUE(same_double(text, parse_number(text), want));
    std::string padded = text + std::string(number_slack, '9');
    EXPECT_TRUE(same_double(
        text, parse_field_number(padded.data(), text.size(), static_cast<std::size_t>(decimals)),
        want));
  }
  const char alphabet[] = " -+.0123456789eE*";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    for (std::size_t k = 0, n = rng() % 22; k < n; ++k)
      text += alphabet[rng() % (sizeof alphabet - 1)];
    double want = std::strtod(text.c_str(), nullptr);
    check_all_readers(text, want);
    if (::testing::Test::HasFailure()) return;
  }
}

// Ordering a field against a number, mostly from its digits alone, agrees with comparing
// the number parse_field_number reads: for fields of many shapes, texts as writers store
// them and others (signs, leading zeros, blanks inside, garbage), and numbers at, beside
// and between the fields' values, beyond their range, zeros of both signs, infinities
// and NaN.
TEST(FieldNumberOrder, AgreesWithComparingTheValue) {
  std::mt19937_64 rng(77);
  auto order = [](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); };
  const char alphabet[] = " -+.0123456789*";
  char buf[64];
  for (int width = 1; width <= 18; ++width) {
    for (int decimals : {0, 1, 2, 4, 8}) {
      if (decimals > 0 && decimals + 1 >= width && width > 3) continue;
      SCOPED_TRACE("N(" + std::to_string(width) + "," + std::to_string(decimals) + ")");
      std::vector<std::string> texts{std::string(static_cast<std::size_t>(width), ' ')};
      std::vector<double> numbers{0.0, -0.0, 1.0, -1.0, HUGE_VAL, -HUGE_VAL, NAN, 1e300, -1e300};
      for (int i = 0; i < 60; ++i) {
        const double magnitude = std::pow(10.0, static_cast<double>(rng() % 12));
        const double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / 1e6 * magnitude;
        const int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
        if (n == width) {
          texts.emplace_back(buf, static_cast<std::size_t>(n));
          // Leading zeros where the writer put blanks.
          std::string zeros = texts.back();
          for (char& c : zeros) c = c == ' ' ? '0' : c;
          texts.push_back(zeros);
          const double read = std::strtod(buf, nullptr);
          numbers.insert(numbers.end(), {read, -read, std::nextafter(read, HUGE_VAL),
                                         std::nextafter(read, -HUGE_VAL), read + 0.005});
        }
        std::string garbage;
        for (int k = 0; k < width; ++k) garbage += alphabet[rng() % (sizeof alphabet - 1)];
        texts.push_back(garbage);
      }
      std::vector<std::string> padded;
      std::vector<double> values;
      for (const std::string& text : texts) {
        padded.push_back(text + std::string(number_slack, '7'));
        values.push_back(parse_field_number(padded.back().data(), text.size(),
                                            static_cast<std::size_t>(decimals)));
      }
      for (double number : numbers) {
        const FieldNumberOrder ordered(static_cast<std::size_t>(width),
                                       static_cast<std::size_t>(decimals), number);
        for (std::size_t i = 0; i < texts.size(); ++i)
          ASSERT_EQ(ordered.compare(padded[i].data()), order(values[i], number))
              << "'" << texts[i] << "' against " << number;
      }
    }
  }
}

TEST(FormatNumber, AsFieldsStoreThem) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* want;  // null: does not fit
  };
  // 2.675 rounds as typed, not as the double's binary value; a zero has no minus.
  const Case cases[] = {
      {12.5, 8, 2, "   12.50"},    {2.675, 5, 2, " 2.68"},   {-2.675, 6, 2, " -2.68"},
      {-0.004, 5, 2, " 0.00"},     {0.5, 3, 0, "  1"},       {-0.5, 3, 0, " -1"},
      {999.995, 7, 2, "1000.00"},  {999.995, 6, 2, nullptr}, {123456, 5, 0, nullptr},
      {1e-7, 10, 3, "     0.000"}, {42, 2, 0, "42"},         {HUGE_VAL, 10, 0, nullptr},
      {NAN, 10, 0, nullptr},
  };
  for (const Case& c : cases) {
    std::string out(static_cast<std::size_t>(c.width), '#');
    bool fits = format_number(c.value, c.width, c.decimals, out.data());
    if (c.want) {
      EXPECT_TRUE(fits) << c.value;
      EXPECT_EQ(out, c.want) << c.value;
    } else {
      EXPECT_FALSE(fits) << c.value;
      EXPECT_EQ(out, std::string(static_cast<std::size_t>(c.width), '#')) << "left untouched";
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
