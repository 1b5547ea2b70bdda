/*
 * Runs the label workbench: a pulldown menu over one Workbench, which holds the current file name,
 * the layout, the copies, the blank-line switch and the record tags. Each turn of the loop shows
 * the file name, takes a menu answer such as 2.03, turns it into a Choice and calls the matching
 * step, until the operator confirms leaving. The Modifications and Printing steps run only once a
 * label file is named. WorkbenchScreen sets up the screen for that time and puts the colour and
 * picture back when clabel returns.
 */
#include "labels/clabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "labels/label_file.h"
#include "labels/plabel.h"
#include "labels/workbench.h"
#include "platform/base/text.h"
#include "platform/screen/keys.h"
#include "ui/one_read.h"
#include "ui/pick_lists.h"
#include "ui/pulldown.h"
#include "ui/screen_frame.h"
#include "ui/system_services.h"
#include "ui/tagit.h"

namespace kaveld::labels {

namespace keys = platform::keys;

namespace {

// The menu's answers: menu + item / 100.
enum Choice {
  select_file = 101,
  create_file = 102,
  edit_contents = 201,
  edit_dimensions = 202,
  copies_per_label = 203,
  blank_lines = 204,
  print = 301,
  pattern = 302,
  select_records = 303,
  quit = 401,
};

// The text before the first colon is the menu's heading, and the items after it count from 1.
// Their order has to match Choice: Test Pattern is item 2 of menu 3, hence 302.
const std::vector<std::string> menus = {
    "Label File:Select Label File:Create New Label File",
    "Modifications:Contents:Dimensions:Copies Per Label:Allow Blank Lines",
    "Printing:Print Labels:Test Pattern:Select Records to print",
    "Quit",
};

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return s;
}

void select_label_file(Workbench& w) {
  const std::vector<std::string> files = label_files();
  if (files.empty()) return;
  const int k = ui::mchoice(w.toolkit(), files, 5, 5, 10, 20, "Label Files");
  if (k < 1) return;
  const std::string& name = files[static_cast<std::size_t>(k - 1)];
  if (const LabelFileResult read = read_lbl(name, w.layout); !read) {
    w.toolkit().msg("That label file cannot be used:", read.message().substr(0, 70));
    return;
  }
  if (unfit_line(w.runtime(), w.layout) > 0) {
    w.toolkit().msg("That label file doesn't match this Database");
    return;
  }
  w.curr_file = name;
}

void create_label_file(Workbench& w) {
  for (;;) {
    std::string name(8, ' ');
    ui::one_read(w.runtime(), w.toolkit(), {{"Name of label file:", name, "@!"}});
    const std::string typed(platform::trim(name));
    if (typed.empty()) return;
    if (!plain_file_name(typed)) {
      w.toolkit().msg("A label file is named without a folder:", "no / or \\ or .. in it");
      continue;
    }
    const std::string file = existing_spelling(typed + ".lbl");
    if (const LabelFileResult made = mklabel(file, w.layout); !made) {
      w.toolkit().msg("The label file could not be created:", made.message().substr(0, 70));
      return;
    }
    w.curr_file = file;
    w.layout = LabelLayout{};
    return;
  }
}

void tag_records(Workbench& w) {
  // The test is built from the tag object, so it goes first, before emplace destroys the object it
  // came from. Both are then made anew, and a selection starts without the marks held in the
  // earlier object.
  w.tag_test.reset();
  w.tag.emplace(tag_slots);
  w.tag_test.emplace(w.runtime().expr(), *w.tag);
  ui::tagit(w.runtime(), w.toolkit(), *w.tag);
}

bool needs_file(Workbench& w, int choice) {
  if (!w.curr_file.empty()) return false;
  if (choice / 100 == 2)
    w.toolkit().msg("You need to either: ", " 1. Select a label file",
                    " 2. Create a new label file");
  else
    w.toolkit().msg("You need to either -", "  -select a label file", "  -create a new label file");
  return true;
}

// Puts the colours, the keys, the caps lock and the screen as the workbench wants them,
// and back when it ends.
class WorkbenchScreen {
 public:
  // The initialisers save screen and colour before the body changes either; the destructor can
  // only return what was taken here.
  explicit WorkbenchScreen(Workbench& w)
      : w_(w), screen_(w.console().savescreen()), color_(w.console().setcolor()) {
    platform::Keyboard& keyboard = w.runtime().keyboard();
    w.console().setcursor(false);
    ui::capslock(keyboard);
    ui::clear_screen(w.runtime());
    // The handler holds the keyboard by reference and stays set after the constructor ends, so the
    // destructor replaces it with an empty one.
    keyboard.set_hotkey(keys::f10, [&keyboard](std::string_view, int, std::string_view) {
      keyboard.push(keys::ctrl_w);
    });
    keyboard.set_hotkey(keys::f3, {});
    keyboard.set_hotkey(keys::f5, {});
    ui::ToolkitSettings& settings = w.toolkit().settings();
    const std::string& base = w.c.frame().c_base;
    settings.c_normcol = settings.c_popmenu = settings.c_popcol = base;
    w.console().scroll(0, 0, 0, 79);
    w.console().scroll(24, 0, 24, 79);
  }
  ~WorkbenchScreen() {
    w_.runtime().keyboard().set_hotkey(keys::f10, {});
    w_.console().setcolor(color_);
    w_.console().restscreen(screen_);
  }
  WorkbenchScreen(const WorkbenchScreen&) = delete;
  WorkbenchScreen& operator=(const WorkbenchScreen&) = delete;

