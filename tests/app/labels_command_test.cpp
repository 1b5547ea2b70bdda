// kaveld labels: a label file's labels for a table's records as bytes for scripts, to
// standard output, a file or a printer port; the test pattern; the statuses and messages
// of files and arguments that cannot be used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "labels/label_file.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using ui::testing::text;

// Runs the labels command on a three-record table and compares its bytes, messages and statuses.
// The fixture writes PEOPLE.DBF and ADDR.LBL, label_file() adds further label files where a test
// needs them, and run() calls cmd_labels in this process and gathers both streams in an Outcome.
// The last test starts the program itself in a scratch folder.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class LabelsCommand : public ::testing::Test {
 protected:
  LabelsCommand() {
    ui::testing::make_table(d.runtime(), "PEOPLE.DBF",
                            {{"NAME", 'C', 8, 0}, {"STATE", 'C', 2, 0}, {"NO", 'N', 3, 0}},
                            {{text("ADAMS"), text("TX"), ui::testing::number(1, 3)},
                             {text("BAKER"), text("MA"), ui::testing::number(2, 3)},
                             {text("COLE"), text("TX"), ui::testing::number(3, 3)}});
    // The command opens PEOPLE.DBF for itself, so the fixture must not keep it open in a work
    // area.
    d.runtime().areas().close_all();
    // Two lines of 8 characters, two labels across with 2 spaces between them, a left margin of 1
    // and one blank line after each row.
    label_file("ADDR.LBL", {2, 8, 1, 1, 2, 2}, {"NAME", "STATE"});
  }
  // Has to stay void, because a failing ASSERT_TRUE returns without a value; it leaves this helper
  // only, not the calling test.
  void label_file(const std::string& name, const labels::Dimensions& dims,
                  const std::vector<std::string>& lines) {
    labels::LabelLayout layout;
    layout.dims = dims;
    ASSERT_TRUE(labels::mklabel(name, layout));
    for (std::size_t k = 0; k < lines.size(); ++k) layout.line(static_cast<int>(k) + 1) = lines[k];
    ASSERT_TRUE(labels::write_lbl(name, layout));
  }
  Outcome run(const Args& args) {
    std::ostringstream out, err;
    const int status = cmd_labels(args, out, err);
    return {status, out.str(), err.str()};
  }
  ui::testing::DialogueRuntime d;
};

TEST_F(LabelsCommand, LabelsToStandardOutputAFileAndAPort) {
  // The first row is a margin space, ADAMS padded to 8, a gap of 2 and BAKER padded to 8. COLE is
  // alone in the second row, which ends after its 8 characters with no padding for the empty
  // place.
  const std::string all =
      "\r\n ADAMS     BAKER   \r\n TX        MA      \r\n"
      "\r\n COLE    \r\n TX      \r\n";
  Outcome o = run({"addr.lbl", "people"});  // any letter case, .DBF added
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, all);

  // ADAMS and COLE are the records in TX, and two copies of each fill one row of two.
  o = run({"ADDR.LBL", "PEOPLE.DBF", "--for", "STATE = 'TX'", "--copies", "2"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "\r\n ADAMS     ADAMS   \r\n TX        TX      \r\n"
            "\r\n COLE      COLE    \r\n TX        TX      \r\n");

  o = run({"ADDR.LBL", "PEOPLE", "--test"});
  EXPECT_EQ(o.out, "\r\n XXXXXXXX  XXXXXXXX\r\n XXXXXXXX  XXXXXXXX\r\n");

  o = run({"ADDR.LBL", "PEOPLE", "--output", "OUT.TXT"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(testing::read_file("OUT.TXT"), all);

  ::setenv("KAVELD_LPT2", ("file:" + (d.dir() / "port.prn").string()).c_str(), 1);
  // KAVELD_LPT2 routes the port to a file for this run; it is unset straight after, so later runs
  // in this process do not inherit it.
  o = run({"ADDR.LBL", "PEOPLE", "--printer", "lpt2"});
  ::unsetenv("KAVELD_LPT2");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(testing::read_file("port.prn"), all);
}

TEST_F(LabelsCommand, FailuresNameTheFileAndTheProblem) {
  testing::write_file("OUT.TXT", "kept");
  // NAME + NO joins a character and a numeric field, so it fails as an expression. CITY is no
  // field of PEOPLE, and that message names the line holding it.
  label_file("MISMATCH.lbl", {2, 8, 0, 1, 0, 1}, {"NAME", "NAME + NO"});
  label_file("NOFIELD.lbl", {2, 8, 0, 1, 0, 1}, {"NAME", "CITY"});
  testing::write_file("SHORT.lbl", std::string(500, ' '));
  struct Case {
    Args args;
    int status;
    std::string message;
  };
  // Status 1 is for files and expressions that cannot be used, status 2 for the arguments
  // themselves. A count of 2x is refused and not read as 2.
  const Case cases[] = {
      {{"NONE.lbl", "PEOPLE"}, 1, "kaveld labels: NONE.lbl: no such label file\n"},
      {{"SHORT.lbl", "PEOPLE"}, 1, "kaveld labels: SHORT.lbl: not a label file"},
      {{"ADDR.LBL", "NOTABLE"}, 1, "NOTABLE.DBF"},
      {{"NOFIELD.lbl", "PEOPLE"}, 1, "kaveld labels: NOFIELD.lbl: line 2 does not fit PEOPLE.DBF"},
      {{"MISMATCH.lbl", "PEOPLE", "--output", "OUT.TXT"},
       1,
       "kaveld labels: MISMATCH.lbl: error in expression NAME + NO: "},
      {{"ADDR.LBL", "PEOPLE", "--for", "NO"}, 1, "error in expression NO: "},
      {{"ADDR.LBL", "PEOPLE", "--copies", "0"}, 2, "--copies takes 1 to 999, not '0'"},
      {{"ADDR.LBL", "PEOPLE", "--copies", "2x"}, 2, "--copies takes 1 to 999"},
      {{"ADDR.LBL", "PEOPLE", "--printer", "LPT9"}, 2, "--printer takes LPT1"},
      {{"ADDR.LBL", "PEOPLE", "--printer", "LPT1", "--output", "X"}, 2, "--output"},
      {{"ADDR.LBL"}, 2, "no table given"},
  };
  for (const Case& c : cases) {
    // The last case has a single argument, so args[1] is read only when it exists.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // The failed run left the file as it was, and no temporary file beside it.
  EXPECT_EQ(testing::read_file("OUT.TXT"), "kept");
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find(".kaveld-"), std::string::npos);
}

TEST(LabelsProgram, WritesToStandardOutput) {
  // The program itself, as a script runs it: status and bytes through the pipe.
  testing::ScratchDir dir;
  labels::LabelLayout layout;
  layout.dims = {1, 4, 0, 0, 0, 1};
  ASSERT_TRUE(labels::mklabel(dir / "T.lbl", layout));
  std::string out;
  ASSERT_EQ(testing::run_kaveld("labels T.lbl NONE", out, dir.path()), 1);
  EXPECT_EQ(out, "");
  // Asking for help gives status 0 even with no table named, which without --help is status 2.
  ASSERT_EQ(testing::run_kaveld("labels T.lbl --help", out, dir.path()), 0);
  EXPECT_NE(out.find("labels NAME.lbl TABLE [--for CONDITION] [--copies N]"), std::string::npos);
}

}  // namespace
}  // namespace kaveld::app
