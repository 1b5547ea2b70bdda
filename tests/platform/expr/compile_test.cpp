// What an expression compiles into (the tree dump), what binding folds and what it
// leaves to evaluation, and how the compiled form behaves when its table goes away.
#include <gtest/gtest.h>

#include <string>

#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

// Compiles expressions against two small tables, PEOPLE in area 1 and CUST in area 2, and checks
// the tree, the result type, the values and the error texts. Compiling binds names to areas,
// fields and variables and folds constants; evaluate() then reads the current record and settings
// each time it is called. The tests therefore change settings, records, the selected area or the
// open tables between the two steps to see which of them the compiled form follows.
class Compile : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_small_tables(dir_.path());
    ASSERT_TRUE(areas_.use((dir_ / "PEOPLE.DBF").string(), false, "", 1, true));
    ASSERT_TRUE(areas_.use((dir_ / "CUST.DBF").string(), true, "", 1, true));
    // Plain names bind in the selected area, so NAME and AMOUNT in the tests mean the fields of
    // PEOPLE.
    areas_.select(1);
  }

  // Returns the error text in place of the tree when compiling fails, so a failed comparison shows
  // the reason.
  std::string dump(const std::string& text) {
    std::string error;
    auto expr = CompiledExpr::compile(text, context_, &error);
    if (!expr) return "error: " + error;
    return expr->dump();
  }

  // Declared first and so destroyed last, after areas_, which has tables from this directory open.
  testing::ScratchDir dir_;
  Settings settings_;
  WorkAreas areas_{settings_};
  MemoryVariables variables_;
  ExprContext context_{areas_, variables_, settings_};
};

TEST_F(Compile, BindsNamesToFieldsOfTheirAreasAndToVariables) {
  variables_.set("limit", Value::of_number(100, 10, 0));
  // The three comparisons become children of a single "and" node, and names come out in capitals.
  // LIMIT has the type "?" although it holds a number now, because a variable can be given another
  // value before evaluation.
  EXPECT_EQ(dump("UPPER(NAME) = \"X\" .AND. cust->custno >= \"0\" .AND. AMOUNT > m->limit"),
            "and : L\n"
            "  operator = : L\n"
            "    call UPPER : C\n"
            "      field 1->NAME C(10,0) : C\n"
            "    constant C \"X\" : C\n"
            "  operator >= : L\n"
            "    field 2->CUSTNO C(6,0) : C\n"
            "    constant C \"0\" : C\n"
            "  operator > : L\n"
            "    field 1->AMOUNT N(8,2) : N\n"
            "    variable LIMIT : ?\n");
}

