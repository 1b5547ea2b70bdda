// Numbers, dates and logicals as text, and text back to numbers and dates, as the system
// shows them. Locale-free: nothing here goes through the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/base/value.h"

namespace kaveld::platform {

// The default text of a number (STR(n) with one argument, `?`): right-aligned in the
// value's own width; with fixed decimals on, exactly settings.decimals places.
std::string number_text(const Value& number, const Settings& settings);
// STR(n, width[, decimals]): asterisks when the number does not fit.
std::string str_text(double n, int width, int decimals);
// VAL(text): the number and the decimals it carries (fixed decimals on: the setting).
Value val_of(std::string_view text, const Settings& settings);

// A computed number carries ten positions before the point and the decimals given.
Value computed_number(double n, int decimals);

// DTOC in the date format ("  /  /  " for the empty date); DTOS ("        " when empty).
std::string dtoc(std::int32_t day, const Settings& settings);
std::string dtos(std::int32_t day);
// CTOD: the empty date (0) for a text that is not a date.
std::int32_t ctod(std::string_view text, const Settings& settings);

// VAR2CHAR: any value as text (numbers by number_text, dates by dtoc, logicals ".T."/".F.",
// text as it is, nil as "NIL").
std::string var2char(const Value& value, const Settings& settings);

}  // namespace kaveld::platform
