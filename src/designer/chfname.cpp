// CHFNAME: the operator picks the fields of a table that become report columns, in the
// order they are to print, watching the report's width grow against the page width.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "ui/arrays.h"
#include "ui/color_attr.h"
#include "ui/direct_video.h"
#include "ui/screen_frame.h"
#include "ui/system_services.h"

namespace kaveld::designer {

namespace {

namespace keys = platform::keys;

constexpr std::size_t max_fields = 27;
constexpr std::size_t list_slice = 70;  // characters of the chosen names on each row
constexpr int list_rows = 4;            // rows 18 to 21
constexpr double memo_message_seconds = 5;
constexpr double reminder_seconds = 20;

// A page width as the operator gave it: its digits, and a decimal part only when it has one.
std::string number_text(double n) {
  char buf[400];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed).ptr);
}

struct TableField {
  std::string name;
  char type = 'C';
  int width = 0;
};

// The working lists of one call: the table's fields, the selection in the order chosen
// (TNAMES, TTYPES, TLENS), the names shown under the list (DESC_LIST) and the width count.
class FieldSelection {
 public:
  FieldSelection(DesignSession& session, int dbnum)
      : s_(session), ctx_(session.ctx), dbnum_(dbnum) {}

  std::string run();

 private:
  platform::Console& console() { return ctx_.console(); }
  void read_structure();
  void draw_frame();
  void refresh();
  void show_list();
  void re_list();
  void width_warning();
  void reminders();
  // What Enter on field `index` does; false when the selection is full and ends.
  bool toggle(std::size_t index);
  int column_width(const TableField& field) const;
  void store();

  DesignSession& s_;
  engine::ReportContext& ctx_;
  const int dbnum_;
  std::vector<TableField> fields_;
  std::vector<std::string> fdesc_;
  std::vector<std::size_t> chosen_;  // indexes into fields_, in the order chosen
  std::vector<int> tlens_;           // the column width of each chosen field
  std::string desc_list_;
  int char_count_ = 0;
  int memcount_ = 0;
};

// Field names come from the table layer in upper case.
void FieldSelection::read_structure() {
  for (const platform::FieldInfo& info : ctx_.runtime.areas().current().afields()) {
    fields_.push_back({info.name, info.type, info.width});
    fdesc_.push_back(info.name);
  }
}

int FieldSelection::column_width(const TableField& field) const {
  const int padding = engine::whole(ctx_.def.padding);
  const int own = field.type == 'M' ? engine::whole(ctx_.def.memwide) : field.width;
  return std::max(own + padding, static_cast<int>(field.name.size()) + padding);
}

void FieldSelection::draw_frame() {
  ui::bxx(console().screen(), 17, 1, 22, 78, ui::pair_attribute(ui::plain_color, 1),
          ui::shadow::none, 0, ui::single_frame);
  ui::say(console(), 17, 4, "Selected Fields - Max 27:  ", "+W/N");
  refresh();
}

// The count of chosen fields, the names under the list and the width on row 24.
void FieldSelection::refresh() {
  ui::say(console(), 17, 31, std::to_string(chosen_.size()) + " ", "R/N");
  show_list();
  ui::say(console(), 24, 15,
          "Number of Columns Defined Before Totals & Calcs: ", ctx_.frame().c_base);
  ui::say(console(), 24, 64, " " + std::to_string(char_count_) + " ", "R/N");
}

// _SHOW_LIST
void FieldSelection::show_list() {
  const std::string previous = console().setcolor(ui::plain_color);
  console().scroll(18, 2, 21, 77);
  for (int row = 0; row < list_rows; ++row) {
    const std::size_t from = static_cast<std::size_t>(row) * list_slice;
    if (from >= desc_list_.size()) break;
    console().devpos(18 + row, 3);
    console().devout(desc_list_.substr(from, list_slice));
  }
  console().setcolor(previous);
}

// _RE_LIST
void FieldSelection::re_list() {
  desc_list_.clear();
  char_count_ = 0;
  for (std::size_t k = 0; k < chosen_.size(); ++k) {
    desc_list_ += fields_[chosen_[k]].name + ",";
    char_count_ += tlens_[k] + 1;
  }
}

void FieldSelection::width_warning() {
  const std::string previous = console().setcolor(ui::plain_color);
  console().scroll(23, 0, 23, platform::Screen::max_col);
  console().setcolor(previous);
  if (char_count_ > ctx_.def.rwidth) {
    const std::string text = "Report Width " + number_text(ctx_.def.rwidth) + " Exceeded";
    ui::say(console(), 23, 0, ui::center(text, 79), "+GR*/N");
  }
}

