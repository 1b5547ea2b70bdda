// The workbench's contents form: one input field a content line, each checked as an
// expression when it is left; F2 picks a field of the table and types it into the line,
// F3 shows what a line may hold. Labels taller than the box take the whole screen.
#include <cmath>
#include <string>
#include <vector>

#include "labels/label_fields.h"
#include "labels/workbench.h"
#include "platform/base/text.h"
#include "platform/expr/expression.h"
#include "platform/screen/achoice.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"
#include "ui/hidden_cursor.h"
#include "ui/screen_frame.h"

namespace kaveld::labels {

namespace keys = platform::keys;

std::string lfields(ui::Toolkit& toolkit, platform::WorkAreas& areas, std::string_view title) {
  const platform::WorkArea& area = areas.current();
  if (!area.used()) return {};
  platform::Console& console = toolkit.console();
  ui::HiddenCursor cursor(console);
  std::vector<std::string> names;
  for (int k = 1; k <= area.field_count(); ++k) names.push_back(area.field_name(k));
  const int half = static_cast<int>(std::lround(static_cast<double>(names.size()) / 2));
  const int top = std::max(2, 12 - half);
  const int bottom = std::min(22, 12 + half);
  const std::string box = toolkit.makebox(top, 30, bottom, 50, toolkit.settings().c_popcol);
  console.devpos(top, 31);
  std::string bracketed = "[";
  bracketed.append(title).append("]");
  console.devout(bracketed);
  const int choice =
      platform::achoice(console, top + 1, 31, bottom - 1, 49, names, {}, {}, 1, -1, "LFIELDS");
  toolkit.unbox(box);
  return choice > 0 ? names[static_cast<std::size_t>(choice - 1)] : std::string();
}

std::string field_text(const platform::FieldInfo& field) {
  switch (field.type) {
    case 'N':
      return "str(" + field.name + ")";
    case 'D':
      return "dtoc(" + field.name + ")";
    case 'L':
      return "iif(" + field.name + ",\"YES\",\"NO \")";
    case 'M':
      return {};
    default:
      return field.name;
  }
}

void labhelp(ui::Toolkit& toolkit) {
  platform::Console& console = toolkit.console();
  const std::string box = toolkit.makebox(6, 10, 22, 70);
  ui::HiddenCursor cursor(console);
  const auto at = [&console](int row, int col, std::string_view text) {
    console.devpos(row, col);
    console.devout(text);
  };
  at(7, 28, "HELP WITH LABEL CONTENTS");
  const char* const lines[] = {
      "You may enter the following: ",
      "   1) Field names from the current Datafile",
      "   2) Text (enclosed by '' or \"\" )",
      "   3) Functions which return Text",
      "      e.g. RTRIM(Lastname) - returns LASTNAME field ",
      "           with trailing spaces removed from the right",
      "   4) Spaces - represented by '  '",
  };
  int row = 9;
  for (const char* line : lines) at(row++, 15, line);
  at(17, 15, "Example : RTRIM(LASTNAME)+' '+FIRSTNAME ");
  at(19, 15, "PLACE CURSOR AT BEGINNING OF LINE FOR FIELD SELECT!");
  at(21, 15, "(press a key..)");
  console.keyboard().inkey_wait();
  toolkit.unbox(box);
}

namespace {

// The content line the cursor's row is on (0 when it is on none).
int line_at(const Workbench& w, int row) {
  const int k = w.layout.dims.height > small_form_lines ? row : row - 4;
  return k >= 1 && k <= w.layout.dims.height ? k : 0;
}

// LABEL_FLDS: the field picked is typed into the line at the cursor, after what the line
// holds and "+' '+" when it holds anything.
void label_flds(Workbench& w) {
  const int k = line_at(w, w.console().row());
  if (k == 0) return;
  platform::WorkArea& area = w.runtime().areas().current();
  const std::string name = lfields(w.toolkit(), w.runtime().areas(), "Select Field");
  if (name.empty()) return;
  const int position = area.field_position(name);
  const platform::FieldInfo field = area.afields()[static_cast<std::size_t>(position - 1)];
  if (field.type == 'M') {
    w.toolkit().msg("Field is type MEMO, can't include in label");
    return;
  }
  const std::string current(platform::trim(w.layout.line(k)));
  const std::string typed =
      current.empty() ? field_text(field) : current + "+' '+" + field_text(field);
  platform::Keyboard& keyboard = w.runtime().keyboard();
  // Typed from the start of the line, so that it replaces what the line held; key by key,
  // so that a ";" in the line stays a ";".
  keyboard.push(keys::home);
  for (const char ch : typed) keyboard.push(static_cast<unsigned char>(ch));
}

// L_PARSE: a line is refused when it is no expression of the open table.
bool l_parse(Workbench& w, const std::string& line) {
  if (is_blank(line)) return true;
  const std::string type = platform::type_of(platform::trim(line), w.runtime().expr());
  if (type == "U" || type == "UE") {
    w.toolkit().msg("Not a valid expression");
    return false;
  }
  return true;
}

}  // namespace

void contents(Workbench& w) {
  platform::Runtime& runtime = w.runtime();
  platform::Console& console = w.console();
  const int height = w.layout.dims.height;
  const bool large = height > small_form_lines;
  const std::string& base = w.c.frame().c_base;
  std::string saved, box, color;
  if (large) {
    saved = console.savescreen();
    ui::clear_screen(runtime);
    color = console.setcolor(base);
    console.scroll(0, 0, std::min(height + 1, 24), 79);
  } else {
    box = w.toolkit().makebox(3, 4, 6 + height, 76, w.toolkit().settings().c_popcol);
  }
  w.cl_hold(true);
  platform::Keyboard& keyboard = runtime.keyboard();
  keyboard.set_hotkey(keys::f2, [&w](std::string_view, int, std::string_view) { label_flds(w); });
  keyboard.set_hotkey(keys::f3,
                      [&w](std::string_view, int, std::string_view) { labhelp(w.toolkit()); });
  const auto at = [&console](int row, int col, std::string_view text) {
    console.devpos(row, col);
    console.devout(text);
  };
  at(large ? 0 : 3, 6, "[ F10 when done | F2 for field list | F3 for HELP]");
  if (!large || height < max_label_lines)
    at(large ? 1 + height : 6 + height, 6,
       "[ * * * *  Use format: field1+field2+field3  * * * * ]");
  std::vector<platform::Get> gets;
  for (int k = 1; k <= height; ++k) {
    const int row = large ? k : 4 + k;
    at(row, 6, "Line " + std::string(k < 10 ? "0" : "") + std::to_string(k) + " ");
    std::string& line = w.layout.line(k);
    platform::Get get = platform::get_field(row, 14, line, {}, "LINES");
    get.valid = [&w, &line] { return l_parse(w, line); };
    gets.push_back(std::move(get));
  }
  platform::ReadState& read = runtime.read_state();
  const bool insert = platform::readinsert(read, false);
  const bool cursor = console.setcursor(true);
  platform::readmodal(console, runtime.settings(), read, gets, "CLABEL");
  platform::readinsert(read, insert);
  console.setcursor(cursor);
  keyboard.set_hotkey(keys::f2, {});
  keyboard.set_hotkey(keys::f3, {});
  if (w.toolkit().messyn("  Save changes", 6, 30))
    w.save();
  else
    w.cl_hold(false);
  if (large) {
    console.restscreen(saved);
    console.setcolor(color);
  } else {
    w.toolkit().unbox(box);
  }
}

}  // namespace kaveld::labels
