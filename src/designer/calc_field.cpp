// CALC_FIELD: up to three calculated columns for a table, each a numeric field of it
// followed by the operator's calculation (PRICE * QTY), checked by the expression
// language, then given a heading and, when it gives a number, a totals answer. The column
// goes into the table's column tables only once all of that is done, so a restart or an
// Escape part way leaves the columns defined before it.
#include <string>
#include <vector>

#include "definitions/definition_format.h"
#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "platform/base/text.h"
#include "platform/expr/expression.h"
#include "platform/screen/forms.h"
#include "ui/arrays.h"
#include "ui/pick_lists.h"
#include "ui/screen_frame.h"
#include "ui/text_fit.h"

namespace kaveld::designer {

namespace {

constexpr int max_calculations = 3;
constexpr int calculation_width = 44;
constexpr int heading_width = 13;
constexpr std::string_view count_hint = "Maximum of 3 Calc Fields - Number Already Defined: ";
constexpr std::string_view invalid_calculation = "** Invalid Calculated Field Definition **";

void put(platform::Console& console, int row, int col, std::string_view text) {
  console.devpos(row, col);
  console.devout(text);
}

// The first empty slot of a column table takes the entry.
void append(engine::ColumnTable& table, const std::string& entry) {
  table.at(static_cast<std::size_t>(ui::alength(table))) = entry;
}

// CHECK: a yes/no answer is "Y" or "N"; anything else is blanked and refused.
bool check(std::string& answer) {
  if (answer == "Y" || answer == "N") return true;
  answer.assign(answer.size(), ' ');
  return false;
}

class CalcColumns {
 public:
  CalcColumns(DesignSession& session, int fnum)
      : s_(session),
        ctx_(session.ctx),
        console_(session.ctx.console()),
        names_(fnum == 1 ? ctx_.def.fldnam_01 : ctx_.def.fldnam_02),
        totals_(fnum == 1 ? ctx_.def.ftot_01 : ctx_.def.ftot_02),
        headings_(fnum == 1 ? ctx_.def.fldesc_01 : ctx_.def.fldesc_02),
        num_(fnum == 1 ? ctx_.def.dbf01_num : ctx_.def.dbf02_num) {}

  void run();

 private:
  void blank_work_rows(std::string_view color);
  void count_line();
  bool define_question();
  bool pick_field();
  void calc_act();
  void column_banner(int number_col);
  std::string read_until_given(int row, int col, int width, std::string_view picture, bool yes_no);

