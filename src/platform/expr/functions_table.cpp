// Functions of the tables in the work areas: position, size and flags of a work area
// (the selected one, or the one named by number or alias as an optional argument), and
// IS_IT_TAG, the label workbench's test of a record against its tag list.
#include <cmath>

#include "platform/expr/function_support.h"
#include "platform/tables/work_areas.h"

namespace kaveld::platform {

namespace {

// Without an argument this is the selected area; a type other than number or text fails. An area
// chosen by number may hold no table, so callers test used() before they touch the table.
WorkArea& area_arg(CallContext& call, const char* name, const Value* args, int argc) {
  WorkAreas& areas = call.context.areas;
  if (argc == 0) return areas.current();
  const Value& which = args[0];
  if (which.type == ValueType::number) {
    // Truncated before the range test: 1.9 means area 1, while 0.5 becomes 0 and fails.
    long n = count_arg(call, name, args, 0);
    if (n < 1 || n > max_work_areas)
      call.fail(std::string(name) + ": there is no work area " + std::to_string(n));
    return areas.area(static_cast<int>(n));
  }
  if (which.is_text()) {
    std::string_view alias = which.text;
    // For a text of blanks find_first_not_of gives npos; the minimum makes that the whole length,
    // since removing more than the view holds is undefined.
    alias.remove_prefix(std::min(alias.find_first_not_of(' '), alias.size()));
    // In an empty view npos + 1 wraps to 0, which keeps it empty; "  CUST  " ends as "CUST".
    alias = alias.substr(0, alias.find_last_not_of(' ') + 1);
    int n = areas.find_alias(alias);
    if (n == 0)
      call.fail(std::string(name) + ": no table is open under the alias " + std::string(alias));
    return areas.area(n);
  }
  call.fail(std::string(name) + ": argument 1 must be a work area number or an alias");
}

void fn_recno(CallContext& call, const Value* args, int argc, Value& out) {
  WorkArea& area = area_arg(call, "RECNO", args, argc);
  set_whole(out, area.used() ? area.recno : 0, 7, settings_of(call));
}

// `name` serves only the error messages, so RECCOUNT and LASTREC count alike but each fails under
// its own name.
void record_count(CallContext& call, const char* name, const Value* args, int argc, Value& out) {
  WorkArea& area = area_arg(call, name, args, argc);
  set_whole(out, area.used() ? area.table->record_count() : 0, 10, settings_of(call));
}

void fn_reccount(CallContext& call, const Value* args, int argc, Value& out) {
  record_count(call, "RECCOUNT", args, argc, out);
}
void fn_lastrec(CallContext& call, const Value* args, int argc, Value& out) {
  record_count(call, "LASTREC", args, argc, out);
}

// An area without a table is at its end and its beginning, with nothing found or deleted.
void fn_deleted(CallContext& call, const Value* args, int argc, Value& out) {
  WorkArea& area = area_arg(call, "DELETED", args, argc);
  // The order matters: used() guards the access to the table, and at the end of the table its
  // deleted flag is not asked for.
  set_logical(out, area.used() && !area.eof && area.table->deleted());
}
void fn_found(CallContext& call, const Value* args, int argc, Value& out) {
  WorkArea& area = area_arg(call, "FOUND", args, argc);
  set_logical(out, area.used() && area.found);
}
void fn_eof(CallContext& call, const Value* args, int argc, Value& out) {
  WorkArea& area = area_arg(call, "EOF", args, argc);
  set_logical(out, !area.used() || area.eof);
}
void fn_bof(CallContext& call, const Value* args, int argc, Value& out) {
  WorkArea& area = area_arg(call, "BOF", args, argc);
  set_logical(out, !area.used() || area.bof);
}

void fn_is_it_tag(CallContext& call, const Value* args, int, Value& out) {
  double recno = std::trunc(number_arg(call, "IS_IT_TAG", args, 0));
  // Tested before the cast, since converting a double beyond 32 bits is undefined. Zero, negative
  // numbers and NaN answer false without failing, and 3.7 asks about record 3.
  bool in_range = recno >= 1 && recno <= 4294967295.0;
  const auto& is_it_tag = call.context.is_it_tag;
  // The callback itself is tested before the call because an empty std::function throws when
  // called.
  set_logical(out, in_range && is_it_tag && is_it_tag(static_cast<std::uint32_t>(recno)));
}

constexpr ValueType N = ValueType::number;
constexpr ValueType L = ValueType::logical;

// No entry is pure: a position, count, flag or tag can change between evaluations, so even
// constant arguments do not allow folding.
const FunctionInfo functions[] = {
    {"RECNO", 0, 1, fn_recno, N, false},     {"RECCOUNT", 0, 1, fn_reccount, N, false},
    {"LASTREC", 0, 1, fn_lastrec, N, false}, {"DELETED", 0, 1, fn_deleted, L, false},
    {"FOUND", 0, 1, fn_found, L, false},     {"EOF", 0, 1, fn_eof, L, false},
    {"BOF", 0, 1, fn_bof, L, false},         {"IS_IT_TAG", 1, 1, fn_is_it_tag, L, false},
};

}  // namespace

std::span<const FunctionInfo> table_functions() {
  return functions;
}

}  // namespace kaveld::platform
