// The function library of the expression language: every function a query, calculated
// column, index key or label line may call, looked up by name at compile time.
//
// A function receives its evaluated arguments and writes its result into `out` (whose
// text buffer it may reuse). It reports a failed evaluation by throwing EvalError through
// `CallContext::fail`. None writes files, runs programs or changes state.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/base/value.h"

namespace kaveld::platform {

struct ExprContext;

struct CallContext {
  ExprContext& context;          // work areas, variables, settings
  const std::string& expression;  // the text being evaluated, for error messages
  [[noreturn]] void fail(const std::string& reason) const;
};

using BuiltinFn = void (*)(CallContext& call, const Value* args, int argc, Value& out);

struct FunctionInfo {
  const char* name;     // upper case
  int min_args;
  int max_args;         // -1: any number
  BuiltinFn fn;
  ValueType result;     // the type it always yields, or nil when it depends on the arguments
  bool pure;            // depends only on its arguments (may be folded over constants)
};

// The function by name (case-insensitive; a name of more than four letters also matches
// by its first four or more letters when that is unambiguous, as xBase names do, and is
// significant to ten characters). Null for an unknown name.
const FunctionInfo* find_function(std::string_view name);

// IS_IT_TAG's list: the label workbench fills it; nothing else writes it.
using TagPredicate = std::function<bool(std::string_view name)>;
void set_is_it_tag_hook(TagPredicate hook);

}  // namespace kaveld::platform
