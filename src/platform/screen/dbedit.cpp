/*
 * Browses one work area's table as a grid: dbedit() builds a Browser, prepare() compiles and
 * measures the columns, and run() then loops over keys until the browse ends. A key changes only
 * the area's record, row_, current_ or first_col_; repaint() then derives the whole picture from
 * these, correcting row_ and first_col_ where they do not fit. The area's own record pointer is
 * the browse position, so drawing walks it over the visible rows and puts it back. User code can
 * run during a key wait or a function call, so the area is looked up again afterwards.
 */
#include "platform/screen/dbedit.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/expr/error_handler.h"
#include "platform/expr/value_text.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {

namespace {

// Three characters wide with the line in the middle: drawing code steps back 3 from a column's
// start to place it, and 2 to find its vertical line.
constexpr std::string_view column_separator = " \xB3 ";  // blank, single vertical, blank
constexpr char rule = '\xCD';                            // double horizontal
constexpr char rule_cross = '\xD1';                      // double horizontal, single down

// The width and alignment are measured once in prepare(), from a single record, and hold for the
// whole browse.
struct Column {
  std::unique_ptr<CompiledExpr> expr;
  std::string picture;
  std::vector<std::string> heading;  // its lines
  int width = 0;
  bool right_aligned = false;
};

// "Order;No" gives "Order" and "No". The result has at least one line, since an empty heading
// gives one empty line.
std::vector<std::string> heading_lines(std::string_view heading) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t semicolon = heading.find(';');
    lines.emplace_back(heading.substr(0, semicolon));
    if (semicolon == std::string_view::npos) return lines;
    heading.remove_prefix(semicolon + 1);
  }
}

// Makes the text exactly `width` characters: "12" in 5 right-aligned becomes three blanks and
// "12". Cutting comes first, as w - text.size() is unsigned and would wrap round for a longer
// text.
std::string fit(std::string text, int width, bool right_aligned) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) text.resize(w);
  if (right_aligned) return std::string(w - text.size(), ' ') + text;
  text.resize(w, ' ');
  return text;
}

// Lives for one dbedit() call: it keeps references and a string_view to the caller's arguments,
// and run() may only follow a prepare() that returned true.
class Browser {
 public:
  Browser(Console& console, ExprContext& context, int top, int left, int bottom, int right,
          const DbeditFunction& function, std::string_view procedure)
      : console_(console),
        context_(context),
        top_(top),
        left_(left),
        height_(std::max(1, bottom - top + 1)),
        width_(std::max(1, right - left + 1)),
        function_(function),
        procedure_(procedure),
        area_(context.areas.selected()) {}

  bool prepare(const std::vector<std::string>& columns, const std::vector<std::string>& pictures,
               const std::vector<std::string>& headings, std::string* message);
  void run();

 private:
  // The browser's area while it still holds the table the browse began on.
  WorkArea* area();
  std::string cell_text(Column& column);
  void layout();
  void repaint();
  void draw_headings(const std::vector<int>& shown, const std::vector<int>& at);
  // Moves through the records; false when the move ran past an end (`mode` says which).
  bool move_rows(int key, DbeditMode& mode);
  void move_column(int key);
  // Calls the user function; false when it answered quit.
  bool ask(DbeditMode mode);

  Console& console_;
  ExprContext& context_;
  const int top_;
  const int left_;
  const int height_;
  const int width_;
  const DbeditFunction& function_;
  std::string_view procedure_;
  // Fixed at the start, so a user function that selects another area does not move the browse
  // there.
  const int area_;
  std::optional<FieldRef> table_check_;
  std::vector<Column> columns_;
  int heading_rows_ = 1;
  int data_rows_ = 1;
  bool rule_shown_ = true;
  int row_ = 0;        // the highlighted row
  int current_ = 0;    // the current column
  int first_col_ = 0;  // the leftmost column shown
  int last_col_ = 0;   // the rightmost column shown
};

// Reads the field reference taken in prepare() as a probe; when that fails, the table is no longer
// the one the browse began on, even if the area is in use again. The value read is thrown away.
// Callers must be ready for null.
WorkArea* Browser::area() {
  WorkArea& area = context_.areas.area(area_);
  if (!area.used() || !table_check_) return nullptr;
  Value probe;
  return context_.areas.field_value(*table_check_, probe) ? &area : nullptr;
}

