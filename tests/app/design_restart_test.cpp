// F3 during the design of a new report: live from the end of the parameters form until the
// run, each step unwinding at once; the report menu then comes back with the report state
// reset and no table open. Not live in the report menu and the parameters form.
#include <gtest/gtest.h>

#include <string>

#include "app/design_road.h"

namespace kaveld::app {
namespace {

using testing::DesignRun;

constexpr const char* restart_message = "When You Exit Present Function";

// From the main menu to the primary table list of an "S1" (INV.DBF next) or an "R2"
// (CUST.DBF next), subtotals asked for.
constexpr const char* single = "{ENTER} {ENTER} \"t\"{ENTER 9}\"Y\" ";
constexpr const char* relational = "{ENTER} {DOWN 2}{ENTER} \"t\"{ENTER 9}\"Y\" ";

// Back from the report menu to the main menu, and out.
constexpr const char* leave = " {END}{ENTER} {END}{ENTER}";

struct RestartCase {
  const char* step;
  std::string keys;  // up to F3, then what ends the step's own wait
  // The restart routine's message: the tag chooser reads its keys itself, and takes F3
  // as its own restart request, without the message.
  bool message = true;
};

class DesignRestart : public ::testing::TestWithParam<RestartCase> {
 protected:
  testing::DesignFolder folder;
};

TEST_P(DesignRestart, BringsBackTheReportMenuResetWithNoTableOpen) {
  DesignRun run(GetParam().keys + leave);
  EXPECT_EQ(run.run(), 0) << run.writer.err.str();
  EXPECT_EQ(run.showed(restart_message), GetParam().message);
  ASSERT_EQ(run.menu_visits.size(), 2u);
  const testing::MenuVisit& again = run.menu_visits[1];
  EXPECT_FALSE(again.redo);
  EXPECT_FALSE(again.tables_open);
  EXPECT_EQ(again.rtype, "  ");
  EXPECT_EQ(again.dbf01, " ");
  EXPECT_EQ(again.ndx_01, " ");
  EXPECT_EQ(again.mquery, " ");
  EXPECT_FALSE(again.lbreak);
  EXPECT_TRUE(run.runs.empty());
}

const std::string s1(single);
const std::string r2(relational);
// The primary design of an "R2" up to its query step (CUST on CUSTNO, CUSTNO chosen).
const std::string r2_primary = r2 + "{ENTER} {ENTER} {TIMEOUT} {ENTER}{F10} {ENTER} ";

INSTANTIATE_TEST_SUITE_P(
    EachStep, DesignRestart,
    ::testing::Values(
        RestartCase{"table list", s1 + "{F3}{TIMEOUT} {ENTER}"},
        RestartCase{"tag chooser", s1 + "{DOWN}{ENTER} {F3}", false},
        RestartCase{"field selection", s1 + "{DOWN}{ENTER} {ENTER} {TIMEOUT} {F3}{TIMEOUT} {ESC}"},
        RestartCase{"headings", s1 + "{DOWN}{ENTER} {ENTER} {TIMEOUT} {ENTER}{F10} {F3}{TIMEOUT}"},
        RestartCase{"totals", s1 + "{DOWN}{ENTER} {ENTER} {TIMEOUT} {DOWN 2}{ENTER}{F10} {ENTER} "
                                   "{F3}{TIMEOUT} {ESC}"},
        RestartCase{"calculated columns",
                    s1 + "{DOWN}{ENTER} {ENTER} {TIMEOUT} {DOWN 2}{ENTER}{F10} {ENTER} {F10} "
                         "{F3}{TIMEOUT} {ESC}"},
        RestartCase{"query step", r2_primary + "{F3}{TIMEOUT} \"N\""},
        RestartCase{"secondary table list", r2_primary + "\"N\" {F3}{TIMEOUT} {ENTER}"},
        RestartCase{"secondary tag chooser", r2_primary + "\"N\" {DOWN}{ENTER} {F3}", false},
        RestartCase{"secondary fields",
                    r2_primary + "\"N\" {DOWN}{ENTER} {ENTER} {F3}{TIMEOUT} {ESC}"}),
    [](const ::testing::TestParamInfo<RestartCase>& info) {
      std::string name;
      for (const char* c = info.param.step; *c; ++c)
        if (*c != ' ') name += *c;
      return name;
    });

// F3 in the report menu and in the parameters form: no restart; the design goes on.
TEST(DesignRestartKey, IsNotLiveInTheReportMenuOrTheParametersForm) {
  testing::DesignFolder folder;
  DesignRun run("{ENTER} {F3} {ENTER} {F3}\"t\"{ENTER 9}\"N\" {ESC}" + std::string(leave));
  EXPECT_EQ(run.run(), 0) << run.writer.err.str();
  EXPECT_FALSE(run.showed(restart_message));
  EXPECT_TRUE(run.showed("[  Select Primary Database  ]"));
}

}  // namespace
}  // namespace kaveld::app
