#include "platform/screen/get_buffer.h"

#include <algorithm>
#include <charconv>

#include "platform/base/date.h"
#include "platform/base/number_digits.h"
#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

// The default template of a number: its width with its decimals after a point.
std::string number_mask(const Value& value) {
  const int width = value.width > 0 ? value.width : 10;
  const int decimals = std::max<int>(value.decimals, 0);
  // The point takes one place of the width: width 10 with 2 decimals leaves 7, giving
  // "9999999.99". At least one whole digit is kept, so width 3 with 2 decimals becomes "9.99",
  // wider than asked.
  const int whole = std::max(1, width - decimals - (decimals > 0 ? 1 : 0));
  std::string mask(static_cast<std::size_t>(whole), '9');
  if (decimals > 0) mask += '.' + std::string(static_cast<std::size_t>(decimals), '9');
  return mask;
}

}  // namespace

GetBuffer::GetBuffer(const Value& value, const GetPicture& picture, const Settings& settings)
    : picture_(picture), settings_(settings), original_(value) {
  load(value);
  // Taken once here and not in load, so undo returns to the value on entry even after reload has
  // brought in another.
  loaded_ = buffer_;
}

void GetBuffer::load(const Value& value) {
  original_ = value;
  switch (value.type) {
    case ValueType::number:
      kind_ = FieldKind::number;
      break;
    case ValueType::date:
    case ValueType::datetime:
      kind_ = FieldKind::date;
      break;
    case ValueType::logical:
      kind_ = FieldKind::logical;
      break;
    default:
      kind_ = FieldKind::text;
      break;
  }

  mask_.clear();
  date_groups_.clear();
  switch (kind_) {
    case FieldKind::text:
      mask_ = picture_.mask.empty() ? std::string(value.text.size(), 'X') : picture_.mask;
      break;
    case FieldKind::number: {
      const bool has_template = picture_.mask.find_first_of("9#") != std::string::npos;
      mask_ = has_template ? picture_.mask : number_mask(value);
      break;
    }
    case FieldKind::date: {
      const std::string& format = settings_.date_format;
      for (std::size_t i = 0; i < format.size();) {
        const char kind = platform::upper(format[i]);
        if (kind != 'M' && kind != 'D' && kind != 'Y') {
          mask_ += format[i++];
          continue;
        }
        std::size_t j = i;
        while (j < format.size() && platform::upper(format[j]) == kind) ++j;
        const int length = kind == 'Y' && (settings_.century || j - i >= 4) ? 4 : 2;
        date_groups_.push_back({kind, static_cast<int>(mask_.size()), length});
        mask_.append(static_cast<std::size_t>(length), '9');
        i = j;
      }
      break;
    }
    case FieldKind::logical:
      mask_ = !picture_.mask.empty() && platform::upper(picture_.mask[0]) == 'Y' ? "Y" : "L";
      break;
  }

  inputs_.clear();
  for (std::size_t i = 0; i < mask_.size(); ++i)
    if (editable_position(mask_[i], kind_)) inputs_.push_back(static_cast<int>(i));

  buffer_ = mask_;
  switch (kind_) {
    case FieldKind::text: {
      std::size_t from = 0;
      for (std::size_t i = 0; i < mask_.size(); ++i) {
        const bool input = editable_position(mask_[i], kind_);
        if (input || !picture_.literals_out) {
          const char c = from < value.text.size() ? value.text[from] : ' ';
          ++from;
          if (!input) continue;
          const bool up = picture_.upper || mask_[i] == '!';
          buffer_[i] = up ? platform::upper(c) : c;
        }
      }
      break;
    }
    case FieldKind::number:
      format_number(value.number);
      break;
    case FieldKind::date:
      format_date(value.day);
      break;
    case FieldKind::logical:
      buffer_[0] = mask_[0] == 'Y' ? (value.logical ? 'Y' : 'N') : (value.logical ? 'T' : 'F');
      break;
  }

  shown_ = size();
  if (kind_ == FieldKind::text && picture_.scroll > 0) shown_ = std::min(shown_, picture_.scroll);
  pos_ = inputs_.empty() ? 0 : inputs_.front();
  offset_ = 0;
  clear_pending_ = picture_.clear_first || kind_ == FieldKind::number;
  changed_ = false;
}

