// The builder's frame, its menu loop and the building of conditions (see query_builder.h).
#include "query/builder.h"

#include <algorithm>

#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/expr/expression.h"
#include "platform/screen/achoice.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"
#include "platform/screen/menu.h"
#include "ui/color_attr.h"
#include "ui/direct_video.h"
#include "ui/pick_lists.h"
#include "ui/screen_frame.h"

namespace kaveld::query {

namespace detail {

namespace {

namespace keys = platform::keys;

// The menu's prompts, on rows 2-10 from column 3.
constexpr std::string_view menu_prompts[] = {
    "Build a new Query",
    "Add to current query",
    "Count # records which match current Query",
    "Zap (remove) existing Query",
    "Save current Query to disk",
    "Restore Query from disk",
    "Edit current Query",
    "View records which match current Query",
    "Quit",
};
// The values are the 1-based positions of menu_prompts, because run compares them with the number
// the menu returns. A prompt added or moved there needs the same change here. Escape gives 0,
// which has no name.
enum Choice {
  build_new = 1,
  add_to,
  count_matches,
  zap,
  save_to_disk,
  restore_from_disk,
  edit_text,
  view_matches,
  quit
};

// The word the refusal of a field of this type names it by.
std::string unqueried_type_name(char type) {
  // Memo fields do not come here, as condition_for refuses them first. A type without a word of
  // its own is named by its letter.
  switch (type) {
    case 'T':
      return "DATETIME";
    case 'B':
      return "BINARY";
    case 'G':
      return "GENERAL";
    case 'P':
      return "PICTURE";
    default:
      return std::string(1, type);
  }
}

}  // namespace

// Serves both as the subscript into lists_ and as the test of whether a type can be queried.
// Callers must rule out -1 before using it as a subscript.
int list_index(char type) {
  switch (type) {
    case 'C':
      return 0;
    case 'N':
      return 1;
    case 'D':
      return 2;
    case 'L':
      return 3;
    default:
      return -1;
  }
}

Builder::Builder(QueryContext& context, std::string query)
    : context_(context), query_(std::move(query)) {}

// The number alone does not prove that the same table is still open, as another could have been
// opened in that area, so the serial is compared too. The bare area() calls after menus, lists and
// messages are this test: the table can be closed while the operator is being waited for.
// TableGone then unwinds to run.
platform::WorkArea& Builder::area() {
  platform::WorkArea& a = areas().area(area_number_);
  if (!a.used() || a.serial() != serial_) throw TableGone{};
  return a;
}

void Builder::go_top() {
  try {
    area().go_top();
  } catch (const platform::FileError& e) {
    // A damaged index of the table's order: said once, and the menu goes on (the count
    // and the viewer walk the table in natural order).
    if (index_fault_told_) return;
    index_fault_told_ = true;
    context_.toolkit.msg_wrapped(e.what());
    area();
  }
}

void Builder::select_area() {
  area();
  areas().select(area_number_);
}

// fields_ keeps the fields in table order, so that a position from pick_field leads back to its
// field; lists_ groups the queryable names for pick_same_type. The lists are appended to and not
// emptied, so a second call on the same Builder would double their names.
void Builder::sort_fields() {
  fields_ = area().afields();
  for (const platform::FieldInfo& f : fields_)
    if (const int k = list_index(f.type); k >= 0)
      lists_[static_cast<std::size_t>(k)].push_back(f.name);
}

void Builder::draw_frames() {
  platform::Console& c = console();
  c.setcolor(settings().c_popcol);
  // Read after setcolor, because the frames are drawn with an attribute taken from the current
  // colours.
  const int attr = ui::standard(c.colors());
  platform::Screen& s = c.screen();
  ui::bxx(s, 1, 1, 11, 50, attr, ui::shadow::none, 0, ui::single_frame);
  ui::bxx(s, 13, 1, 16, 78, attr, ui::shadow::none, 0, ui::single_frame);
  ui::bxx(s, 18, 1, 23, 78, attr, ui::shadow::none, 0, ui::single_frame);
  const auto say = [&c](int row, int col, std::string_view text) {
    c.devpos(row, col);
    c.devout(text);
  };
  say(1, 5, "[Online Query Builder]");
  say(14, 2, "Definition:  A Query is a CONDITION to be met when selecting records");
  say(15, 2, "                  Example: CITY = NEW YORK .AND. AMTDUE = 500.00    ");
  say(18, 2, "[Query:]");
}

void Builder::say_query() {
  platform::Console& c = console();
  // The old rows are blanked first, or a shorter query would leave the end of the longer one on
  // screen.
  c.scroll(19, 2, 22, 77);
  const auto rows = query_slices(query_);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    c.devpos(19 + static_cast<int>(k), 3);
    c.devout(rows[k]);
  }
}

int Builder::main_menu(int initial) {
  platform::Console& c = console();
  c.setcolor(settings().c_popmenu);
  platform::LightBarMenu menu(c);
  int row = 2;
  for (std::string_view prompt : menu_prompts) menu.atprompt(row++, 3, prompt);
  const int choice = menu.menuto(initial, {}, {}, "QUERY");
  // say_query draws in whatever colour is set, so the menu's colour must not stay behind.
  c.setcolor(settings().c_popcol);
  return choice;
}

// Saves the screen, colour and table position, then repeats the menu until Quit or until the table
// is gone. With no table open it returns an empty string before drawing, whatever query it was
// given.
std::string Builder::run() {
  platform::Console& c = console();
  platform::WorkArea& current = areas().current();
  if (!current.used()) return {};
  const std::string screen = c.savescreen();
  const std::string color = c.setcolor();
  // The number and serial must be set before sort_fields, whose call to area() compares against
  // them. The record number is taken here because go_top moves the table on each pass of the loop.
  area_number_ = areas().selected();
  serial_ = current.serial();
  alias_ = current.alias;
  had_record_ = !current.eof;
  start_recno_ = current.recno;
  c.setcursor(false);

  ui::att(c.screen(), 0, 0, 24, 79, 8);
  context_.toolkit.plswait(true);
  sort_fields();
  context_.toolkit.plswait(false);
  draw_frames();

  try {
    int choice = build_new;
    for (;;) {
      go_top();
      say_query();
      const int chosen = main_menu(choice);
      // Escape does not leave the builder. The last choice is kept, so after Count the menu opens
      // again with its bar on Count.
      if (chosen == 0) continue;
      choice = chosen;
      // The entries that work on an existing query do nothing while it is blank; saving also needs
      // savq to be set.
      const bool has_query = !is_blank(query_);
      switch (choice) {
        case build_new:
          build(false);
          break;
        case add_to:
          if (has_query) build(true);
          break;
        case count_matches:
          if (has_query) count();
          break;
        case zap:
          query_.clear();
          break;
        case save_to_disk:
          if (has_query && context_.savq) save();
          break;
        case restore_from_disk:
          restore();
          break;
        case edit_text:
          edit();
          break;
        case view_matches:
          if (has_query) view();
          break;
        default:
          break;
      }
      // Tested here because a break inside the switch would leave only the switch and not the
      // loop.
      if (choice == quit) break;
    }
    // The area is selected again before the record is restored, as a choice may have left another
    // one selected. A table that stood at end of file has no record to go back to.
    select_area();
    if (had_record_) area().go_to(start_recno_);
  } catch (const TableGone&) {
    // A restart closed the table: the main loop begins a new pass.
  }
  // Reached after Quit and after TableGone alike, so the caller gets its screen back and the query
  // as it stood in both cases.
  c.restscreen(screen);
  c.setcolor(color);
  c.setcursor(true);
  return query_;
}

// Returns a subscript into connectors, or 0 when no more conditions are wanted. The first prompt
// and Escape both give 0; the second prompt gives 1, the third 2.
int Builder::connector_menu() {
  platform::Console& c = console();
  const std::string box = context_.toolkit.makebox(5, 20, 11, 30, settings().c_popmenu);
  platform::LightBarMenu menu(c);
  int row = 6;
  for (const Connector& k : connectors) menu.atprompt(row++, 22, k.prompt);
  const int choice = menu.menuto(1, {}, {}, "QU_ANDOR");
  context_.toolkit.unbox(box);
  area();
  return choice > 1 ? choice - 1 : 0;
}

int Builder::pick_field() {
  platform::Console& c = console();
  int width = 15;
  std::vector<std::string> names;
  for (const platform::FieldInfo& f : fields_) {
    names.push_back(f.name);
    width = std::max(width, static_cast<int>(f.name.size()));
  }
  // Five fields give h = 6: the box takes rows 5-11 and the list rows 6-10, one for each name.
  // From 15 fields on h stays 16, and the list has rows 6-20 to scroll in.
  const int h = std::min(16, static_cast<int>(names.size()) + 1);
  const std::string box = context_.toolkit.makebox(5, 20, 5 + h, width + 22, settings().c_popmenu);
  c.devpos(5, 22);
  c.devout("[Pick Field]");
  const int choice =
      platform::achoice(c, 6, 21, 4 + h, width + 20, names, {}, {}, 1, -1, "Q_FLD_GET");
  context_.toolkit.unbox(box);
  area();
  return choice;
}

// Returns the operator's code, or an empty string when the list is left without a choice. The
// descriptions are built in the order of ops, so the choice less one finds the code.
std::string Builder::pick_operator(char type) {
  platform::Console& c = console();
  const std::vector<Operator> ops = operators_for(type);
  std::vector<std::string> descriptions;
  for (const Operator& op : ops) descriptions.emplace_back(op.description);
  const std::string box = context_.toolkit.makebox(5, 20, 15, 50, settings().c_popmenu);
  c.devpos(5, 22);
  c.devout("[Pick Operation]");
  const int choice = platform::achoice(c, 6, 21, 14, 49, descriptions, {}, {}, 1, -1, "Q_OPS_GET");
  context_.toolkit.unbox(box);
  area();
  if (choice == 0) return {};
  return std::string(ops[static_cast<std::size_t>(choice - 1)].code);
}

std::string Builder::pick_same_type(char type) {
  const int k = list_index(type);
  if (k < 0) return {};
  std::string chosen = ui::mfields(context_.toolkit, lists_[static_cast<std::size_t>(k)],
                                   "Pick Field", ui::ListWindow{5, 30, 15, 60});
  area();
  return chosen;
}

// Fills the condition from the field at a 1-based position. False means that nothing is to be
// appended, and build_conditions then offers the field list again.
bool Builder::condition_for(int position, Condition& condition) {
  const platform::FieldInfo field = fields_.at(static_cast<std::size_t>(position - 1));
  if (field.type == 'M') {
    context_.toolkit.msg("Fields of type MEMO not allowed in query");
    area();
    return false;
  }
  // Date-and-time fields, and the binary kinds a table may hold, have no operators here:
  // say so, as for memo fields, rather than bring the field picker back without a word.
  if (list_index(field.type) < 0) {
    context_.toolkit.msg("Fields of type " + unqueried_type_name(field.type) +
                         " not allowed in query");
    area();
    return false;
  }
  condition.field = field.name;
  condition.type = field.type;
  platform::Keyboard& keyboard = console().keyboard();
  if (field.type != 'L') {
    condition.op = pick_operator(field.type);
    // An arithmetic operator joins another field of the same type and the operator is asked again:
    // AMTDUE, "+" and PAID make AMTDUE+PAID, to which a comparison can then be applied. Leaving
    // the second list keeps the arithmetic operator in op, which the test after the loop refuses.
    while (is_arithmetic(condition.op)) {
      const std::string other = pick_same_type(field.type);
      if (other.empty()) break;
      condition.field += condition.op + other;
      // Keys still waiting must not answer the next operator list.
      keyboard.clear();
      condition.op = pick_operator(field.type);
    }
    if (keyboard.lastkey() == keys::escape) return false;
    // An operator picker left on "+", "-" or "*" gives no comparison to test.
    if (condition.op.empty() || is_arithmetic(condition.op)) return false;
  }
  // The value is asked for by the first field picked, even when condition.field now holds a longer
  // expression.
  value_entry(field, condition);
  return true;
}

void Builder::build(bool add) {
  // A new query starts from a blank one, so the old text is kept here and put back if no condition
  // was added. That also holds when the table goes away midway, because run still returns query_.
  const std::string before = query_;
  std::string connector = " ";
  if (add) {
    const int k = connector_menu();
    if (k == 0) return;
    connector = connectors[static_cast<std::size_t>(k)].text;
  } else {
    query_ = " ";
  }
  try {
    build_conditions(connector);
  } catch (const TableGone&) {
    if (is_blank(query_)) query_ = before;
    throw;
  }
  if (is_blank(query_)) query_ = before;
}

// Appends one condition per turn. The connector reaches query_ only along with a condition, so
// leaving the field list after choosing one does not leave it dangling at the end. A condition
// given up halfway keeps the connector for the next try.
void Builder::build_conditions(std::string connector) {
  for (;;) {
    say_query();
    const int position = pick_field();
    if (position == 0) break;
    Condition condition;
    if (!condition_for(position, condition)) continue;
    if (!append_condition(query_, connector, test_text(condition))) {
      context_.toolkit.msg("QUERY HAS REACHED LENGTH LIMIT");
      area();
    }
    say_query();
    const int k = connector_menu();
    if (k == 0) break;
    connector = connectors[static_cast<std::size_t>(k)].text;
  }
}

bool Builder::fits_table(const std::string& text, bool edited) {
  // type_of is given the evaluator and no area, so the builder's own table must be the selected
  // one for field names to be found in it.
  select_area();
  const std::string type = platform::type_of(text, runtime().expr());
  // A condition is taken, and so is a text that compiles but fails on the current record
  // ("UI"): it may hold on others, and a count or run names the record it fails on. A text
  // that does not compile, and one that is not a condition at all (a report run over it
  // would stop at its first record), is refused.
  if (type == "L" || type == "UI") return true;
  if (edited)
    context_.toolkit.msg("That query doesn't seem to match this database",
                         "Or an invalid expression has been used");
  else
    context_.toolkit.msg("That query doesn't seem to match this database");
  area();
  return false;
}

void Builder::edit() {
  platform::Console& c = console();
  ui::Toolkit& toolkit = context_.toolkit;
  const std::string box = toolkit.makebox(13, 1, 16, 78, settings().c_popcol);
  c.devpos(13, 2);
  c.devout("[Edit Query]");
  c.devpos(15, 2);
  c.devout("Query:");
  // The read works on a copy cut or padded to query_limit characters, which leaves room to type up
  // to the limit. query_ itself stays as it is until the save below.
  std::string text = query_.substr(0, query_limit);
  text.resize(query_limit, ' ');
  std::vector<platform::Get> gets{platform::get_field(15, 9, text, "@S65", "QUERY_EXP")};
  c.setcursor(true);
  platform::readmodal(c, runtime().settings(), runtime().read_state(), gets, "Q_EDIT");
  c.setcursor(false);
  area();
  // Asked however the read ended. The blanks of the padding are trimmed before the test, and a
  // text that fails it is dropped, leaving the former query in force.
  if (toolkit.messyn("Save ?")) {
    const std::string edited(platform::trim(text));
    if (fits_table(edited, true)) query_ = edited;
  }
  toolkit.unbox(box);
  area();
}

}  // namespace detail

std::string query(QueryContext& context, std::string query_exp) {
  detail::Builder builder(context, std::move(query_exp));
  return builder.run();
}

}  // namespace kaveld::query
