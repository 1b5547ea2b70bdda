// What the function families share: argument checks that fail with one wording, result
// setters, and each family's table, which functions.cpp gathers for find_function.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/expr/expression.h"
#include "platform/expr/functions.h"

namespace kaveld::platform {

std::span<const FunctionInfo> text_functions();
std::span<const FunctionInfo> number_functions();
std::span<const FunctionInfo> date_functions();
std::span<const FunctionInfo> table_functions();
std::span<const FunctionInfo> logic_functions();

// Argument `index` (from 0) of the function `name`, of the kind asked for; anything else
// fails with "NAME: argument N must be ...".
const std::string& text_arg(CallContext& call, const char* name, const Value* args, int index);
double number_arg(CallContext& call, const char* name, const Value* args, int index);
// A number used as a count or position: truncated toward zero and held within
// +-2^31 so that arithmetic on it cannot overflow.
long count_arg(CallContext& call, const char* name, const Value* args, int index);
std::int32_t date_arg(CallContext& call, const char* name, const Value* args, int index);

// Fails unless a text of `length` characters is within max_text_length.
void check_length(CallContext& call, const char* name, double length);

const Settings& settings_of(const CallContext& call);

void set_text(Value& out, std::string_view text);
void set_logical(Value& out, bool value);
// A computed number whose own computation gives `natural` decimals.
void set_computed(Value& out, double n, int natural, const Settings& settings);
// A whole number shown in `positions` places before the point (more when it needs them).
void set_whole(Value& out, double n, int positions, const Settings& settings);

}  // namespace kaveld::platform
