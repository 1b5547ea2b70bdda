// The function library of the expression language: every function a query, calculated
// column, index key or label line may call, looked up by name at compile time.
//
// A function receives its evaluated arguments and writes its result into `out` (whose
// text buffer it may reuse; `out` is never one of the arguments). It reports a failed
// evaluation by throwing EvalError through `CallContext::fail`. None writes files, runs
// programs or changes state.
//
// Numbers a function computes carry ten positions before the point (fewer for the few
// whose width xBase fixes: DAY and MONTH 3, YEAR 5, RECNO 7) and decimals by
// computed_decimals (value_text.h), so they depend on the fixed-decimals setting and are
// not marked pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/base/value.h"

namespace kaveld::platform {

struct ExprContext;

struct CallContext {
  ExprContext& context;           // work areas, variables, settings
  const std::string& expression;  // the text being evaluated, for error messages
  [[noreturn]] void fail(const std::string& reason) const;
};

using BuiltinFn = void (*)(CallContext& call, const Value* args, int argc, Value& out);

struct FunctionInfo {
  const char* name;  // upper case
  int min_args;
  int max_args;  // -1: any number
  BuiltinFn fn;
  ValueType result;  // the type it always yields, or nil when it depends on the arguments
  bool pure;         // depends only on its arguments (may be folded over constants)
  // IIF and IF: the evaluator evaluates the first argument and then only the argument it
  // chooses (the second when true, the third when false), and yields that value itself.
  // `fn` is the strict form over three evaluated arguments, for callers that have them.
  bool lazy = false;
};

// The function by name (case-insensitive, significant to ten characters). A name of four
// or more letters also matches the one longer function it begins, as xBase names do
// ("SUBS" is SUBSTR); an exact name always wins, and a beginning shared by two functions
// matches neither. Null for an unknown name.
const FunctionInfo* find_function(std::string_view name);

// The longest text a function builds from a count (SPACE, REPLICATE, the PAD functions,
// STR's width) or by replacing (STRTRAN, STUFF beyond their argument's own length).
constexpr std::size_t max_text_length = 65535;

}  // namespace kaveld::platform
