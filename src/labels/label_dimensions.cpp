// The workbench's dimensions screen: a drawing of what each dimension measures, the six
// values, and a menu of the three stock sizes, an edit of the values, and quit (with the
// offer to save them).
#include <string>
#include <vector>

#include "labels/workbench.h"
#include "platform/screen/forms.h"
#include "platform/screen/menu.h"

namespace kaveld::labels {

namespace {

// The sample's frame: single lines, code page 437.
constexpr std::string_view sample_frame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ";

// The strings are built from one another, so bar must be defined before box_top and box_bottom,
// and these before sample_drawing: objects of one source file are initialised in the order of
// their definitions. Sixteen dashes and two corners match the 18 columns of the text rows between
// them.
const std::string bar(16, '\xC4');
const std::string box_top = "\xDA" + bar + "\xBF";
const std::string box_bottom = "\xC0" + bar + "\xD9";

// Two rows of two labels, from row 12, column 13.
const std::vector<std::string> sample_drawing = {
    "      \x11\xC4\xC4 Number of labels across page \xC4\xC4\x10",
    "   " + box_top + "      " + box_top,
    "   \xB3 Name           \xB3      \xB3 Name           \xB3 \x1E",
    "   \xB3 Street         \xB3      \xB3 Street         \xB3 Height",
    "   \xB3 City, State    \xB3      \xB3 City, State    \xB3 \x1F",
    "   " + box_bottom + "      " + box_bottom,
    "    \x11\xC4\xC4\xC4 Width \xC4\xC4\xC4\x10      \x12 lines between labels",
    "   " + box_top + "      " + box_top,
    "   \xB3 Name           \xB3\x11\xC4\xC4\xC4\xC4\x10\xB3 Name           \xB3",
    "                Spaces between labels",
};

struct Value {
  int row, col;
  const char* label;
  int Dimensions::*member;
};
// One table drives the labels, the values and the edit, and its order is the order of the fields
// in the edit form. value_col knows only two label columns, so a label moved away from 7 gets its
// value at 72.
const Value values[] = {
    {6, 7, "Label Height (# characters)  ", &Dimensions::height},
    {7, 7, "Label Width  (# characters)  ", &Dimensions::width},
    {8, 7, "Left Margin  (# characters)  ", &Dimensions::margin},
    {6, 44, "# Lines between labels       ", &Dimensions::lines_betw},
    {7, 44, "# Spaces between labels      ", &Dimensions::space_betw},
    {8, 44, "# Labels across             ", &Dimensions::across},
};
// A label at 44 is up to 29 characters long and so reaches column 72, where its value starts. The
// labels must therefore be drawn before the values, or their last blank would cover the tens
// digit.
constexpr int value_col(int label_col) {
  return label_col == 7 ? 38 : 72;
}

// The result is two characters wide whatever the value, so a new value fully covers the old one: 5
// gives " 5", 35 gives "35", and from 100 up the last two digits remain.
std::string two_digits(int v) {
  const std::string s = std::to_string(v);
  return s.size() < 2 ? " " + s : s.substr(s.size() - 2);
}

void at(platform::Console& console, int row, int col, std::string_view text) {
  console.devpos(row, col);
  console.devout(text);
}

void show_values(platform::Console& console, const Dimensions& dims) {
  for (const Value& v : values) at(console, v.row, value_col(v.col), two_digits(dims.*(v.member)));
}

void edit_values(Workbench& w) {
  platform::Runtime& runtime = w.runtime();
  Dimensions& dims = w.layout.dims;
  std::vector<platform::Get> gets;
  for (const Value& v : values) {
    int& value = dims.*(v.member);
    platform::Get get = platform::get_field(v.row, value_col(v.col), value, "99");
    // These are the limits of dimensions_problem, which write_lbl applies before it saves, so a
    // height of 25 is already refused here. The margin and the two gaps have no check; 0 is valid
    // for them.
    if (v.member == &Dimensions::height)
      get.valid = [&value] { return value >= 1 && value <= max_label_lines; };
    else if (v.member == &Dimensions::width)
      get.valid = [&value] { return value >= 1 && value <= max_label_width; };
    else if (v.member == &Dimensions::across)
      get.valid = [&value] { return value >= 1; };
    gets.push_back(std::move(get));
  }
  const bool cursor = w.console().setcursor(true);
  platform::readmodal(w.console(), runtime.settings(), runtime.read_state(), gets, "CLABEL");
  w.console().setcursor(cursor);
}

}  // namespace

void dimensions(Workbench& w) {
  ui::Toolkit& toolkit = w.toolkit();
  platform::Console& console = w.console();
  const std::string sample = toolkit.makebox(11, 12, 22, 66);
  console.dispbox(11, 12, 22, 66, sample_frame);
  at(console, 22, 14, "[Sample Label Format]");
  for (std::size_t k = 0; k < sample_drawing.size(); ++k)
    at(console, 12 + static_cast<int>(k), 13, sample_drawing[k]);

  const std::string box = toolkit.makebox(2, 5, 9, 75);
  at(console, 2, 7, "[Label Dimensions]");
  at(console, 5, 5, "\xC3" + std::string(69, '\xC4') + "\xB4");
  at(console, 5, 42, "\xC2");
  for (int row = 6; row <= 8; ++row) at(console, row, 42, "\xB3");
  at(console, 9, 42, "\xC1");
  for (const Value& v : values) at(console, v.row, v.col, v.label);

  w.cl_hold(true);
  const Preset* const presets[] = {&standard_preset, &large_preset, &cheshire_preset};
  const int preset_cols[] = {10, 27, 41};
  int choice = 1;
  for (;;) {
    show_values(console, w.layout.dims);
    platform::LightBarMenu menu(console);
    // The order of the prompts gives the numbers tested below: the presets are 1 to 3, Edit is 4
    // and Quit is 5.
    for (int k = 0; k < 3; ++k) {
      menu.atprompt(3, preset_cols[k], presets[k]->name);
      at(console, 4, preset_cols[k], presets[k]->size);
    }
    menu.atprompt(3, 60, "Edit ");
    menu.atprompt(3, 67, "Quit");
    const int picked = menu.menuto(choice, {}, "CHOICE", "CLABEL");
    // Nothing was picked: the menu opens again on the same prompt, so only Quit leaves the loop.
    if (picked == 0) continue;
    choice = picked;
    if (picked <= 3) {
      w.layout.dims = presets[picked - 1]->dims;
    } else if (picked == 4) {
      edit_values(w);
    } else {
      break;
    }
  }
  if (toolkit.messyn("  Save changes", 4, 30)) {
    for (int k = w.layout.dims.height + 1; k <= small_form_lines; ++k)
      w.layout.line(k).assign(line_length, ' ');
    w.save();
  } else {
    w.cl_hold(false);
  }
  toolkit.unbox(box);
  toolkit.unbox(sample);
}

}  // namespace kaveld::labels
