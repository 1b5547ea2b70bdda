// Expression text compiled once and evaluated per record.
//
// This is the interface the rest of the system uses: queries, calculated columns, index
// keys and label lines all come through here. Compiling binds names (fields of work
// areas, memory variables, functions); evaluating reads the current records and the
// settings of the context at that moment.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/tables/work_areas.h"

namespace kaveld::platform {

class MemoryVariables;

// Where an expression finds its names and settings. Not owned; outlives the expressions
// compiled against it.
struct ExprContext {
  WorkAreas& areas;
  MemoryVariables& variables;
  const Settings& settings;
};

// An evaluation that failed (type mismatch, bad argument): what failed and why.
class EvalError : public std::runtime_error {
 public:
  EvalError(std::string expression, std::string reason)
      : std::runtime_error(expression + ": " + reason),
        expression_(std::move(expression)),
        reason_(std::move(reason)) {}
  const std::string& expression() const { return expression_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string expression_;
  std::string reason_;
};

class CompiledExpr {
 public:
  virtual ~CompiledExpr() = default;
  // Null on a syntax error or an undefined name; `error` (when given) says which.
  static std::unique_ptr<CompiledExpr> compile(std::string_view text, ExprContext& context,
                                               std::string* error = nullptr);
  // Evaluates against the current records; throws EvalError. The value is valid until
  // the next evaluate().
  virtual const Value& evaluate() = 0;
  // The type the expression yields, known after binding (nil when it depends on data).
  virtual ValueType result_type() const = 0;
  virtual const std::string& text() const = 0;
};

// TYPE(text): "C" "N" "D" "L" "M" "U" "UE" "UI"; never throws.
std::string type_of(std::string_view text, ExprContext& context);

}  // namespace kaveld::platform
