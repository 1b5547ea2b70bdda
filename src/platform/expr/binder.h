// The binder: turns a syntax tree into the tree that evaluates, resolving every name.
//
// A plain name is a field of the work area selected when binding, else a memory
// variable; alias->name is a field of the area holding that alias, M->name (and
// MEMVAR->name) a memory variable, FIELD->name a field of the selected area. Functions
// come from the library by name; the lazy ones (IIF, IF) become a choice that evaluates
// only the branch taken.
//
// Binding evaluates nothing that reads data. It folds only what is certain to give the
// same value at every evaluation: pure functions of constants, comparisons and joins of
// constants that no setting affects, and IIF over a constant condition.
#pragma once

#include <string>

#include "platform/expr/compiled_tree.h"
#include "platform/expr/parser.h"

namespace kaveld::platform {

enum class BindFault {
  none,
  undefined,  // a name, alias or function that does not exist: TYPE() answers "U"
  malformed,  // a call with the wrong number of arguments: TYPE() answers "UE"
};

struct BoundTree {
  NodePtr root;  // null on a fault
  int slot_count = 0;
  BindFault fault = BindFault::none;
  std::string error;
};

BoundTree bind(const SyntaxNode& tree, ExprContext& context);

}  // namespace kaveld::platform
