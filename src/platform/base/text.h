// Byte-text helpers every layer uses: letter case, character classes and trimming.
//
// Text is bytes in the code page the files were written in (design: cells and files hold
// bytes), so every rule here is ASCII's and never the C locale's: a byte above 127 is no
// letter, no digit and no blank, and upper case leaves it as it is, whatever locale the
// terminal backend set. All of it is inline because the scanners, the lexer and the key
// readers call it once a byte.
#pragma once

#include <string>
#include <string_view>

namespace kaveld::platform {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool is_letter(char c) {
  return is_upper(c) || is_lower(c);
}
constexpr bool is_letter_or_digit(char c) {
  return is_letter(c) || is_digit(c);
}
// The bytes of a name (field, variable, tag, alias): a letter or "_" first, then letters,
// digits and "_".
constexpr bool is_name_start(char c) {
  return is_letter(c) || c == '_';
}
constexpr bool is_name_char(char c) {
  return is_name_start(c) || is_digit(c);
}

constexpr char upper(char c) {
  return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lower(char c) {
  return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
inline void upper_in_place(std::string& s) {
  for (char& c : s) c = upper(c);
}
inline std::string upper(std::string_view s) {
  std::string out(s);
  upper_in_place(out);
  return out;
}
// Equal apart from the case of their letters.
constexpr bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The blanks that trimming removes unless a caller names others: the blank alone, as
// TRIM, LTRIM and ALLTRIM see it.
inline constexpr std::string_view blank = " ";
// Blanks and tabs, for text an operator or a settings file wrote.
inline constexpr std::string_view blank_or_tab = " \t";
// What the C library calls white space in the C locale.
inline constexpr std::string_view white_space = " \t\n\v\f\r";

constexpr bool is_one_of(char c, std::string_view set) {
  for (char b : set)
    if (c == b) return true;
  return false;
}

// The text without the bytes of `blanks` at its end, at its start, or at both ends. A
// loop rather than find_last_not_of, which looks each byte up in the set with memchr:
// inlined with the one blank, it is the compare the break test of every record needs.
constexpr std::string_view trim_right(std::string_view s, std::string_view blanks = blank) {
  std::size_t n = s.size();
  while (n > 0 && is_one_of(s[n - 1], blanks)) --n;
  return s.substr(0, n);
}
constexpr std::string_view trim_left(std::string_view s, std::string_view blanks = blank) {
  std::size_t n = 0;
  while (n < s.size() && is_one_of(s[n], blanks)) ++n;
  return s.substr(n);
}
constexpr std::string_view trim(std::string_view s, std::string_view blanks = blank) {
  return trim_left(trim_right(s, blanks), blanks);
}

}  // namespace kaveld::platform
