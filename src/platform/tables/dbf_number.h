// Numbers stored as text in N and F fields, read without allocating.
//
// parse_number gives exactly the double strtod gives (in the C locale) for the decimal
// text of a field: leading blanks skipped, an optional sign, digits with an optional
// point (a comma where there is no point, as some writers store it), an optional
// exponent; the longest such prefix counts and anything after it is ignored. Text with
// no digits (blanks, the '*' overflow fill, garbage) reads as 0.
//
// format_number writes a number as an N field stores it: exactly `decimals` digits after
// the point, rounded half away from zero on the shortest decimal text of the double (so
// 2.675 stores as 2.68, as it was typed), right-aligned in `width` bytes.
#pragma once

#include <string_view>

namespace kaveld::platform {

double parse_number(std::string_view text);

// Fills out[0..width) and returns true; false (out untouched) when the number does not
// fit the width or is not finite.
bool format_number(double value, int width, int decimals, char* out);

}  // namespace kaveld::platform
