// VAR2CHAR: fields, variables and expressions named by their text, shown as the report
// prints them.
#include "ui/var2char.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/expr/memory_variables.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace kaveld::ui {
namespace {

using platform::Value;

class Var2char : public ::testing::Test {
 protected:
  void SetUp() override {
    kaveld::testing::write_small_tables(dir_.path());
    // A fatal assertion in SetUp keeps the test body from running without an open table.
    ASSERT_TRUE(areas_.use((dir_ / "PEOPLE.DBF").string(), false, "", 1, true));
  }

  kaveld::testing::ScratchDir dir_;
  platform::Settings settings_;
  platform::WorkAreas areas_{settings_};
  platform::MemoryVariables variables_;
  platform::ExprContext context_{areas_, variables_, settings_};
};

TEST_F(Var2char, FieldsOfEachType) {
  EXPECT_EQ(var2char("NAME", context_), "SMITH     ");
  EXPECT_EQ(var2char("AMOUNT", context_), "  500.00");
  EXPECT_EQ(var2char("QTY", context_), "  12");
  EXPECT_EQ(var2char("BORN", context_), "01/15/90");
  EXPECT_EQ(var2char("PAID", context_), ".T.");
  EXPECT_EQ(var2char("NOTES", context_), "");
  // The text is evaluated anew on each call, so the same names now give the second record's
  // values.
  areas_.current().go_to(2);
  EXPECT_EQ(var2char("PAID", context_), ".F.");
  EXPECT_EQ(var2char("BORN", context_), "  /  /  ");
  EXPECT_EQ(var2char("AMOUNT", context_), "  -12.50");
  EXPECT_EQ(var2char("people->QTY", context_), "   0");
  settings_.century = true;
  // An empty date keeps its separators, and the century setting widens it from 8 to 10 characters.
  EXPECT_EQ(var2char("BORN", context_), "  /  /    ");
}

TEST_F(Var2char, ComputedNumbersKeepTheirOwnWidthAndDecimals) {
  variables_.set("RATE", Value::of_number(2.5, 6, 3));
  variables_.set("TITLE", Value::of_text("Sales"));
  EXPECT_EQ(var2char("RATE", context_), " 2.500");
  EXPECT_EQ(var2char("m->TITLE", context_), "Sales");
  // Computed numbers do not take the field's width: here the result has 13 characters, ten places
  // plus the point and two decimals.
  EXPECT_EQ(var2char("AMOUNT * 2", context_), "      1000.00");
  EXPECT_EQ(var2char("QTY + 1", context_), "        13.00");
  // With fixed off, a whole-number result loses its point and decimals, and the width drops from
  // 13 to 10.
  settings_.fixed = false;
  EXPECT_EQ(var2char("QTY + 1", context_), "        13");
  EXPECT_EQ(var2char("-QTY", context_), "       -12");
  EXPECT_EQ(var2char("TITLE = \"Sales\"", context_), ".T.");
}

// An unknown name, broken syntax, mismatched types and empty text all end in "" without an
// exception. A field can also show as "", as NOTES does, so an empty result does not prove an
// error.
TEST_F(Var2char, TextThatNamesNoValueGivesEmpty) {
  EXPECT_EQ(var2char("NOSUCH", context_), "");
  EXPECT_EQ(var2char("1 +", context_), "");
  EXPECT_EQ(var2char("NAME + 1", context_), "");
  EXPECT_EQ(var2char("", context_), "");
}

// Every character except the point becomes a nine, blanks and asterisks included, so the picture
// is as wide as the text: the 8 characters of "  500.00" give "99999.99".
TEST(NumberPicture, NinesWithThePointWhereTheDefaultTextHasIt) {
  EXPECT_EQ(number_picture("  500.00"), "99999.99");
  EXPECT_EQ(number_picture("        12"), "9999999999");
  EXPECT_EQ(number_picture("****"), "9999");
}

}  // namespace
}  // namespace kaveld::ui
