// The ways a design falls back or starts again: a primary table without tags or an Escape
// at its tag chooser (a single-table report without subtotals), no secondary table or
// tag (the same), the primary table chosen again as secondary (a restart), and a
// secondary field pass that chooses nothing (a single-table report that keeps its
// subtotals). Each fallback's report prints as `kaveld run` prints its saved definition.
#include <gtest/gtest.h>

#include <string>

#include "app/design_road.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;
using testing::DesignRun;

// Report menu entry (0 "S1", 1 "R1", 2 "R2"), then the parameters with subtotals asked for.
std::string start(int entry) {
  const std::string down = entry > 0 ? "{DOWN " + std::to_string(entry) + "}" : "";
  return "{ENTER} " + down + "{ENTER} \"t\"{ENTER 9}\"Y\" ";
}
// Saved as FALLBK.RPC and run to the disk file, then out of the program.
constexpr const char* save_and_run =
    " \"Y\"\"FALLBK\"{ENTER} {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC} {END}{ENTER}";

struct FallbackCase {
  const char* name;
  std::string keys;
  const char* message;  // a line the fallback shows
  std::string rtype;
  int db_count;
  bool lbreak;
  std::string ndx_01, dbf02, ndx_02;
};

class DesignFallback : public ::testing::TestWithParam<FallbackCase> {
 protected:
  testing::DesignFolder folder;
};

TEST_P(DesignFallback, GoesOnAsTheReportItLeaves) {
  const FallbackCase& c = GetParam();
  DesignRun run(c.keys + save_and_run);
  ASSERT_EQ(run.run(), 0) << run.writer.err.str();
  EXPECT_TRUE(run.showed(c.message));
  ASSERT_EQ(run.runs.size(), 1u);
  const engine::ReportDefinition& def = run.runs[0];
  EXPECT_EQ(def.rtype, c.rtype);
  EXPECT_EQ(def.db_count, c.db_count);
  EXPECT_EQ(def.lbreak, c.lbreak);
  EXPECT_EQ(def.ndx_01, c.ndx_01);
  EXPECT_EQ(def.no_ndx1, c.ndx_01 == " ");
  EXPECT_EQ(def.dbf02, c.dbf02);
  EXPECT_EQ(def.ndx_02, c.ndx_02);
  EXPECT_EQ(def.no_ndx2, c.ndx_02 == " ");

  std::string out;
  ASSERT_EQ(run_kaveld("run FALLBK.RPC --output batch.txt", out), 0) << out;
  EXPECT_EQ(read_file("REPORT.TXT"), read_file("batch.txt"));
}

// INV's fields CUSTNO and AMOUNT, headings kept, AMOUNT totalled, no calculated column, no
// query.
const std::string inv_columns = " {ENTER} {DOWN 2}{ENTER} {F10} {ENTER 2} {ENTER}{F10} {ESC} \"N\"";
// The same for CUST: CUSTNO and NAME, no number among them, no query.
const std::string cust_columns = " {ENTER} {DOWN}{ENTER} {F10} {ENTER 2} \"N\"";

INSTANTIATE_TEST_SUITE_P(
    Each, DesignFallback,
    ::testing::Values(
        // PLAIN has no index: the "R1" becomes an "S1", and no secondary step follows.
        FallbackCase{"NoTags",
                     start(1) + "{DOWN 2}{ENTER} {ENTER} {ENTER}{DOWN}{ENTER}{F10} "
                                "{ENTER 2} {ENTER}{F10} {ESC} \"N\"",
                     "No Tags Exist for This File", "S1", 1, false, " ", " ", " "},
        FallbackCase{"EscapeAtTheTagChooser", start(0) + "{DOWN}{ENTER} {ESC}" + inv_columns,
                     "ESC - No Selection", "S1", 1, false, " ", " ", " "},
        FallbackCase{"NoSecondaryTable",
                     start(2) + "{ENTER} {ENTER} {TIMEOUT}" + cust_columns + " {ESC} {TIMEOUT}",
                     "You Have Not Chosen a Secondary File ", "S1", 1, false, "CUSTNO", " ", " "},
        FallbackCase{"EscapeAtTheSecondaryTagChooser",
                     start(2) + "{ENTER} {ENTER} {TIMEOUT}" + cust_columns +
                         " {DOWN}{ENTER} {ESC} {TIMEOUT}",
                     "You Have Not Chosen a Secondary Index", "S1", 1, false, "CUSTNO", "INV.DBF",
                     " "},
        FallbackCase{
            "NoSecondaryField",
            start(2) + "{ENTER} {ENTER} {TIMEOUT}" + cust_columns + " {DOWN}{ENTER} {ENTER} {F10}",
            "[  Choose Secondary Database Fields  ]", "S1", 1, true, "CUSTNO", "INV.DBF",
            "CUSTNO"}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

TEST(DesignSameFile, ChosenTwiceRestartsAtTheReportMenu) {
  testing::DesignFolder folder;
  DesignRun run(start(2) + "{ENTER} {ENTER} {TIMEOUT}" + cust_columns +
                " {ENTER} {TIMEOUT} {END}{ENTER} {END}{ENTER}");
  ASSERT_EQ(run.run(), 0) << run.writer.err.str();
  EXPECT_TRUE(run.showed("ERROR - Same File Chosen for Primary & Secondary File"));
  EXPECT_TRUE(run.showed("                Program Will Restart                 "));
  EXPECT_TRUE(run.runs.empty());
  ASSERT_EQ(run.menu_visits.size(), 2u);
  EXPECT_FALSE(run.menu_visits[1].tables_open);
  EXPECT_EQ(run.menu_visits[1].dbf01, " ");
}

}  // namespace
}  // namespace kaveld::app
