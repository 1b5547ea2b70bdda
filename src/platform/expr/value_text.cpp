/*
 * Converts numbers and dates to text, and text back to numbers and dates, using the settings
 * passed in with each call. Numbers going out all rest on fixed_number_text: assign_number_text
 * uses a value's own width and decimals, while str_text takes them from its caller. Numbers made
 * here, by computed_number or val_of, get a width measured from their rounded digits, so a carry
 * or a sign has room. Date text follows the runs of M, D and Y letters in the date format, both
 * for writing in dtoc and for reading in ctod. var2char picks the conversion by value type.
 */
#include "platform/expr/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/date.h"
#include "platform/base/number_digits.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

constexpr int computed_whole_positions = 10;
constexpr int val_whole_positions = 3;
// More decimals than any double has digits; bounds the text a lying width can ask for.
constexpr int max_decimals = 255;

// Negative counts become 0, so the widths and loops built on the result never see one.
int clamp_decimals(int decimals) {
  return std::clamp(decimals, 0, max_decimals);
}

// The length of the sign and whole digits of n rounded to `decimals` places.
int whole_length(double n, int decimals) {
  // Counts after rounding, so 9.96 at one decimal counts as "10", two positions. A number that
  // round_digits refuses gives 0, which leaves the callers' std::max at their minimum width.
  NumberDigits digits;
  if (!round_digits(n, decimals, digits)) return 0;
  return static_cast<int>(digits.whole.size()) + (digits.negative ? 1 : 0);
}

// The point takes a position only when decimals follow it: 10 whole positions and 2 decimals make
// 13, and 10 with none stay 10.
int shown_width(int whole_positions, int decimals) {
  return whole_positions + (decimals > 0 ? decimals + 1 : 0);
}

// Zero-fills to at least `digits` places; a longer number is not cut. With `blank` the result is
// exactly `digits` spaces, which keeps the columns of an empty date. Negative values are written
// as 0.
void append_number(std::string& out, int value, int digits, bool blank) {
  std::string text = std::to_string(value < 0 ? 0 : value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  if (blank) text.assign(digits, ' ');
  out += text;
}

// The order of month, day and year in the date format ('M', 'D', 'Y'); MDY when the
// format does not name all three.
void date_order(const std::string& format, char order[3]) {
  int n = 0;
  for (std::size_t i = 0; i < format.size();) {
    char kind = upper(format[i]);
    std::size_t j = i;
    while (j < format.size() && upper(format[j]) == kind) ++j;
    // Only the first run of each letter counts, so a repeated letter cannot push out another part.
    // "DD/MM/YY" gives D, M, Y.
    if ((kind == 'M' || kind == 'D' || kind == 'Y') && n < 3 &&
        std::find(order, order + n, kind) == order + n)
      order[n++] = kind;
    i = j;
  }
  if (n < 3) {
    order[0] = 'M';
    order[1] = 'D';
    order[2] = 'Y';
  }
}

}  // namespace

int computed_decimals(int natural, const Settings& settings) {
  return clamp_decimals(settings.fixed ? settings.decimals : natural);
}

// The whole part is measured at the final decimals: 9999999999.9 with none rounds to 10000000000,
// so the width grows from 10 to 11.
Value computed_number(double n, int decimals) {
  int d = clamp_decimals(decimals);
  int whole = std::max(computed_whole_positions, whole_length(n, d));
  return Value::of_number(n, shown_width(whole, d), d);
}

bool assign_number_text(std::string& out, const Value& number, const Settings& settings) {
  int width = number.width;
  int decimals = clamp_decimals(number.decimals);
  // Only a number without a width is subject to the fixed-decimals setting here; one with a width
  // keeps its own decimals.
  if (width <= 0) {
    Value computed = computed_number(number.number, computed_decimals(decimals, settings));
    width = computed.width;
    decimals = computed.decimals;
  }
  if (fixed_number_text(number.number, width, decimals, out)) return true;
  out.assign(static_cast<std::size_t>(width), '*');
  return false;
}

