// The label workbench driven by keys as an operator drives it: creating a label file (and
// refusing names that leave the folder), the items that need a file, the contents form
// with its field list, its check of each line and "No" at the save offer putting every
// line back, the dimensions screen and its stock sizes, printing to the printer port
// (all records, tagged ones, a line that fails on a record), and leaving.
#include "labels/clabel.h"
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/report_context.h"
#include "labels/label_file.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::labels {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using ui::testing::text;
using ui::testing::text_at;

class Workbench : public ::testing::Test {
 protected:
  Workbench() {
    // The printer port LPT1 is the file LPT1.PRN in the scratch folder.
    ::setenv("XDG_CONFIG_HOME", (d.dir() / "config").c_str(), 1);
    ::unsetenv("KAVELD_LPT1");
    config.frame.c_base = "W+/B";
    config.frame.c_back = "N/W";
    control.thedevice = "LPT1";
    std::vector<std::vector<platform::Value>> rows;
    const char* names[] = {"ADAMS", "BAKER", "COLE"};
    for (int k = 0; k < 3; ++k)
      rows.push_back(
          {text(names[k]), platform::Value::of_logical(k == 1), ui::testing::number(k + 1, 3)});
    ui::testing::make_table(d.runtime(), "PEOPLE.DBF",
                            {{"NAME", 'C', 8, 0}, {"PAID", 'L', 1, 0}, {"NO", 'N', 3, 0}}, rows);
    d.mark_screen();
  }
  ~Workbench() override { ::unsetenv("XDG_CONFIG_HOME"); }

  void keys_are(std::initializer_list<int> codes) { d.backend().keys.assign(codes); }
  void type(std::string_view text) {
    for (const char ch : text) d.backend().keys.push_back(static_cast<unsigned char>(ch));
  }
  void key(int code) { d.backend().keys.push_back(code); }
  // Select Label File, the first in the list.
  void select_first_file() {
    key(keys::enter);
    key(keys::enter);
  }
  // Leaves the workbench: Escape at the menu, then "YES" at the confirmation.
  void quit() {
    key(keys::escape);
    key(keys::enter);
  }
  void run() {
    engine::ReportContext context{d.runtime(), d.toolkit(), config, def, control};
    clabel(context);
  }
  // A label file of `height` lines, each "'L<k>'", in the scratch folder.
  void label_file(const std::string& name, int height, std::vector<std::string> lines = {}) {
    LabelLayout layout;
    ASSERT_TRUE(mklabel(name, layout));
    layout.dims.height = height;
    for (int k = 1; k <= height; ++k)
      layout.line(k) = k <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(k - 1)]
                                                           : "'L" + std::to_string(k) + "'";
    ASSERT_TRUE(write_lbl(name, layout));
  }
  // Whether some screen the workbench waited on shows `text` on a row.
  bool showed(const std::string& text) {
    for (const platform::Screen& s : d.backend().shown)
      for (int row = 0; row <= platform::Screen::max_row; ++row)
        if (s.row_text(row).find(text) != std::string::npos) return true;
    return false;
  }

  ui::testing::DialogueRuntime d;
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
};

