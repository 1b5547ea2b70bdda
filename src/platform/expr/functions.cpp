/*
 * Looks up library functions by name and gives the function families their common argument checks
 * and result setters. The first lookup gathers the tables of the five families into one list, and
 * find_function hands out pointers into those tables. During evaluation a function reads its
 * arguments through the checkers, where a wrong type ends in CallContext::fail and so in an
 * EvalError, and writes its answer through a setter. The setters fill only the fields their type
 * uses, so a result must be read by its type.
 */
#include "platform/expr/functions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/text.h"
#include "platform/expr/function_support.h"
#include "platform/expr/value_text.h"

namespace kaveld::platform {

namespace {

constexpr std::size_t significant_letters = 10;
constexpr std::size_t shortest_abbreviation = 4;

// Built on the first call and kept for the rest of the run. It stores addresses, not copies, so
// each family's span must point at an array that lives as long as the program.
const std::vector<const FunctionInfo*>& all_functions() {
  static const std::vector<const FunctionInfo*> all = [] {
    std::vector<const FunctionInfo*> out;
    for (auto family : {text_functions(), number_functions(), date_functions(), table_functions(),
                        logic_functions()})
      for (const FunctionInfo& info : family) out.push_back(&info);
    return out;
  }();
  return all;
}

const char* argument_kind(ValueType type) {
  switch (type) {
    case ValueType::character:
    case ValueType::memo:
      return "text";
    case ValueType::number:
      return "a number";
    case ValueType::date:
    case ValueType::datetime:
      return "a date";
    case ValueType::logical:
      return "a logical value";
    case ValueType::nil:
      break;
  }
  return "a value";
}

[[noreturn]] void wrong_argument(CallContext& call, const char* name, int index, ValueType want) {
  call.fail(std::string(name) + ": argument " + std::to_string(index + 1) + " must be " +
            argument_kind(want));
}

}  // namespace

void CallContext::fail(const std::string& reason) const {
  throw EvalError(expression, reason);
}

const FunctionInfo* find_function(std::string_view name) {
  std::string key;
  for (char c : name.substr(0, significant_letters)) key += upper(c);
  const FunctionInfo* begun = nullptr;
  int begun_count = 0;
  for (const FunctionInfo* info : all_functions()) {
    std::string_view full = info->name;
    // Returns at once even after longer names were counted, so the order of the families cannot
    // let an abbreviation win over an exact name.
    if (full == key) return info;
    if (key.size() >= shortest_abbreviation && full.size() > key.size() &&
        full.substr(0, key.size()) == key) {
      begun = info;
      ++begun_count;
    }
  }
  return begun_count == 1 ? begun : nullptr;
}

const std::string& text_arg(CallContext& call, const char* name, const Value* args, int index) {
  if (!args[index].is_text()) wrong_argument(call, name, index, ValueType::character);
  return args[index].text;
}

double number_arg(CallContext& call, const char* name, const Value* args, int index) {
  if (args[index].type != ValueType::number) wrong_argument(call, name, index, ValueType::number);
  return args[index].number;
}

long count_arg(CallContext& call, const char* name, const Value* args, int index) {
  double n = number_arg(call, name, args, index);
  // std::clamp does not stop a NaN, and casting one to an integer is undefined. Other values
  // follow the next line: 2.9 gives 2, -2.9 gives -2 and 1e300 gives 2147483647.
  if (std::isnan(n)) return 0;
  return static_cast<long>(std::clamp(std::trunc(n), -2147483648.0, 2147483647.0));
}

std::int32_t date_arg(CallContext& call, const char* name, const Value* args, int index) {
  ValueType type = args[index].type;
  if (type != ValueType::date && type != ValueType::datetime)
    wrong_argument(call, name, index, ValueType::date);
  return args[index].day;
}

void check_length(CallContext& call, const char* name, double length) {
  if (length > static_cast<double>(max_text_length))
    call.fail(std::string(name) + ": the text would be longer than the " +
              std::to_string(max_text_length) + " characters allowed");
}

const Settings& settings_of(const CallContext& call) {
  return call.context.settings;
}

void set_text(Value& out, std::string_view text) {
  out.type = ValueType::character;
  out.text.assign(text);
}

void set_logical(Value& out, bool value) {
  out.type = ValueType::logical;
  out.logical = value;
}

void set_computed(Value& out, double n, int natural, const Settings& settings) {
  // Copied field by field below, so that out.text keeps its buffer.
  Value made = computed_number(n, computed_decimals(natural, settings));
  out.type = ValueType::number;
  out.number = made.number;
  out.width = made.width;
  out.decimals = made.decimals;
}

void set_whole(Value& out, double n, int positions, const Settings& settings) {
  // Must come first: it writes out.width, which is replaced below, and the decimals the fraction
  // is counted from. For the year 2024 in 5 positions with 2 decimals, the fraction is 3 and the
  // width 8.
  set_computed(out, n, 0, settings);
  int fraction = out.decimals > 0 ? out.decimals + 1 : 0;
  int needed = static_cast<int>(std::to_string(static_cast<long long>(n)).size());
  out.width = static_cast<std::int16_t>(std::max(positions, needed) + fraction);
}

}  // namespace kaveld::platform
