// Text functions: trimming, case, pieces, searching, padding and replacing, character
// codes, and the Soundex comparison the query builder offers as "IS SIMILIAR TO".
//
// Positions count from 1. Case and character classes are those of ASCII: bytes above 127
// (code page letters) are neither letters nor changed by UPPER and LOWER.
#include <algorithm>

#include "platform/base/text.h"
#include "platform/expr/function_support.h"
#include "platform/expr/value_text.h"

namespace kaveld::platform {

namespace {

void fn_rtrim(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, trim_right(text_arg(call, "RTRIM", args, 0)));
}

void fn_trim(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, trim_right(text_arg(call, "TRIM", args, 0)));
}

void fn_ltrim(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, trim_left(text_arg(call, "LTRIM", args, 0)));
}

void fn_alltrim(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, trim_left(trim_right(text_arg(call, "ALLTRIM", args, 0))));
}

void fn_upper(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, text_arg(call, "UPPER", args, 0));
  upper_in_place(out.text);
}

void fn_lower(CallContext& call, const Value* args, int, Value& out) {
  set_text(out, text_arg(call, "LOWER", args, 0));
  for (char& c : out.text) c = lower(c);
}

// SUBSTR(text, start[, count]): a start of 0 is 1; a negative start counts from the end
// (-1 is the last character) and one before the beginning is 1; past the end gives "".
void fn_substr(CallContext& call, const Value* args, int argc, Value& out) {
  const std::string& s = text_arg(call, "SUBSTR", args, 0);
  long length = static_cast<long>(s.size());
  long start = count_arg(call, "SUBSTR", args, 1);
  if (start < 0) start += length + 1;
  start = std::max(start, 1L);
  long count = argc > 2 ? count_arg(call, "SUBSTR", args, 2) : length;
  if (start > length || count <= 0) return set_text(out, "");
  set_text(out, std::string_view(s).substr(start - 1, std::min(count, length - start + 1)));
}

void fn_left(CallContext& call, const Value* args, int, Value& out) {
  const std::string& s = text_arg(call, "LEFT", args, 0);
  long n = count_arg(call, "LEFT", args, 1);
  set_text(out, std::string_view(s).substr(0, n <= 0 ? 0 : n));
}

void fn_right(CallContext& call, const Value* args, int, Value& out) {
  const std::string& s = text_arg(call, "RIGHT", args, 0);
  long n = std::clamp(count_arg(call, "RIGHT", args, 1), 0L, static_cast<long>(s.size()));
  set_text(out, std::string_view(s).substr(s.size() - n));
}

void fn_len(CallContext& call, const Value* args, int, Value& out) {
  set_whole(out, static_cast<double>(text_arg(call, "LEN", args, 0).size()), 10, settings_of(call));
}

// AT and RAT: 0 when not found, and for an empty search text.
void fn_at(CallContext& call, const Value* args, int, Value& out) {
  const std::string& what = text_arg(call, "AT", args, 0);
  const std::string& where = text_arg(call, "AT", args, 1);
  std::size_t at = what.empty() ? std::string::npos : where.find(what);
  set_whole(out, at == std::string::npos ? 0.0 : static_cast<double>(at + 1), 10,
            settings_of(call));
}

void fn_rat(CallContext& call, const Value* args, int, Value& out) {
  const std::string& what = text_arg(call, "RAT", args, 0);
  const std::string& where = text_arg(call, "RAT", args, 1);
  std::size_t at = what.empty() ? std::string::npos : where.rfind(what);
  set_whole(out, at == std::string::npos ? 0.0 : static_cast<double>(at + 1), 10,
            settings_of(call));
}

void fn_space(CallContext& call, const Value* args, int, Value& out) {
  long n = std::max(count_arg(call, "SPACE", args, 0), 0L);
  check_length(call, "SPACE", static_cast<double>(n));
  out.type = ValueType::character;
  out.text.assign(n, ' ');
}

void fn_replicate(CallContext& call, const Value* args, int, Value& out) {
  const std::string& s = text_arg(call, "REPLICATE", args, 0);
  long n = std::max(count_arg(call, "REPLICATE", args, 1), 0L);
  check_length(call, "REPLICATE", static_cast<double>(s.size()) * static_cast<double>(n));
  out.type = ValueType::character;
  out.text.clear();
  if (s.empty()) return;  // a count of two thousand million copies of nothing is nothing
  out.text.reserve(s.size() * static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) out.text += s;
}