 private:
  Workbench& w_;
  std::string screen_;
  std::string color_;
};

}  // namespace

// A failed write is reported to the operator, not to the caller, which gets no result.
void Workbench::save() {
  if (const LabelFileResult saved = write_lbl(curr_file, layout); !saved)
    toolkit().msg("The label file could not be saved:", saved.message().substr(0, 70));
}

void clabel(engine::ReportContext& context) {
  Workbench w(context);
  // Declared after w, so it is destroyed before w, which its destructor still uses. It also has to
  // come before the box below, which takes colours set here.
  WorkbenchScreen screen(w);
  const ui::ToolkitSettings& settings = w.toolkit().settings();
  const ui::PulldownBox box{false,
                            settings.c_normcol,
                            settings.c_popmenu,
                            settings.c_frame,
                            ui::shadow::lower_right,
                            settings.c_shadatt,
                            0};
  double option = 1.01;
  for (;;) {
    ui::say(w.console(), 24, 0, ui::center("Label file : [" + upper(w.curr_file) + "]", 79),
            w.c.frame().c_base);
    option = ui::pulldn(w.toolkit(), option, menus, box);
    // Rounding matters: 2.03 * 100 can come out just below 203, and a plain cast would make it
    // 202.
    int choice = static_cast<int>(std::lround(option * 100));
    if (choice == 0) {
      choice = quit;
      // An answer of 0 counts as Quit; with 4.01 the next turn starts at Quit if the operator
      // declines to leave.
      option = 4.01;
    }
    // Menus 1 and 4 work without a file: 101 / 100 is 1, while 203 / 100 is 2 and needs one.
    if (choice / 100 != 1 && choice / 100 != 4 && needs_file(w, choice)) continue;
    switch (choice) {
      case select_file:
        select_label_file(w);
        break;
      case create_file:
        create_label_file(w);
        break;
      case edit_contents:
        contents(w);
        break;
      case edit_dimensions:
        dimensions(w);
        break;
      case copies_per_label:
        // The count restarts at 1 each time this item is chosen; the previous number is not
        // offered.
        w.numcopy = 1;
        ui::one_read(w.runtime(), w.toolkit(), {{"Number of Copies per Label", w.numcopy, "999"}});
        break;
      case blank_lines:
        ui::one_read(w.runtime(), w.toolkit(), {{"Allow Blank Lines to Print", w.mspace, "Y"}});
        break;
      case print:
        print_labels(w);
        break;
      case pattern:
        test_pattern(w);
        break;
      case select_records:
        tag_records(w);
        break;
      case quit:
        if (w.toolkit().messyn("  Exit Label Print", 10, 28)) return;
        break;
      default:
        break;
    }
  }
}

}  // namespace kaveld::labels