  DesignSession& s_;
  engine::ReportContext& ctx_;
  platform::Console& console_;
  engine::ColumnTable& names_;
  engine::ColumnTable& totals_;
  engine::ColumnTable& headings_;
  int& num_;
  engine::ColumnTable pcalc_, ptotal_, pdesc_;
  int xyz_ = 0;
  std::size_t calc_end_ = 0;  // columns before the one being entered
  std::string chosen_;        // the numeric field the calculation starts from
};

void CalcColumns::blank_work_rows(std::string_view color) {
  console_.setcolor(color);
  console_.scroll(2, 0, 22, platform::Screen::max_col);
}

// Row 24 with the number of calculated columns defined so far.
void CalcColumns::count_line() {
  key_hint(ctx_, count_hint);
  ui::say(console_, 24, 65, " " + std::to_string(xyz_) + " ", "R*/N");
}

bool CalcColumns::define_question() {
  ui::paint_title_rows(console_, ctx_.frame(), "[  User Defined Calculated Fields  ]");
  if (xyz_ == 0)
    key_hint(ctx_, "ADD SUB MULT DIV Fields / Values");
  else
    count_line();
  blank_work_rows("W/N,N/W");
  ui::arrow1(ctx_.keyboard());
  const bool yes = ctx_.toolkit.messyn(
      xyz_ == 0 ? "  Define Calculated Fields" : "  Define More Calculated Fields", 11, 24);
  blank_work_rows("W/N,N/W");
  return yes && !ctx_.control.redo;
}

// MFIELDS until a numeric field is chosen; false on Escape.
bool CalcColumns::pick_field() {
  ui::paint_title_rows(console_, ctx_.frame(), "[  Select Field for Use in Calculation  ]");
  count_line();
  for (;;) {
    chosen_ =
        ui::mfields(ctx_.toolkit, ctx_.runtime.areas(), "Fields", ui::ListWindow{7, 31, 16, 47});
    if (chosen_.empty()) {
      if (ctx_.control.redo) {
        console_.setcolor(ui::plain_color);
        ui::clear_screen(ctx_.runtime);
      } else {
        blank_work_rows(ui::plain_color);
      }
      return false;
    }
    if (is_numeric(ctx_, chosen_)) {
      const std::string previous = console_.setcolor(ui::plain_color);
      console_.scroll(20, 29, 20, platform::Screen::max_col);
      console_.setcolor(previous);
      return true;
    }
    ui::say(console_, 20, 29, "FIELD MUST BE NUMERIC", "R*/N");
  }
}

// CALC_ACT: the calculation entered and checked; accepted, it takes the first empty slot
// of the working name table and clears the refusal flag.
void CalcColumns::calc_act() {
  blank_work_rows(ctx_.frame().c_base);
  calc_end_ = static_cast<std::size_t>(ui::alength(pcalc_));
  std::string udefine(calculation_width, ' ');
  ui::say(console_, 19, 0,
          ui::center("Enter Calculation  -  Examples:  / 100, * FIELD, + (2 * FIELD)", 79),
          "+GR/N");
  ui::say(console_, 11, 8, ui::rjust(ui::addspace(platform::trim(chosen_), 10)), "W/N");
  std::vector<platform::Get> gets{platform::get_field(11, 19, udefine, "@!", "_UDEFINE")};
  {
    const ListSeparatorGuard no_separators(console_);
    platform::readmodal(console_, ctx_.runtime.settings(), ctx_.runtime.read_state(), gets,
                        "CALC_ACT");
  }
  const std::string candidate(platform::trim(std::string(platform::trim(chosen_)) + " " +
                                             std::string(platform::trim(udefine))));

  // A calculation must also be one a definition file can hold as a list entry: the input
  // takes neither "," nor "~", and the text is checked against the file's rule all the same
  // where it is made, so that no column is accepted that would not load back.
  const std::string type = platform::type_of(candidate, ctx_.runtime.expr());
  const bool refused =
      type == "U" || type == "UE" || type == "UI" || !definitions::entry_problem(candidate).empty();
  if (refused) {
    blank_work_rows(ctx_.frame().c_base);
    ui::say(console_, 11, 0, ui::center(invalid_calculation, 79), "R*/N");
    console_.setcolor(ui::plain_color);
    console_.devpos(20, 0);
    console_.wait_any_key();
    s_.badcalc = true;
  } else {
    s_.badcalc = false;
    append(pcalc_, candidate);
  }
  blank_work_rows(ui::plain_color);
}

// Row 9: the column's number and its text.
void CalcColumns::column_banner(int number_col) {
  console_.setcolor("W/N,N/W");
  put(console_, 9, 10, "[ ");
  put(console_, 9, number_col, std::to_string(xyz_ + 1) + ". ");
  put(console_, 9, 68, "]");
  ui::say(console_, 9, 16, *pcalc_[calc_end_], "+GR/N");
}

// A fresh input read again and again while it comes back blank (Escape included), or for
// a yes/no answer other than Y or N; the restart key ends a read, which is then asked
// again too.
std::string CalcColumns::read_until_given(int row, int col, int width, std::string_view picture,
                                          bool yes_no) {
  platform::Runtime& runtime = ctx_.runtime;
  std::string answer;
  do {
    answer.assign(static_cast<std::size_t>(width), ' ');
    std::vector<platform::Get> gets{platform::get_field(row, col, answer, picture, "XFIELD")};
    const ListSeparatorGuard no_separators(console_);
    platform::readmodal(console_, runtime.settings(), runtime.read_state(), gets, "CALC_FIELD");
    // Checked once the read is over rather than as the field's validation, so that a refused
    // answer is asked for afresh instead of standing in the field.
    if (yes_no) check(answer);
  } while (platform::trim(answer).empty());
  return std::string(platform::trim(answer));
}

void CalcColumns::run() {
  // Three columns a call; and never past the name table's last slot, which only a table
  // given more columns than one design makes could reach.
  for (xyz_ = 0; xyz_ < max_calculations &&
                 static_cast<std::size_t>(ui::alength(names_)) < engine::column_slots;) {
    if (!define_question()) return;
    ui::arrow0(ctx_.keyboard());
    pcalc_ = names_;
    ptotal_ = totals_;
    pdesc_ = headings_;
    if (!pick_field()) return;

    s_.badcalc = true;
    calc_act();
    if (ctx_.control.redo) return;
    if (s_.badcalc) continue;

    ui::paint_title_rows(console_, ctx_.frame(), "[  Calculated Field Headings  ]");
    key_hint(ctx_, "Enter a Descriptive Heading for Each Calc Field");
    console_.setcursor(true);
    column_banner(13);
    pdesc_.at(calc_end_) = read_until_given(11, 34, heading_width, "@!", false);
    if (ctx_.control.redo) return;

    console_.setcolor(ui::plain_color);
    ui::clear_screen(ctx_.runtime);
    ui::paint_title_rows(console_, ctx_.frame(), "[  Select Calc Fields to Total  ]");
    key_hint(ctx_, "Enter a Y or N to Select / Omit Fields");
    if (is_numeric(ctx_, *pcalc_[calc_end_])) {
      column_banner(12);
      const std::string answer = read_until_given(11, 40, 1, "!", true);
      if (ctx_.control.redo) return;
      if (answer == "Y") append(ptotal_, *pcalc_[calc_end_]);
    }
    console_.setcolor(ui::plain_color);
    ui::clear_screen(ctx_.runtime);
    console_.setcursor(false);

    names_ = pcalc_;
    totals_ = ptotal_;
    headings_ = pdesc_;
    num_ = ui::alength(totals_);
    ++xyz_;
  }
}

}  // namespace

void calc_field(DesignSession& session, int fnum) {
  CalcColumns(session, fnum).run();
}

}  // namespace kaveld::designer
