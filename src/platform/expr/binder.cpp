/*
 * Walks a syntax tree recursively and builds the evaluating tree bottom-up, so children are bound
 * before the node that owns them. Names are looked up in the context's work areas and variables,
 * and nodes that compute a value get a numbered slot in the array each evaluation supplies. One
 * counter hands out the slots, and its final value is the array size the caller must provide.
 * Nodes with constant operands may be evaluated on the spot and replaced by their result. A fault
 * is thrown from any depth and becomes fields of the result at the entry point.
 */
#include "platform/expr/binder.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/expr/memory_variables.h"

namespace kaveld::platform {

namespace {

struct BindFailure {
  BindFault fault;
  std::string message;
};

// A number keeps at most this many decimals, the most a table's numeric field holds.
constexpr int max_decimals = 15;

// Uses the variables' own normal form, so the alias tests against "M", "MEMVAR" and "FIELD" and
// the names in messages follow the same rule as variable lookup.
std::string upper(std::string_view name) {
  return MemoryVariables::normal_name(name);
}

// A negative max_args means no upper limit. Limits 1 and 1 give "1 argument", 1 and 3 give "1 to 3
// arguments".
std::string arity_text(const FunctionInfo& f) {
  auto count = [](int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); };
  if (f.max_args < 0) return "at least " + count(f.min_args);
  if (f.min_args == f.max_args) return count(f.min_args);
  return std::to_string(f.min_args) + " to " + count(f.max_args);
}

class Binder {
 public:
  explicit Binder(ExprContext& context) : context_(context) {}

  NodePtr bind(const SyntaxNode& node) {
    switch (node.kind) {
      case SyntaxKind::number:
        return bind_number(node);
      case SyntaxKind::text:
        return make_constant(Value::of_text(node.text));
      case SyntaxKind::logical:
        return make_constant(Value::of_logical(node.truth));
      case SyntaxKind::name:
        return bind_name(node);
      case SyntaxKind::qualified:
        return bind_qualified(node);
      case SyntaxKind::call:
        return bind_call(node);
      case SyntaxKind::unary:
        return bind_unary(node);
      case SyntaxKind::binary:
        return bind_binary(node);
      case SyntaxKind::all_of:
      case SyntaxKind::any_of:
        return bind_chain(node);
    }
    fail(BindFault::malformed, "an unknown kind of syntax node");
  }

  // Final only after the whole tree is bound, since the count grows with each node.
  int slot_count() const { return slot_count_; }

 private:
  [[noreturn]] static void fail(BindFault fault, std::string message) {
    throw BindFailure{fault, std::move(message)};
  }

  int new_slot() { return slot_count_++; }

  NodePtr bind_number(const SyntaxNode& node) {
    const std::string& digits = node.text;
    double value = 0;
    // The whole text must be consumed: a partial parse is refused just like a value a double
    // cannot hold.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
      fail(BindFault::malformed, "the number " + digits.substr(0, 20) +
                                     (digits.size() > 20 ? "..." : "") + " is out of range");
    std::size_t point = digits.find('.');
    // Counts the digits after the point: "12.50" has size 5 and its point at 2, so 5 - 2 - 1 = 2
    // decimals, trailing zero included.
    int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    return make_number_literal(value, std::min(decimals, max_decimals), new_slot());
  }

  // A field of `area` by name, or null when the area is empty or has no such field.
  NodePtr field_of(int area, const std::string& name) {
    std::optional<FieldRef> ref = context_.areas.field_ref(area, name);
    if (!ref) return nullptr;
    // The node keeps the area's address and the ref's serial, so evaluating it after the table was
    // closed or replaced fails instead of reading other data.
    return make_field(*ref, context_.areas.area(area), new_slot());
  }

  // The lookup only proves that the variable exists now. The node keeps the name and looks it up
  // again at each evaluation, so its type stays unknown while binding.
  NodePtr variable(const std::string& name) {
    std::string normal = MemoryVariables::normal_name(name);
    if (!context_.variables.lookup(normal)) return nullptr;
    return make_variable(std::move(normal));
  }

  NodePtr bind_name(const SyntaxNode& node) {
    // The field is tried first and hides a variable of the same name, which M-> still reaches.
    if (NodePtr field = field_of(context_.areas.selected(), node.text)) return field;
    if (NodePtr memory = variable(node.text)) return memory;
    fail(BindFault::undefined, "\"" + node.text + "\" is not a field or a memory variable");
  }

  NodePtr bind_qualified(const SyntaxNode& node) {
    std::string alias = upper(node.alias);
    // Tested before the work areas, so a table whose alias is M or MEMVAR cannot be reached
    // through that alias.
    if (alias == "M" || alias == "MEMVAR") {
      if (NodePtr memory = variable(node.text)) return memory;
      fail(BindFault::undefined, "there is no memory variable " + upper(node.text));
    }
    int area = alias == "FIELD" ? context_.areas.selected() : context_.areas.find_alias(node.alias);
    if (area == 0) fail(BindFault::undefined, "no work area has the alias " + alias);
    if (NodePtr field = field_of(area, node.text)) return field;
    fail(BindFault::undefined, (alias == "FIELD" ? std::string("the current table") : alias) +
                                   " has no field " + upper(node.text));
  }