TEST_F(Compile, FoldsOnlyWhatNoRecordAndNoSettingChanges) {
  struct Case {
    const char* text;
    const char* tree;
  };
  // Folding works from the inside out: UPPER("abc") becomes "ABC", and joining "d" to it leaves
  // the single constant "ABCd".
  const Case cases[] = {
      // Pure functions of constants, == and $ of texts, logic of constants.
      {"UPPER(\"abc\") + \"d\"", "constant C \"ABCd\" : C\n"},
      {"\"a\" == \"a \"", "constant L .F. : L\n"},
      {"\"b\" $ \"abc\" .AND. !.F.", "constant L .T. : L\n"},
      // IIF over a constant condition is the branch it takes.
      {"IIF(.T., NAME, 1)", "field 1->NAME C(10,0) : C\n"},
      // = on texts follows the exact setting; numbers take their decimals from the fixed
      // setting; CTOD reads the date format: none of them folds.
      {"\"a\" = \"a \"", "operator = : L\n  constant C \"a\" : C\n  constant C \"a \" : C\n"},
      {"1 + 2", "operator + : N\n  number 1 (0 decimals) : N\n  number 2 (0 decimals) : N\n"},
      {"CTOD(\"01/02/90\")", "call CTOD : D\n  constant C \"01/02/90\" : C\n"},
      // A failing constant operation is left for evaluation, which reports it.
      {".NOT. \"a\"", "not : L\n  constant C \"a\" : C\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump(c.text), c.tree) << c.text;
}

TEST_F(Compile, GivesEachTypeItKnowsBeforeEvaluating) {
  struct Case {
    const char* text;
    ValueType type;
  };
  // nil means that the type is not known before evaluation: the branches of the IIF differ in
  // type, or the operands do not go together. Such texts still compile.
  const Case cases[] = {
      {"NAME + CITY", ValueType::character},
      {"AMOUNT * 2", ValueType::number},
      {"BORN + 1", ValueType::date},
      {"BORN - BORN", ValueType::number},
      {"NOTES", ValueType::memo},
      {"PAID .OR. .F.", ValueType::logical},
      {"IIF(PAID, 1, 2)", ValueType::number},
      {"IIF(PAID, 1, \"a\")", ValueType::nil},
      {"NAME + AMOUNT", ValueType::nil},
  };
  for (const Case& c : cases) {
    auto expr = CompiledExpr::compile(c.text, context_);
    ASSERT_TRUE(expr) << c.text;
    EXPECT_EQ(expr->result_type(), c.type) << c.text;
  }
}

TEST_F(Compile, CompilesOnceAndFollowsTheRecordAndTheSettings) {
  auto expr = CompiledExpr::compile(
      "TRIM(NAME) + STR(AMOUNT * 2) + IIF(CITY = \"NEW\", \"!\", \"?\")", context_);
  ASSERT_TRUE(expr);
  // AMOUNT is 500 on record 1, so STR gives 1000.00 padded to 13 characters. Exact comparison is
  // on at the start, so CITY does not equal "NEW".
  EXPECT_EQ(expr->evaluate().text, "SMITH      1000.00?");
  settings_.exact = false;
  // With exact off the comparison stops at the end of "NEW", so the same record now matches
  // without compiling again.
  EXPECT_EQ(expr->evaluate().text, "SMITH      1000.00!");
  areas_.area(1).go_to(2);
  EXPECT_EQ(expr->evaluate().text, "SMYTHE       -25.00?");
}

TEST_F(Compile, BindsPlainNamesInTheAreaSelectedWhenCompiling) {
  auto expr = CompiledExpr::compile("NAME", context_);
  ASSERT_TRUE(expr);
  areas_.select(2);
  // The compiled form still reads area 1, whereas compiling the same text again fails, because
  // area 2 has no NAME.
  EXPECT_EQ(expr->evaluate().text, "SMITH     ");
  EXPECT_FALSE(CompiledExpr::compile("NAME", context_));
}

TEST_F(Compile, FailsCleanlyWhenItsTableIsClosedOrReplaced) {
  auto expr = CompiledExpr::compile("AMOUNT > 1", context_);
  ASSERT_TRUE(expr);
  const std::string message =
      "AMOUNT > 1: the table of work area 1 was closed or changed after the expression was "
      "compiled";
  areas_.close(1);
  try {
    expr->evaluate();
    ADD_FAILURE() << "no error";
  } catch (const EvalError& e) {
    EXPECT_EQ(e.what(), message);
  }
  // Opening the same file in the same area does not revive the expression; it has to be compiled
  // again.
  ASSERT_TRUE(areas_.use((dir_ / "PEOPLE.DBF").string(), false, "", 1, true));
  EXPECT_THROW(expr->evaluate(), EvalError);
}

TEST_F(Compile, ReportsFaultsThroughTheErrorText) {
  std::string error;
  EXPECT_FALSE(CompiledExpr::compile("AMOUNT >", context_, &error));
  EXPECT_EQ(error, "syntax error at the end of the text: an operand was expected");
  EXPECT_FALSE(CompiledExpr::compile("NOSUCH", context_, &error));
  EXPECT_EQ(error, "\"NOSUCH\" is not a field or a memory variable");
  // The same string still holds the last error here, so this shows that a successful compile
  // empties it.
  EXPECT_TRUE(CompiledExpr::compile("NAME", context_, &error));
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace kaveld::platform