void GetBuffer::format_number(double n) {
  const std::size_t point = mask_.find('.');
  const std::size_t whole_end = point == std::string::npos ? mask_.size() : point;
  int whole_positions = 0;
  int decimals = 0;
  for (int p : inputs_) ++(static_cast<std::size_t>(p) < whole_end ? whole_positions : decimals);

  NumberDigits digits;
  bool fits = round_digits(n, decimals, digits);
  std::string& whole = digits.whole;
  const std::string& fraction = digits.fraction;
  if (whole == "0" && whole_positions == 0) whole.clear();
  const bool negative = digits.negative;
  if (static_cast<int>(whole.size()) + (negative ? 1 : 0) > whole_positions) fits = false;
  if (!fits) {
    for (int p : inputs_) buffer_[static_cast<std::size_t>(p)] = '*';
    return;
  }

  int next = static_cast<int>(whole.size()) - 1;
  bool sign_due = negative;
  for (int i = static_cast<int>(whole_end) - 1; i >= 0; --i) {
    const auto at = static_cast<std::size_t>(i);
    if (editable_position(mask_[at], kind_)) {
      if (next >= 0) {
        buffer_[at] = whole[static_cast<std::size_t>(next--)];
      } else if (sign_due) {
        buffer_[at] = '-';
        sign_due = false;
      } else {
        buffer_[at] = ' ';
      }
    } else if (mask_[at] == ',') {
      buffer_[at] = next >= 0 ? ',' : ' ';
    }
  }
  std::size_t from = 0;
  for (std::size_t i = whole_end; i < mask_.size(); ++i)
    if (editable_position(mask_[i], kind_)) buffer_[i] = fraction[from++];
}

void GetBuffer::format_date(std::int32_t day) {
  // A day of zero or less is the empty date; its groups are blanked while the separators stay.
  const CivilDate date = civil_date(day > 0 ? day : 0);
  for (const DateGroup& group : date_groups_) {
    int n = group.kind == 'M' ? date.month : group.kind == 'D' ? date.day : date.year;
    // Writes from the last digit back, so a group of two keeps the end of the year: 2024 shows as
    // "24".
    for (int k = group.length - 1; k >= 0; --k) {
      buffer_[static_cast<std::size_t>(group.start + k)] =
          day > 0 ? static_cast<char>('0' + n % 10) : ' ';
      n /= 10;
    }
  }
}

std::string_view GetBuffer::shown() const {
  // The view points into the buffer and is good until the cells are next changed.
  return std::string_view(buffer_).substr(static_cast<std::size_t>(offset_),
                                          static_cast<std::size_t>(shown_));
}

// Gives -1 for a literal and for the place past the end, so callers deal with size() before they
// ask.
int GetBuffer::input_index(int p) const {
  auto it = std::lower_bound(inputs_.begin(), inputs_.end(), p);
  return it != inputs_.end() && *it == p ? static_cast<int>(it - inputs_.begin()) : -1;
}

// Finds the editable cells around p that no literal interrupts, as indexes into inputs_. In
// "99-99" position 1 gives 0 and 1, position 3 gives 2 and 3. p must be an editable position.
std::pair<int, int> GetBuffer::run_of(int p) const {
  int first = input_index(p);
  int last = first;
  while (first > 0 && inputs_[static_cast<std::size_t>(first - 1)] ==
                          inputs_[static_cast<std::size_t>(first)] - 1)
    --first;
  while (last + 1 < static_cast<int>(inputs_.size()) &&
         inputs_[static_cast<std::size_t>(last + 1)] == inputs_[static_cast<std::size_t>(last)] + 1)
    ++last;
  return {first, last};
}