// On failure the columns compiled so far stay in columns_, which does no harm because dbedit()
// then drops the browser without running it. Nothing has been drawn by then.
bool Browser::prepare(const std::vector<std::string>& columns,
                      const std::vector<std::string>& pictures,
                      const std::vector<std::string>& headings, std::string* message) {
  WorkArea& area = context_.areas.area(area_);
  if (!area.used()) {
    if (message) *message = "no table is open in the current work area";
    return false;
  }
  // Field 1 stands for the whole table: area() later checks that this reference can still be read.
  table_check_ = context_.areas.field_ref(area_, area.field_name(1));
  std::vector<std::string> texts = columns;
  std::vector<std::string> titles = headings;
  if (texts.empty()) {
    for (int i = 1; i <= area.field_count(); ++i) texts.push_back(area.field_name(i));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Column column;
    std::string error;
    column.expr = CompiledExpr::compile(texts[i], context_, &error);
    if (!column.expr) {
      if (message) *message = "column " + std::to_string(i + 1) + " (" + texts[i] + "): " + error;
      return false;
    }
    if (i < pictures.size()) column.picture = pictures[i];
    column.heading = heading_lines(i < titles.size() ? titles[i] : texts[i]);
    heading_rows_ = std::max(heading_rows_, static_cast<int>(column.heading.size()));
    columns_.push_back(std::move(column));
  }

  // Must come before the measuring below, which evaluates each column on the record the area
  // stands on.
  if (area.eof) area.go_top();
  // A column is as wide as its value on this one record or its longest heading line, whichever is
  // more, but no wider than the window. A value of 10 characters under the heading "Name" gives
  // 10. Longer values on later records are cut by fit().
  for (Column& column : columns_) {
    column.right_aligned = evaluate_or_die(*column.expr).type == ValueType::number;
    int width = static_cast<int>(cell_text(column).size());
    for (const std::string& line : column.heading)
      width = std::max(width, static_cast<int>(line.size()));
    column.width = std::clamp(width, 1, width_);
  }
  // Headings and rule need at least one record row below them. Two heading lines in a height of 4
  // leave 4 - 2 - 1 = 1 row; in a height of 3 both are dropped and all 3 rows show records.
  if (height_ < heading_rows_ + 2) {
    heading_rows_ = 0;
    rule_shown_ = false;
  }
  data_rows_ = std::max(1, height_ - heading_rows_ - (rule_shown_ ? 1 : 0));
  return true;
}

// Evaluates on the area's current record, so repaint() must have moved the area to the right row
// before calling it.
std::string Browser::cell_text(Column& column) {
  const Value& value = evaluate_or_die(*column.expr);
  if (value.type == ValueType::memo) return "Memo";
  return transform_text(value, column.picture, context_.settings);
}

// Chooses the columns shown: whole columns from first_col_, moved so the current one is
// among them.
void Browser::layout() {
  const int count = static_cast<int>(columns_.size());
  // The first column counts even if it fills the window; each further one costs its width plus 3.
  // Widths 10, 20 and 30 in a window of 40 use 10, then 33, and the third would need 66, so the
  // second is the last.
  auto last_fitting = [&](int first) {
    int used = columns_[static_cast<std::size_t>(first)].width;
    int last = first;
    while (last + 1 < count) {
      const int more = static_cast<int>(column_separator.size()) +
                       columns_[static_cast<std::size_t>(last + 1)].width;
      if (used + more > width_) break;
      used += more;
      ++last;
    }
    return last;
  };
  first_col_ = std::clamp(first_col_, 0, count - 1);
  // A current column left of the window becomes the first one shown; one to the right pushes
  // first_col_ on a step at a time. That loop ends at the latest when first_col_ reaches current_,
  // since last_fitting() never answers less than its argument.
  if (current_ < first_col_) first_col_ = current_;
  while (last_fitting(first_col_) < current_) ++first_col_;
  last_col_ = last_fitting(first_col_);
}

