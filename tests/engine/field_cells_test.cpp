#include "engine/field_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/base/number_text.h"
#include "platform/tables/dbf_number.h"

namespace kaveld::engine {
namespace {

// The text a number field's digits are written back as (without blanks), or "" when the
// quick way declines and the cell is made from the value. Whatever it writes must be the
// number's own text of the field's value, and bytes that show as stored that text with
// its blanks.
std::string quick_text(const std::string& field, int decimals) {
  SCOPED_TRACE("\"" + field + "\" with " + std::to_string(decimals) + " decimals");
  const int width = static_cast<int>(field.size());
  // The reader may look a few bytes past the field, as in a record.
  const std::string record = field + std::string(16, ' ');
  const platform::FieldNumberReader reader(field.size(), static_cast<std::size_t>(decimals));
  std::uint64_t mantissa = 0;
  bool negative = false;
  if (!reader.digits(record.data(), mantissa, negative)) return "";
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  const char* begin = platform::field_number_text(mantissa, negative, decimals, width, end);
  if (!begin) return "";
  const std::string text(begin, static_cast<std::size_t>(end - begin));
  EXPECT_EQ(platform::field_number_length(mantissa, negative, decimals), text.size());
  std::string expected;
  EXPECT_TRUE(platform::fixed_number_text(reader.read(record.data()), width, decimals, expected));
  EXPECT_EQ(expected, std::string(expected.size() - text.size(), ' ') + text);
  if (shows_as_stored(field, text.size())) {
    EXPECT_EQ(field, expected);
  }
  return text;
}

TEST(FieldNumberText, TheStoredShapes) {
  struct Case {
    std::string field;
    int decimals;
    std::string text;  // "": made from the value instead
  };
  const Case cases[] = {
      {"    12.50", 2, "12.50"},
      {"   -12.50", 2, "-12.50"},
      {" 1234567.89", 2, "1234567.89"},
      {"      7", 0, "7"},
      {"     -1", 0, "-1"},
      {"12345678", 0, "12345678"},
      {"    .50", 2, "0.50"},  // "0.50" fits the seven positions
      {"-.5", 1, ""},          // "-0.5" does not fit three
      {"   0.00", 2, ""},      // a zero
      {"  -0.00", 2, ""},      // a negative zero
      {"  +3.25", 2, "3.25"},  // a plus sign reads as no sign
      {" 1.2345678", 7, ""},   // more decimals than written straight
      {"  ******", 0, ""},     // the overflow fill is no number
      {"  1.5 ", 2, ""},       // not the shape a writer stores
      // Shapes a writer may store that are not the text shown.
      {"  0012", 0, "12"},
      {"  -012", 0, "-12"},
      {"00.50", 2, "0.50"},
      {"  -.50", 2, "-0.50"},
      {" +.5", 1, "0.5"},
      {"+12", 0, "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(quick_text(c.field, c.decimals), c.text) << c.field;
}

TEST(FieldNumberText, StoredBytesShownAsTheyAre) {
  // (field, its text's length): the bytes are the text only when nothing but blanks stands
  // before it and it is all there.
  EXPECT_TRUE(shows_as_stored("   12.50", 5));
  EXPECT_TRUE(shows_as_stored("-12.50", 6));
  EXPECT_TRUE(shows_as_stored("    7", 1));
  EXPECT_FALSE(shows_as_stored("  0012", 2));
  EXPECT_FALSE(shows_as_stored("   .50", 4));
  EXPECT_FALSE(shows_as_stored(" +.5", 3));
  EXPECT_FALSE(shows_as_stored("  +3.25", 4));
}

TEST(FieldNumberText, ManyValuesWrittenAsTheirText) {
  std::mt19937_64 random(20261220);
  int quick = 0;
  for (int decimals = 0; decimals <= 6; ++decimals) {
    for (int i = 0; i < 2000; ++i) {
      const int digits = 1 + static_cast<int>(random() % 14);
      std::uint64_t limit = 1;
      for (int d = 0; d < digits; ++d) limit *= 10;
      std::string text = std::to_string(random() % limit);
      if (decimals > 0) {
        text.insert(
            0, static_cast<std::size_t>(std::max(0, decimals + 1 - static_cast<int>(text.size()))),
            '0');
        text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
      }
      if (random() % 3 == 0) text.insert(0, "-");
      const std::string field = std::string(random() % 3, ' ') + text;
      if (!quick_text(field, decimals).empty()) ++quick;
    }
  }
  // Most of them: the short fields the reader reads as digits.
  EXPECT_GT(quick, 5000);
}

TEST(PlaceCell, CutOrFilledThenAligned) {
  struct Case {
    std::string text;
    std::size_t printed;
    std::string left;
    std::string right;
  };
  const Case cases[] = {
      {"AB", 5, "AB   ", "   AB"},
      {"ABCDEFGH", 5, "ABCDE", "ABCDE"},
      {"AB  ", 6, "AB    ", "    AB"},
      {"  AB", 4, "  AB", "  AB"},
      {"", 3, "   ", "   "},
      {"    ", 2, "  ", "  "},
      {std::string(20, 'x'), 18, std::string(18, 'x'), std::string(18, 'x')},
      {"ABC", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" in " + std::to_string(c.printed));
    std::string out(c.printed, '?');
    place_left(out.data(), c.printed, c.text);
    EXPECT_EQ(out, c.left);
    out.assign(c.printed, '?');
    place_right(out.data(), c.printed, c.text);
    EXPECT_EQ(out, c.right);
  }
}

}  // namespace
}  // namespace kaveld::engine
