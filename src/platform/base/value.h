// The one value type shared by the table layer and the expression language.
//
// A value is text (bytes, no code page conversion), a number (a double that also carries
// the width and decimals it is shown with), a date (a day number, 0 for the empty date),
// a date-time, a logical, memo text, or nil. Text lives in a std::string so that a value
// reused from record to record keeps its buffer and decoding a field does not allocate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaveld::platform {

enum class ValueType : std::uint8_t { nil, character, number, date, datetime, logical, memo };

// The letter TYPE() answers for a value of the type ("U" for nil).
char type_letter(ValueType type);
// The type as messages name it: "character", "number", "date", "date-time", "logical",
// "memo", "nil".
const char* type_name(ValueType type);

struct Value {
  ValueType type = ValueType::nil;
  bool logical = false;
  std::int16_t width = 0;     // numbers: the display width (sign, digits, point, decimals)
  std::int16_t decimals = 0;  // numbers: the decimals shown
  double number = 0;
  std::int32_t day = 0;     // dates and date-times: Julian day number, 0 = empty
  std::int32_t millis = 0;  // date-times: milliseconds after midnight
  std::string text;         // character and memo values

  static Value nil_value() { return {}; }
  static Value of_text(std::string_view s, ValueType t = ValueType::character) {
    Value v;
    v.type = t;
    v.text.assign(s);
    return v;
  }
  static Value of_number(double n, int width, int decimals) {
    Value v;
    v.type = ValueType::number;
    v.number = n;
    v.width = static_cast<std::int16_t>(width);
    v.decimals = static_cast<std::int16_t>(decimals);
    return v;
  }
  static Value of_date(std::int32_t day) {
    Value v;
    v.type = ValueType::date;
    v.day = day;
    return v;
  }
  static Value of_logical(bool b) {
    Value v;
    v.type = ValueType::logical;
    v.logical = b;
    return v;
  }

  bool is_text() const { return type == ValueType::character || type == ValueType::memo; }
};

}  // namespace kaveld::platform
