// Number functions and the conversions between numbers and text: STR, VAL, TRANSFORM and
// NBR2STR, the text form of numbers inside index keys.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/expr/function_support.h"
#include "platform/expr/value_text.h"

namespace kaveld::platform {

namespace {

// ROUND's place count is held here: beyond it a double has no digits left to round.
constexpr long max_round_places = 400;

// STR(n[, width[, decimals]]): one argument gives the default text; a width without
// decimals rounds to a whole number.
void fn_str(CallContext& call, const Value* args, int argc, Value& out) {
  number_arg(call, "STR", args, 0);
  if (argc == 1) return set_text(out, number_text(args[0], settings_of(call)));
  long width = count_arg(call, "STR", args, 1);
  if (width < 1 || width > static_cast<long>(max_text_length))
    call.fail("STR: the width must be 1 to " + std::to_string(max_text_length) + ", not " +
              std::to_string(width));
  long decimals = argc > 2 ? std::max(count_arg(call, "STR", args, 2), 0L) : 0;
  set_text(out, str_text(args[0].number, static_cast<int>(width),
                         static_cast<int>(std::min(decimals, width))));
}

void fn_val(CallContext& call, const Value* args, int, Value& out) {
  Value n = val_of(text_arg(call, "VAL", args, 0), settings_of(call));
  out.type = ValueType::number;
  out.number = n.number;
  out.width = n.width;
  out.decimals = n.decimals;
}

void fn_int(CallContext& call, const Value* args, int, Value& out) {
  set_computed(out, std::trunc(number_arg(call, "INT", args, 0)), 0, settings_of(call));
}

void fn_round(CallContext& call, const Value* args, int, Value& out) {
  double n = number_arg(call, "ROUND", args, 0);
  long places = std::clamp(count_arg(call, "ROUND", args, 1), -max_round_places, max_round_places);
  set_computed(out, round_half_away(n, static_cast<int>(places)),
               static_cast<int>(std::max(places, 0L)), settings_of(call));
}

void fn_abs(CallContext& call, const Value* args, int, Value& out) {
  set_computed(out, std::fabs(number_arg(call, "ABS", args, 0)), args[0].decimals,
               settings_of(call));
}

// MAX and MIN: two numbers or two dates; the value chosen keeps its own width.
void extreme(CallContext& call, const char* name, const Value* args, Value& out, bool larger) {
  const Value& a = args[0];
  const Value& b = args[1];
  bool dates = (a.type == ValueType::date || a.type == ValueType::datetime) &&
               (b.type == ValueType::date || b.type == ValueType::datetime);
  if (!dates && (a.type != ValueType::number || b.type != ValueType::number))
    call.fail(std::string(name) + ": the arguments must be two numbers or two dates");
  bool a_less =
      dates ? (a.day < b.day || (a.day == b.day && a.millis < b.millis)) : a.number < b.number;
  out = (a_less == larger) ? b : a;
}

void fn_max(CallContext& call, const Value* args, int, Value& out) {
  extreme(call, "MAX", args, out, true);
}
void fn_min(CallContext& call, const Value* args, int, Value& out) {
  extreme(call, "MIN", args, out, false);
}

// MOD(a, b): the remainder with the sign of b (MOD(-1, 3) is 2); 0 for b = 0, as division
// by zero gives 0.
void fn_mod(CallContext& call, const Value* args, int, Value& out) {
  double a = number_arg(call, "MOD", args, 0);
  double b = number_arg(call, "MOD", args, 1);
  double r = b == 0 ? 0 : std::fmod(a, b);
  if (r != 0 && (r < 0) != (b < 0)) r += b;
  set_computed(out, r, std::max(args[0].decimals, args[1].decimals), settings_of(call));
}

// NBR2STR's common case, made without the general formatting, since an index build
// evaluates it once per record: a shifted value that is, to far less than half a unit of
// its last place, a whole number of hundredths (or of whatever places it shows) and fits
// the ten positions has the digits of that whole number, whichever way the general path
// rounds. Writes the text into `out` (room for 15 characters) and returns its length; 0
// sends the value to the general path.
int nbr2str_quick(double shifted, int decimals, char* out) {
  static constexpr double scale[] = {1, 1e1, 1e2, 1e3, 1e4};
  constexpr int most_decimals = 4;
  constexpr double below = 1e10 - 1;  // no carry can make an eleventh whole digit
  if (decimals < 0 || decimals > most_decimals || !(shifted >= 1 && shifted < below)) return 0;
  const double scaled = shifted * scale[decimals];
  const double whole = std::nearbyint(scaled);
  if (std::fabs(scaled - whole) >= 0.25) return 0;
  auto units = static_cast<std::uint64_t>(whole);
  const int width = 10 + (decimals > 0 ? decimals + 1 : 0);
  std::fill(out, out + width, ' ');
  int at = width - 1;
  for (int k = 0; k < decimals; ++k, units /= 10) out[at--] = static_cast<char>('0' + units % 10);
  if (decimals > 0) out[at--] = '.';
  do {
    out[at--] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units > 0);
  return width;
}

// NBR2STR(n): n + 1 000 000 as a computed number's default text, so that the keys of one
// numeric field, all of one width, sort in numeric order for values above -1 000 000.
void fn_nbr2str(CallContext& call, const Value* args, int, Value& out) {
  double n = number_arg(call, "NBR2STR", args, 0);
  const Settings& settings = settings_of(call);
  const double shifted = n + 1'000'000;
  const int decimals = computed_decimals(args[0].decimals, settings);
  char quick[16];
  if (const int length = nbr2str_quick(shifted, decimals, quick))
    return set_text(out, std::string_view(quick, static_cast<std::size_t>(length)));
  set_text(out, number_text(computed_number(shifted, decimals), settings));
}

void fn_transform(CallContext& call, const Value* args, int, Value& out) {
  const std::string& picture = text_arg(call, "TRANSFORM", args, 1);
  if (args[0].type == ValueType::nil) call.fail("TRANSFORM: argument 1 has no value");
  set_text(out, transform_text(args[0], picture, settings_of(call)));
}

constexpr ValueType C = ValueType::character;
constexpr ValueType N = ValueType::number;
constexpr ValueType U = ValueType::nil;

const FunctionInfo functions[] = {
    {"STR", 1, 3, fn_str, C, true},          {"VAL", 1, 1, fn_val, N, false},
    {"INT", 1, 1, fn_int, N, false},         {"ROUND", 2, 2, fn_round, N, false},
    {"ABS", 1, 1, fn_abs, N, false},         {"MAX", 2, 2, fn_max, U, true},
    {"MIN", 2, 2, fn_min, U, true},          {"MOD", 2, 2, fn_mod, N, false},
    {"NBR2STR", 1, 1, fn_nbr2str, C, false}, {"TRANSFORM", 2, 2, fn_transform, C, false},
};

}  // namespace

std::span<const FunctionInfo> number_functions() {
  return functions;
}

}  // namespace kaveld::platform
