// The bound tree an expression compiles into, and how it evaluates.
//
// The tree never changes once built. Every node that computes a value writes it into
// its own slot of the frame, so evaluating a record reuses the same Values (and their
// text buffers) and allocates nothing for fields, variables, comparison, arithmetic and
// logic. A node returns a reference to its value, valid until the next evaluation of the
// expression: its slot, its constant, or the value of a memory variable.
//
// Field nodes hold the area and which open of it they were bound to. The table of an area
// can be closed or replaced after compiling; evaluation then fails with a message instead
// of reading another table's record. Text and number fields are read straight from the
// record's bytes, and a comparison of such a field with a constant compares the bytes
// (text) or the number parsed from them, without making a value of the field first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/value.h"
#include "platform/expr/expression.h"
#include "platform/expr/functions.h"
#include "platform/expr/lexer.h"
#include "platform/expr/node.h"

namespace kaveld::platform {

[[noreturn]] void fail(const Frame& frame, std::string reason);

// A field as a field node holds it, for the nodes that read its bytes themselves: the
// reference, its area (whose serial() says whether the reference still holds), how the
// value lies in the record, and where the table keeps the address of its current record.
struct BoundField {
  FieldRef ref;
  const WorkArea* area = nullptr;
  FieldBytes bytes;
  const char* const* record = nullptr;
  // Whether the area still holds the open of the table the field was bound in (a closed
  // area's serial is 0, a reopened one's another number): only then is *record its record.
  bool open() const { return area->serial() == ref.serial; }
};

NodePtr make_constant(Value value);
// A number as written: it carries the decimals written, or the setting's with fixed
// decimals on (decided when evaluated).
NodePtr make_number_literal(double value, int decimals, int slot);
// The field `ref` names in the table `area` holds now.
NodePtr make_field(const FieldRef& ref, const WorkArea& area, int slot);
// `name` as MemoryVariables knows it (upper case, ten characters).
NodePtr make_variable(std::string name);
// op: not_op, minus or plus.
NodePtr make_unary(TokenKind op, NodePtr operand, int slot);
// Arithmetic (+ - * / % **) and comparison (= == != < <= > >= $) operators.
NodePtr make_binary(TokenKind op, std::string op_text, NodePtr left, NodePtr right, int slot);
// .AND. (all) or .OR. (any) over the operands, stopping at the first that decides.
NodePtr make_logic_chain(bool all, std::vector<NodePtr> operands, int slot);
// A library function; the arguments are evaluated into the slots first_arg... in order.
NodePtr make_call(const FunctionInfo& function, std::vector<NodePtr> args, int first_arg, int slot);
// IIF/IF: only the branch the condition takes is evaluated.
NodePtr make_choice(NodePtr condition, NodePtr when_true, NodePtr when_false);

// Whether folding a node of this operator over constants of these types gives what every
// evaluation would give (nothing that depends on a setting).
bool foldable_binary(TokenKind op, ValueType left, ValueType right);

}  // namespace kaveld::platform
