// The edit buffer of one input field (a GET) while the form is on it: the value as text
// laid out by its template, the cursor, insert and overwrite typing, the deleting keys,
// and the way back to a value.
//
// Text: the value padded or cut to the template (a template shorter than the value cuts
// it when stored). Number: the value right-aligned in its template (by default the
// value's own width and decimals); the first typed character clears it, "." moves to
// the decimals with the whole part typed so far right-aligned, "-" makes it negative.
// Date: the date format with fixed separators; all blank is the empty date, anything
// else must be a date that exists. Logical: one position, T/F, or Y/N with template "Y".
//
// The cursor stands on a position that takes input, or just past the last one after
// typing into it. Deleting and inserting move characters within the run of input
// positions between two literals, so a date's separators stay put.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/screen/get_picture.h"

namespace kaveld::platform {

class GetBuffer {
 public:
  enum class Typed { stored, refused, past_end };

  GetBuffer(const Value& value, const GetPicture& picture, const Settings& settings);

  FieldKind kind() const { return kind_; }
  const std::string& text() const { return buffer_; }
  int size() const { return static_cast<int>(buffer_.size()); }
  // The cursor's buffer position (size() once typed past the end).
  int pos() const { return pos_; }
  // The columns the field takes on screen and the part of the buffer shown there.
  int shown_width() const { return shown_; }
  std::string_view shown() const;
  // Where the cursor is within the shown part.
  int shown_pos() const { return pos_ - offset_; }
  // Whether the buffer differs from what it was loaded with.
  bool changed() const { return changed_; }
  // A field that takes no input at all (an empty text without a template).
  bool empty() const { return inputs_.empty(); }

  // A typed character at the cursor, inserting or overwriting.
  Typed type(char c, bool insert);
  void left();
  void right();
  void home();
  void end();
  void word_left();
  void word_right();
  void backspace();
  void del();
  void delete_word();    // Ctrl+T
  void delete_to_end();  // Ctrl+Y
  // Ctrl+U: the contents the field had when it was entered.
  void undo();
  // Loads a value again (after a hot key changed the variable); the cursor stays.
  void reload(const Value& value);

  // The value the buffer holds; nullopt for a date that does not exist.
  std::optional<Value> value() const;

 private:
  void load(const Value& value);
  void format_number(double n);
  void format_date(std::int32_t day);
  void to_decimals();
  void clear_inputs();
  void moved();
  // The input positions of the run holding position p: [first, last] indexes into inputs_.
  std::pair<int, int> run_of(int p) const;
  int input_index(int p) const;  // index into inputs_ of the input position p, or -1
  void scroll_to_cursor();

  // A part of the date format: M, D or Y and where its digits stand in the buffer.
  struct DateGroup {
    char kind;
    int start;
    int length;
  };

  FieldKind kind_ = FieldKind::text;
  GetPicture picture_;
  const Settings& settings_;
  Value original_;
  std::string mask_;
  std::string buffer_;
  std::string loaded_;
  std::vector<int> inputs_;  // buffer positions that take input, in order
  std::vector<DateGroup> date_groups_;
  int pos_ = 0;
  int offset_ = 0;
  int shown_ = 0;
  bool clear_pending_ = false;
  bool changed_ = false;
};

}  // namespace kaveld::platform