// The reminders to choose the key field first, each shown once per design.
void FieldSelection::reminders() {
  engine::ReportDefinition& def = ctx_.def;
  if (def.lbreak && engine::is_rtype(def, "S1") && s_.sflag == 1) {
    console().error_tone();
    warn(ctx_, reminder_seconds, " You Have Chosen to Subtotal Report  ",
         " Please Select Primary KEY FIELD as ", " the FIRST Primary Field You Select ");
    s_.sflag = 2;
  }
  if ((engine::is_rtype(def, "R1") || engine::is_rtype(def, "R2")) && s_.rflag == 1) {
    console().error_tone();
    warn(ctx_, reminder_seconds, " You Have Chosen a Relational Report ",
         " Please Select Primary KEY FIELD as ", " the FIRST Primary Field You Select ");
    s_.rflag = 2;
  }
}

bool FieldSelection::toggle(std::size_t index) {
  if (chosen_.size() >= max_fields) return false;
  const TableField& field = fields_[index];
  const bool memo = field.type == 'M';
  const auto at = std::find(chosen_.begin(), chosen_.end(), index);
  if (memo && dbnum_ == 2) {
    console().error_tone();
    warn(ctx_, memo_message_seconds, "Memo Fields Only in Single File Report");
  } else if (at == chosen_.end()) {
    if (memo && dbnum_ == 1 && ++memcount_ == 2) {
      console().error_tone();
      warn(ctx_, memo_message_seconds, "Only One Memo Field Per Report");
      memcount_ = 1;
      return true;
    }
    chosen_.push_back(index);
    tlens_.push_back(column_width(field));
    desc_list_ += field.name + ",";
    char_count_ += tlens_.back() + 1;
  } else {
    tlens_.erase(tlens_.begin() + (at - chosen_.begin()));
    chosen_.erase(at);
    if (memo && dbnum_ == 1) --memcount_;
    re_list();
  }
  return true;
}

void FieldSelection::store() {
  if (dbnum_ != 1 && dbnum_ != 2) return;
  std::vector<std::string> names;
  for (std::size_t index : chosen_) names.push_back(fields_[index].name);
  engine::fill_slots(dbnum_ == 1 ? ctx_.def.fldnam_01 : ctx_.def.fldnam_02, names);
}

std::string FieldSelection::run() {
  platform::Runtime& runtime = ctx_.runtime;
  if (ctx_.control.redo) {
    console().setcolor("W/N,N/W");
    ui::clear_screen(runtime);
    return " ";
  }
  if (!runtime.areas().current().used()) return "";

  ui::wincl(console());
  ui::paint_title_rows(console(), ctx_.frame(),
                       dbnum_ == 1 ? "[  Choose Primary Database Fields  ]"
                                   : "[  Choose Secondary Database Fields  ]");
  key_hint(ctx_, "");
  read_structure();
  draw_frame();

  const std::string window = ctx_.toolkit.makebox(3, 30, 15, 65, ctx_.toolkit.settings().c_popmenu);
  console().devpos(3, 32);
  console().devout("[Enter - Select/Deselect Fields]");
  console().devpos(15, 32);
  console().devout("[     Press F10 when done      ]");
  platform::Keyboard& keyboard = ctx_.keyboard();
  keyboard.set_hotkey(keys::f10, [&keyboard](std::string_view, int, std::string_view) {
    ui::kbd_escape(keyboard);
  });
  memcount_ = 0;

  int highlight = 1;
  while (!ctx_.control.redo) {
    refresh();
    width_warning();
    reminders();
    const int choice = platform::achoice(console(), 4, 31, 14, 64, fdesc_, {}, {}, highlight);
    if (choice == 0) {
      store();
      break;
    }
    highlight = choice;
    if (!toggle(static_cast<std::size_t>(choice - 1))) {
      store();
      break;
    }
  }

  keyboard.set_hotkey(keys::f10, {});
  ctx_.toolkit.unbox(window);
  console().setcolor(ui::plain_color);
  ui::clear_screen(runtime);
  return " ";
}

}  // namespace

std::string chfname(DesignSession& session, int dbnum) {
  return FieldSelection(session, dbnum).run();
}

}  // namespace kaveld::designer
