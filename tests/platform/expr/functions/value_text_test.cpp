// Value text and the function registry, where a case file cannot reach: values as the
// table layer gives them (a field's width), the locale, the lookup of names, the hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/expr/expression.h"
#include "platform/expr/functions.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/value_text.h"

namespace kaveld::platform {
namespace {

// Checks how values become text and how functions are found and called, with values built by hand
// in place of case lines. The number and date tests pass a `Value` and a `Settings` straight to
// the formatting functions and compare exact strings, blanks included. The lookup tests query the
// registry by full, shortened and wrong names. The `FunctionCall` tests fetch a function from that
// registry and run it without the compiler. The hooks and the locale are shared by the whole
// process, so a test that changes one puts it back before it ends.
struct NumberCase {
  double n;
  int width;
  int decimals;
  const char* text;
};

// A field value keeps the field's width and decimals, fixed decimals or not; a value too
// wide for its width shows asterisks; one made without a width is shown as computed.
TEST(NumberText, ShowsTheWidthAndDecimalsTheValueCarries) {
  // 99.999 rounds to 100.00, six characters, and no longer fits in 5. -1234 fails in 4 because the
  // sign takes a place. 1.005 is stored slightly below its written value and must still round up
  // to 1.01. A width of 0 gives the computed form of 13 characters with two decimals, even where
  // the value asks for 4.
  const NumberCase cases[] = {
      {12.5, 7, 2, "  12.50"},    {-0.5, 5, 2, "-0.50"},           {0.5, 4, 2, "0.50"},
      {12, 5, 0, "   12"},        {12.345, 8, 3, "  12.345"},      {123456, 5, 0, "*****"},
      {-1234, 4, 0, "****"},      {99.999, 5, 2, "*****"},         {1.005, 4, 2, "1.01"},
      {5, 0, 0, "         5.00"}, {12.345, 0, 4, "        12.35"},
  };
  Settings settings;
  for (const NumberCase& c : cases)
    EXPECT_EQ(number_text(Value::of_number(c.n, c.width, c.decimals), settings), c.text)
        << c.n << " in " << c.width << "," << c.decimals;
}

TEST(NumberText, ComputedNumbersHaveTenPositionsBeforeThePoint) {
  Settings settings;
  // The calculated column's 13-character form with 2 decimals.
  Value amount = computed_number(1234.5 * 3, computed_decimals(2 + 0, settings));
  EXPECT_EQ(number_text(amount, settings), "      3703.50");
  EXPECT_EQ(amount.width, 13);
  // The sign and twelve digits need 13 positions, so the width grows to 16 and no asterisks
  // appear.
  Value wide = computed_number(-123456789012.25, 2);
  EXPECT_EQ(number_text(wide, settings), "-123456789012.25");
  settings.fixed = false;
  // With fixed decimals off, the number of decimals asked for comes back unchanged.
  EXPECT_EQ(computed_decimals(3, settings), 3);
  EXPECT_EQ(number_text(computed_number(1.0 / 3, settings.decimals), settings), "         0.33");
}

// The caller learns whether a number fitted, to apply a rule of its own.
TEST(NumberText, SaysWhetherTheNumberFitted) {
  Settings settings;
  bool fitted = false;
  EXPECT_EQ(number_text(Value::of_number(12.5, 5, 2), settings, &fitted), "12.50");
  EXPECT_TRUE(fitted);
  // 123.50 needs six characters. `number_text` gives up at once, while `str_text` below first
  // gives up decimals.
  EXPECT_EQ(number_text(Value::of_number(123.5, 5, 2), settings, &fitted), "*****");
  EXPECT_FALSE(fitted);
  EXPECT_EQ(str_text(123.456, 7, 3, &fitted), "123.456");
  EXPECT_TRUE(fitted);
  // 123.456 needs seven characters, so one decimal is dropped and the rest rounded. The flag is
  // false although digits are shown, because the requested form did not fit. With a width of 2 not
  // even the whole part fits, which leaves asterisks.
  EXPECT_EQ(str_text(123.456, 6, 3, &fitted), "123.46");
  EXPECT_FALSE(fitted);
  EXPECT_EQ(str_text(123.456, 2, 0, &fitted), "**");
  EXPECT_FALSE(fitted);
}

TEST(NumberText, ValuesThatAreNotFiniteShowAsterisks) {
  Settings settings;
  double inf = std::numeric_limits<double>::infinity();
  // Asterisks fill the width the value carries: 13 for a computed number with two decimals.
  EXPECT_EQ(number_text(computed_number(inf, 2), settings), "*************");
  EXPECT_EQ(number_text(Value::of_number(std::nan(""), 6, 2), settings), "******");
  EXPECT_EQ(str_text(-inf, 4, 0), "****");
  // A text of more digits than a double holds reads as the largest double, not infinity.
  EXPECT_EQ(val_of(std::string(400, '9'), settings).number, std::numeric_limits<double>::max());
}

TEST(Var2char, FormatsEachTypeAsTheReportPrintsIt) {
  Settings settings;
  Value memo = Value::of_text("some memo text", ValueType::memo);
  Value datetime = Value::of_date(julian_day(2024, 2, 29));
  datetime.type = ValueType::datetime;
  // This is 13:05:09.500, or 47109500 milliseconds since midnight. The half second is dropped from
  // the text, not rounded up.
  datetime.millis = ((13 * 60 + 5) * 60 + 9) * 1000 + 500;
  EXPECT_EQ(var2char(Value::of_text("ab  "), settings), "ab  ");
  EXPECT_EQ(var2char(memo, settings), "");
  EXPECT_EQ(var2char(Value::of_logical(false), settings), ".F.");
  EXPECT_EQ(var2char(Value::of_logical(true), settings), ".T.");
  EXPECT_EQ(var2char(Value::of_date(0), settings), "  /  /  ");
  EXPECT_EQ(var2char(Value::of_date(julian_day(1999, 12, 31)), settings), "12/31/99");
  EXPECT_EQ(var2char(datetime, settings), "02/29/24 13:05:09");
  EXPECT_EQ(var2char(Value::of_number(500, 8, 2), settings), "  500.00");
  EXPECT_EQ(var2char(Value::nil_value(), settings), "NIL");
  settings.century = true;
  // Day 0 is the empty date. Its blanks follow the date format, so the year takes four with
  // century on and two without.
  EXPECT_EQ(var2char(Value::of_date(0), settings), "  /  /    ");
}

// Number text is the same under a locale whose decimal point is a comma.
TEST(ValueText, IgnoresTheLocale) {
  // A stream under this locale would write 1234.5 as 1.234,5, so any formatting that goes through
  // the global locale shows up in the results.
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // Copied into a string because a later `setlocale` call may overwrite the text the pointer
  // refers to.
  std::string saved_c = std::setlocale(LC_ALL, nullptr);
  // The locale owns the new facet and deletes it when the last locale that uses it is gone.
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  // Takes the first of these locales that is installed. If there is none, the C locale stays as it
  // was and the C++ one alone tests the comma.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  Settings settings;
  std::string str = str_text(1234.5, 9, 2);
  Value val = val_of("12.75", settings);
  std::string shown = number_text(val, settings);
  std::string picture = transform_text(Value::of_number(1234.5, 8, 2), "9,999.99", settings);
  double rounded = round_half_away(2.675, 2);
  std::int32_t day = ctod("02/29/2024", settings);
  // Both locales are restored before the first check, so a failed one neither prints nor leaves
  // later tests under the comma locale.
  std::setlocale(LC_ALL, saved_c.c_str());
  std::locale::global(saved);
  EXPECT_EQ(str, "  1234.50");
  EXPECT_EQ(val.number, 12.75);
  EXPECT_EQ(shown, " 12.75");
  EXPECT_EQ(picture, "1,234.50");
  EXPECT_EQ(rounded, 2.68);
  EXPECT_EQ(day, julian_day(2024, 2, 29));
}

// Every function by its name in any case and, for names longer than four letters, by
// its first four letters: no two names share a beginning of four.
TEST(FindFunction, FindsEveryNameAndItsShortForms) {
  const char* names[] = {
      "TRIM",    "RTRIM",     "LTRIM",   "ALLTRIM",  "UPPER",   "LOWER",     "SUBSTR",    "LEFT",
      "RIGHT",   "LEN",       "AT",      "RAT",      "SPACE",   "REPLICATE", "PADL",      "PADR",
      "PADC",    "STUFF",     "STRTRAN", "STR",      "VAL",     "CHR",       "ASC",       "EMPTY",
      "IIF",     "IF",        "DTOC",    "DTOS",     "CTOD",    "DATE",      "DAY",       "MONTH",
      "YEAR",    "CMONTH",    "CDOW",    "DOW",      "INT",     "ROUND",     "ABS",       "MAX",
      "MIN",     "MOD",       "RECNO",   "RECCOUNT", "LASTREC", "DELETED",   "FOUND",     "EOF",
      "BOF",     "TRANSFORM", "SOUNDEX", "TYPE",     "QLIKE",   "NBR2STR",   "IS_IT_TAG", "ISALPHA",
      "ISDIGIT", "ISUPPER",   "ISLOWER",
  };
  for (std::string name : names) {
    const FunctionInfo* info = find_function(name);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->name, name);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_EQ(find_function(lower), info) << lower;
    // SUBSTR is tried as SUBS and SUBST. Names of four letters or fewer don't enter this loop.
    // Comparing pointers proves that the short form reaches the same entry, not merely some
    // function.
    for (std::size_t n = 4; n < name.size(); ++n)
      EXPECT_EQ(find_function(name.substr(0, n)), info) << name.substr(0, n);
  }
}

TEST(FindFunction, RefusesWhatIsNotANameOrItsBeginning) {
  // Covers beginnings shorter than four letters, names with letters added after their end, and
  // unknown names. IS_ is too short even though a name starts with it.
  for (const char* name : {"", "SUB", "REC", "IS", "IS_", "SUBSTRING", "DATES", "TRIMS",
                           "REPLICATEXYZ", "NOSUCH", "QLIKEX", "ST"})
    EXPECT_EQ(find_function(name), nullptr) << name;
  EXPECT_EQ(find_function("RECCOUNTXX"), nullptr);
}

TEST(FindFunction, MarksOnlyTheConditionalAsLazy) {
  EXPECT_TRUE(find_function("IIF")->lazy);
  EXPECT_TRUE(find_function("IF")->lazy);
  EXPECT_EQ(find_function("IIF")->min_args, 3);
  EXPECT_FALSE(find_function("EMPTY")->lazy);
  EXPECT_FALSE(find_function("QLIKE")->lazy);
}

class FunctionCall : public ::testing::Test {
 protected:
  // Passes the arguments on without checking their count, and reads through the lookup result, so
  // a test must give a known name and enough arguments.
  Value call(const char* name, std::vector<Value> args) {
    const FunctionInfo* info = find_function(name);
    Value out;
    // The name stands in for the expression text, which is why the error test expects SUBSTR as
    // its expression.
    std::string text = name;
    CallContext context{expr, text};
    info->fn(context, args.data(), static_cast<int>(args.size()), out);
    return out;
  }

