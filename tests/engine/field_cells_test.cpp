#include "engine/field_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/number_cell.h"
#include "platform/tables/dbf_number.h"

namespace kaveld::engine {
namespace {

// The digits of a number field written straight back must be number_cell's text of the
// field's value, without its leading blanks; returns whether they were (false when the
// quick way declined and number_cell is left to do it).
bool quick_text_matches(const std::string& field, int decimals) {
  SCOPED_TRACE("\"" + field + "\" with " + std::to_string(decimals) + " decimals");
  const int width = static_cast<int>(field.size());
  // The reader may look a few bytes past the field, as in a record.
  const std::string record = field + std::string(16, ' ');
  const platform::FieldNumberReader reader(field.size(), static_cast<std::size_t>(decimals));
  std::uint64_t mantissa = 0;
  bool negative = false;
  if (!reader.digits(record.data(), mantissa, negative)) return false;
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  const char* begin = field_number_text(mantissa, negative, decimals, width, end);
  if (!begin) return false;
  std::string expected;
  number_cell(platform::Value::of_number(reader.read(record.data()), width, decimals),
              platform::Settings{}, expected);
  const std::string blanks(expected.find_first_not_of(' '), ' ');
  expected.erase(0, blanks.size());
  const std::string text(begin, static_cast<std::size_t>(end - begin));
  EXPECT_EQ(text, expected);
  EXPECT_EQ(field_number_length(mantissa, negative, decimals), text.size());
  // Bytes that show as stored are the text with the blanks number_cell puts before it.
  if (shows_as_stored(field, text.size())) {
    EXPECT_EQ(field, blanks + expected);
  }
  return true;
}

TEST(FieldNumberText, WhatNumberCellWritesForTheStoredShapes) {
  struct Case {
    std::string field;
    int decimals;
    bool quick;  // written from the digits, not left to number_cell
  };
  const Case cases[] = {
      {"    12.50", 2, true},
      {"   -12.50", 2, true},
      {" 1234567.89", 2, true},
      {"      7", 0, true},
      {"     -1", 0, true},
      {"12345678", 0, true},
      {"    .50", 2, true},      // "0.50" fits the seven positions
      {"-.5", 1, false},         // "-0.5" does not fit three
      {"   0.00", 2, false},     // a zero: number_cell's own way
      {"  -0.00", 2, false},     // the same for a negative zero
      {"  +3.25", 2, true},      // a plus sign reads as no sign
      {" 1.2345678", 7, false},  // more decimals than written straight
      {"  ******", 0, false},    // the overflow fill is no number
      {"  1.5 ", 2, false},      // not the shape a writer stores
      // Shapes a writer may store that are not the text shown.
      {"  0012", 0, true},
      {"  -012", 0, true},
      {"00.50", 2, true},
      {"  -.50", 2, true},
      {" +.5", 1, true},
      {"+12", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(quick_text_matches(c.field, c.decimals), c.quick);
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

TEST(FieldNumberText, WhatNumberCellWritesForManyValues) {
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
      if (quick_text_matches(field, decimals)) ++quick;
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
