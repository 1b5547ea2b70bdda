/*
 * Runs the modal editing of a list of entry fields, each reached through its own getter and
 * setter. readmodal() builds a Reader whose run() paints the fields, picks one that can be entered
 * and passes it to edit(), which works on a text buffer and answers how the field was left; run()
 * alone turns that answer into the next position. The caller's ReadState carries insert mode, the
 * kill request and the updated flag, and hot keys and validations can change it during the read.
 * Text shown on row 0 is taken away again when the Reader goes.
 */
#include "platform/screen/forms.h"

#include <climits>
#include <cmath>

#include "platform/screen/get_buffer.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {

namespace {

// Where the scoreboard writes on row 0.
constexpr int insert_col = 60;
// "Ins" covers columns 60 to 62 and the message starts at 65, so the two never save or restore
// each other's cells.
constexpr int message_col = 65;
constexpr std::string_view bad_date_message = "Invalid date";

// Different types are never equal, not even a date and a datetime of the same day. Numbers compare
// by their number alone, and two nil values are equal.
bool same_value(const Value& a, const Value& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case ValueType::number:
      return a.number == b.number;
    case ValueType::date:
    case ValueType::datetime:
      return a.day == b.day && a.millis == b.millis;
    case ValueType::logical:
      return a.logical == b.logical;
    case ValueType::character:
    case ValueType::memo:
      return a.text == b.text;
    case ValueType::nil:
      break;
  }
  return true;
}

// With intensity off, this and active_attr() both give the standard colour, so only the cursor
// marks the field being edited.
std::uint8_t idle_attr(Console& console, const ReadState& state) {
  return state.intensity ? console.colors().attr(ColorSetting::unselected)
                         : console.standard_attr();
}

std::uint8_t active_attr(Console& console, const ReadState& state) {
  return state.intensity ? console.enhanced_attr() : console.standard_attr();
}

// A short text on row 0 with the cells it covers kept, so taking it away puts them back.
class ScoreboardText {
 public:
  ScoreboardText(Console& console, int col) : console_(console), col_(col) {}
  ~ScoreboardText() { hide(); }
  // A copy would put the saved cells back a second time, over whatever had been drawn since.
  ScoreboardText(const ScoreboardText&) = delete;
  ScoreboardText& operator=(const ScoreboardText&) = delete;

  void show(std::string_view text) {
    // An earlier text must go first, or its characters would be saved as the screen's own cells.
    hide();
    const int right = col_ + static_cast<int>(text.size()) - 1;
    saved_ = console_.savescreen(0, col_, 0, right);
    right_ = right;
    console_.screen().write(0, col_, text, console_.standard_attr());
  }
  void hide() {
    // A right_ of -1 means nothing is shown, which makes a repeated hide harmless.
    if (right_ < 0) return;
    console_.restscreen(0, col_, 0, right_, saved_);
    right_ = -1;
  }
  bool shown() const { return right_ >= 0; }

 private:
  Console& console_;
  int col_;
  int right_ = -1;
  std::string saved_;
};

// How the key that leaves a field wants to go on.
enum class Leave { none, previous, next, next_or_end, first, end_keeping, escape };

// PgUp, PgDn and Ctrl+W all end the read with the field stored. Escape counts only while
// state.escape is on; otherwise it is ignored like an unknown key.
Leave leave_for(int key, const ReadState& state) {
  switch (key) {
    case keys::up:
    case keys::shift_tab:
      return Leave::previous;
    case keys::down:
    case keys::tab:
      return Leave::next;
    case keys::enter:
      return Leave::next_or_end;
    case keys::ctrl_home:
      return Leave::first;
    case keys::ctrl_w:
    case keys::pgup:
    case keys::pgdn:
      return Leave::end_keeping;
    case keys::escape:
      return state.escape ? Leave::escape : Leave::none;
    default:
      return Leave::none;
  }
}

// Serves one read and holds only references, so the console, settings, state and fields must
// outlive it.
class Reader {
 public:
  Reader(Console& console, const Settings& settings, ReadState& state, std::vector<Get>& gets,
         std::string_view procedure)
      : console_(console),
        settings_(settings),
        state_(state),
        gets_(gets),
        procedure_(procedure),
        insert_text_(console, insert_col),
        message_(console, message_col) {}

  bool run();

 private:
  // The next field from `from` in the direction that can be entered (WHEN asked), or -1.
  int reachable(int from, int step);
  bool enterable(const Get& get) const;
  // Edits the field at pos_; answers how the cursor leaves it.
  Leave edit(Get& get);
  void show_active(const GetBuffer& buffer, const Get& get);
  void show_insert_mode();
  void bell();

  Console& console_;
  const Settings& settings_;
  ReadState& state_;
  std::vector<Get>& gets_;
  std::string_view procedure_;
  ScoreboardText insert_text_;
  ScoreboardText message_;
  int pos_ = -1;
  // Set by edit() when a kill was asked for, since the Leave::none it answers then says nothing by
  // itself.
  bool killed_ = false;
};

