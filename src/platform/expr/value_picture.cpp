// TRANSFORM: a value shown through a picture (see value_text.h for the picture language).
#include <algorithm>
#include <string_view>

#include "platform/base/number_digits.h"
#include "platform/base/text.h"
#include "platform/expr/value_text.h"

namespace kaveld::platform {

namespace {

struct Picture {
  std::string functions;  // the letters after "@", upper case
  std::string_view templ;

  explicit Picture(std::string_view picture) {
    templ = picture;
    if (picture.empty() || picture[0] != '@') return;
    std::size_t blank = picture.find(' ');
    std::string_view letters =
        picture.substr(1, blank == std::string_view::npos ? blank : blank - 1);
    for (char c : letters) functions += upper(c);
    templ = blank == std::string_view::npos ? std::string_view() : picture.substr(blank + 1);
  }
  bool has(char function) const { return functions.find(function) != std::string::npos; }
};

bool digit_position(char t) {
  return t == '9' || t == '#' || t == '$' || t == '*';
}

// What a digit position shows when no digit or sign reaches it.
char leading_fill(char t) {
  return t == '$' || t == '*' ? t : ' ';
}

std::string text_through(std::string_view text, const Picture& picture) {
  std::string out;
  if (picture.templ.empty()) {
    out.assign(text);
  } else {
    // Without @R a literal takes the place of the character under it.
    std::size_t from = 0;
    for (char t : picture.templ) {
      if (std::string_view("9#ANXLY!").find(upper(t)) != std::string_view::npos) {
        char c = from < text.size() ? text[from] : ' ';
        ++from;
        out += upper(t) == '!' ? upper(c) : c;
      } else {
        out += t;
        if (!picture.has('R')) ++from;
      }
    }
  }
  if (picture.has('!')) upper_in_place(out);
  return out;
}

// The magnitude of n through a numeric template; the minus sign goes just before the first
// digit when `signed_text`. Asterisks across the template when the digits do not fit.
std::string number_through(double n, std::string_view templ, bool signed_text) {
  std::size_t point = templ.find('.');
  std::size_t whole_end = point == std::string_view::npos ? templ.size() : point;
  int decimals = 0;
  int whole_positions = 0;
  for (std::size_t i = 0; i < templ.size(); ++i)
    if (digit_position(templ[i])) ++(i < whole_end ? whole_positions : decimals);

  NumberDigits digits;
  if (!round_digits(n, decimals, digits)) return std::string(templ.size(), '*');
  if (digits.whole == "0" && whole_positions == 0) digits.whole.clear();
  bool sign = signed_text && digits.negative;
  if (static_cast<int>(digits.whole.size()) + (sign ? 1 : 0) > whole_positions)
    return std::string(templ.size(), '*');

  std::string out(templ);
  long next = static_cast<long>(digits.whole.size()) - 1;
  for (std::size_t i = whole_end; i-- > 0;) {
    char t = templ[i];
    if (digit_position(t)) {
      if (next >= 0) {
        out[i] = digits.whole[next--];
      } else if (sign) {
        out[i] = '-';
        sign = false;
      } else {
        out[i] = leading_fill(t);
      }
    } else if (t == ',' && next < 0) {
      // A comma with no digit to its left is not shown; the sign may take its place.
      out[i] = sign ? '-' : i > 0 ? leading_fill(templ[i - 1]) : ' ';
      sign = false;
    }
  }
  std::size_t from = 0;
  for (std::size_t i = whole_end + 1; i < templ.size(); ++i)
    if (digit_position(templ[i])) out[i] = digits.fraction[from++];
  return out;
}

// The decimals a template shows: its digit positions after the point.
int template_decimals(std::string_view templ) {
  std::size_t point = templ.find('.');
  if (point == std::string_view::npos) return 0;
  return static_cast<int>(std::count_if(templ.begin() + point, templ.end(), digit_position));
}

std::string number_picture(const Value& value, const Picture& picture, const Settings& settings) {
  bool plain = picture.templ.empty();
  int decimals = std::max<int>(value.decimals, 0);
  if (plain && value.width <= 0) decimals = computed_decimals(value.decimals, settings);
  if (!plain) decimals = template_decimals(picture.templ);
  NumberDigits shown;
  bool finite = round_digits(value.number, decimals, shown);
  bool negative = finite && shown.negative;
  bool zero = finite && !negative && shown.whole.find_first_not_of('0') == std::string::npos &&
              shown.fraction.find_first_not_of('0') == std::string::npos;
  // @( and @X mark a negative number themselves, so its text shows the magnitude.
  bool marked = picture.has('(') || picture.has('X');
  std::string out;
  if (plain) {
    Value magnitude = value;
    if (marked && negative) magnitude.number = -value.number;
    out = number_text(magnitude, settings);
  } else {
    out = number_through(value.number, picture.templ, !marked);
  }
  if (picture.has('Z') && zero) return std::string(out.size(), ' ');
  if (picture.has('B')) {
    std::size_t first = out.find_first_not_of(' ');
    if (first != std::string::npos) out = out.substr(first) + std::string(first, ' ');
  }
  if (picture.has('E'))
    for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  if (negative && picture.has('(')) out = "(" + out + ")";
  if (negative && picture.has('X')) out += " DB";
  if (!negative && !zero && picture.has('C')) out += " CR";
  return out;
}

}  // namespace

std::string transform_text(const Value& value, std::string_view text, const Settings& settings) {
  Picture picture(text);
  switch (value.type) {
    case ValueType::character:
    case ValueType::memo:
      return text_through(value.text, picture);
    case ValueType::number:
      return number_picture(value, picture, settings);
    case ValueType::date:
    case ValueType::datetime: {
      if (!picture.has('E')) return dtoc(value.day, settings);
      Settings day_first = settings;
      day_first.date_format = "DD/MM/YY";
      return dtoc(value.day, day_first);
    }
    case ValueType::logical: {
      char first = picture.templ.empty() ? ' ' : upper(picture.templ[0]);
      if (first == 'Y' || picture.has('Y')) return value.logical ? "Y" : "N";
      return value.logical ? "T" : "F";
    }
    case ValueType::nil:
      break;
  }
  return {};
}

}  // namespace kaveld::platform
