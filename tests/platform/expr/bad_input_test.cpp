// Text that is too deep, too long or not text at all: always an answer ("UE" or a value),
// never a crash or an exhausted stack.
#include <gtest/gtest.h>

#include <string>

#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"

namespace kaveld::platform {
namespace {

// Builds hostile texts, many of them with repeat(), and passes them to type_answer or type_of with
// a context that has no open table and no variables. The checks read the letters of the answer
// and, where it matters, the reason or the value. Deep texts must fail, while moderately nested
// and long flat ones must still give their value.
std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

class BadInput : public ::testing::Test {
 protected:
  // Members are built in this order, and areas_ and context_ take the ones above them.
  Settings settings_;
  WorkAreas areas_{settings_};
  MemoryVariables variables_;
  ExprContext context_{areas_, variables_, settings_};
};

TEST_F(BadInput, DeepTextIsASyntaxError) {
  const std::string deep = "the expression is nested too deeply";
  const std::string cases[] = {
      repeat("(", 50000) + "1" + repeat(")", 50000),
      repeat("-", 100000) + "1",
      repeat(".NOT.", 20000) + ".T.",
      "1" + repeat("+1", 50000),
      repeat("UPPER(", 20000) + "\"a\"" + repeat(")", 20000),
      repeat("IIF(.T.,", 10000) + "1" + repeat(",2)", 10000),
      "1" + repeat(" ** 1", 30000),
  };
  for (const std::string& text : cases) {
    TypeAnswer answer = type_answer(text, context_);
    // Only the first 30 characters are printed on failure, as the texts run to many thousands.
    EXPECT_EQ(answer.letters, "UE") << text.substr(0, 30);
    EXPECT_NE(answer.reason.find(deep), std::string::npos) << answer.reason;
  }
}

TEST_F(BadInput, NestingWithinTheBoundStillWorks) {
  EXPECT_EQ(type_answer(repeat("(", 60) + "1" + repeat(")", 60), context_).letters, "N");
  // A chain of additions counts as nesting too: 50000 fail above, while 150 pass and give 1 + 150
  // = 151.
  EXPECT_EQ(type_answer("1" + repeat("+1", 150), context_).value.number, 151);
}

TEST_F(BadInput, LongFlatTextEvaluates) {
  // .AND. and .OR. chains are flat, so their length is not nesting.
  TypeAnswer chain = type_answer(".T." + repeat(" .AND. .T.", 20000), context_);
  EXPECT_EQ(chain.letters, "L");
  EXPECT_TRUE(chain.value.logical);
  TypeAnswer text = type_answer("\"" + std::string(100000, 'x') + "\"", context_);
  EXPECT_EQ(text.letters, "C");
  EXPECT_EQ(text.value.text.size(), 100000u);
}

TEST_F(BadInput, BytesThatAreNoTextAreASyntaxError) {
  // The first text needs its explicit length, because a plain C string would end at the zero byte.
  const std::string cases[] = {
      std::string("\0", 1),
      "\x01\x02\x03",
      "\xFF\xFE",
      "1 +\x80",
      "{|| 1}",
      "a := 1",
      "@",
      "",
      "   ",
  };
  for (const std::string& text : cases) EXPECT_EQ(type_of(text, context_), "UE") << text;
}

}  // namespace
}  // namespace kaveld::platform