// Without a getter or a setter a field cannot be edited. A scratch buffer tells whether the value
// and picture leave any position to type in.
bool Reader::enterable(const Get& get) const {
  if (!get.get || !get.set) return false;
  const GetBuffer buffer(get.get(), GetPicture::parse(get.picture), settings_);
  return !buffer.empty();
}

// The cheap test comes first, so WHEN is asked only of fields that could be edited. A start
// outside the list, such as -1 when going back from field 0, answers -1 at once.
int Reader::reachable(int from, int step) {
  for (int i = from; i >= 0 && i < static_cast<int>(gets_.size()); i += step) {
    Get& get = gets_[static_cast<std::size_t>(i)];
    if (!enterable(get)) continue;
    if (get.when && !get.when()) continue;
    return i;
  }
  return -1;
}

void Reader::show_active(const GetBuffer& buffer, const Get& get) {
  console_.screen().write(get.row, get.col, buffer.shown(), active_attr(console_, state_));
  console_.setpos(get.row, get.col + buffer.shown_pos());
}

void Reader::show_insert_mode() {
  if (!state_.scoreboard) return;
  if (state_.insert)
    insert_text_.show("Ins");
  else
    insert_text_.hide();
}

void Reader::bell() {
  if (state_.bell) console_.error_tone();
}

bool Reader::run() {
  // A kill asked for before this read does not count, and the result speaks of this read only.
  state_.kill = false;
  state_.updated = false;
  for (const Get& get : gets_)
    if (enterable(get)) display_get(console_, settings_, state_, get);
  show_insert_mode();

  pos_ = reachable(0, 1);
  while (pos_ >= 0 && !killed_) {
    Get& get = gets_[static_cast<std::size_t>(pos_)];
    state_.readvar = get.name;
    const Leave leave = edit(get);
    // Paints from the variable, not the buffer, so an edit that was dropped disappears from the
    // screen too.
    display_get(console_, settings_, state_, get);
    if (killed_ || leave == Leave::escape || leave == Leave::end_keeping) break;

    int next = -1;
    if (leave == Leave::previous) next = reachable(pos_ - 1, -1);
    if (leave == Leave::next || leave == Leave::next_or_end) next = reachable(pos_ + 1, 1);
    if (leave == Leave::first) next = reachable(0, 1);
    // With no field left in that direction, the cursor stays unless the key was Enter or
    // state.exit is on. Down on the last field thus edits it again, while Enter there leaves -1
    // and ends the read. Staying does not ask WHEN again.
    if (next < 0 && leave != Leave::next_or_end && !state_.exit) next = pos_;
    pos_ = next;
  }
  state_.readvar.clear();
  state_.kill = false;
  return state_.updated;
}

