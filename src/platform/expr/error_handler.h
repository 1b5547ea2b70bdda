// The one place an evaluation error goes when no TYPE() asked for it: it says which
// expression failed and why, and ends the program with status 1.
//
// The runtime owns one handler and puts it in the ExprContext. The screen layer installs
// an action that restores the terminal; the handler runs the action, then writes
// "kaveld: error in expression <text>: <reason>" to standard error and exits. An action
// that throws takes the error over instead (tests do this).
#pragma once

#include <functional>
#include <string>

#include "platform/expr/expression.h"

namespace kaveld::platform {

class EvalErrorHandler {
 public:
  using Action = std::function<void(const EvalError& error)>;

  void install(Action action) { action_ = std::move(action); }
  [[noreturn]] void handle(const EvalError& error) const;

  // "kaveld: error in expression <text>: <reason>"
  static std::string message(const EvalError& error);

 private:
  Action action_;
};

// Evaluates; a failure goes to the context's handler (the default one when the context
// has none) and does not come back.
const Value& evaluate_or_die(CompiledExpr& expr);

}  // namespace kaveld::platform
