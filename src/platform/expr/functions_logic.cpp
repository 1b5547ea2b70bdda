// EMPTY, the conditional IIF (and its other name IF), and TYPE, which answers for an
// expression given as text without letting its failure escape.
#include "platform/expr/function_support.h"

namespace kaveld::platform {

namespace {

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void fn_empty(CallContext&, const Value* args, int, Value& out) {
  const Value& v = args[0];
  bool empty = true;
  switch (v.type) {
    case ValueType::character:
    case ValueType::memo:
      empty = blank(v.text);
      break;
    case ValueType::number:
      empty = v.number == 0;
      break;
    case ValueType::date:
      empty = v.day <= 0;
      break;
    case ValueType::datetime:
      empty = v.day <= 0 && v.millis == 0;
      break;
    case ValueType::logical:
      empty = !v.logical;
      break;
    case ValueType::nil:
      break;
  }
  set_logical(out, empty);
}

// IF is IIF under another name; both fail as the evaluator's own choice does.
void choose(CallContext& call, const Value* args, Value& out) {
  if (args[0].type != ValueType::logical)
    call.fail(std::string("IIF needs a logical condition, not ") + type_name(args[0].type));
  out = args[0].logical ? args[1] : args[2];
}

void fn_iif(CallContext& call, const Value* args, int, Value& out) {
  choose(call, args, out);
}
void fn_if(CallContext& call, const Value* args, int, Value& out) {
  choose(call, args, out);
}

// type_of bounds its own nesting (TYPE of a variable whose text calls TYPE of itself).
void fn_type(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, type_of(text_arg(call, "TYPE", args, 0), call.context));
}

constexpr ValueType C = ValueType::character;
constexpr ValueType L = ValueType::logical;
constexpr ValueType U = ValueType::nil;

const FunctionInfo functions[] = {
    {"EMPTY", 1, 1, fn_empty, L, true},
    {"IIF", 3, 3, fn_iif, U, true, true},
    {"IF", 3, 3, fn_if, U, true, true},
    {"TYPE", 1, 1, fn_type, C, false},
};

}  // namespace

std::span<const FunctionInfo> logic_functions() {
  return functions;
}

}  // namespace kaveld::platform
