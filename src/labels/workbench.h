// What the label workbench's dialogues share while it runs: the layout being edited, the
// current label file, the copies, the blank-line switch and the tagged records.
#pragma once

#include <optional>
#include <string>

#include "engine/report_context.h"
#include "labels/label_layout.h"
#include "ui/tag_list.h"

namespace kaveld::labels {

inline constexpr std::size_t tag_slots = 100;

struct Workbench {
  explicit Workbench(engine::ReportContext& context) : c(context) {}

  engine::ReportContext& c;
  LabelLayout layout;
  LabelLayout held;  // the layout as it was when an edit began
  int numcopy = 1;
  bool mspace = false;    // blank label lines are printed
  std::string curr_file;  // "" while no label file is chosen
  // Created by "Select Records to print"; the tag test reaches it while it exists.
  std::optional<ui::TagList> tag;
  std::optional<ui::ScopedTagTest> tag_test;

  platform::Runtime& runtime() { return c.runtime; }
  ui::Toolkit& toolkit() { return c.toolkit; }
  platform::Console& console() { return c.console(); }

  // CL_HOLD_: true keeps the layout, false puts the kept one back.
  void cl_hold(bool save) {
    if (save)
      held = layout;
    else
      layout = held;
  }
  // Saves the layout into the current file; a failure is shown.
  void save();
};

// The menu items that edit the layout and that print.
void contents(Workbench& w);
void dimensions(Workbench& w);
void print_labels(Workbench& w);
void test_pattern(Workbench& w);

}  // namespace kaveld::labels