// The PAD functions take text, a number (its default text without leading blanks) or a
// date (its date text); a text longer than the width keeps its first characters.
std::string pad_source(CallContext& call, const char* name, const Value* args) {
  const Value& v = args[0];
  const Settings& settings = settings_of(call);
  if (v.is_text()) return v.text;
  if (v.type == ValueType::number) return std::string(trim_left(number_text(v, settings)));
  if (v.type == ValueType::date || v.type == ValueType::datetime) return dtoc(v.day, settings);
  call.fail(std::string(name) + ": argument 1 must be text, a number or a date");
}

void pad(CallContext& call, const char* name, const Value* args, int argc, Value& out,
         int left_share) {
  std::string s = pad_source(call, name, args);
  long width = std::max(count_arg(call, name, args, 1), 0L);
  check_length(call, name, static_cast<double>(width));
  char fill = ' ';
  if (argc > 2) {
    const std::string& f = text_arg(call, name, args, 2);
    if (!f.empty()) fill = f[0];
  }
  std::size_t w = static_cast<std::size_t>(width);
  if (s.size() >= w) return set_text(out, std::string_view(s).substr(0, w));
  std::size_t gap = w - s.size();
  std::size_t before = left_share == 2 ? gap : left_share == 1 ? gap / 2 : 0;
  out.type = ValueType::character;
  out.text.assign(before, fill);
  out.text += s;
  out.text.append(gap - before, fill);
}

void fn_padl(CallContext& call, const Value* args, int argc, Value& out) {
  pad(call, "PADL", args, argc, out, 2);
}
void fn_padr(CallContext& call, const Value* args, int argc, Value& out) {
  pad(call, "PADR", args, argc, out, 0);
}
void fn_padc(CallContext& call, const Value* args, int argc, Value& out) {
  pad(call, "PADC", args, argc, out, 1);
}

// STUFF(text, start, delete, insert): a start before 1 is 1, one past the end appends.
void fn_stuff(CallContext& call, const Value* args, int, Value& out) {
  const std::string& s = text_arg(call, "STUFF", args, 0);
  long length = static_cast<long>(s.size());
  long start = std::clamp(count_arg(call, "STUFF", args, 1), 1L, length + 1);
  long remove = std::clamp(count_arg(call, "STUFF", args, 2), 0L, length - start + 1);
  const std::string& insert = text_arg(call, "STUFF", args, 3);
  std::string result = s.substr(0, start - 1);
  result += insert;
  result += std::string_view(s).substr(start - 1 + remove);
  set_text(out, result);
}

// STRTRAN(text, search[, replace[, first[, count]]]): replaces the occurrences from the
// `first` one on (1 by default), at most `count` of them (all by default).
void fn_strtran(CallContext& call, const Value* args, int argc, Value& out) {
  const std::string& s = text_arg(call, "STRTRAN", args, 0);
  const std::string& search = text_arg(call, "STRTRAN", args, 1);
  static const std::string nothing;
  const std::string& replace = argc > 2 ? text_arg(call, "STRTRAN", args, 2) : nothing;
  long first = argc > 3 ? std::max(count_arg(call, "STRTRAN", args, 3), 1L) : 1;
  long count = argc > 4 ? count_arg(call, "STRTRAN", args, 4) : -1;
  if (search.empty() || (argc > 4 && count <= 0)) return set_text(out, s);
  // Each replacement may lengthen the text; stop before it grows without bound.
  std::size_t limit = std::max(max_text_length, s.size());
  std::string result;
  std::size_t from = 0;
  long seen = 0, replaced = 0;
  for (std::size_t at = s.find(search); at != std::string::npos; at = s.find(search, from)) {
    ++seen;
    result.append(s, from, at - from);
    bool take = seen >= first && (count < 0 || replaced < count);
    if (take) ++replaced;
    result += take ? replace : search;
    if (result.size() > limit)
      call.fail("STRTRAN: the result is longer than the " + std::to_string(limit) +
                " characters allowed");
    from = at + search.size();
  }
  result.append(s, from, std::string::npos);
  set_text(out, result);
}

void fn_chr(CallContext& call, const Value* args, int, Value& out) {
  long code = count_arg(call, "CHR", args, 0) % 256;
  if (code < 0) code += 256;
  out.type = ValueType::character;
  out.text.assign(1, static_cast<char>(code));
}