// `shown` holds column indexes and `at` their offsets from left_, in step with each other.
void Browser::draw_headings(const std::vector<int>& shown, const std::vector<int>& at) {
  Screen& screen = console_.screen();
  const std::uint8_t attr = console_.standard_attr();
  for (int line = 0; line < heading_rows_; ++line) {
    screen.fill(top_ + line, left_, top_ + line, left_ + width_ - 1, ' ', attr);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const Column& column = columns_[static_cast<std::size_t>(shown[k])];
      // Headings may differ in their number of lines; a shorter one is filled up with blanks at
      // the bottom.
      const std::string text = static_cast<std::size_t>(line) < column.heading.size()
                                   ? column.heading[static_cast<std::size_t>(line)]
                                   : std::string();
      screen.write(top_ + line, left_ + at[k], fit(text, column.width, column.right_aligned), attr);
      if (k > 0) screen.write(top_ + line, left_ + at[k] - 3, column_separator, attr);
    }
  }
  if (!rule_shown_) return;
  const int row = top_ + heading_rows_;
  screen.fill(row, left_, row, left_ + width_ - 1, static_cast<std::uint8_t>(rule), attr);
  // Starts at 1 because no separator stands before the first shown column. The offset of 2 puts
  // the cross in line with the verticals above and below.
  for (std::size_t k = 1; k < shown.size(); ++k)
    screen.put(row, left_ + at[k] - 2, static_cast<std::uint8_t>(rule_cross), attr);
}

// Draws everything from the current record, row_ and current_, and leaves the area on the record
// it found. It does nothing once the table is gone, so callers need not check first.
void Browser::repaint() {
  WorkArea* area = this->area();
  if (!area) return;
  layout();
  std::vector<int> shown;
  std::vector<int> at;
  int x = 0;
  for (int c = first_col_; c <= last_col_; ++c) {
    shown.push_back(c);
    at.push_back(x);
    x += columns_[static_cast<std::size_t>(c)].width + static_cast<int>(column_separator.size());
  }
  draw_headings(shown, at);

  // Back from the current record to the one on the top row; fewer records above it than
  // rows above the highlight move the highlight up.
  const std::uint32_t current = area->recno;
  const bool empty = area->eof && area->bof;
  int above = 0;
  if (!empty) {
    while (above < row_) {
      area->skip(-1);
      if (area->bof) break;  // on the first record
      ++above;
    }
    // With row_ at 5 and the third record current, only two records lie above, so the highlight
    // goes to row 2 and the first record to the top row. Moves can therefore set row_ as if there
    // were enough records.
    row_ = above;
  }

  Screen& screen = console_.screen();
  const std::uint8_t standard = console_.standard_attr();
  const std::uint8_t enhanced = console_.enhanced_attr();
  const int first_row = top_ + heading_rows_ + (rule_shown_ ? 1 : 0);
  for (int r = 0; r < data_rows_; ++r) {
    const int row = first_row + r;
    // Asked again for each row, since the skip below can run off the end; the rows left over get
    // only blanks and separators.
    const bool has_record = !empty && !area->eof;
    screen.fill(row, left_, row, left_ + width_ - 1, ' ', standard);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      Column& column = columns_[static_cast<std::size_t>(shown[k])];
      if (k > 0) screen.write(row, left_ + at[k] - 3, column_separator, standard);
      if (!has_record) continue;
      const bool highlighted = r == row_ && shown[k] == current_;
      screen.write(row, left_ + at[k], fit(cell_text(column), column.width, column.right_aligned),
                   highlighted ? enhanced : standard);
    }
    if (has_record) area->skip(1);
  }
  // The drawing has left the area below the current record or at the end of the table, so it must
  // go back before anything else uses the position.
  if (!empty) area->go_to(current);
  const std::size_t k = static_cast<std::size_t>(current_ - first_col_);
  console_.setpos(first_row + row_, left_ + (k < at.size() ? at[k] : 0));
}

// Moves the area and sets where the highlight should land; repaint() does the drawing. The caller
// must have checked that area() is not null. A move in a table without records counts as done, so
// it reports neither top nor bottom.
bool Browser::move_rows(int key, DbeditMode& mode) {
  WorkArea& area = *this->area();
  if (area.eof && area.bof) return true;
  const int page = data_rows_;
  switch (key) {
    case keys::down:
    case keys::pgdn:
      // The first single step decides whether the move failed. If it runs past the end, the step
      // back returns to the last record and row_ stays as it was.
      area.skip(1);
      if (area.eof) {
        area.skip(-1);
        mode = DbeditMode::bottom;
        return false;
      }
      if (key == keys::down) {
        row_ = std::min(row_ + 1, data_rows_ - 1);
      } else {
        // One row is already done, so page - 1 more make a full page. With 10 rows and 12 records,
        // PgDn from record 8 goes to 9, then past the end and back to 12 on the bottom row. That
        // still counts as a move, so no bottom call follows.
        area.skip(page - 1);
        if (area.eof) {
          area.skip(-1);
          row_ = data_rows_ - 1;
        }
      }
      return true;
    case keys::up:
    case keys::pgup:
      area.skip(-1);
      if (area.bof) {
        mode = DbeditMode::top;
        return false;
      }
      if (key == keys::up) {
        row_ = std::max(row_ - 1, 0);
      } else {
        area.skip(-(page - 1));
        if (area.bof) row_ = 0;
      }
      return true;
    case keys::ctrl_pgup:
      area.go_top();
      row_ = 0;
      return true;
    case keys::ctrl_pgdn:
      area.go_bottom();
      // repaint() lowers this when the table has fewer records than the window has rows.
      row_ = data_rows_ - 1;
      return true;
    default:
      return true;
  }
}

