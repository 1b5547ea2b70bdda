// Date functions: the date as text and back, today, and the parts of a date. The empty
// date gives 0 for its parts and "" for its names.
#include "platform/base/date.h"
#include "platform/expr/function_support.h"
#include "platform/expr/value_text.h"

namespace kaveld::platform {

namespace {

// Takes the settings as well as the date, so one date may give another text after a setting
// changes; DTOS takes the date alone.
void fn_dtoc(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, dtoc(date_arg(call, "DTOC", args, 0), settings_of(call)));
}

void fn_dtos(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, dtos(date_arg(call, "DTOS", args, 0)));
}

void fn_ctod(CallContext& call, const Value* args, int, Value& out) {
  out.type = ValueType::date;
  out.day = ctod(text_arg(call, "CTOD", args, 0), settings_of(call));
}

void fn_date(CallContext& call, const Value*, int, Value& out) {
  const ExprContext& context = call.context;
  out.type = ValueType::date;
  // Asked at each evaluation and not once at compile time, so an expression kept past midnight can
  // give the new day.
  out.day = context.today ? context.today() : local_today();
}

void fn_day(CallContext& call, const Value* args, int, Value& out) {
  // The 3 counts places before the point: day 7 has width 3 without decimals and 6 with two, since
  // the point takes a place too.
  set_whole(out, civil_date(date_arg(call, "DAY", args, 0)).day, 3, settings_of(call));
}

void fn_month(CallContext& call, const Value* args, int, Value& out) {
  set_whole(out, civil_date(date_arg(call, "MONTH", args, 0)).month, 3, settings_of(call));
}

void fn_year(CallContext& call, const Value* args, int, Value& out) {
  set_whole(out, civil_date(date_arg(call, "YEAR", args, 0)).year, 5, settings_of(call));
}

void fn_dow(CallContext& call, const Value* args, int, Value& out) {
  // Runs from 1 for Sunday to 7 for Saturday, the numbering by which CDOW picks its names.
  set_whole(out, day_of_week(date_arg(call, "DOW", args, 0)), 10, settings_of(call));
}

void fn_cmonth(CallContext& call, const Value* args, int, Value& out) {
  // Indexed by the month number itself, so March is entry 3. Entry 0 serves the empty date, and
  // dropping it would shift the names by one month.
  static const char* const names[] = {"",        "January",  "February", "March",  "April",
                                      "May",     "June",     "July",     "August", "September",
                                      "October", "November", "December"};
  set_text(out, names[civil_date(date_arg(call, "CMONTH", args, 0)).month]);
}

void fn_cdow(CallContext& call, const Value* args, int, Value& out) {
  static const char* const names[] = {"",          "Sunday",   "Monday", "Tuesday",
                                      "Wednesday", "Thursday", "Friday", "Saturday"};
  set_text(out, names[day_of_week(date_arg(call, "CDOW", args, 0))]);
}

constexpr ValueType C = ValueType::character;
constexpr ValueType N = ValueType::number;
constexpr ValueType D = ValueType::date;

// Only DTOS, CMONTH and CDOW are pure, as they read nothing but their argument. DTOC, CTOD and the
// functions that yield numbers also read the settings, and DATE reads a clock.
const FunctionInfo functions[] = {
    {"DTOC", 1, 1, fn_dtoc, C, false},    {"DTOS", 1, 1, fn_dtos, C, true},
    {"CTOD", 1, 1, fn_ctod, D, false},    {"DATE", 0, 0, fn_date, D, false},
    {"DAY", 1, 1, fn_day, N, false},      {"MONTH", 1, 1, fn_month, N, false},
    {"YEAR", 1, 1, fn_year, N, false},    {"DOW", 1, 1, fn_dow, N, false},
    {"CMONTH", 1, 1, fn_cmonth, C, true}, {"CDOW", 1, 1, fn_cdow, C, true},
};

}  // namespace

std::span<const FunctionInfo> date_functions() {
  return functions;
}

}  // namespace kaveld::platform