void GetBuffer::scroll_to_cursor() {
  if (shown_ >= size()) {
    offset_ = 0;
    return;
  }
  if (pos_ < offset_) offset_ = pos_;
  // Scrolls just far enough: with 10 of 30 cells shown from 0, a cursor at 15 moves the window to
  // 6. For a cursor at size() the formula gives 21, and the clamp below holds it at 20.
  if (pos_ >= offset_ + shown_) offset_ = pos_ - shown_ + 1;
  offset_ = std::clamp(offset_, 0, size() - shown_);
}

void GetBuffer::moved() {
  // Any move or edit ends the chance to replace the whole content with the next character.
  clear_pending_ = false;
  scroll_to_cursor();
}

void GetBuffer::clear_inputs() {
  for (int p : inputs_) buffer_[static_cast<std::size_t>(p)] = ' ';
}

// Pushes what was typed before the point against it and puts the cursor on the first decimal. In
// "9999.99", "12" followed by two blanks becomes two blanks and "12", and the cursor goes to
// position 5. Blanks between digits are squeezed out; with no decimals in the mask the cursor goes
// past the end.
void GetBuffer::to_decimals() {
  const std::size_t point = mask_.find('.');
  if (point == std::string::npos) return;
  std::vector<int> whole;
  std::string typed;
  for (int p : inputs_) {
    if (static_cast<std::size_t>(p) > point) break;
    whole.push_back(p);
    if (buffer_[static_cast<std::size_t>(p)] != ' ') typed += buffer_[static_cast<std::size_t>(p)];
  }
  const std::size_t blanks = whole.size() - typed.size();
  for (std::size_t k = 0; k < whole.size(); ++k)
    buffer_[static_cast<std::size_t>(whole[k])] = k < blanks ? ' ' : typed[k - blanks];
  pos_ = whole.size() < inputs_.size() ? inputs_[whole.size()] : size();
}

GetBuffer::Typed GetBuffer::type(char c, bool insert) {
  if (inputs_.empty()) return Typed::refused;
  if (kind_ == FieldKind::number && c == '.') {
    if (mask_.find('.') == std::string::npos) return Typed::refused;
    if (clear_pending_) clear_inputs();
    to_decimals();
    changed_ = true;
    moved();
    return pos_ >= size() ? Typed::past_end : Typed::stored;
  }
  if (pos_ >= size()) return Typed::refused;
  const bool up = picture_.upper;
  // Asked before anything is cleared, so a refused character leaves the old content alone.
  if (accept_typed(mask_[static_cast<std::size_t>(pos_)], c, kind_, up, picture_.letters_only) == 0)
    return Typed::refused;
  if (clear_pending_) {
    clear_inputs();
    pos_ = inputs_.front();
  }
  const char stored =
      accept_typed(mask_[static_cast<std::size_t>(pos_)], c, kind_, up, picture_.letters_only);
  if (stored == 0) {
    moved();
    return Typed::refused;
  }
  const int index = input_index(pos_);
  // Shifts within the run around the cursor, from its end backwards so that no cell is overwritten
  // before it is copied. The run's last character drops out and text behind a literal stays: X
  // typed at the start of "AB-CD" gives "XA-CD".
  if (insert) {
    const int last = run_of(pos_).second;
    for (int k = last; k > index; --k)
      buffer_[static_cast<std::size_t>(inputs_[static_cast<std::size_t>(k)])] =
          buffer_[static_cast<std::size_t>(inputs_[static_cast<std::size_t>(k - 1)])];
  }
  buffer_[static_cast<std::size_t>(pos_)] = stored;
  changed_ = true;
  const bool last_input = index + 1 >= static_cast<int>(inputs_.size());
  // The next editable cell may lie behind a literal: in "99-99" the cursor goes from 1 to 3.
  pos_ = last_input ? size() : inputs_[static_cast<std::size_t>(index + 1)];
  moved();
  return last_input ? Typed::past_end : Typed::stored;
}

void GetBuffer::left() {
  if (inputs_.empty()) return;
  // Past the end counts as one index beyond the last, so the first step left lands on the last
  // cell.
  const int index = pos_ >= size() ? static_cast<int>(inputs_.size()) : input_index(pos_);
  if (index > 0) pos_ = inputs_[static_cast<std::size_t>(index - 1)];
  moved();
}