TEST_F(Workbench, CreatesALabelFileAndLeavesTheScreenAsItWas) {
  key('C');  // "Create New Label File" in the first menu
  type("test");
  key(keys::enter);
  quit();
  run();
  ASSERT_TRUE(fs::exists("TEST.lbl"));
  EXPECT_EQ(fs::file_size("TEST.lbl"), new_file_size);
  // The menu, the status row with the file, and the confirmation.
  const platform::Screen& asked = d.waited_on();
  EXPECT_NE(asked.row_text(24).find("Label file : [TEST.LBL]"), std::string::npos);
  EXPECT_NE(d.waited_on(1).row_text(0).find(
                "Label File        Modifications        Printing        Quit"),
            std::string::npos);
  EXPECT_TRUE(showed("Exit Label Print"));
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(Workbench, NameThatLeavesTheFolderIsAskedAgain) {
  key('C');
  type("../OUT");
  key(keys::enter);
  key(keys::enter);  // the message
  type("IN");
  key(keys::enter);
  quit();
  run();
  EXPECT_TRUE(showed("A label file is named without a folder:"));
  EXPECT_FALSE(fs::exists("../OUT.lbl"));
  EXPECT_TRUE(fs::exists("IN.lbl"));
}

TEST_F(Workbench, ItemsNeedALabelFile) {
  key(keys::right);  // Modifications
  key(keys::enter);  // Contents
  key(keys::enter);  // the message
  key(keys::right);  // Printing
  key(keys::enter);  // Print Labels
  key(keys::enter);
  quit();
  run();
  EXPECT_TRUE(showed(" 1. Select a label file"));
  EXPECT_TRUE(showed("  -create a new label file"));
}

TEST_F(Workbench, EscapeAtTheMenuAsksBeforeLeaving) {
  key(keys::escape);
  key(keys::right);  // "NO"
  key(keys::enter);
  quit();
  run();
  int asked = 0;
  for (const platform::Screen& s : d.backend().shown)
    if (s.row_text(11).find("Exit Label Print") != std::string::npos &&
        s.row_text(12).find("YES") != std::string::npos)
      ++asked;
  EXPECT_GE(asked, 2);
}

TEST_F(Workbench, NoAtSaveChangesPutsEveryLineBack) {
  label_file("TALL.lbl", 20);
  const std::string before = testing::read_file("TALL.lbl");
  key(keys::enter);  // Select Label File
  key(keys::enter);  // TALL.lbl
  key(keys::right);
  key(keys::enter);  // Contents: the whole screen, one line a row
  for (int k = 1; k < 18; ++k) key(keys::down);
  type("'CHANGED'");
  key(keys::f10);
  key(keys::right);  // "NO" at "  Save changes"
  key(keys::enter);
  key(keys::enter);  // Contents again, unchanged, saved
  key(keys::f10);
  key(keys::enter);
  quit();
  run();
  EXPECT_TRUE(showed("[ F10 when done | F2 for field list | F3 for HELP]"));
  EXPECT_TRUE(showed("Line 18 'CHANGED'"));
  EXPECT_EQ(testing::read_file("TALL.lbl"), before);
}

TEST_F(Workbench, ContentsFormFieldListAndCheck) {
  label_file("ADDR.lbl", 3, {"", "", ""});
  key(keys::enter);
  key(keys::enter);
  key(keys::right);
  key(keys::enter);  // Contents, in the box
  key(keys::f2);     // the field list on line 1
  key('P');
  key(keys::enter);  // PAID
  key(keys::down);
  type("NOSUCH");
  key(keys::enter);  // refused: the message
  key(keys::enter);
  key(keys::home);
  key(25);  // Ctrl+Y clears the field
  key(keys::f2);
  key(keys::end);
  key(keys::enter);  // NO, the last field: str(NO)
  key(keys::f10);
  key(keys::enter);  // save
  quit();
  run();
  EXPECT_TRUE(showed("[Select Field]"));
  EXPECT_TRUE(showed("Not a valid expression"));
  EXPECT_TRUE(showed("Line 01 "));
  LabelLayout read;
  ASSERT_TRUE(read_lbl("ADDR.lbl", read));
  EXPECT_EQ(platform::trim(read.line(1)), "iif(PAID,\"YES\",\"NO \")");
  EXPECT_EQ(platform::trim(read.line(2)), "str(NO)");
  EXPECT_EQ(platform::trim(read.line(3)), "");
}

TEST_F(Workbench, HelpMemoFieldsAndFilesThatDoNotFit) {
  // NOTES.DBF has a memo field; WRONG.lbl names a field it lacks.
  d.runtime().areas().close_all();
  ui::testing::make_table(
      d.runtime(), "NOTES.DBF", {{"NAME", 'C', 8, 0}, {"NOTES", 'M', 10, 0}},
      {{text("ADAMS"), platform::Value::of_text("x", platform::ValueType::memo)}});
  label_file("A.lbl", 2, {"NAME", ""});
  label_file("WRONG.lbl", 2, {"NAME", "PAID"});
  key(keys::enter);
  key(keys::down);
  key(keys::enter);  // WRONG.lbl: refused
  key(keys::enter);
  key(keys::enter);
  key(keys::enter);  // A.lbl
  key(keys::right);
  key(keys::enter);  // Contents
  key(keys::f3);
  key(keys::enter);  // the help, until a key
  key(keys::f2);
  key(keys::down);
  key(keys::enter);  // NOTES: refused
  key(keys::enter);
  key(keys::escape);
  key(keys::right);
  key(keys::enter);  // "No" at the save offer
  quit();
  run();
  EXPECT_TRUE(showed("That label file doesn't match this Database"));
  EXPECT_TRUE(showed("Label file : [A.LBL]"));
  EXPECT_TRUE(showed("HELP WITH LABEL CONTENTS"));
  EXPECT_TRUE(showed("PLACE CURSOR AT BEGINNING OF LINE FOR FIELD SELECT!"));
  EXPECT_TRUE(showed("Field is type MEMO, can't include in label"));
}

TEST_F(Workbench, AbortAtThePrinterPromptPrintsNothing) {
  control.thedevice = "LPT2";  // not set up
  label_file("NAMES.lbl", 1, {"NAME"});
  select_first_file();
  key(keys::right);
  key(keys::right);  // Printing
  key(keys::enter);
  key(keys::enter);
  key(keys::enter);
  key(keys::down);
  key(keys::enter);  // Abort
  quit();
  run();
  EXPECT_TRUE(showed(" LPT2 ERROR "));
  EXPECT_FALSE(showed("Process Complete"));
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
}

TEST_F(Workbench, DimensionsTakeAStockSizeAndAreSaved) {
  label_file("ADDR.lbl", 3);
  key(keys::enter);
  key(keys::enter);
  key(keys::right);
  key(keys::down);
  key(keys::enter);  // Dimensions
  key('C');          // Cheshire
  key('Q');
  key(keys::enter);  // save
  quit();
  run();
  EXPECT_TRUE(showed("[Label Dimensions]"));
  EXPECT_TRUE(showed("[Sample Label Format]"));
  EXPECT_TRUE(showed("Number of labels across page"));
  EXPECT_TRUE(showed("(3 2/10 x 11/12)"));
  EXPECT_TRUE(showed("# Labels across              3 "));
  EXPECT_TRUE(showed("Label Width  (# characters)    32 "));
  LabelLayout read;
  ASSERT_TRUE(read_lbl("ADDR.lbl", read));
  EXPECT_EQ(read.dims, cheshire_preset.dims);
}

TEST_F(Workbench, PrintsAllOrTaggedRecordsToThePrinterPort) {
  label_file("NAMES.lbl", 1, {"NAME"});
  select_first_file();
  key(keys::right);
  key(keys::right);  // Printing
  key(keys::enter);  // Print Labels
  key(keys::enter);  // from the current record
  key(keys::enter);  // all of them
  key(keys::enter);  // "Process Complete"
  key(keys::down);
  key(keys::down);
  key(keys::enter);  // Select Records to print
  key(keys::down);
  key(' ');  // record 2
  key(keys::down);
  key(' ');  // record 3
  key(keys::escape);
  key(keys::up);
  key(keys::up);
  key(keys::enter);  // Print Labels
  key(keys::enter);  // only tagged records
  key(keys::down);
  key(keys::enter);  // from the beginning
  key(keys::enter);
  key(keys::enter);
  quit();
  run();
  EXPECT_TRUE(showed("Print Only Tagged Records"));
  EXPECT_TRUE(showed("[Starting record..]"));
  EXPECT_TRUE(showed("Maximum labels to Print (ENTER for rest) :"));
  const std::string label = std::string(35, ' ');
  const auto line = [](const char* name) {
    std::string l = name;
    return "\r\n" + l + std::string(35 - l.size(), ' ') + "\r\n";
  };
  EXPECT_EQ(testing::read_file("LPT1.PRN"),
            line("ADAMS") + line("BAKER") + line("COLE") + line("BAKER") + line("COLE"));
}

TEST_F(Workbench, QueryOfTheQueryStepFiltersWhenAccepted) {
  def.mquery = "NO > 1";
  label_file("NAMES.lbl", 1, {"NAME"});
  select_first_file();
  key(keys::right);
  key(keys::right);  // Printing
  key(keys::enter);  // Print Labels
  key(keys::enter);  // the query filters
  key(keys::enter);
  key('3');
  key(keys::enter);  // at most three
  key(keys::enter);
  quit();
  run();
  EXPECT_TRUE(showed("Use Query Condition to Filter Records"));
  EXPECT_EQ(testing::read_file("LPT1.PRN"),
            "\r\nBAKER" + std::string(30, ' ') + "\r\n\r\nCOLE" + std::string(31, ' ') + "\r\n");
}

TEST_F(Workbench, LineFailingOnARecordStopsThePrintingOnly) {
  label_file("BAD.lbl", 1, {"NAME + NO"});
  select_first_file();
  key(keys::right);
  key(keys::right);  // Printing
  key(keys::enter);
  key(keys::enter);
  key(keys::enter);
  key(keys::enter);  // the fault
  key(keys::enter);  // "Process Complete"
  quit();
  run();
  EXPECT_TRUE(showed("The labels could not be printed:"));
  EXPECT_TRUE(showed("error in expression NAME + NO"));
  EXPECT_FALSE(d.runtime().output().printer_echo());
}

TEST_F(Workbench, TestPatternGoesToThePort) {
  label_file("ADDR.lbl", 2);
  select_first_file();
  key(keys::right);
  key(keys::right);  // Printing
  key(keys::down);
  key(keys::enter);  // Test Pattern
  quit();
  run();
  const std::string line = "\r\n" + std::string(35, 'X');
  EXPECT_EQ(testing::read_file("LPT1.PRN"), line + line + "\r\n");
}

}  // namespace
}  // namespace kaveld::labels