void fn_asc(CallContext& call, const Value* args, int, Value& out) {
  const std::string& s = text_arg(call, "ASC", args, 0);
  double code = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  set_whole(out, code, 10, settings_of(call));
}

template <bool (*test)(char)>
void first_is(CallContext& call, const char* name, const Value* args, Value& out) {
  const std::string& s = text_arg(call, name, args, 0);
  set_logical(out, !s.empty() && test(s[0]));
}

void fn_isalpha(CallContext& call, const Value* args, int, Value& out) {
  first_is<is_letter>(call, "ISALPHA", args, out);
}
void fn_isdigit(CallContext& call, const Value* args, int, Value& out) {
  first_is<is_digit>(call, "ISDIGIT", args, out);
}
void fn_isupper(CallContext& call, const Value* args, int, Value& out) {
  first_is<is_upper>(call, "ISUPPER", args, out);
}
void fn_islower(CallContext& call, const Value* args, int, Value& out) {
  first_is<is_lower>(call, "ISLOWER", args, out);
}

// The Soundex code: the first letter, then the digits of the letters after it, a digit
// written only when it differs from the letter before (whose digit a vowel, H, W or Y
// resets to none); characters that are not letters are skipped without separating.
void soundex(std::string_view text, char code[5]) {
  //                                    ABCDEFGHIJKLMNOPQRSTUVWXYZ
  static constexpr std::string_view digits = "01230120022455012623010202";
  int written = 0;
  char before = '0';
  for (char raw : text) {
    char c = upper(raw);
    if (c < 'A' || c > 'Z') continue;
    char digit = digits[c - 'A'];
    if (written == 0)
      code[written++] = c;
    else if (digit != '0' && digit != before)
      code[written++] = digit;
    before = digit;
    if (written == 4) break;
  }
  while (written < 4) code[written++] = '0';
  code[4] = '\0';
}

void fn_soundex(CallContext& call, const Value* args, int, Value& out) {
  char code[5];
  soundex(text_arg(call, "SOUNDEX", args, 0), code);
  set_text(out, code);
}

// QLIKE(a, b): the two have one Soundex code; a value that is not text has "0000".
void fn_qlike(CallContext&, const Value* args, int, Value& out) {
  char a[5] = "0000", b[5] = "0000";
  if (args[0].is_text()) soundex(args[0].text, a);
  if (args[1].is_text()) soundex(args[1].text, b);
  set_logical(out, std::string_view(a) == std::string_view(b));
}

constexpr ValueType C = ValueType::character;
constexpr ValueType N = ValueType::number;
constexpr ValueType L = ValueType::logical;

const FunctionInfo functions[] = {
    {"TRIM", 1, 1, fn_trim, C, true},       {"RTRIM", 1, 1, fn_rtrim, C, true},
    {"LTRIM", 1, 1, fn_ltrim, C, true},     {"ALLTRIM", 1, 1, fn_alltrim, C, true},
    {"UPPER", 1, 1, fn_upper, C, true},     {"LOWER", 1, 1, fn_lower, C, true},
    {"SUBSTR", 2, 3, fn_substr, C, true},   {"LEFT", 2, 2, fn_left, C, true},
    {"RIGHT", 2, 2, fn_right, C, true},     {"LEN", 1, 1, fn_len, N, false},
    {"AT", 2, 2, fn_at, N, false},          {"RAT", 2, 2, fn_rat, N, false},
    {"SPACE", 1, 1, fn_space, C, true},     {"REPLICATE", 2, 2, fn_replicate, C, true},
    {"PADL", 2, 3, fn_padl, C, false},      {"PADR", 2, 3, fn_padr, C, false},
    {"PADC", 2, 3, fn_padc, C, false},      {"STUFF", 4, 4, fn_stuff, C, true},
    {"STRTRAN", 2, 5, fn_strtran, C, true}, {"CHR", 1, 1, fn_chr, C, true},
    {"ASC", 1, 1, fn_asc, N, false},        {"ISALPHA", 1, 1, fn_isalpha, L, true},
    {"ISDIGIT", 1, 1, fn_isdigit, L, true}, {"ISUPPER", 1, 1, fn_isupper, L, true},
    {"ISLOWER", 1, 1, fn_islower, L, true}, {"SOUNDEX", 1, 1, fn_soundex, C, true},
    {"QLIKE", 2, 2, fn_qlike, L, true},
};

}  // namespace

std::span<const FunctionInfo> text_functions() {
  return functions;
}

}  // namespace kaveld::platform