void Browser::move_column(int key) {
  const int count = static_cast<int>(columns_.size());
  switch (key) {
    case keys::left:
      current_ = std::max(current_ - 1, 0);
      break;
    case keys::right:
      current_ = std::min(current_ + 1, count - 1);
      break;
    case keys::ctrl_left:
      if (first_col_ > 0) {
        --first_col_;
        layout();
        current_ = std::min(current_, last_col_);
      }
      break;
    case keys::ctrl_right:
      // With the last column already in view there is nothing to pan to. Otherwise a current
      // column that drops off the left edge gives way to the new first one: from first 0 and
      // current 0, both become 1.
      if (last_col_ + 1 < count) {
        ++first_col_;
        current_ = std::max(current_, first_col_);
      }
      break;
    case keys::home:
      current_ = first_col_;
      break;
    case keys::end:
      current_ = last_col_;
      break;
    case keys::ctrl_home:
      current_ = 0;
      first_col_ = 0;
      break;
    case keys::ctrl_end:
      // first_col_ is left alone here, as layout() moves it until the last column is in view.
      current_ = count - 1;
      break;
    default:
      break;
  }
}

// The function may have closed the table, so callers go back to the area check at the top of run()
// before touching records.
bool Browser::ask(DbeditMode mode) {
  const DbeditAnswer answer = function_(mode, current_ + 1);
  if (answer == DbeditAnswer::quit) return false;
  if (answer == DbeditAnswer::refresh) repaint();
  return true;
}

void Browser::run() {
  Keyboard& keyboard = console_.keyboard();
  repaint();
  bool idle_done = false;
  for (;;) {
    WorkArea* area = this->area();
    if (!area) return;
    // idle_done allows one idle call for each time the key queue runs dry. Without it a function
    // that keeps answering go on would be called without end and the wait below never reached.
    if (function_ && !idle_done && keyboard.nextkey() == 0) {
      idle_done = true;
      if (!ask(area->eof && area->bof ? DbeditMode::empty : DbeditMode::idle)) return;
      continue;
    }
    const int key = keyboard.wait_key(procedure_, {});
    idle_done = false;
    // Hot keys run during the wait and may have closed the table, which move_rows() relies on
    // being open.
    if (!this->area()) return;
    switch (key) {
      case keys::up:
      case keys::down:
      case keys::pgup:
      case keys::pgdn:
      case keys::ctrl_pgup:
      case keys::ctrl_pgdn: {
        DbeditMode mode = DbeditMode::idle;
        const bool moved = move_rows(key, mode);
        // Drawn before the function is asked, so it sees the screen in its settled state.
        repaint();
        if (!moved && function_ && !ask(mode)) return;
        break;
      }
      case keys::left:
      case keys::right:
      case keys::ctrl_left:
      case keys::ctrl_right:
      case keys::home:
      case keys::end:
      case keys::ctrl_home:
      case keys::ctrl_end:
        move_column(key);
        repaint();
        break;
      default:
        if (function_) {
          if (!ask(DbeditMode::exception)) return;
        } else if (key == keys::enter || key == keys::escape) {
          return;
        }
        break;
    }
  }
}

}  // namespace

// Only a failed prepare() gives false; a browse cut short because its table was closed still
// returns true.
bool dbedit(Console& console, ExprContext& context, int top, int left, int bottom, int right,
            const std::vector<std::string>& columns, const DbeditFunction& function,
            const std::vector<std::string>& pictures, const std::vector<std::string>& headings,
            std::string* message, std::string_view procedure) {
  Browser browser(console, context, top, left, bottom, right, function, procedure);
  if (!browser.prepare(columns, pictures, headings, message)) return false;
  browser.run();
  return true;
}

}  // namespace kaveld::platform