  NodePtr bind_call(const SyntaxNode& node) {
    const FunctionInfo* function = find_function(node.text);
    if (!function) fail(BindFault::undefined, "there is no function " + upper(node.text) + "()");
    // Lazy functions leave before the argument count check below, so bind_choice makes its own.
    if (function->lazy) return bind_choice(node, function->name);
    int argc = static_cast<int>(node.children.size());
    if (argc < function->min_args || (function->max_args >= 0 && argc > function->max_args))
      fail(BindFault::malformed, std::string(function->name) + "() takes " + arity_text(*function) +
                                     ", not " + std::to_string(argc));
    std::vector<NodePtr> args;
    // Stays true for a call without arguments, so a pure function that takes none is folded too.
    bool constant = true;
    for (const auto& child : node.children) {
      args.push_back(bind(*child));
      constant = constant && args.back()->constant_value();
    }
    // The arguments go into consecutive slots; a node that computes its value computes
    // it straight into its argument slot.
    int first = slot_count_;
    // Reserved only after the arguments are bound, because nested nodes take slots of their own.
    // If two arguments used slots 0 to 3, they move to 4 and 5, the result gets 6 and the count
    // becomes 7.
    slot_count_ += argc;
    for (int i = 0; i < argc; ++i)
      if (args[i]->slot() >= 0) args[i]->set_slot(first + i);
    NodePtr call = make_call(*function, std::move(args), first, new_slot());
    return constant && function->pure ? fold(std::move(call)) : std::move(call);
  }

  // Both branches are bound even when the condition is constant, so an unknown name in the dropped
  // branch is still a fault. A constant condition that is not logical keeps the choice node, which
  // then fails at evaluation.
  NodePtr bind_choice(const SyntaxNode& node, std::string_view name) {
    if (node.children.size() != 3)
      fail(BindFault::malformed,
           std::string(name) + "() takes 3 arguments, not " + std::to_string(node.children.size()));
    NodePtr condition = bind(*node.children[0]);
    NodePtr when_true = bind(*node.children[1]);
    NodePtr when_false = bind(*node.children[2]);
    if (const Value* c = condition->constant_value(); c && c->type == ValueType::logical)
      return c->logical ? std::move(when_true) : std::move(when_false);
    return make_choice(std::move(condition), std::move(when_true), std::move(when_false));
  }

  NodePtr bind_unary(const SyntaxNode& node) {
    NodePtr operand = bind(*node.children[0]);
    // Only .NOT. folds: a negated number takes its decimals from the fixed setting.
    bool constant = operand->constant_value() != nullptr && node.op == TokenKind::not_op;
    NodePtr unary = make_unary(node.op, std::move(operand), new_slot());
    return constant ? fold(std::move(unary)) : std::move(unary);
  }

  NodePtr bind_binary(const SyntaxNode& node) {
    NodePtr left = bind(*node.children[0]);
    NodePtr right = bind(*node.children[1]);
    // Worked out before the operands are moved into the new node, after which left and right are
    // null. Joining "a" + "b" folds, while "a" = "b" does not, because its outcome depends on the
    // exact setting.
    bool constant = left->constant_value() && right->constant_value() &&
                    foldable_binary(node.op, left->type(), right->type());
    NodePtr binary =
        make_binary(node.op, node.op_text, std::move(left), std::move(right), new_slot());
    return constant ? fold(std::move(binary)) : std::move(binary);
  }

  NodePtr bind_chain(const SyntaxNode& node) {
    std::vector<NodePtr> operands;
    bool constant = true;
    for (const auto& child : node.children) {
      operands.push_back(bind(*child));
      // One operand that is not constant keeps the whole chain, even if an earlier constant
      // already decides it.
      constant = constant && operands.back()->constant_value();
    }
    NodePtr chain =
        make_logic_chain(node.kind == SyntaxKind::all_of, std::move(operands), new_slot());
    return constant ? fold(std::move(chain)) : std::move(chain);
  }

  // The node's value as a constant; the node itself when evaluating it fails (the
  // failure then belongs to every evaluation, where it is reported).
  NodePtr fold(NodePtr node) {
    // The node's own slot is already counted, so the scratch array covers every slot that it and
    // its operands write. The result is copied into the constant before the array goes away.
    std::vector<Value> scratch(static_cast<std::size_t>(slot_count_));
    static const std::string no_text;
    Frame frame{context_, no_text, scratch.data()};
    try {
      return make_constant(node->eval(frame));
    } catch (const EvalError&) {
      return node;
    }
  }

  ExprContext& context_;
  int slot_count_ = 0;
};

}  // namespace

BoundTree bind(const SyntaxNode& tree, ExprContext& context) {
  BoundTree bound;
  Binder binder(context);
  try {
    bound.root = binder.bind(tree);
    // Set only on success; after a fault the root stays null and the count 0.
    bound.slot_count = binder.slot_count();
  } catch (const BindFailure& failure) {
    bound.fault = failure.fault;
    bound.error = failure.message;
  }
  return bound;
}

}  // namespace kaveld::platform
