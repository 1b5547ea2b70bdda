/*
 * Compiles condition text against the context and refuses it when the result type rules out a
 * logical value.
 */
#include "app/batch_condition.h"

namespace kaveld::app {

std::unique_ptr<BatchCondition> BatchCondition::compile(const std::string& text,
                                                        platform::ExprContext& context,
                                                        std::string& message) {
  auto expr = platform::CompiledExpr::compile(text, context, &message);
  if (!expr) return nullptr;
  const platform::ValueType type = expr->result_type();
  // A nil type passes here; holds() still throws EvalError on a record whose value is not logical.
  if (type != platform::ValueType::logical && type != platform::ValueType::nil) {
    message = text + ": the condition is not a logical value";
    return nullptr;
  }
  // std::make_unique could not reach the private constructor.
  return std::unique_ptr<BatchCondition>(new BatchCondition(std::move(expr)));
}

}  // namespace kaveld::app
