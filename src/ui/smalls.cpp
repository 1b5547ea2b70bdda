/*
 * Shows a table's records in a ten-row window and moves a bar over them. smalls selects the source
 * area, compiles the expression to show and runs a Picker, which works out the range and then
 * loops over keys and redraws. Reading a text, a key or a neighbour moves the area's record
 * pointer, so render ends by going back to current_, and the record under the bar is the area's
 * current one while a key is awaited. Record number 0 stands for no record. At the end SourceArea
 * closes what it opened and selects the former area.
 */
#include "ui/smalls.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/base/text.h"
#include "platform/expr/error_handler.h"
#include "platform/expr/value_text.h"
#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "ui/color_attr.h"
#include "ui/direct_video.h"
#include "ui/hidden_cursor.h"
#include "ui/var2char.h"

namespace kaveld::ui {

namespace {

namespace keys = platform::keys;
using platform::Value;
using platform::ValueType;

// The list's ten rows are 7 to 16, just inside the borders on rows 6 and 17, so these numbers have
// to change together.
constexpr int window_top = 6;
constexpr int window_bottom = 17;
constexpr int list_top = 7;
constexpr int rows = 10;
constexpr int page = 10;
// The widest list whose window still fits the screen: columns 1-79.
constexpr int max_width = 74;
// The bar's attribute when the enhanced one is out of range.
constexpr int fallback_bar_attr = 112;

// Texts compared as keys are: byte by byte, the shorter one padded with blanks.
int compare_text(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared unsigned, so bytes from 128 up sort after the letters and not before them.
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Values of unlike types count as equal, which leaves Picker::compare to decide by record number.
// Dates compare by day first, then by millis.
int compare_values(const Value& a, const Value& b) {
  if (a.is_text() && b.is_text()) return compare_text(a.text, b.text);
  if (a.type != b.type) return 0;
  switch (a.type) {
    case ValueType::number:
      return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case ValueType::date:
    case ValueType::datetime:
      return a.day != b.day ? (a.day < b.day ? -1 : 1)
                            : (a.millis > b.millis) - (a.millis < b.millis);
    case ValueType::logical:
      return static_cast<int>(a.logical) - static_cast<int>(b.logical);
    default:
      return 0;
  }
}

// Selects the work area whose table the picker shows, opening one for "%table%index",
// and puts the selection back (closing what it opened) when the call ends.
class SourceArea {
 public:
  explicit SourceArea(platform::Runtime& runtime)
      : runtime_(runtime), remembered_(runtime.areas().selected()) {}
  ~SourceArea() {
    if (opened_ > 0) runtime_.areas().close(opened_);
    runtime_.areas().select(remembered_);
  }
  SourceArea(const SourceArea&) = delete;
  SourceArea& operator=(const SourceArea&) = delete;

  // False when there is nothing to show; `problem` says why when the operator should know.
  bool select(const SmallsSource& source, std::string& problem);

 private:
  bool open(std::string_view source, std::string& problem);

  platform::Runtime& runtime_;
  int remembered_;
  int opened_ = 0;
};

// Only open fills `problem`, so a bad area number, an unknown alias or an unused current area ends
// the picker without a message. An empty text falls through to the current area.
bool SourceArea::select(const SmallsSource& source, std::string& problem) {
  platform::WorkAreas& areas = runtime_.areas();
  if (const int* number = std::get_if<int>(&source)) {
    if (*number < 1 || *number > platform::max_work_areas || !areas.area(*number).used())
      return false;
    return areas.select(*number);
  }
  if (const std::string* text = std::get_if<std::string>(&source); text && !text->empty()) {
    if ((*text)[0] == '%') return open(std::string_view(*text).substr(1), problem);
    const int found = areas.find_alias(std::string(platform::trim(*text)));
    return found > 0 && areas.select(found);
  }
  return areas.current().used();
}

// "STOCK%BYNAME", its leading % already taken off, gives table STOCK and index BYNAME; without a
// second % the index is empty and no order is set here.
bool SourceArea::open(std::string_view source, std::string& problem) {
  const std::size_t split = source.find('%');
  const std::string table = std::string(platform::trim(source.substr(0, split)));
  const std::string index =
      split == std::string_view::npos ? "" : std::string(platform::trim(source.substr(split + 1)));
  platform::WorkAreas& areas = runtime_.areas();
  if (!areas.use(table, true, "", 1, true, &problem)) return false;
  // Noted before the index is tried, so that the destructor closes the table even if that fails.
  opened_ = areas.selected();
  if (index.empty()) return true;
  // The name is tried first as an order the table already has, then as an index to open, whose
  // order 1 is selected.
  if (platform::dbsetorder(areas, index)) return true;
  platform::Status result = platform::dbsetindex(runtime_.expr(), index);
  if (result) result = platform::dbsetorder(areas, 1);
  problem = result.message();
  return result.ok();
}

// current_ stands bar_ rows below top_, with bar_ from 0 to 9, and the moves have to keep it so.
// For an empty range first_, last_, current_ and top_ are all 0.
class Picker {
 public:
  Picker(platform::Runtime& runtime, Toolkit& toolkit, platform::CompiledExpr& shown,
         const SmallsOptions& options)
      : runtime_(runtime),
        toolkit_(toolkit),
        console_(toolkit.console()),
        shown_(shown),
        options_(options) {}

  void run();

 private:
  platform::WorkArea& area() { return runtime_.areas().current(); }
  // The table is still the one the picker began on (a hot key may have closed it).
  bool table_held() { return !held_ || runtime_.areas().holds(*held_); }

  std::string text_of(std::uint32_t recno);
  Value key_of(std::uint32_t recno);
  std::uint32_t neighbour(std::uint32_t recno, int step);
  int compare(std::uint32_t a, std::uint32_t b);
  std::uint32_t bound(const SmallsBound& given, bool last, std::optional<Value>& key);

  void render();
  void down();
  void up();
  void home();
  void end();
  bool search(char letter);

  platform::Runtime& runtime_;
  Toolkit& toolkit_;
  platform::Console& console_;
  platform::CompiledExpr& shown_;
  const SmallsOptions& options_;
  std::optional<platform::FieldRef> held_;
  std::unique_ptr<platform::CompiledExpr> key_;  // the controlling key; null: natural order
  bool searchable_ = false;
  std::uint32_t first_ = 0, last_ = 0;  // the range; 0 for none
  std::optional<Value> low_, high_;     // the keys bounding the search
  std::uint32_t current_ = 0, top_ = 0;
  int bar_ = 0;
  int left_ = 0, width_ = 0;
  std::string search_;
};

std::string Picker::text_of(std::uint32_t recno) {
  area().go_to(recno);
  const Value& value = platform::evaluate_or_die(shown_);
  return value.is_text() ? value.text : platform::var2char(value, runtime_.settings());
}

Value Picker::key_of(std::uint32_t recno) {
  area().go_to(recno);
  return key_ ? platform::evaluate_or_die(*key_) : Value{};
}

// The record after (step 1) or before (step -1) `recno` in the area's order; 0 at the end.
std::uint32_t Picker::neighbour(std::uint32_t recno, int step) {
  platform::WorkArea& a = area();
  a.go_to(recno);
  a.skip(step);
  return a.eof || a.bof ? 0 : a.recno;
}

// Where two records stand in the area's order: by key, then by record number.
int Picker::compare(std::uint32_t a, std::uint32_t b) {
  if (a == b) return 0;
  if (key_) {
    const Value key_a = key_of(a);
    if (const int by_key = compare_values(key_a, key_of(b))) return by_key;
  }
  // Two different records never compare as 0, which run relies on for an empty range.
  return a < b ? -1 : 1;
}

// One end of the range; `key` gets the key bounding the search when the end is given.
std::uint32_t Picker::bound(const SmallsBound& given, bool last, std::optional<Value>& key) {
  platform::WorkArea& a = area();
  std::uint32_t recno = 0;
  // A text counts only when the controlling key is text; otherwise this end is left open, as if no
  // bound were given.
  if (const std::string* text = std::get_if<std::string>(&given); text && searchable_) {
    // The soft seek stops on the first key not below the text. With keys A, C, E and a last bound
    // of "D" it stops on E, and the step back gives C. A last bound of "Z" runs off the end, so
    // the bottom record is taken. If nothing stands before the text, the step back sets bof and
    // the answer is 0.
    const bool found = platform::dbseek(runtime_.areas(), Value::of_text(*text), true);
    if (last && !found) {
      // The record before where the text would stand.
      if (a.eof)
        a.go_bottom();
      else
        a.skip(-1);
    }
    recno = a.eof || (last && !found && a.bof) ? 0 : a.recno;
  } else if (const std::uint32_t* number = std::get_if<std::uint32_t>(&given)) {
    a.go_to(*number);
    recno = a.eof ? 0 : a.recno;
  } else {
    if (last)
      a.go_bottom();
    else
      a.go_top();
    return a.eof ? 0 : a.recno;
  }
  // An open end has already returned without a key, so searches have no limit on that side.
  if (recno != 0 && searchable_) key = key_of(recno);
  return recno;
}

void Picker::render() {
  platform::Screen& screen = console_.screen();
  const int attr = standard(console_.colors());
  screen.fill(list_top, left_, list_top + rows - 1, left_ + width_ + 2, ' ',
              static_cast<std::uint8_t>(attr));
  std::uint32_t recno = top_;
  for (int row = 0; row < rows && recno != 0; ++row) {
    std::string text = text_of(recno).substr(0, static_cast<std::size_t>(width_));
    text.resize(static_cast<std::size_t>(width_), ' ');
    prnt(screen, list_top + row, left_ + 1, text, attr);
    recno = neighbour(recno, 1);
  }
  if (current_ != 0) {
    const int enhanced_attr = enhanced(console_.colors());
    const int bar_row = list_top + bar_;
    att(screen, bar_row, left_ + 1, bar_row, left_ + 1 + width_,
        enhanced_attr > 255 ? fallback_bar_attr : enhanced_attr);
    // Drawing the rows moved the record pointer; the expression evaluated on Enter needs it on
    // current_.
    area().go_to(current_);
  }
}

void Picker::down() {
  if (current_ == 0 || current_ == last_) return;
  const std::uint32_t next = neighbour(current_, 1);
  if (next == 0) return;
  current_ = next;
  // Nine steps take the bar from the top row to the bottom one; from there the list scrolls under
  // it.
  if (bar_ < rows - 1)
    ++bar_;
  else
    top_ = neighbour(top_, 1);
}

void Picker::up() {
  if (current_ == 0 || current_ == first_) return;
  const std::uint32_t previous = neighbour(current_, -1);
  if (previous == 0) return;
  current_ = previous;
  if (bar_ > 0)
    --bar_;
  else
    top_ = previous;
}

void Picker::home() {
  current_ = top_ = first_;
  bar_ = 0;
}

// The last record on the bottom row, as many of the records before it above as the range
// holds.
void Picker::end() {
  current_ = top_ = last_;
  bar_ = 0;
  // A range of 4 records stops at first_ with bar_ = 3, a range of 10 or more with bar_ = 9. For
  // an empty range top_ and first_ are both 0 and the loop is not entered.
  while (bar_ < rows - 1 && top_ != first_) {
    const std::uint32_t previous = neighbour(top_, -1);
    if (previous == 0) break;
    top_ = previous;
    ++bar_;
  }
}

// False when no key begins with the search text and the letter: nothing moved.
bool Picker::search(char letter) {
  const std::string attempt = search_ + letter;
  const std::uint32_t before = current_;
  if (current_ == 0 || !platform::dbseek(runtime_.areas(), Value::of_text(attempt), true)) {
    // The seek has moved the record pointer and run does not redraw after false, so the pointer is
    // put back here.
    area().go_to(before);
    search_.clear();
    return false;
  }
  const std::uint32_t found = area().recno;
  const Value key = key_of(found);
  // A match outside the range puts the bar on the nearer end and starts the search text afresh.
  if (low_ && compare_values(key, *low_) < 0) {
    current_ = first_;
    search_.clear();
  } else if (high_ && compare_values(key, *high_) > 0) {
    current_ = last_;
    search_.clear();
  } else {
    current_ = found;
    search_ = attempt;
  }
  top_ = current_;
  bar_ = 0;
  return true;
}

void Picker::run() {
  platform::WorkArea& a = area();
  if (a.field_count() > 0)
    held_ = runtime_.areas().field_ref(runtime_.areas().selected(), a.field_name(1));
  // Read first, because working out the key and the bounds moves the record pointer.
  const std::uint32_t entry = a.eof ? 0 : a.recno;
  if (a.order()) {
    key_ =
        platform::CompiledExpr::compile(platform::indexkey(runtime_.areas(), 0), runtime_.expr());
    searchable_ = key_ && key_of(entry != 0 ? entry : a.recno).is_text();
  }
  const bool first_given = std::holds_alternative<std::uint32_t>(options_.first) ||
                           (searchable_ && std::holds_alternative<std::string>(options_.first));
  first_ = bound(options_.first, false, low_);
  last_ = bound(options_.last, true, high_);
  if (first_ == 0 || last_ == 0 || compare(first_, last_) > 0) first_ = last_ = 0;
  current_ = entry;
  // A given first bound wins over the record current on entry, which is otherwise kept if it lies
  // in the range. For the empty range both compares are against 0 and neither can give 0, so one
  // of them holds and current_ becomes 0.
  if (first_given || entry == 0 || compare(entry, first_) < 0 || compare(entry, last_) > 0)
    current_ = first_;
  top_ = current_;

  const int title_length = static_cast<int>(options_.title.size());
  const int value_length =
      static_cast<int>((current_ != 0 ? text_of(current_) : text_of(a.lastrec() + 1)).size());
  // A 30-character value under a 10-character title gives width_ = 31, left_ = 24 and a window on
  // columns 23 to 58. Only the starting record is measured; longer texts elsewhere are cut by
  // render.
  width_ = std::min(max_width, std::max(value_length + 1, title_length + 2));
  left_ = (79 - width_) / 2;
  const std::string box =
      toolkit_.makebox(window_top, left_ - 1, window_bottom, left_ + width_ + 3);
  console_.devpos(window_top, left_);
  console_.devout(options_.title);
  render();

  platform::Keyboard& keyboard = console_.keyboard();
  for (;;) {
    const int key = keyboard.wait_key("SMALLS");
    if (!table_held()) break;
    if (key == keys::escape) break;
    if (key == keys::enter) {
      if (!options_.kbd.empty() && current_ != 0) {
        // Evaluated while the record pointer is on current_, so the expression sees the chosen
        // record.
        const std::string value = var2char(options_.kbd, runtime_.expr());
        if (options_.kbd_as_typed)
          keyboard.type(value);
        else
          keyboard.stuff(value);
      }
      break;
    }
    switch (key) {
      case keys::down:
        down();
        break;
      case keys::up:
        up();
        break;
      case keys::pgdn:
        // down stops by itself at last_, so a page near the end goes only as far as the range.
        // From the top row, ten steps put the bar on the bottom row and scroll the list by one.
        for (int k = 0; k < page; ++k) down();
        break;
      case keys::pgup:
        for (int k = 0; k < page; ++k) up();
        break;
      case keys::home:
        home();
        break;
      case keys::end:
        end();
        break;
      default: {
        const bool alnum =
            key >= 0 && key < 128 && platform::is_letter_or_digit(static_cast<char>(key));
        // Such a key ends the search text; continue returns to the wait without a redraw, as
        // nothing on the screen has changed.
        if (!searchable_ || !alnum) {
          search_.clear();
          continue;
        }
        if (!search(static_cast<char>(key >= 'a' ? key - 'a' + 'A' : key))) continue;
        break;
      }
    }
    render();
  }
  toolkit_.unbox(box);
  // With nothing to choose the record current on entry stays so.
  if (current_ == 0 && entry != 0 && table_held()) area().go_to(entry);
}

}  // namespace

void smalls(platform::Runtime& runtime, Toolkit& toolkit, std::string_view sstring,
            const SmallsOptions& options) {
  // Locals are destroyed in reverse order: the compiled expression goes before SourceArea closes
  // its table, and the cursor object goes last.
  const HiddenCursor cursor(toolkit.console());
  SourceArea source(runtime);
  std::string problem;
  if (!source.select(options.source, problem)) {
    if (!problem.empty()) toolkit.msg(problem);
    return;
  }
  std::unique_ptr<platform::CompiledExpr> shown =
      platform::CompiledExpr::compile(sstring, runtime.expr(), &problem);
  if (!shown) {
    toolkit.msg(problem);
    return;
  }
  Picker picker(runtime, toolkit, *shown, options);
  picker.run();
}

}  // namespace kaveld::ui
