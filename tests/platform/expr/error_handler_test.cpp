// Evaluation errors outside TYPE(): the handler names the expression and the reason and
// ends the program with status 1, after the installed action (the terminal restore).
#include <gtest/gtest.h>

#include <string>

#include "platform/expr/error_handler.h"
#include "platform/expr/memory_variables.h"

namespace kaveld::platform {
namespace {

// Evaluates failing expressions through evaluate_or_die and checks the message and how the program
// ends. Without a handler in the context the default applies; an installed action runs first, and
// the exit follows if it returns. An action that throws, here a Taken carrying the message, leaves
// evaluate_or_die before the exit.
struct Taken {
  std::string message;
};

class ErrorHandler : public ::testing::Test {
 protected:
  Settings settings_;
  WorkAreas areas_{settings_};
  MemoryVariables variables_;
  ExprContext context_{areas_, variables_, settings_};
};

TEST_F(ErrorHandler, TheDefaultNamesTheExpressionAndEndsWithStatusOne) {
  auto expr = CompiledExpr::compile("1 + \"A\"", context_);
  ASSERT_TRUE(expr);
  // The mismatch passes compiling and shows up only here. EXPECT_EXIT runs the call in a child
  // process and matches its stderr against the pattern.
  EXPECT_EXIT(evaluate_or_die(*expr), ::testing::ExitedWithCode(1),
              "^kaveld: error in expression 1 \\+ \"A\": type mismatch: number \\+ character\n$");
}

TEST_F(ErrorHandler, RunsTheInstalledActionFirstAndStillEndsTheProgram) {
  EvalErrorHandler handler;
  handler.install([](const EvalError&) { std::fputs("terminal restored\n", stderr); });
  context_.error_handler = &handler;
  auto expr = CompiledExpr::compile("\"A\" $ 1", context_);
  ASSERT_TRUE(expr);
  EXPECT_EXIT(evaluate_or_die(*expr), ::testing::ExitedWithCode(1),
              "^terminal restored\nkaveld: error in expression \"A\" \\$ 1: type mismatch: "
              "character \\$ number\n$");
}

TEST_F(ErrorHandler, AnActionThatThrowsTakesTheErrorOver) {
  EvalErrorHandler handler;
  handler.install([](const EvalError& e) { throw Taken{EvalErrorHandler::message(e)}; });
  context_.error_handler = &handler;
  variables_.set("N", Value::of_number(1, 10, 0));
  // Only the branch taken is evaluated: N = 1 gives 2, while N = -1 reaches .T. .AND. N and fails
  // on the number.
  auto expr = CompiledExpr::compile("IIF(N > 0, 2, .T. .AND. N)", context_);
  ASSERT_TRUE(expr);
  EXPECT_EQ(evaluate_or_die(*expr).number, 2);
  variables_.set("N", Value::of_number(-1, 10, 0));
  try {
    evaluate_or_die(*expr);
    ADD_FAILURE() << "no error";
  } catch (const Taken& taken) {
    EXPECT_EQ(taken.message,
              "kaveld: error in expression IIF(N > 0, 2, .T. .AND. N): \".AND.\" needs logical "
              "values, not number");
  }
}

}  // namespace
}  // namespace kaveld::platform
