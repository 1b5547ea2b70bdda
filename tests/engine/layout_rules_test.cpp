// The layout rules one at a time: the title line's gaps, memo wrapping, the key's first
// part, the totals text, the thermometer's scale, the pitch codes, the column widths and
// the break comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/columns.h"
#include "engine/memo_column.h"
#include "engine/page_layout.h"
#include "engine/printer_models.h"
#include "engine/record_loop.h"
#include "engine/run_screens.h"
#include "engine/totals.h"
#include "platform/expr/value_text.h"
#include "ui/text_fit.h"

namespace kaveld::engine {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(TitleLine, GapsAroundTheTitleAndBeforeThePageNumber) {
  const std::string date = "03/15/26";
  struct Case {
    std::string title;
    int width;
    int page;
    std::string line;
  };
  const Case cases[] = {
      // Title from column 34, the page number ending in column 76.
      {"TWELVE CHARS", 80, 1, date + blanks(26) + "TWELVE CHARS" + blanks(24) + "PAGE: 1"},
      {"TWELVE CHARS", 80, 10, date + blanks(26) + "TWELVE CHARS" + blanks(23) + "PAGE: 10"},
      // W - L odd: gap1 26.5 and gap2 24.5 give 26 and 24; the number ends in column 75.
      {"ELEVEN CHAR", 80, 1, date + blanks(26) + "ELEVEN CHAR" + blanks(24) + "PAGE: 1"},
      {"", 80, 1, date + blanks(32) + blanks(30) + "PAGE: 1"},
      // Both gaps negative: no blanks at all.
      {std::string(30, 'T'), 40, 1, date + std::string(30, 'T') + "PAGE: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " / " + std::to_string(c.width) + " / " + std::to_string(c.page));
    EXPECT_EQ(title_line(date, c.title, c.width, c.page), c.line);
  }
  EXPECT_EQ(title_line(date, "TWELVE CHARS", 80, 1).size(), 77u);
  EXPECT_EQ(title_line(date, "ELEVEN CHAR", 80, 1).size(), 76u);
}

TEST(MemoLines, WrapsAtWordsAndFillsEachLineToTheWidth) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"0123456789 abc", 10, {"0123456789", "abc       "}},
      {"aaa bbb ccc", 10, {"aaa bbb   ", "ccc       "}},
      {"abcdefghijklmno", 10, {"abcdefghij", "klmno     "}},
      {"ab\r\n\r\ncd", 10, {"ab        ", "          ", "cd        "}},
      // A line end at the very end adds no empty line.
      {"ab\r\n", 10, {"ab        "}},
      // A soft return is removed.
      {std::string("ab") + static_cast<char>(141) + "\ncd", 10, {"abcd      "}},
      {"\tx", 10, {"    x     "}},
      // Lone line ends break lines too, so the report's own lines stay whole.
      {"ab\ncd\ref", 10, {"ab        ", "cd        ", "ef        "}},
      // Blanks at a wrap point stay at the end of the earlier line.
      {"aaa      bbbbbbbb", 10, {"aaa       ", "bbbbbbbb  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(memo_lines(c.text, c.width), c.lines);
  }
}

TEST(FirstKeyPart, SplitsAtTheFirstPlusOutsideParenthesesAndQuotes) {
  const std::pair<std::string, std::string> cases[] = {
      {"CUSTNO", ""},
      {"custno+invno", "CUSTNO"},
      {" DEPT + EMPNO ", "DEPT"},
      {"UPPER(LAST+FIRST)", ""},
      {"UPPER(LAST+FIRST)+CITY", "UPPER(LAST+FIRST)"},
      {"IIF(A=\"+\",B,C)+D", "IIF(A=\"+\",B,C)"},
      {"'a+b'+X", "'A+B'"},
      {"STR(QTY,5)+DTOS(SOLD)", "STR(QTY,5)"},
  };
  for (const auto& [key, part] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(first_key_part(key), part);
  }
}

TEST(TotalsText, TheSumWithTwoDecimalsRightAlignedAndCutOnTheRight) {
  EXPECT_EQ(totals_text(600, 0, 9), "   600.00");
  EXPECT_EQ(totals_text(1.005, 2, 8), "    1.01");
  // Rounded to the column's decimals first, then shown with two.
  EXPECT_EQ(totals_text(2.5, 0, 6), "  3.00");
  EXPECT_EQ(totals_text(-12.5, 2, 8), "  -12.50");
  EXPECT_EQ(totals_text(-0.001, 2, 6), "  0.00");
  // Longer than the printed width: the rightmost characters are lost.
  EXPECT_EQ(totals_text(1234567.25, 2, 7), "1234567");
}

TEST(TotalsText, TheTextStrGivesTheRoundedSum) {
  // Sums of the shapes totals add up to, and some that no two-place text reads back as.
  std::mt19937_64 random(20261220);
  std::vector<std::tuple<double, int, int>> cases = {
      {0.1 + 0.2, 2, 10}, {1e14 + 0.25, 2, 20}, {1e16, 2, 22}, {-0.004, 2, 8},     {0.125, 4, 8},
      {2.675, 3, 8},      {-7.5, 0, 6},         {1e-9, 6, 8},  {123.456789, 6, 12}};
  for (int i = 0; i < 3000; ++i) {
    const int decimals = static_cast<int>(random() % 5);
    double sum = 0;
    for (int n = 0; n < 20; ++n)
      sum += static_cast<double>(static_cast<std::int64_t>(random() % 2000000) - 500000) / 100;
    cases.emplace_back(sum, decimals, 6 + static_cast<int>(random() % 10));
  }
  for (const auto& [sum, decimals, width] : cases) {
    SCOPED_TRACE(::testing::PrintToString(sum) + " " + std::to_string(decimals) + " " +
                 std::to_string(width));
    double rounded = platform::round_half_away(sum, decimals);
    if (rounded == 0) rounded = 0;
    std::string text = platform::str_text(rounded, 40, 2);
    text.erase(0, text.find_first_not_of(' '));
    EXPECT_EQ(totals_text(sum, decimals, width), ui::rjust(ui::addspace(text, width)));
  }
}

TEST(Thermometer, RowOfTheBarByTheTableRecordCount) {
  EXPECT_EQ(thermometer_row(0, 100), 21);
  EXPECT_EQ(thermometer_row(50, 100), 12);
  EXPECT_EQ(thermometer_row(100, 100), 3);
  // 21 - 8.5, truncated.
  EXPECT_EQ(thermometer_row(17, 36), 12);
  EXPECT_EQ(thermometer_row(1, 3), 15);
  // Records added while the report runs do not push the bar past the top.
  EXPECT_EQ(thermometer_row(150, 100), 3);
  // An empty table: no bar, no division.
  EXPECT_EQ(thermometer_row(0, 0), -1);
}

TEST(PitchCodes, ByTheStoredPrinterName) {
  struct Case {
    std::string name;
    std::string normal;
    std::string compressed;
  };
  const Case cases[] = {
      {"IBM/Epson & Emulators", "\x12", "\x0f"},
      {"Okidata Microline 92/93", "\x1e", "\x1d"},
      {"HP LaserJet Series IIP", "\x1b(s10H", "\x1b(s17H"},
      {"Hanything", "\x1b(s10H", "\x1b(s17H"},
      {"IBM/Epson & Emulators  ", "\x12", "\x0f"},
      {"Generic", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PitchCodes codes = pitch_codes(c.name);
    EXPECT_EQ(codes.normal, c.normal);
    EXPECT_EQ(codes.compressed, c.compressed);
  }
}

TEST(ColumnDescription, WidthsAlignmentAndTotals) {
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  RunState s{config, def, control};
  s.def.memwide = 20;
  s.acumpad = 4;
  s.def.padding = 2;
  const std::vector<std::tuple<std::string, std::string, int, int>> fields = {{"NAME", "C", 10, 0},
                                                                              {"QTY", "N", 5, 0},
                                                                              {"OK", "L", 1, 0},
                                                                              {"NOTES", "M", 10, 0},
                                                                              {"PRICE", "N", 7, 2}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    s.def.db01name[i] = std::get<0>(fields[i]);
    s.def.db01type[i] = std::get<1>(fields[i]);
    s.def.db01wide[i] = std::get<2>(fields[i]);
    s.def.db01decm[i] = std::get<3>(fields[i]);
  }
  const std::pair<const char*, const char*> cols[] = {
      {"name", "A LONG HEADING"}, {"QTY", "QTY"},  {"OK", "X"},
      {"NOTES", "NOTES"},         {"PRICE", "PR"}, {"PRICE * QTY", "VALUE"}};
  for (std::size_t i = 0; i < std::size(cols); ++i) {
    s.def.fldnam_01[i] = cols[i].first;
    s.def.fldesc_01[i] = cols[i].second;
  }
  s.def.ftot_01[0] = "QTY";
  s.def.ftot_01[1] = "PRICE * QTY";
  s.def.ftot_01[2] = "NAME";  // not numeric: never totalled
  const std::vector<Column> c = describe_columns(s, Side::primary);
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].name, "NAME");
  EXPECT_EQ(c[0].printed, 14);  // the heading widens the column
  EXPECT_FALSE(c[0].totalled);
  EXPECT_EQ(c[1].printed, 9);  // totalled: width + acumpad
  EXPECT_TRUE(c[1].totalled);
  EXPECT_EQ(c[2].printed, 1);  // ".T." shows its first character only
  EXPECT_EQ(c[3].kind, ColumnKind::memo);
  EXPECT_EQ(c[3].printed, 20);
  EXPECT_EQ(c[4].printed, 7);
  EXPECT_EQ(c[4].decimals, 2);
  EXPECT_EQ(c[5].kind, ColumnKind::calculated);
  EXPECT_EQ(c[5].printed, 13);
  EXPECT_EQ(c[5].decimals, 2);
  EXPECT_TRUE(c[5].totalled);
  // Offsets count each printed width and its padding.
  EXPECT_EQ(c[1].offset, 16);
  EXPECT_EQ(c[5].offset, 16 + 11 + 3 + 22 + 9);
}

TEST(BreakValues, EqualApartFromTrailingBlanks) {
  using platform::Value;
  EXPECT_TRUE(same_break_value(Value::of_text("AB  "), Value::of_text("AB")));
  EXPECT_FALSE(same_break_value(Value::of_text("AB"), Value::of_text("ABC")));
  EXPECT_FALSE(same_break_value(Value::of_text(" AB"), Value::of_text("AB")));
  EXPECT_TRUE(same_break_value(Value::of_number(5, 5, 0), Value::of_number(5, 10, 2)));
  EXPECT_FALSE(same_break_value(Value::of_number(5, 5, 0), Value::of_number(6, 5, 0)));
  EXPECT_TRUE(same_break_value(Value::of_date(10), Value::of_date(10)));
  EXPECT_FALSE(same_break_value(Value::of_date(10), Value::of_text("10")));
}

}  // namespace
}  // namespace kaveld::engine
