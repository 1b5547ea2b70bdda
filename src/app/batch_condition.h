// A record-selection condition given to a batch command (`kaveld count`, `kaveld dump
// --for`): compiled once against the table of the command's work area and evaluated per
// record, as the report run evaluates a report's query.
#pragma once

#include <memory>
#include <string>

#include "platform/expr/expression.h"

namespace kaveld::app {

class BatchCondition {
 public:
  // Null, with the parser's message (position and token) or the reason in `message`, when
  // the text does not compile or is not a condition.
  static std::unique_ptr<BatchCondition> compile(const std::string& text,
                                                 platform::ExprContext& context,
                                                 std::string& message);
  // Whether the condition holds for the current record; EvalError when it cannot be
  // evaluated there (or gives no logical value).
  bool holds() {
    const platform::Value& v = expr_->evaluate();
    if (v.type != platform::ValueType::logical) [[unlikely]]
      throw platform::EvalError(expr_->text(), "the condition is not a logical value");
    return v.logical;
  }

 private:
  explicit BatchCondition(std::unique_ptr<platform::CompiledExpr> expr) : expr_(std::move(expr)) {}
  std::unique_ptr<platform::CompiledExpr> expr_;
};

}  // namespace kaveld::app