// Stops on the last cell and does not go past it; from past the end it steps back onto it.
void GetBuffer::right() {
  if (inputs_.empty()) return;
  if (pos_ >= size()) {
    pos_ = inputs_.back();
  } else {
    const int index = input_index(pos_);
    if (index + 1 < static_cast<int>(inputs_.size()))
      pos_ = inputs_[static_cast<std::size_t>(index + 1)];
  }
  moved();
}

void GetBuffer::home() {
  if (inputs_.empty()) return;
  pos_ = inputs_.front();
  moved();
}

void GetBuffer::end() {
  if (inputs_.empty()) return;
  pos_ = inputs_.back();
  moved();
}

// Leaves the current word, then the blanks after it: from the A of "AB  CD" the cursor lands on C.
// When no word follows it stops at the last cell.
void GetBuffer::word_right() {
  if (inputs_.empty()) return;
  const int n = static_cast<int>(inputs_.size());
  int index = pos_ >= size() ? n - 1 : input_index(pos_);
  auto blank = [&](int k) { return buffer_[static_cast<std::size_t>(inputs_[k])] == ' '; };
  while (index < n && !blank(index)) ++index;
  while (index < n && blank(index)) ++index;
  pos_ = inputs_[static_cast<std::size_t>(std::min(index, n - 1))];
  moved();
}

void GetBuffer::word_left() {
  if (inputs_.empty()) return;
  int index = pos_ >= size() ? static_cast<int>(inputs_.size()) : input_index(pos_);
  auto blank = [&](int k) { return buffer_[static_cast<std::size_t>(inputs_[k])] == ' '; };
  // Steps back once before looking, so from the start of a word the search reaches the word
  // before: in "AB CD" it goes from C to A, but from D to C.
  --index;
  while (index > 0 && blank(index)) --index;
  while (index > 0 && !blank(index - 1)) --index;
  pos_ = inputs_[static_cast<std::size_t>(std::max(index, 0))];
  moved();
}

void GetBuffer::del() {
  if (inputs_.empty() || pos_ >= size()) return;
  const int index = input_index(pos_);
  const int last = run_of(pos_).second;
  // Closes the gap within the run and blanks its last cell, so deleting the 1 of "12-34" gives "2
  // -34" and the part behind the dash does not move.
  for (int k = index; k < last; ++k)
    buffer_[static_cast<std::size_t>(inputs_[static_cast<std::size_t>(k)])] =
        buffer_[static_cast<std::size_t>(inputs_[static_cast<std::size_t>(k + 1)])];
  buffer_[static_cast<std::size_t>(inputs_[static_cast<std::size_t>(last)])] = ' ';
  changed_ = true;
  moved();
}

void GetBuffer::backspace() {
  if (inputs_.empty()) return;
  const int index = pos_ >= size() ? static_cast<int>(inputs_.size()) : input_index(pos_);
  if (index == 0) {
    moved();
    return;
  }
  // The cell before the cursor may lie across a literal: from the 3 of "12-34" this removes the 2.
  // From past the end it removes the last character.
  pos_ = inputs_[static_cast<std::size_t>(index - 1)];
  del();
}

void GetBuffer::delete_word() {
  if (inputs_.empty() || pos_ >= size()) return;
  const int index = input_index(pos_);
  const int last = run_of(pos_).second;
  auto blank = [&](int k) { return buffer_[static_cast<std::size_t>(inputs_[k])] == ' '; };
  int k = index;
  while (k <= last && !blank(k)) ++k;
  while (k <= last && blank(k)) ++k;
  // The count is fixed beforehand because every del pulls the following text to the cursor. "AB
  // CD" from the A needs three and leaves "CD" with blanks behind it.
  for (int n = k - index; n > 0; --n) del();
  moved();
}

void GetBuffer::delete_to_end() {
  if (inputs_.empty() || pos_ >= size()) return;
  // Unlike del and delete_word this crosses literals and blanks the editable cells up to the end
  // of the field.
  for (int p : inputs_)
    if (p >= pos_) buffer_[static_cast<std::size_t>(p)] = ' ';
  changed_ = true;
  moved();
}