  Settings settings;
  WorkAreas areas{settings};
  MemoryVariables variables;
  ExprContext expr{areas, variables, settings};
};

TEST_F(FunctionCall, IsItTagAsksTheWorkbenchList) {
  EXPECT_FALSE(call("IS_IT_TAG", {Value::of_number(3, 7, 0)}).logical);
  expr.is_it_tag = [](std::uint32_t recno) { return recno == 3 || recno == 7; };
  EXPECT_TRUE(call("IS_IT_TAG", {Value::of_number(3, 7, 0)}).logical);
  EXPECT_TRUE(call("IS_IT_TAG", {Value::of_number(7.6, 7, 0)}).logical);
  EXPECT_FALSE(call("IS_IT_TAG", {Value::of_number(4, 7, 0)}).logical);
  EXPECT_FALSE(call("IS_IT_TAG", {Value::of_number(-3, 7, 0)}).logical);
  EXPECT_FALSE(call("IS_IT_TAG", {Value::of_number(1e300, 7, 0)}).logical);
  expr.is_it_tag = {};
  EXPECT_FALSE(call("IS_IT_TAG", {Value::of_number(3, 7, 0)}).logical);
}

TEST_F(FunctionCall, DateReadsTheInstalledDay) {
  expr.today = [] { return julian_day(2000, 2, 29); };
  Value today = call("DATE", {});
  expr.today = {};
  EXPECT_EQ(today.type, ValueType::date);
  EXPECT_EQ(today.day, julian_day(2000, 2, 29));
  Value now = call("DATE", {});
  EXPECT_GT(now.day, julian_day(2020, 1, 1));
}

TEST_F(FunctionCall, ErrorsNameTheExpressionAndTheFunction) {
  try {
    call("SUBSTR", {Value::of_number(1, 10, 0), Value::of_number(1, 10, 0)});
    // Reached when the call returns normally; without it a missing error would let the test pass.
    FAIL() << "SUBSTR of a number did not fail";
  } catch (const EvalError& e) {
    EXPECT_EQ(e.expression(), "SUBSTR");
    EXPECT_EQ(e.reason(), "SUBSTR: argument 1 must be text");
  }
}

// The keys NBR2STR makes for one numeric field are of one width and sort as the numbers.
TEST_F(FunctionCall, Nbr2strTextsSortInNumericOrder) {
  // Listed in ascending order. Plain left-aligned texts would fail, as "-12.25" sorts before
  // "-999999.50". The last value needs 13 characters with its decimals, more than the field's 12,
  // and its key must still have the common width.
  const double values[] = {-999999.5, -12.25, -0.01,     0,   0.004,     3,
                           12.5,      999,    123456.78, 1e6, 9000000000};
  std::vector<std::string> keys;
  for (double n : values) keys.push_back(call("NBR2STR", {Value::of_number(n, 12, 2)}).text);
  for (const std::string& key : keys) EXPECT_EQ(key.size(), keys[0].size()) << key;
  // Equal neighbours are accepted, which matters for 0 and 0.004 at two decimals.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << ::testing::PrintToString(keys);
}

// NBR2STR makes the keys of index builds through a shortcut for the common values; every
// value, on either side of the shortcut's bounds and of its rounding, must give the text
// the general formatting gives, with fixed decimals on (two places) and off (the number's
// own places, up to six).
TEST_F(FunctionCall, Nbr2strIsTheGeneralTextOfTheShiftedNumber) {
  std::vector<double> values = {-1e6,       -999999.995, -999999.5,      -0.005, -0.0,
                                0,          0.004,       0.005,          0.015,  0.125,
                                1.005,      2.675,       12.345,         99.995, 123456.785,
                                8998999999, 8999000000,  8998999998.995, 9e9,    1e300};
  // Field-like values: whole hundredths and thousandths over a wide range, and some noise.
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto r =
        static_cast<std::int64_t>(seed >> 24) % 2'000'000'000'000LL - 1'000'000'000'000LL;
    values.push_back(static_cast<double>(r) / (i % 2 ? 100 : 1000));
    values.push_back(static_cast<double>(r) / 1e7 + 1e-9 * (i % 7));
  }
  for (bool fixed : {true, false}) {
    settings.fixed = fixed;
    for (int decimals = 0; decimals <= 6; ++decimals) {
      for (double n : values) {
        const Value arg = Value::of_number(n, 18, decimals);
        const Value general = computed_number(n + 1'000'000, computed_decimals(decimals, settings));
        ASSERT_EQ(call("NBR2STR", {arg}).text, number_text(general, settings))
            << n << " with " << decimals << " decimals, fixed " << fixed;
      }
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
