// Text read as a number, a date and a picture: any bytes give a value or a text of a
// bounded length, nothing else. The first byte picks the settings (fixed decimals, the
// decimals, century, the date format), the rest is split at the first newline into a
// text and a picture.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/date.h"
#include "platform/expr/functions.h"
#include "platform/expr/value_text.h"

using namespace kaveld::platform;

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Settings settings;
  settings.fixed = data[0] & 1;
  settings.decimals = (data[0] >> 1) & 7;
  settings.century = data[0] & 16;
  static const char* const formats[] = {"MM/DD/YY", "DD.MM.YY", "YY/MM/DD", "YYYY-MM-DD"};
  settings.date_format = formats[(data[0] >> 5) & 3];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t newline = rest.find('\n');
  std::string_view text = rest.substr(0, newline);
  std::string_view picture = newline == std::string_view::npos ? "" : rest.substr(newline + 1);

  Value number = val_of(text, settings);
  // At the widest: a sign, the 309 whole digits of the largest double, the point and the
  // 255 decimals a typed text may carry.
  check(number.width > 0 && number.width <= 1 + 309 + 1 + 255);
  check(number_text(number, settings).size() == static_cast<std::size_t>(number.width));
  std::int32_t day = ctod(text, settings);
  check(day == 0 || civil_date(day).year >= 1);
  check(dtoc(day, settings).size() <= 12 && dtos(day).size() == 8);
  for (int width : {1, 5, 20})
    check(str_text(number.number, width, width / 2).size() == static_cast<std::size_t>(width));
  check(std::isfinite(round_half_away(number.number, static_cast<int>(size % 7) - 3)));

  const Value shown[] = {number, Value::of_text(text), Value::of_date(day),
                         Value::of_logical(size & 1)};
  for (const Value& v : shown) {
    std::string out = transform_text(v, picture, settings);
    check(out.size() <= picture.size() + text.size() + number.width + 16);
  }
  find_function(text);
  return 0;
}
