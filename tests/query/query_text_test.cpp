// The texts the builder makes: one row per kind of condition (each type, each operator,
// empty values, F2 pairs, arithmetic combinations, values holding quotes), the exact text
// and the records it selects when the expression language evaluates it; then whole
// queries with their connectors, the length limit and the four display rows.
#include "query/query_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/expr/expression.h"
#include "query_fixture.h"

namespace kaveld::query {
namespace {

using Records = std::vector<std::uint32_t>;

// The records of the open table for which `text` holds.
Records selected(platform::Runtime& runtime, const std::string& text) {
  std::string error;
  auto expr = platform::CompiledExpr::compile(text, runtime.expr(), &error);
  EXPECT_TRUE(expr) << text << ": " << error;
  Records out;
  if (!expr) return out;
  platform::WorkArea& area = runtime.areas().current();
  for (area.go_top(); !area.eof; area.skip()) {
    const platform::Value& v = expr->evaluate();
    EXPECT_EQ(v.type, platform::ValueType::logical) << text;
    if (v.logical) out.push_back(area.recno);
  }
  return out;
}

struct Case {
  Condition condition;
  std::string text;
  Records records;
};

TEST(QueryText, EachConditionGivesItsTestAndSelectsItsRecords) {
  ui::testing::DialogueRuntime d;
  testing::make_customers(d);
  const Case cases[] = {
      // Character fields: the value between quotes, an empty value tested with EMPTY().
      {{"CITY", 'C', "=", "NEW YORK    ", ""}, "CITY=\"NEW YORK\"", {1, 5}},
      {{"CITY", 'C', "=", "  ", ""}, "EMPTY(CITY)", {3}},
      {{"CITY", 'C', "#", "", ""}, "!EMPTY(CITY)", {1, 2, 4, 5}},
      {{"CITY", 'C', ">", "", ""}, "CITY>\"\"", {1, 2, 4, 5}},
      {{"CITY", 'C', "<", "C", ""}, "CITY<\"C\"", {2, 3}},
      {{"NAME", 'C', "#", " SMITH ", ""}, "NAME#\"SMITH\"", {2, 3, 4, 5}},
      {{"NAME", 'C', "<=", "JONES", ""}, "NAME<=\"JONES\"", {3, 5}},
      {{"NAME", 'C', ">=", "SMITH", ""}, "NAME>=\"SMITH\"", {1, 2}},
      {{"CITY", 'C', "$", "YORK", ""}, "\"YORK\"$CITY", {1, 5}},
      {{"NAME", 'C', "QL", "SMITH", ""}, "QLIKE(NAME,\"SMITH\")", {1, 2}},
      {{"NAME", 'C', "QL", "ASHCROFT", ""}, "QLIKE(NAME,\"ASHCROFT\")", {5}},
      // Values holding quote characters still make a text that compiles.
      {{"NAME", 'C', "=", "O'BRIEN", ""}, "NAME=\"O'BRIEN\"", {4}},
      {{"CITY", 'C', "=", "SAY \"HI\"", ""}, "CITY='SAY \"HI\"'", {4}},
      {{"CITY", 'C', "$", "\"HI\"", ""}, "'\"HI\"'$CITY", {4}},
      {{"NAME", 'C', "=", "A\"B'C", ""}, "NAME=[A\"B'C]", {}},
      {{"NAME", 'C', "=", "A\"B'C]", ""}, "NAME=\"A\"+CHR(34)+\"B'C]\"", {}},
      {{"CITY", 'C', "=", "\"", ""}, "CITY='\"'", {}},
      // F2: the second field in place of the value.
      {{"NAME", 'C', "=", "", "CITY"}, "NAME=CITY", {}},
      {{"NAME", 'C', "$", "", "CITY"}, "CITY$NAME", {}},
      {{"NAME", 'C', "QL", "", "CITY"}, "QLIKE(NAME,CITY)", {}},
      // Numbers: the entered number's text without blanks.
      {{"AMTDUE", 'N', "=", "  500.00", ""}, "AMTDUE=500.00", {1}},
      {{"AMTDUE", 'N', ">", "    0.00", ""}, "AMTDUE>0.00", {1, 2, 4, 5}},
      {{"QTY", 'N', "<", "  3", ""}, "QTY<3", {1, 3, 4}},
      {{"QTY", 'N', "#", "  0", ""}, "QTY#0", {1, 2, 4, 5}},
      {{"QTY", 'N', "<=", "  1", ""}, "QTY<=1", {3, 4}},
      {{"QTY", 'N', ">=", " 10", ""}, "QTY>=10", {5}},
      {{"AMTDUE", 'N', "#", "", "PAID"}, "AMTDUE#PAID", {1, 2, 5}},
      // Arithmetic combinations of numeric fields.
      {{"PRICE*QTY", 'N', "=", "", "PAID"}, "PRICE*QTY=PAID", {1, 3}},
      {{"AMTDUE-PAID", 'N', ">", "  100.00", ""}, "AMTDUE-PAID>100.00", {1, 2, 5}},
      {{"PRICE+PAID", 'N', "<", "   10.00", ""}, "PRICE+PAID<10.00", {2, 3, 4}},
      // Dates: CTOD of the date as text in the current format.
      {{"DUE", 'D', "=", "12/31/99", ""}, "DUE=CTOD(\"12/31/99\")", {1}},
      {{"DUE", 'D', "<", "12/31/99", ""}, "DUE<CTOD(\"12/31/99\")", {3, 5}},
      {{"DUE", 'D', "#", "  /  /  ", ""}, "DUE#CTOD(\"/  /\")", {1, 2, 4, 5}},
      {{"DUE", 'D', "=", "", "SHIPPED"}, "DUE=SHIPPED", {1, 3, 4}},
      {{"DUE", 'D', ">=", "", "SHIPPED"}, "DUE>=SHIPPED", {1, 3, 4}},
      // Logicals: T the field, F or a blank answer its negation, F2 an equality.
      {{"ACTIVE", 'L', "", "T", ""}, "ACTIVE", {1, 5}},
      {{"ACTIVE", 'L', "", "F", ""}, "!ACTIVE", {2, 3, 4}},
      {{"ACTIVE", 'L', "", " ", ""}, "!ACTIVE", {2, 3, 4}},
      {{"ACTIVE", 'L', "", " ", "OK2"}, "ACTIVE=OK2", {1, 3, 4}},
  };
  for (const Case& c : cases) {
    const std::string text = test_text(c.condition);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(selected(d.runtime(), text), c.records) << text;
  }
}

TEST(QueryText, ConnectorsJoinConditionsIntoOneQuery) {
  ui::testing::DialogueRuntime d;
  testing::make_customers(d);
  struct Joined {
    std::string connector;
    std::string query;
    Records records;
  };
  const Joined cases[] = {
      {".AND.", "  (CITY=\"NEW YORK\").AND.(AMTDUE=500.00)", {1}},
      {".OR.", "  (CITY=\"NEW YORK\").OR.(AMTDUE=500.00)", {1, 5}},
      {".AND.!", "  (CITY=\"NEW YORK\").AND.!(AMTDUE=500.00)", {5}},
      {".OR.!", "  (CITY=\"NEW YORK\").OR.!(AMTDUE=500.00)", {1, 2, 3, 4, 5}},
  };
  for (const Joined& c : cases) {
    std::string query = " ";
    ASSERT_TRUE(append_condition(query, " ", "CITY=\"NEW YORK\""));
    ASSERT_TRUE(append_condition(query, c.connector, "AMTDUE=500.00"));
    EXPECT_EQ(query, c.query);
    EXPECT_EQ(selected(d.runtime(), query), c.records) << query;
  }
}

TEST(QueryText, OperatorsOfferedByType) {
  std::vector<std::string> character, numeric, date;
  for (const Operator& op : operators_for('C')) character.emplace_back(op.code);
  for (const Operator& op : operators_for('N')) numeric.emplace_back(op.code);
  for (const Operator& op : operators_for('D')) date.emplace_back(op.code);
  using Codes = std::vector<std::string>;
  EXPECT_EQ(character, (Codes{"=", "#", "<", ">", "<=", ">=", "$", "QL"}));
  EXPECT_EQ(numeric, (Codes{"=", "#", "<", ">", "<=", ">=", "+", "-", "*"}));
  EXPECT_EQ(date, (Codes{"=", "#", "<", ">", "<=", ">="}));
  EXPECT_TRUE(operators_for('L').empty());
  EXPECT_TRUE(operators_for('M').empty());
  EXPECT_EQ(operators_for('C')[7].description, " S   (IS SIMILIAR TO)");
  EXPECT_EQ(operators_for('N')[8].description, " *  (Multiply)");
}

TEST(QueryText, LengthLimitCountsTheWholeCondition) {
  // 200 characters take a 15-character condition (connector and parentheses included) but
  // not a 30-character one; 220 exactly is still kept.
  const std::string base(200, 'x');
  std::string query = base;
  EXPECT_FALSE(append_condition(query, ".AND.", std::string(23, 'y')));  // 5 + 2 + 23 = 30
  EXPECT_EQ(query, base);
  EXPECT_TRUE(append_condition(query, ".AND.", std::string(8, 'y')));  // 15
  EXPECT_EQ(query.size(), 215u);
  std::string full = base;
  EXPECT_TRUE(append_condition(full, ".OR.", std::string(14, 'z')));
  EXPECT_EQ(full.size(), 220u);
  EXPECT_FALSE(append_condition(full, " ", ""));
}

TEST(QueryText, QueryShownInFourSlicesOfSeventy) {
  std::string query;
  for (int i = 0; i < 220; ++i) query += static_cast<char>('A' + i % 26);
  const auto rows = query_slices(query);
  EXPECT_EQ(rows[0], query.substr(0, 70));
  EXPECT_EQ(rows[1], query.substr(70, 70));
  EXPECT_EQ(rows[2], query.substr(140, 70));
  EXPECT_EQ(rows[3], query.substr(210));
  const auto short_rows = query_slices("  (A)");
  EXPECT_EQ(short_rows[0], "  (A)");
  EXPECT_EQ(short_rows[1], "");
}

TEST(QueryText, BlankQueries) {
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank("   "));
  EXPECT_FALSE(is_blank(" (A)"));
}

}  // namespace
}  // namespace kaveld::query
