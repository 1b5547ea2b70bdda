// The text of a number with a count of places: the one routine every number text comes
// from, checked against texts written out by hand over the shapes fields and computed
// numbers take.
#include "platform/base/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kaveld::platform {
namespace {

struct Case {
  double value;
  int width;
  int decimals;
  const char* text;  // null: no text (not finite, or wider than the width)
};

// Values on both sides of the quick path (a scaled integer that reads back as the
// double, at most six places, below 1e15) and of every rounding edge.
const Case cases[] = {
    // Field shapes: N 5,0, N 7,2, N 8,2, N 12,2, N 10,6.
    {100, 5, 0, "  100"},
    {99999, 5, 0, "99999"},
    {100000, 5, 0, nullptr},
    {-9999, 5, 0, "-9999"},
    {-10000, 5, 0, nullptr},
    {12.25, 7, 2, "  12.25"},
    {-12.25, 7, 2, " -12.25"},
    {0.75, 7, 2, "   0.75"},
    {-0.75, 7, 2, "  -0.75"},
    {1.5, 7, 2, "   1.50"},
    {1234.5, 7, 2, "1234.50"},
    {12345.5, 7, 2, nullptr},
    {123456789.12, 12, 2, "123456789.12"},
    {3.14159, 10, 6, "  3.141590"},
    {-1e-6, 10, 6, " -0.000001"},
    // Zeros: no sign, and the point and places all the same.
    {0, 7, 2, "   0.00"},
    {-0.0, 7, 2, "   0.00"},
    {0, 1, 0, "0"},
    {-0.004, 5, 2, " 0.00"},
    {1e-7, 10, 3, "     0.000"},
    // Half away from zero on the shortest text: 1.005 and 2.675 as typed, not as their
    // binary values (which lie just below), and a carry through every digit.
    {1.005, 7, 2, "   1.01"},
    {2.675, 5, 2, " 2.68"},
    {-2.675, 6, 2, " -2.68"},
    {1.004999, 8, 2, "    1.00"},
    {0.125, 6, 2, "  0.13"},
    {2.5, 3, 0, "  3"},
    {-2.5, 3, 0, " -3"},
    {0.5, 1, 0, "1"},
    {999.995, 7, 2, "1000.00"},
    {999.995, 6, 2, nullptr},
    {-999.995, 8, 2, "-1000.00"},
    // Past the quick path: more places, larger magnitudes, the largest double.
    {1, 15, 10, "   1.0000000000"},
    {0.1, 22, 20, "0.10000000000000000000"},
    {1e15, 20, 2, " 1000000000000000.00"},
    {123456789012345.6, 18, 1, " 123456789012345.6"},
    {1e300, 20, 2, nullptr},
    {std::numeric_limits<double>::max(), 308, 0, nullptr},  // 309 digits
    // No text at all.
    {HUGE_VAL, 10, 0, nullptr},
    {-HUGE_VAL, 10, 0, nullptr},
    {NAN, 10, 0, nullptr},
    {5, 0, 0, nullptr},
    {5, 3, -1, nullptr},
};

TEST(FixedNumberText, TextsOfValuesAndFieldShapes) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value) + " in " + std::to_string(c.width) + "," +
                 std::to_string(c.decimals));
    std::string text = "left over";
    EXPECT_EQ(fixed_number_text(c.value, c.width, c.decimals, text), c.text != nullptr);
    EXPECT_EQ(text, c.text ? c.text : "");
    // Into a buffer: the same bytes, or the buffer untouched.
    std::string buffer(static_cast<std::size_t>(std::max(c.width, 0)), '#');
    const std::string before = buffer;
    EXPECT_EQ(fixed_number_text(c.value, c.width, c.decimals, buffer.data()), c.text != nullptr);
    EXPECT_EQ(buffer, c.text ? std::string(c.text) : before);
  }
}

TEST(FixedNumberText, DigitsOfAFieldWrittenAsTheValueIs) {
  // A field's digits, the mantissa over ten to the places, give the value's text without
  // its blanks; a zero, seven places or 1e14 and up are left to fixed_number_text.
  struct Digits {
    std::uint64_t mantissa;
    bool negative;
    int decimals;
    int width;
    const char* text;  // null: not written from the digits
  };
  const Digits digits[] = {
      {1250, false, 2, 8, "12.50"},
      {1250, true, 2, 8, "-12.50"},
      {50, false, 2, 7, "0.50"},
      {5, true, 1, 3, nullptr},  // "-0.5" in three
      {7, false, 0, 1, "7"},
      {0, false, 2, 7, nullptr},
      {12345678, false, 7, 10, nullptr},
      {99999999999999, false, 0, 14, "99999999999999"},
      {100000000000000, false, 0, 15, nullptr},
      {123456, false, 6, 8, "0.123456"},
  };
  for (const Digits& d : digits) {
    SCOPED_TRACE(std::to_string(d.mantissa) + (d.negative ? " negative" : "") + " over 10^" +
                 std::to_string(d.decimals));
    char buffer[32];
    char* const end = buffer + sizeof buffer;
    const char* begin = field_number_text(d.mantissa, d.negative, d.decimals, d.width, end);
    ASSERT_EQ(begin != nullptr, d.text != nullptr);
    if (!begin) continue;
    const std::string text(begin, static_cast<std::size_t>(end - begin));
    EXPECT_EQ(text, d.text);
    EXPECT_EQ(field_number_length(d.mantissa, d.negative, d.decimals), text.size());
    double value = static_cast<double>(d.mantissa) / std::pow(10.0, d.decimals);
    std::string shown;
    ASSERT_TRUE(fixed_number_text(d.negative ? -value : value, d.width, d.decimals, shown));
    EXPECT_EQ(shown, std::string(static_cast<std::size_t>(d.width) - text.size(), ' ') + text);
  }
}

}  // namespace
}  // namespace kaveld::platform
