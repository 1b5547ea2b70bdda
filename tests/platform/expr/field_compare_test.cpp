// Fields read straight from the record and compared with constants give what the general
// path gives: a field in an expression of its own, `FIELD op constant` and
// `constant op FIELD` against the same comparison of `(FIELD + "")` or `(FIELD + 0)`,
// which the general path evaluates, on records with awkward field texts, under every
// comparison operator and both settings of exact comparison; chains of such comparisons
// against chains the general path takes; two text fields joined with "+" against the
// general join.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

// CODE C(6), TAG C(2), AMOUNT N(10,2), QTY N(5,0), BIG N(20,4) (wider than one load
// reads), RATE F(8,3).
const std::vector<testing::SmallField> fields = {{"CODE", 'C', 6, 0},    {"TAG", 'C', 2, 0},
                                                 {"AMOUNT", 'N', 10, 2}, {"QTY", 'N', 5, 0},
                                                 {"BIG", 'N', 20, 4},    {"RATE", 'F', 8, 3}};

// Each record's flag and its fields' texts, every text as wide as its field.
struct Row {
  char flag;
  std::vector<std::string> texts;
};
const std::vector<Row> rows = {
    {' ', {"050000", "AB", "    500.00", "    5", "      123456789.1234", "   1.500"}},
    {' ', {"049999", "  ", "    -12.50", "   -3", "             -0.0001", "        "}},
    {' ', {"05    ", "A ", "    500.01", "  +12", "                 1e3", "  -0.000"}},
    {'*', {"0500  ", "ZZ", "     -0.00", "00005", "                    ", "  **.***"}},
    {' ', {"050000", "  ", "0000500.00", "12345", " 99999999999999.9999", "     .5 "}},
    {' ', {"      ", "\xE9\xE9", "       1e2", "  1 2", " 3 abc              ", "   7.2.5"}},
    {' ', {"ZZZZZZ", "ab", "**********", "    *", "********************", "   0.005"}},
    {' ', {"0     ", "b ", "   500.005", "    1", "            -12.5000", " 12.4950"}},
};

std::vector<std::string> records() {
  std::vector<std::string> out;
  for (const Row& row : rows) {
    std::string record(1, row.flag);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (row.texts[i].size() != static_cast<std::size_t>(fields[i].width))
        throw std::logic_error("the text \"" + row.texts[i] + "\" does not fit " + fields[i].name);
      record += row.texts[i];
    }
    out.push_back(record);
  }
  return out;
}

const std::vector<const char*> operators = {"=", "==", "!=", "<>", "#", "<", "<=", ">", ">="};

class FieldCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_bytes(dir_ / "T.DBF", testing::small_dbf(0x03, fields, records()));
    ASSERT_TRUE(areas_.use((dir_ / "T.DBF").string(), false, "", 1, true));
  }

  std::unique_ptr<CompiledExpr> compile(const std::string& text) {
    std::string error;
    auto expr = CompiledExpr::compile(text, context_, &error);
    EXPECT_TRUE(expr) << text << ": " << error;
    return expr;
  }

  // The two texts agree on every record, at end of file too, with exact off and on.
  void agree(const std::string& text, const std::string& general) {
    auto fast = compile(text);
    auto slow = compile(general);
    ASSERT_TRUE(fast && slow);
    WorkArea& area = areas_.current();
    for (bool exact : {false, true}) {
      settings_.exact = exact;
      for (area.go_top();; area.skip()) {
        const Value& want = slow->evaluate();
        ASSERT_EQ(want.type, ValueType::logical) << general;
        const Value& got = fast->evaluate();
        ASSERT_EQ(got.type, ValueType::logical) << text;
        ASSERT_EQ(got.logical, want.logical)
            << text << " on record " << area.recno << (exact ? ", exact on" : ", exact off");
        if (area.eof) break;
      }
    }
  }

  testing::ScratchDir dir_;
  Settings settings_;
  WorkAreas areas_{settings_};
  MemoryVariables variables_;
  ExprContext context_{areas_, variables_, settings_};
};

TEST_F(FieldCompare, AFieldOnItsOwnIsTheDecodedValue) {
  WorkArea& area = areas_.current();
  for (const auto& f : fields) {
    auto expr = compile(f.name);
    ASSERT_TRUE(expr);
    for (area.go_top();; area.skip()) {
      Value want;
      ASSERT_TRUE(area.value(f.name, want));
      const Value& got = expr->evaluate();
      EXPECT_EQ(got.type, want.type) << f.name << " " << area.recno;
      EXPECT_EQ(got.text, want.text) << f.name << " " << area.recno;
      EXPECT_EQ(got.number, want.number) << f.name << " " << area.recno;
      EXPECT_EQ(got.width, want.width) << f.name << " " << area.recno;
      EXPECT_EQ(got.decimals, want.decimals) << f.name << " " << area.recno;
      if (area.eof) break;
    }
  }
}

TEST_F(FieldCompare, TextFieldsAgainstTexts) {
  const std::vector<std::string> constants = {
      "\"\"",      "\"0\"",      "\"05\"",        "\"050000\"", "\"0500000\"", "\"050000 \"",
      "\"05000\"", "\"049999\"", "\"ZZZZZZZZZ\"", "\"A\"",      "\"AB\"",      "\"ABC\"",
      "\"A \"",    "\" \"",      "\"  \"",        "\"a\"",      "\"\xE9\"",    "\"0500 \""};
  for (const char* field : {"CODE", "TAG"}) {
    for (const std::string& c : constants) {
      for (const char* op : operators) {
        const std::string o = std::string(" ") + op + " ";
        agree(field + o + c, std::string("(") + field + " + \"\")" + o + c);
        agree(c + o + field, c + o + "(" + field + " + \"\")");
      }
    }
  }
}

