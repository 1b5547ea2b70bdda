// Expression text compiled once and evaluated per record.
//
// This is the interface the rest of the system uses: queries, calculated columns, index
// keys and label lines all come through here. Compiling binds names (fields of work
// areas, memory variables, functions); evaluating reads the current records and the
// settings of the context at that moment.
//
// Before compiling, "&name" in the text is replaced by the value of the character
// variable `name` (substitute_macros), so a stored query or label line may take part of
// its text from a variable; the value at compile time counts.
//
// Faults, as TYPE() answers them: a syntax error ("UE"; the message names the position
// and the token near it), a name that is neither a field nor a memory variable, an alias
// no work area has, an unknown function ("U"), an evaluation that fails ("UI": a type
// mismatch, a bad argument). Evaluation errors outside TYPE() go to the context's error
// handler (error_handler.h), which ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/expr/node.h"
#include "platform/tables/work_areas.h"

namespace kaveld::platform {

class MemoryVariables;
class EvalErrorHandler;

// Where an expression finds its names and settings. Not owned; outlives the expressions
// compiled against it.
struct ExprContext {
  WorkAreas& areas;
  MemoryVariables& variables;
  const Settings& settings;
  // Where evaluate_or_die sends a failed evaluation; null: the default handler.
  const EvalErrorHandler* error_handler = nullptr;
  // How deeply TYPE() calls are nested inside one another right now (TYPE of a variable
  // whose text calls TYPE of itself must end).
  int type_nesting = 0;
  // DATE(): today's day number. The runtime asks its backend's clock (so a headless run
  // has the date of its virtual clock); when empty, the system clock's local date.
  std::function<std::int32_t()> today = {};
  // IS_IT_TAG(recno): whether the record is in the label workbench's tag list. The
  // workbench installs its test while it runs (ui/tag_list.h); when empty, no record is
  // tagged.
  std::function<bool(std::uint32_t recno)> is_it_tag = {};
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
  // the next evaluate(). Inline, so that the root's own evaluation is called from each
  // caller's loop (a query and a sum over it each have their call, which the processor
  // then predicts).
  const Value& evaluate() { return root_node_->eval(*root_frame_); }
  // The type the expression yields, known after binding (nil when it depends on data).
  virtual ValueType result_type() const = 0;
  virtual const std::string& text() const = 0;
  virtual ExprContext& context() const = 0;
  // The bound tree as indented text, one node a line ("field 1->AMOUNT N(10,2) : N"), for
  // tests and for looking at what a text compiled into.
  virtual std::string dump() const = 0;

 protected:
  // The tree and its frame, set once by the implementation.
  void set_root(const Node* root, Frame* frame) {
    root_node_ = root;
    root_frame_ = frame;
  }

 private:
  const Node* root_node_ = nullptr;
  Frame* root_frame_ = nullptr;
};

// TYPE(text): "C" "N" "D" "L" "M" "T" "U" "UE" "UI"; never throws.
std::string type_of(std::string_view text, ExprContext& context);

// TYPE()'s answer with the reason for "U", "UE" and "UI" and, for the others, the value
// the trial evaluation gave.
struct TypeAnswer {
  std::string letters;
  std::string reason;
  Value value;
};
TypeAnswer type_answer(std::string_view text, ExprContext& context);

}  // namespace kaveld::platform
