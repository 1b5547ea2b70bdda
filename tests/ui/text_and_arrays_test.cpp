// The text helpers (TAKEOUT, ADDSPACE, RJUST) and the array measures (ALENG, ALENGTH,
// BIGELEM) over the array shapes the dialogues use.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/arrays.h"
#include "ui/text_fit.h"

namespace kaveld::ui {
namespace {

using platform::Value;

// Adjacent delimiters are not merged, so positions stay fixed: in "N/BG,N/W,,,BG+/N" piece 3 is
// empty and BG+/N is still piece 5. An empty piece and a number outside the pieces both give "",
// so a caller cannot tell them apart from the result.
TEST(Takeout, PicksTheNthPieceBetweenDelimiters) {
  struct Case {
    const char* text;
    const char* delimiter;
    int n;
    const char* piece;
  };
  const Case cases[] = {
      {"W/B,GR+/R", ",", 2, "GR+/R"},
      {"FQUERY,C,220", ",", 4, ""},
      {"FQUERY,C,220", ",", 3, "220"},
      {"N/BG,N/W,,,BG+/N", ",", 3, ""},
      {"N/BG,N/W,,,BG+/N", ",", 5, "BG+/N"},
      {"N/BG,N/W,,,BG+/N", ",", 6, ""},
      {",lead", ",", 1, ""},
      {",lead", ",", 2, "lead"},
      {"end,", ",", 2, ""},
      {"end,", ",", 3, ""},
      {"one", ",", 1, "one"},
      {"", ",", 1, ""},
      {"a;b", ";;", 2, "b"},  // only the delimiter's first character counts
      {"a,b", ",", 0, ""},
      {"a,b", ",", -1, ""},
      {"a,b", "", 1, "a,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " " << c.n);
    EXPECT_EQ(takeout(c.text, c.delimiter, c.n), c.piece);
  }
  // A piece of 1500 characters must come back whole, which rules out a short fixed buffer inside
  // takeout.
  const std::string long_piece(1500, 'x');
  EXPECT_EQ(takeout("a," + long_piece + ",b", ",", 2), long_piece);
}

// rjust keeps the length and any leading or inner blanks: " A B " has one trailing blank, which
// joins the one in front to give "  A B".
TEST(TextFit, AddspacePadsOrCutsAndRjustMovesTrailingBlanksToTheFront) {
  EXPECT_EQ(addspace("ABCDE", 3), "ABC");
  EXPECT_EQ(addspace("AB", 4), "AB  ");
  EXPECT_EQ(addspace("AB", 2), "AB");
  EXPECT_EQ(addspace("AB", 0), "");
  EXPECT_EQ(addspace("AB", -5), "");
  EXPECT_EQ(rjust("AB  "), "  AB");
  EXPECT_EQ(rjust("  AB"), "  AB");
  EXPECT_EQ(rjust(" A B "), "  A B");
  EXPECT_EQ(rjust("    "), "    ");
  EXPECT_EQ(rjust(""), "");
}

TEST(Aleng, CountsFilledSlotsOverTheWholeArray) {
  std::vector<std::optional<std::string>> fields(33);
  // Slots 5 to 7 stay empty before slot 8. Stopping at the first gap would give 5 and measuring up
  // to the last filled slot would give 9, while counting gives 6.
  for (int i : {0, 1, 2, 3, 4, 8}) fields[static_cast<std::size_t>(i)] = "NAME";
  EXPECT_EQ(aleng(fields), 6);
  EXPECT_EQ(alength(fields), 6);
  fields[20] = "";  // an empty text is a value
  EXPECT_EQ(aleng(fields), 7);

  std::array<std::optional<double>, 33> totals{};
  // A zero in the very last slot still counts, because being filled depends on the optional
  // holding something and not on what it holds.
  totals[32] = 0;
  EXPECT_EQ(aleng(totals), 1);
  EXPECT_EQ(alength(std::vector<std::optional<int>>{}), 0);

  std::vector<Value> mixed(5);
  mixed[1] = Value::of_logical(false);
  mixed[3] = Value::of_text("");
  EXPECT_EQ(aleng(mixed), 2);
  EXPECT_EQ(alength(mixed), 2);
}

TEST(Bigelem, LongestTextIgnoringOtherValues) {
  EXPECT_EQ(bigelem(std::vector<std::string>{"ab", "abcd", ""}), 4);
  EXPECT_EQ(bigelem(std::vector<std::string>{}), 0);
  std::vector<std::optional<std::string>> slots(33);
  slots[31] = "longest one";
  slots[2] = "short";
  EXPECT_EQ(bigelem(slots), 11);
  // The memo has 11 characters and the number a width of 10, yet the answer is 3, from "abc": only
  // values of the plain text type are measured.
  std::vector<Value> mixed = {Value::of_number(123456789, 10, 0), Value::of_text("abc"),
                              Value::of_text("a long memo", platform::ValueType::memo),
                              Value::of_logical(true), Value{}};
  EXPECT_EQ(bigelem(mixed), 3);
  EXPECT_EQ(bigelem(std::vector<Value>{Value::of_logical(true)}), 0);
}

}  // namespace
}  // namespace kaveld::ui
