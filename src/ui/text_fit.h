// Small text helpers the dialogues, the report engine and label printing share: the n-th
// delimited piece of a text (TAKEOUT), padding or cutting to a width (ADDSPACE), and
// moving trailing blanks to the front (RJUST).
#pragma once

#include <string>
#include <string_view>

namespace kaveld::ui {

// TAKEOUT(text, delimiter, n): piece n (from 1) of the runs of text between delimiters,
// the delimiter being the first character of `delimiter` (a NUL byte when it is empty).
// A piece may be empty; fewer than n pieces, or n below 1, give "".
std::string takeout(std::string_view text, std::string_view delimiter, int n);

// ADDSPACE(text, width): the text followed by width - length blanks (none when that is not
// positive), cut to its first `width` characters ("" for a width below 1).
std::string addspace(std::string_view text, int width);

// RJUST(text): the trailing blanks of the text, then the text without them.
std::string rjust(std::string_view text);

}  // namespace kaveld::ui
