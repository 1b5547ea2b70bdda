// The node an expression's bound tree is made of, and the frame it evaluates in: apart
// from the tree's own header so that CompiledExpr can evaluate its root where it is
// called, each caller then having a call of its own for the node it evaluates.
#pragma once

#include <memory>
#include <string>

#include "platform/base/value.h"

namespace kaveld::platform {

struct ExprContext;
struct BoundField;

struct Frame {
  ExprContext& context;
  const std::string& text;  // the expression, for messages
  Value* slots;
};

class Node {
 public:
  explicit Node(ValueType type) : type_(type) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual const Value& eval(Frame& frame) const = 0;
  // Appends the node's line and its children's, each child indented two more blanks.
  virtual void dump(std::string& out, int indent) const = 0;
  // The value when the node is a constant, else null.
  virtual const Value* constant_value() const { return nullptr; }
  // The value of a number as written in the text (whose decimals alone follow the
  // settings), else null.
  virtual const double* number_literal() const { return nullptr; }
  // The field when the node is one, else null.
  virtual const BoundField* bound_field() const { return nullptr; }

  // The type every evaluation yields, or nil when it depends on the data.
  ValueType type() const { return type_; }
  // The slot the node writes its value into, or -1.
  int slot() const { return slot_; }
  void set_slot(int slot) { slot_ = slot; }

 protected:
  ValueType type_;
  int slot_ = -1;
};

using NodePtr = std::unique_ptr<Node>;

}  // namespace kaveld::platform
