/*
 * Compiles text in three steps, macro substitution, parsing and binding, and wraps the bound tree
 * with its slots and frame in one object. CompiledExpr::compile and type_answer both go through
 * compile_text; the first passes on the tree or the error, the second also runs a trial evaluation
 * and turns the outcome into letters. The nesting depth of TYPE() lives in the shared ExprContext.
 */
#include "platform/expr/expression.h"

#include <vector>

#include "platform/expr/binder.h"
#include "platform/expr/compiled_tree.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/parser.h"

namespace kaveld::platform {

namespace {

// TYPE() of a text that calls TYPE() of a text ... ends here.
constexpr int max_type_nesting = 8;

// The frame is built on slots_.data(), and the base class holds raw pointers to root_ and frame_.
// A copy would point into the object it came from, so copying is deleted, which also rules out
// moving. slots_ must not be resized after construction.
class CompiledTree final : public CompiledExpr {
 public:
  CompiledTree(std::string text, ExprContext& context, BoundTree bound)
      : text_(std::move(text)),
        context_(context),
        root_(std::move(bound.root)),
        slots_(static_cast<std::size_t>(bound.slot_count)) {
    set_root(root_.get(), &frame_);
  }
  CompiledTree(const CompiledTree&) = delete;
  CompiledTree& operator=(const CompiledTree&) = delete;

  ValueType result_type() const override { return root_->type(); }
  const std::string& text() const override { return text_; }
  ExprContext& context() const override { return context_; }
  std::string dump() const override {
    std::string out;
    root_->dump(out, 0);
    return out;
  }

 private:
  std::string text_;
  ExprContext& context_;
  NodePtr root_;
  std::vector<Value> slots_;
  // Must stay the last member: initialization follows declaration order, and this needs context_,
  // text_ and slots_ ready.
  Frame frame_{context_, text_, slots_.data()};  // the same for every evaluation
};

enum class Outcome { compiled, syntax_error, undefined };

struct Compilation {
  std::unique_ptr<CompiledExpr> expr;
  Outcome outcome = Outcome::compiled;
  std::string error;
};

Compilation compile_text(std::string_view text, ExprContext& context) {
  Compilation result;
  std::string expanded = substitute_macros(text, context.variables);
  ParseResult parsed = parse(expanded);
  if (!parsed.tree) {
    result.outcome = Outcome::syntax_error;
    result.error = std::move(parsed.error);
    // The parser saw the expanded text, so its message refers to that; it is added only when
    // substitution changed something.
    if (expanded != text)
      result.error += " (in the text after \"&\" substitution: " + expanded + ")";
    return result;
  }
  BoundTree bound = bind(*parsed.tree, context);
  if (!bound.root) {
    result.outcome =
        bound.fault == BindFault::undefined ? Outcome::undefined : Outcome::syntax_error;
    result.error = std::move(bound.error);
    return result;
  }
  // Keeps the text as the caller wrote it, not the expanded one.
  result.expr = std::make_unique<CompiledTree>(std::string(text), context, std::move(bound));
  return result;
}

// Counts one TYPE() level for as long as it lives. The destructor also runs when an exception
// leaves the scope, so the depth cannot stay raised.
class TypeNesting {
 public:
  explicit TypeNesting(ExprContext& context) : context_(context) { ++context_.type_nesting; }
  ~TypeNesting() { --context_.type_nesting; }
  TypeNesting(const TypeNesting&) = delete;
  TypeNesting& operator=(const TypeNesting&) = delete;

 private:
  ExprContext& context_;
};

}  // namespace

// On success `error` is overwritten with an empty string, so old content does not survive.
std::unique_ptr<CompiledExpr> CompiledExpr::compile(std::string_view text, ExprContext& context,
                                                    std::string* error) {
  Compilation result = compile_text(text, context);
  if (error) *error = std::move(result.error);
  return std::move(result.expr);
}

TypeAnswer type_answer(std::string_view text, ExprContext& context) {
  TypeAnswer answer;
  // Checked before the level is counted: depths 0 to 7 go on, and a ninth nested call finds 8 and
  // answers "UI".
  if (context.type_nesting >= max_type_nesting) {
    answer.letters = "UI";
    answer.reason = "TYPE() is nested too deeply";
    return answer;
  }
  TypeNesting nesting(context);
  try {
    Compilation compiled = compile_text(text, context);
    if (!compiled.expr) {
      answer.letters = compiled.outcome == Outcome::undefined ? "U" : "UE";
      answer.reason = std::move(compiled.error);
      return answer;
    }
    // Copied, because the reference may point into the tree, which is destroyed at the end of the
    // try block.
    answer.value = compiled.expr->evaluate();
    answer.letters =
        answer.value.type == ValueType::nil ? "U" : std::string(1, type_letter(answer.value.type));
    if (answer.value.type == ValueType::nil) answer.reason = "the value is nil";
  } catch (const EvalError& error) {
    // Must come before std::exception, its base class. reason() leaves out the expression text
    // that what() puts in front.
    answer = TypeAnswer{"UI", error.reason(), Value()};
  } catch (const std::exception& error) {
    answer = TypeAnswer{"UI", error.what(), Value()};
  } catch (...) {
    answer = TypeAnswer{"UI", "the evaluation failed", Value()};
  }
  return answer;
}

std::string type_of(std::string_view text, ExprContext& context) {
  return type_answer(text, context).letters;
}

}  // namespace kaveld::platform