// Three values are kept apart: `original` from entering the field, `in_variable` as last seen in
// or put into the variable, and the text in the buffer. `assigned` tells whether this edit has
// written to the variable.
Leave Reader::edit(Get& get) {
  const Value original = get.get();
  Value in_variable = original;
  bool assigned = false;
  GetBuffer buffer(original, GetPicture::parse(get.picture), settings_);
  Keyboard& keyboard = console_.keyboard();

  // Stores the buffer when it was edited; false for a date that does not exist.
  auto store = [&]() {
    // Passing through a field without typing neither calls the setter nor marks the read as
    // updated.
    if (!buffer.changed()) return true;
    const std::optional<Value> value = buffer.value();
    if (!value) return false;
    get.set(*value);
    in_variable = *value;
    assigned = true;
    state_.updated = true;
    return true;
  };
  // Drops the edit in hand: the variable gets back its value on entering the field,
  // unless something else has changed it since it was last stored.
  auto drop = [&]() {
    // If "A" was edited to "B" and stored but VALID refused it, Escape finds "B" still there and
    // puts "A" back. Without a store there is nothing to undo.
    if (assigned && same_value(get.get(), in_variable)) get.set(original);
  };

  for (;;) {
    show_active(buffer, get);
    const int key = keyboard.inkey_wait();

    if (const Keyboard::HotKey* bound = keyboard.hotkey(key)) {
      // Stored first so the handler sees what has been typed. A date that does not exist is simply
      // not stored and stays in the buffer.
      store();
      // Copied because the handler may rebind its own key, which could destroy the function while
      // it runs.
      const Keyboard::HotKey handler = *bound;
      handler(procedure_, 0, get.name);
      // Tested before in_variable is brought up to date, so drop() leaves alone a value the
      // handler has just set.
      if (state_.kill) {
        killed_ = true;
        drop();
        return Leave::none;
      }
      const Value now = get.get();
      // Reloading only on a change keeps text that could not be stored, such as an unfinished
      // date.
      if (!same_value(now, in_variable)) {
        buffer.reload(now);
        in_variable = now;
      }
      show_insert_mode();
      continue;
    }

    // The date message stays until the next key that is not a hot key.
    message_.hide();
    Leave leave = leave_for(key, state_);
    if (key >= keys::space && key <= 255) {
      switch (buffer.type(static_cast<char>(key), state_.insert)) {
        case GetBuffer::Typed::stored:
          break;
        case GetBuffer::Typed::refused:
          bell();
          break;
        case GetBuffer::Typed::past_end:
          bell();
          // Typing past the end then works like Enter, so on the last field it ends the read.
          if (!state_.confirm) leave = Leave::next_or_end;
          break;
      }
    } else {
      switch (key) {
        case keys::left:
          buffer.left();
          break;
        case keys::right:
          buffer.right();
          break;
        case keys::home:
          buffer.home();
          break;
        case keys::end:
          buffer.end();
          break;
        case keys::ctrl_left:
          buffer.word_left();
          break;
        case keys::ctrl_right:
          buffer.word_right();
          break;
        case keys::backspace:
          buffer.backspace();
          break;
        case keys::del:
          buffer.del();
          break;
        case keys::ctrl_t:
          buffer.delete_word();
          break;
        case keys::ctrl_y:
          buffer.delete_to_end();
          break;
        case keys::ctrl_u:
          buffer.undo();
          // A hot key or a refused VALID may have stored the edit already, so undoing the buffer
          // alone would leave the variable changed.
          if (assigned) {
            get.set(original);
            in_variable = original;
            assigned = false;
          }
          break;
        case keys::ins:
          // The mode lives in the shared state, so it carries over to the following fields.
          state_.insert = !state_.insert;
          show_insert_mode();
          break;
        default:
          break;
      }
    }

    if (leave == Leave::none) continue;
    // Handled before store(), so the typed text never reaches the variable.
    if (leave == Leave::escape) {
      drop();
      return leave;
    }
    if (!store()) {
      console_.error_tone();
      if (state_.scoreboard) message_.show(bad_date_message);
      continue;
    }
    // Runs after the store, so the check can read the new value from the variable. When it
    // refuses, the cursor stays in the field.
    const bool valid = !get.valid || get.valid();
    // A kill asked for by VALID wins over its answer.
    if (state_.kill) {
      killed_ = true;
      drop();
      return Leave::none;
    }
    if (!valid) continue;
    return leave;
  }
}

Get unbound_get(int row, int col, std::string_view picture, std::string_view name) {
  Get get;
  get.row = row;
  get.col = col;
  get.picture.assign(picture);
  get.name.assign(name);
  return get;
}

}  // namespace

Get get_field(int row, int col, Value& variable, std::string_view picture, std::string_view name) {
  Get get = unbound_get(row, col, picture, name);
  // Holds a reference, here and in the other overloads, so the variable must live as long as the
  // field.
  get.get = [&variable] { return variable; };
  get.set = [&variable](const Value& value) { variable = value; };
  return get;
}

Get get_field(int row, int col, std::string& variable, std::string_view picture,
              std::string_view name) {
  Get get = unbound_get(row, col, picture, name);
  get.get = [&variable] { return Value::of_text(variable); };
  get.set = [&variable](const Value& value) { variable = value.text; };
  return get;
}

Get get_field(int row, int col, int& variable, std::string_view picture, std::string_view name) {
  Get get = unbound_get(row, col, picture, name);
  get.get = [&variable] { return Value::of_number(variable, 10, 0); };
  get.set = [&variable](const Value& value) {
    // 2.5 becomes 3. The limits come before the cast, as converting a double outside the range of
    // int is undefined; 3000000000 is stored as INT_MAX.
    const double n = std::round(value.number);
    variable = n >= INT_MAX ? INT_MAX : n <= INT_MIN ? INT_MIN : static_cast<int>(n);
  };
  return get;
}

Get get_field(int row, int col, bool& variable, std::string_view picture, std::string_view name) {
  Get get = unbound_get(row, col, picture, name);
  get.get = [&variable] { return Value::of_logical(variable); };
  get.set = [&variable](const Value& value) { variable = value.logical; };
  return get;
}

// Without a value it only reports the mode.
bool readinsert(ReadState& state, std::optional<bool> insert) {
  const bool before = state.insert;
  if (insert) state.insert = *insert;
  return before;
}

// Only leaves a request: edit() looks at it after a hot key or a VALID has run, and both ends of
// run() clear it.
void killread(ReadState& state) {
  state.kill = true;
}

bool readmodal(Console& console, const Settings& settings, ReadState& state, std::vector<Get>& gets,
               std::string_view procedure) {
  Reader reader(console, settings, state, gets, procedure);
  return reader.run();
}

// A getter is enough here, so a field that cannot be edited can still be shown.
void display_get(Console& console, const Settings& settings, const ReadState& state,
                 const Get& get) {
  if (!get.get) return;
  const GetBuffer buffer(get.get(), GetPicture::parse(get.picture), settings);
  console.screen().write(get.row, get.col, buffer.shown(), idle_attr(console, state));
}

}  // namespace kaveld::platform