void GetBuffer::undo() {
  buffer_ = loaded_;
  pos_ = inputs_.empty() ? 0 : inputs_.front();
  changed_ = false;
  moved();
}

// load resets the cursor and the edited mark, so both are carried over: an edit made before the
// reload still counts as one when the field is left. A cursor that no longer falls on an editable
// cell goes to the first.
void GetBuffer::reload(const Value& value) {
  const int pos = pos_;
  const bool changed = changed_;
  load(value);
  pos_ = inputs_.empty() ? 0 : std::clamp(pos, inputs_.front(), size());
  if (pos_ < size() && input_index(pos_) < 0) pos_ = inputs_.front();
  changed_ = changed;
  moved();
}

std::optional<Value> GetBuffer::value() const {
  switch (kind_) {
    case FieldKind::text: {
      const ValueType type = original_.is_text() ? original_.type : ValueType::character;
      // Mirrors load: the literals go into the value unless the picture keeps them out, and then
      // just the editable cells are joined.
      if (!picture_.literals_out) return Value::of_text(buffer_, type);
      std::string out;
      for (int p : inputs_) out += buffer_[static_cast<std::size_t>(p)];
      return Value::of_text(out, type);
    }
    case FieldKind::number: {
      const std::size_t point = mask_.find('.');
      std::string digits;
      bool negative = false;
      bool in_fraction = false;
      int decimals = 0;
      for (int p : inputs_) {
        // The mask's point is a literal and not among the inputs, so it is added at the first
        // input behind it.
        if (point != std::string::npos && static_cast<std::size_t>(p) > point && !in_fraction) {
          in_fraction = true;
          digits += '.';
        }
        if (in_fraction) ++decimals;
        const char c = buffer_[static_cast<std::size_t>(p)];
        if (is_digit(c)) digits += c;
        if (c == '-') negative = true;
      }
      double n = 0;
      // The added zeros keep the text a number when digits are missing: blank cells read as 0, and
      // "12.5" becomes "012.50". Blanks between digits are dropped, so "1 2" reads as 12.
      std::string text = "0" + digits + (in_fraction ? "0" : "");
      std::from_chars(text.data(), text.data() + text.size(), n);
      if (negative) n = -n;
      const int width = original_.width > 0 ? original_.width : size();
      return Value::of_number(n, width, decimals);
    }
    case FieldKind::date: {
      bool any = false;
      // A wholly blank date is the empty date, while one with a blank group among filled ones is
      // refused below.
      for (int p : inputs_) any = any || buffer_[static_cast<std::size_t>(p)] != ' ';
      if (!any) return Value::of_date(0);
      int year = 0, month = 0, day = 0;
      for (const DateGroup& group : date_groups_) {
        int n = 0;
        int digits = 0;
        for (int k = 0; k < group.length; ++k) {
          const char c = buffer_[static_cast<std::size_t>(group.start + k)];
          // Blanks in a group are skipped, so a 3 in either cell of a two-digit month means 3.
          if (c == ' ') continue;
          n = n * 10 + (c - '0');
          ++digits;
        }
        if (digits == 0) return std::nullopt;
        if (group.kind == 'M') month = n;
        if (group.kind == 'D') day = n;
        if (group.kind == 'Y') {
          year = n;
          if (group.length == 2) {
            // Puts a two-digit year into the hundred years that begin with the epoch: for an epoch
            // of 1930, 30 becomes 1930 and 29 becomes 2029.
            const int century = settings_.epoch / 100 * 100;
            year += year >= settings_.epoch % 100 ? century : century + 100;
          }
        }
      }
      if (!valid_date(year, month, day)) return std::nullopt;
      return Value::of_date(julian_day(year, month, day));
    }
    case FieldKind::logical: {
      const char c = buffer_.empty() ? ' ' : buffer_[0];
      // T and Y mean true; any other character, a blank included, means false.
      return Value::of_logical(c == 'T' || c == 'Y');
    }
  }
  return std::nullopt;
}

}  // namespace kaveld::platform
