// Numbers, dates and logicals as text, and text back to numbers and dates, as the system
// shows them. Locale-free: nothing here goes through the C locale or std::locale.
//
// A number carries the width and decimals it is shown with. A table field's value carries
// the field's own; every number the language computes carries ten positions before the
// point and the decimals of its computation. The fixed-decimals setting acts where a
// number is computed (computed_decimals), not where it is shown, so a field keeps its own
// decimals on every page while computed numbers print with the setting's decimals.
//
// Rounding is half away from zero on the shortest decimal text that reads back as the
// double, so 1.005 rounds to 1.01 and 2.5 to 3 (and -2.5 to -3).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/base/value.h"

namespace kaveld::platform {

// The decimals a computed number carries: the setting's with fixed decimals on, else the
// computation's own (`natural`).
int computed_decimals(int natural, const Settings& settings);

// A computed number carries ten positions before the point (more when its digits need
// them) and the decimals given.
Value computed_number(double n, int decimals);

// The default text of a number (STR(n) with one argument, `?`): right-aligned in the
// value's own width with the value's own decimals; asterisks across the width when the
// digits do not fit (a field value that lies about its width, an infinite result). A
// number made without a width (width 0) is shown as a computed number. `fitted`, when
// given, says whether the digits fitted (false: the asterisks).
std::string number_text(const Value& number, const Settings& settings, bool* fitted = nullptr);
// The same text into `out`, whose buffer a caller writing one cell a record reuses;
// returns whether the digits fitted.
bool assign_number_text(std::string& out, const Value& number, const Settings& settings);

// STR(n, width[, decimals]): the decimals that fit (rounded), asterisks across the width
// when not even the whole part fits. width >= 1. `fitted`, when given, says whether the
// number fitted with all its decimals.
std::string str_text(double n, int width, int decimals, bool* fitted = nullptr);

// VAL(text): leading blanks, a sign, digits, a point and digits; anything after ends the
// number (no digits: 0). Decimals: the digits written after the point, or the setting's
// with fixed decimals on; at least three positions before the point.
Value val_of(std::string_view text, const Settings& settings);

// n rounded half away from zero to `decimals` places; a negative count rounds left of
// the point (ROUND(109.99, -1) is 110).
double round_half_away(double n, int decimals);

// DTOC in the date format and century setting ("  /  /  " for the empty date); DTOS
// ("        " when empty).
std::string dtoc(std::int32_t day, const Settings& settings);
std::string dtos(std::int32_t day);
// CTOD: month, day and year in the order of the date format, separated by any
// non-digits; a one- or two-digit year is read into epoch .. epoch+99. The empty date (0)
// for a text that is not a date.
std::int32_t ctod(std::string_view text, const Settings& settings);

// TRANSFORM(value, picture): a picture is an optional function part ("@" and letters:
// ! upper case, Z zero as blanks, B left-justified, ( negatives in parentheses, X " DB"
// after negatives, C " CR" after positives, R template literals inserted, E point and
// comma exchanged and dates day first) and a template after one blank (9 # digit, . the
// point, , a comma after a digit, $ * leading fill, ! upper case, X A N any character,
// L Y a logical as T/F or Y/N; other characters are literals). A number too large for
// its template shows the template's length in asterisks.
std::string transform_text(const Value& value, std::string_view picture, const Settings& settings);

// VAR2CHAR: any value as text: text as it is, numbers by number_text, dates by dtoc,
// logicals ".T."/".F.", memo text as "" (a memo is not printed in a column), nil as "NIL".
std::string var2char(const Value& value, const Settings& settings);

}  // namespace kaveld::platform