std::string number_text(const Value& number, const Settings& settings, bool* fitted) {
  std::string text;
  const bool fits = assign_number_text(text, number, settings);
  if (fitted) *fitted = fits;
  return text;
}

std::string str_text(double n, int width, int decimals, bool* fitted) {
  if (fitted) *fitted = false;
  if (width <= 0) return {};
  std::string text;
  int wanted = std::max(decimals, 0);
  if (!std::isfinite(n)) return std::string(width, '*');
  // Gives up one decimal at a time until the text fits. 123.456 in width 5 with 3 decimals fails
  // at 3 and 2, then gives "123.5", and `fitted` stays false because decimals were lost.
  for (int d = std::min(wanted, width); d >= 0; --d) {
    if (fixed_number_text(n, width, d, text)) {
      if (fitted) *fitted = d == wanted;
      return text;
    }
  }
  return std::string(width, '*');
}

// Builds a cleaned copy of the number first, because std::from_chars accepts neither leading
// blanks nor a plus sign.
Value val_of(std::string_view text, const Settings& settings) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits = negative ? "-" : "";
  bool any_whole = false;
  while (i < text.size() && is_digit(text[i])) {
    // Leading zeros are dropped, so any_whole means the whole part is at least 1. The range check
    // after parsing depends on that.
    if (any_whole || text[i] != '0') {
      digits += text[i];
      any_whole = true;
    }
    ++i;
  }
  // Puts one zero back, so ".5" is read as "0.5" and text without digits as 0.
  if (!any_whole) digits += '0';
  int typed_decimals = 0;
  if (i < text.size() && text[i] == '.') {
    digits += '.';
    for (++i; i < text.size() && is_digit(text[i]); ++i, ++typed_decimals) digits += text[i];
  }
  double n = 0;
  auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars leaves n unchanged when out of range. A nonzero whole part means the number was too
  // large and takes the largest double; otherwise it was too small and becomes 0.
  if (parsed.ec == std::errc::result_out_of_range)
    n = any_whole ? (negative ? -1 : 1) * std::numeric_limits<double>::max() : 0.0;
  // Without fixed decimals "12.50" keeps 2 decimals and gets width 6: three whole positions, the
  // point and two digits.
  int d = settings.fixed ? clamp_decimals(settings.decimals) : clamp_decimals(typed_decimals);
  int whole = std::max(val_whole_positions, whole_length(n, d));
  return Value::of_number(n, shown_width(whole, d), d);
}

double round_half_away(double n, int decimals) {
  if (!std::isfinite(n)) return n;
  std::string text;
  if (decimals >= 0) {
    NumberDigits digits;
    split_shortest(std::fabs(n), digits.whole, digits.fraction);
    // Nothing to round: returning n itself avoids a trip through text.
    if (static_cast<int>(digits.fraction.size()) <= decimals) return n;
    // Room for the sign, a carry into a new digit and the point.
    fixed_number_text(n, static_cast<int>(digits.whole.size()) + decimals + 3, decimals, text);
    // from_chars does not skip blanks, so the padding has to go first.
    text.erase(0, text.find_first_not_of(' '));
  } else {
    NumberDigits digits;
    split_shortest(std::fabs(n), digits.whole, digits.fraction);
    // For 109.99 and -1 the whole digits "109" lose one; the dropped 9 rounds "10" up to "11", and
    // the zero put back gives "110". The first dropped digit alone decides the direction.
    std::size_t drop = static_cast<std::size_t>(-static_cast<long>(decimals));
    // Past this test keep is a valid index, because drop is at least 1 and at most the number of
    // digits.
    if (drop > digits.whole.size()) return 0.0;
    std::size_t keep = digits.whole.size() - drop;
    bool up = digits.whole[keep] >= '5';
    digits.whole.resize(keep);
    if (up && add_one(digits.whole)) digits.whole.insert(0, 1, '1');
    if (digits.whole.empty()) return 0.0;
    text = (n < 0 ? "-" : "") + digits.whole + std::string(drop, '0');
  }
  // Rounding the largest doubles up can pass the largest double; they stay as they are.
  double out = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), out).ec != std::errc()) return n;
  // Turns a negative zero, such as -0.04 rounded to one decimal can give, into plain zero.
  return out == 0 ? 0.0 : out;
}

