/*
 * Turns a failed evaluation into one line of text and ends the program, with evaluate_or_die as
 * the way in.
 */
#include "platform/expr/error_handler.h"

#include <cstdio>
#include <cstdlib>

namespace kaveld::platform {

std::string EvalErrorHandler::message(const EvalError& error) {
  return "kaveld: error in expression " + error.expression() + ": " + error.reason();
}

void EvalErrorHandler::handle(const EvalError& error) const {
  // If the action throws, nothing is written and the program goes on.
  if (action_) action_(error);
  std::string text = message(error) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::exit(1);
}

// Only EvalError is caught; other exceptions pass through to the caller.
const Value& evaluate_or_die(CompiledExpr& expr) {
  try {
    return expr.evaluate();
  } catch (const EvalError& error) {
    static const EvalErrorHandler default_handler;
    const EvalErrorHandler* handler = expr.context().error_handler;
    (handler ? *handler : default_handler).handle(error);
  }
}

}  // namespace kaveld::platform