TEST_F(FieldCompare, NumberFieldsAgainstNumbers) {
  const std::vector<std::string> constants = {"500",
                                              "500.00",
                                              "500.005",
                                              "500.01",
                                              "-12.5",
                                              "0",
                                              "-0",
                                              "0.0001",
                                              "-3",
                                              "5",
                                              "12",
                                              "1000",
                                              "100",
                                              "1.5",
                                              "0.5",
                                              "0.005",
                                              "12.495",
                                              "99999999999999.9999",
                                              "123456789.1234",
                                              "-0.0001",
                                              "7",
                                              "999999999999999999999"};
  for (const char* field : {"AMOUNT", "QTY", "BIG", "RATE"}) {
    for (const std::string& c : constants) {
      for (const char* op : operators) {
        const std::string o = std::string(" ") + op + " ";
        agree(field + o + c, std::string("(") + field + " + 0)" + o + c);
        agree(c + o + field, c + o + "(" + field + " + 0)");
      }
    }
  }
  // A constant the binder folded rather than a number as written.
  agree("AMOUNT > ABS(-500)", "(AMOUNT + 0) > ABS(-500)");
}

TEST_F(FieldCompare, ChainsOfComparisons) {
  for (const char* chain : {" .AND. ", " .OR. "}) {
    const std::string fast =
        std::string("AMOUNT > 500") + chain + "CODE >= \"050000\"" + chain + "QTY < 10";
    const std::string general =
        std::string("(AMOUNT + 0) > 500") + chain + "CODE >= \"050000\"" + chain + "QTY < 10";
    agree(fast, general);
    agree(".NOT. (" + fast + ")", ".NOT. (" + general + ")");
  }
}

// A chain stops at the comparison that decides it: one of a closed table after it is not
// asked, and fails when the chain gets to it.
TEST_F(FieldCompare, AChainReachesAClosedTableOnlyWhenItGetsThere) {
  ASSERT_TRUE(areas_.use((dir_ / "T.DBF").string(), true, "OTHER", 1, true));
  ASSERT_TRUE(areas_.select(1));
  auto all = compile("AMOUNT > 500 .AND. OTHER->CODE >= \"050000\"");
  auto any = compile("AMOUNT <= 500 .OR. OTHER->CODE >= \"050000\"");
  ASSERT_TRUE(all && any);
  areas_.close(areas_.find_alias("OTHER"));
  WorkArea& area = areas_.current();
  area.go_to(1);  // AMOUNT 500.00: decided by the first comparison
  EXPECT_FALSE(all->evaluate().logical);
  EXPECT_TRUE(any->evaluate().logical);
  area.go_to(3);  // AMOUNT 500.01: the second is asked
  EXPECT_THROW(all->evaluate(), EvalError);
  EXPECT_THROW(any->evaluate(), EvalError);
}

// Two text fields joined with "+" (the key of a two-part tag) give the general join's
// text, on every record and at end of file, from one area or two, inside longer joins
// too; a closed table fails as a field of its own does.
TEST_F(FieldCompare, JoinedTextFieldsAreTheGeneralJoin) {
  ASSERT_TRUE(areas_.use((dir_ / "T.DBF").string(), true, "OTHER", 1, true));
  ASSERT_TRUE(areas_.select(1));
  areas_.area(areas_.find_alias("OTHER")).go_to(6);
  const std::pair<const char*, const char*> cases[] = {
      {"CODE+TAG", "(CODE + \"\")+TAG"},
      {"TAG + CODE", "TAG + (CODE + \"\")"},
      {"CODE+CODE", "(CODE + \"\")+CODE"},
      {"CODE+OTHER->TAG", "(CODE + \"\")+OTHER->TAG"},
      {"CODE+TAG+CODE", "((CODE + \"\")+TAG)+CODE"},
      {"UPPER(TAG+CODE)", "UPPER((TAG + \"\")+CODE)"},
  };
  WorkArea& area = areas_.current();
  for (const auto& [text, general] : cases) {
    auto fast = compile(text);
    auto slow = compile(general);
    ASSERT_TRUE(fast && slow);
    for (area.go_top();; area.skip()) {
      const Value want = slow->evaluate();
      const Value& got = fast->evaluate();
      ASSERT_EQ(got.type, ValueType::character) << text;
      EXPECT_EQ(got.text, want.text) << text << " on record " << area.recno;
      if (area.eof) break;
    }
  }
  auto joined = compile("CODE+OTHER->TAG");
  auto alone = compile("OTHER->TAG");
  ASSERT_TRUE(joined && alone);
  areas_.close(areas_.find_alias("OTHER"));
  area.go_to(1);
  std::string want;
  try {
    alone->evaluate();
  } catch (const EvalError& e) {
    want = e.reason();
  }
  EXPECT_FALSE(want.empty());
  try {
    joined->evaluate();
    ADD_FAILURE() << "a join with a closed table evaluated";
  } catch (const EvalError& e) {
    EXPECT_EQ(e.reason(), want);
  }
}

}  // namespace
}  // namespace kaveld::platform