std::string dtoc(std::int32_t day, const Settings& settings) {
  // An empty date still walks the format, so separators stay and each part becomes blanks of its
  // usual width.
  bool empty = day <= 0;
  CivilDate date = civil_date(empty ? 0 : day);
  const std::string& format = settings.date_format;
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    char kind = upper(format[i]);
    if (kind != 'M' && kind != 'D' && kind != 'Y') {
      out += format[i++];
      continue;
    }
    std::size_t j = i;
    while (j < format.size() && upper(format[j]) == kind) ++j;
    if (kind == 'M') append_number(out, date.month, 2, empty);
    if (kind == 'D') append_number(out, date.day, 2, empty);
    if (kind == 'Y') {
      // The century setting or a run of four Y's gives the full year. Month and day take two
      // places however long their runs are.
      bool four = settings.century || j - i >= 4;
      append_number(out, four ? date.year : date.year % 100, four ? 4 : 2, empty);
    }
    i = j;
  }
  return out;
}

// The order is fixed and ignores the settings, so these texts sort in date order, with the blank
// empty date first.
std::string dtos(std::int32_t day) {
  if (day <= 0) return std::string(8, ' ');
  CivilDate date = civil_date(day);
  std::string out;
  append_number(out, date.year, 4, false);
  append_number(out, date.month, 2, false);
  append_number(out, date.day, 2, false);
  return out;
}

std::int32_t ctod(std::string_view text, const Settings& settings) {
  int values[3] = {};
  std::size_t lengths[3] = {};
  int parts = 0;
  // Takes the first three groups of digits and ignores whatever follows them.
  for (std::size_t i = 0; i < text.size() && parts < 3;) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && is_digit(text[j])) ++j;
    // A group of more than four digits makes the text no date, so undivided text such as
    // "20240305" gives 0.
    if (j - i > 4) return 0;
    int value = 0;
    std::from_chars(text.data() + i, text.data() + j, value);
    values[parts] = value;
    lengths[parts] = j - i;
    ++parts;
    i = j;
  }
  if (parts < 3) return 0;
  char order[3];
  date_order(settings.date_format, order);
  int year = 0, month = 0, day = 0;
  for (int k = 0; k < 3; ++k) {
    if (order[k] == 'M') month = values[k];
    if (order[k] == 'D') day = values[k];
    if (order[k] == 'Y') {
      year = values[k];
      // The number of digits typed decides, not the value: "0029" stays year 29. With epoch 1930,
      // "30" becomes 1930 and "29" becomes 2029.
      if (lengths[k] <= 2) {
        int century = settings.epoch / 100 * 100;
        year += year >= settings.epoch % 100 ? century : century + 100;
      }
    }
  }
  return julian_day(year, month, day);
}

std::string var2char(const Value& value, const Settings& settings) {
  switch (value.type) {
    case ValueType::character:
      return value.text;
    case ValueType::memo:
      return {};
    case ValueType::number:
      return number_text(value, settings);
    case ValueType::date:
      return dtoc(value.day, settings);
    case ValueType::datetime: {
      std::string out = dtoc(value.day, settings);
      // An empty date shows no time, whatever millis holds.
      if (value.day <= 0) return out;
      // Keeps the time within one day, so the latest shown is 23:59:59. Fractions of a second are
      // cut off, not rounded.
      int seconds = std::clamp(value.millis, 0, 86'399'999) / 1000;
      out += ' ';
      append_number(out, seconds / 3600, 2, false);
      out += ':';
      append_number(out, seconds / 60 % 60, 2, false);
      out += ':';
      append_number(out, seconds % 60, 2, false);
      return out;
    }
    case ValueType::logical:
      return value.logical ? ".T." : ".F.";
    case ValueType::nil:
      break;
  }
  return "NIL";
}

}  // namespace kaveld::platform
