// The label road through the program's own dialogues: the main menu's Process Mail
// Labels, the table and its tag, no query, the label workbench (a new file, its lines,
// saved), the labels printed to the port in the order of the tag, and back to the main
// menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/design_road.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using kaveld::testing::read_file;
using testing::DesignRun;

class LabelRoad : public ::testing::Test {
 protected:
  LabelRoad() {
    // The printer port LPT1 is LPT1.PRN in the current folder.
    ::setenv("XDG_CONFIG_HOME", "config", 1);
    ::unsetenv("KAVELD_LPT1");
  }
  ~LabelRoad() override { ::unsetenv("XDG_CONFIG_HOME"); }
  testing::DesignFolder folder;
};

TEST_F(LabelRoad, FromTheMainMenuToPrintedLabelsAndBack) {
  DesignRun run(R"(
    {DOWN 2}{ENTER}                 # main menu: Process Mail Labels
    {ENTER}                         # CUST.DBF
    {PGDN}{ENTER}                   # its second tag, STATE
    "N"                             # no query
    "C" "ADDR" {ENTER}              # Create New Label File
    {RIGHT}{ENTER}                  # Contents
    "NAME" {DOWN} "STATE+'-'+CUSTNO" {F10} {ENTER}
    {RIGHT}{ENTER}                  # Print Labels
    {DOWN}{ENTER}                   # from the beginning
    {ENTER}                         # every record
    {ENTER}                         # Process Complete
    {ESC}{ENTER}                    # leave the workbench
    {END}{ENTER}                    # and the program
  )");
  EXPECT_EQ(run.run(), 0) << run.writer.err.str();
  EXPECT_FALSE(run.writer.keys_ran_out) << run.screens();
  EXPECT_TRUE(run.showed("Label file : [ADDR.LBL]"));
  EXPECT_TRUE(run.showed("Query Database"));
  EXPECT_TRUE(run.menu_visits.empty());  // the report menu never came up
  const auto label = [](const std::string& name, const std::string& second) {
    const auto line = [](const std::string& text) {
      return "\r\n" + text + std::string(35 - text.size(), ' ');
    };
    return line(name) + line(second) + line("") + line("") + line("") + "\r\n";
  };
  EXPECT_EQ(read_file("LPT1.PRN"), label("BAKER", "NJ-C002") + label("DAVIS", "NJ-C004") +
                                       label("ADAMS", "NY-C001") + label("CLARK", "NY-C003"));
  EXPECT_EQ(read_file("ADDR.lbl").substr(73, 60), "NAME" + std::string(56, ' '));
}

}  // namespace
}  // namespace kaveld::app
