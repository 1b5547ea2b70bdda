// The saved reports through the program's own dialogues: a report designed and saved,
// chosen from the list, edited and saved under a new name, run again and compared with
// `kaveld run` of the new file; "Recreate Report " through the whole designer; the
// replace question; a missing secondary table; and `kaveld show`.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/design_road.h"
#include "definitions/definition_file.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;
using testing::batch_run;
using testing::DesignRun;
using testing::InFolder;

// A definition that cannot be read fails the test with the reader's message, but the test goes on
// with whatever `def` holds then.
engine::ReportDefinition loaded(const std::string& name) {
  engine::ReportDefinition def;
  const platform::Status result = definitions::read_definition(name, def);
  EXPECT_TRUE(result.ok()) << result.message();
  return def;
}

// The filled slots in order, a comma before each but the first. Empty slots are skipped, so slots
// holding NAME, nothing and CREDIT give "NAME,CREDIT", and a gap does not show in the result.
std::string used(const engine::ColumnTable& table) {
  std::string out;
  for (const auto& slot : table)
    if (slot) out += (out.empty() ? "" : ",") + *slot;
  return out;
}

// A single-table report on INV.DBF by CUSTNO with subtotals, saved as INVS.RPC and run to
// the disk file; the main menu comes back.
constexpr const char* design_invs = R"(
  {ENTER} {ENTER}
  "invoices"{ENTER} "by customer"{ENTER} {ENTER}
  {ENTER 5} {ENTER} "Y"
  {DOWN}{ENTER} {ENTER} {TIMEOUT}
  {ENTER} {DOWN}{ENTER} {DOWN}{ENTER} {F10}
  "cust"{ENTER} "inv"{ENTER} {ENTER}
  {ENTER} {F10}
  {ESC}
  "N"
  "Y""INVS"{ENTER} {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC}
)";

// The run of a saved report to the disk file, "  Run Another Report" answered no and the
// program left from the main menu.
constexpr const char* run_to_disk_and_leave = R"(
  {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC}
  "N"
  {END}{ENTER}
)";

// Each test has a folder of its own as the current directory, so the bare file names in the tests,
// the dialogues and the batch runs all mean files in it.
class SavedReports : public ::testing::Test {
 protected:
  // Both calls rely on `folder` being the current directory already. It is, since members are
  // constructed before SetUp runs.
  void SetUp() override {
    testing::write_configuration(testing::ConfigurationRecord{});
    testing::make_design_tables();
  }

  // Runs the script, which must end the program through the main menu.
  DesignRun& run(const std::string& script) {
    // The reference returned lasts until the next call, which replaces the run, or the end of the
    // test.
    run_ = std::make_unique<DesignRun>(script);
    // A script with too few keys ends with status 3 instead of hanging. The checks do not stop the
    // test, so the comparisons after them still report.
    EXPECT_EQ(run_->run(), 0) << run_->writer.err.str() << run_->screens();
    EXPECT_FALSE(run_->writer.keys_ran_out) << run_->screens();
    return *run_;
  }

  // Declared before `run_`, so it is destroyed after it: the run goes away while its folder is
  // still the current directory.
  InFolder folder;
  std::unique_ptr<DesignRun> run_;
};

// `design_invs` leaves the program at the main menu, where the middle part of the script takes
// over. Its own run has written a REPORT.TXT already, so the checks below must tell the second
// report from the first.
TEST_F(SavedReports, EditedWithParametersAndQuerySavedUnderANewNameAndRunAgain) {
  DesignRun& r = run(std::string(design_invs) + R"(
    {DOWN}{ENTER}                        # main menu: Report Execution Menu
    {ENTER}                              # INVS.RPC
    "Y"                                  # Run This Report
    {DOWN}{ENTER}                        # Parameters/Query
    {ENTER} {ENTER} "second line"{PGDN}  # a second header line
    "Y"                                  # Edit the Query
    {ENTER} {DOWN 2}{ENTER} {DOWN 3}{ENTER} "5"{ENTER} "D" "Q"   # AMOUNT > 5
    "Y" "INVS2"{ENTER}                   # Save New Changes, as INVS2
  )" + run_to_disk_and_leave);
  EXPECT_TRUE(r.showed("[  Select Editing Function  ]"));
  EXPECT_TRUE(r.showed("[  Save or Discard New Definition  ]"));
  const std::string report = read_file("REPORT.TXT");
  EXPECT_EQ(report, batch_run("INVS2.RPC"));
  // Typed in lower case and printed in capitals. The first design has no such line, so finding it
  // shows that REPORT.TXT comes from the edited report.
  EXPECT_NE(report.find("SECOND LINE"), std::string::npos) << report;
  EXPECT_EQ(report.find("I004"), std::string::npos) << "3.10 is not above 5\n" << report;

  const engine::ReportDefinition edited = loaded("INVS2.RPC");
  // The "5" typed is stored with two decimals, and the condition in parentheses.
  EXPECT_EQ(edited.mquery, "(AMOUNT>5.00)");
  // Only the 11 characters typed are compared, whatever follows them in the title.
  EXPECT_EQ(edited.mtitle2.substr(0, 11), "SECOND LINE");
  // The definition edited is left as it was saved first.
  const engine::ReportDefinition first = loaded("INVS.RPC");
  EXPECT_EQ(first.mquery, "");
  // Editing parameters and query must leave the columns alone, so both files name the same ones.
  EXPECT_EQ(used(first.fldnam_01), used(edited.fldnam_01));
}

TEST_F(SavedReports, SavingUnderTheSameNameAsksBeforeReplacing) {
  DesignRun& r = run(std::string(design_invs) + R"(
    {DOWN}{ENTER} {ENTER} "Y"
    {DOWN}{ENTER}
    {ENTER} {ENTER} "replaced"{PGDN}
    "N"                                  # no query
    "Y" "INVS"{ENTER}                    # Save New Changes, under the same name
    "Y"                                  # File Already Exits - Replace?
  )" + run_to_disk_and_leave);
  EXPECT_TRUE(r.showed("  File Already Exits - Replace?"));
  // The new title in the old file shows that the "Y" really replaced it, and not only that the
  // question appeared.
  EXPECT_EQ(loaded("INVS.RPC").mtitle2.substr(0, 8), "REPLACED");
  EXPECT_EQ(read_file("REPORT.TXT"), batch_run("INVS.RPC"));
}

TEST_F(SavedReports, RecreatedThroughTheWholeDesigner) {
  // The second pass through the designer picks another table, other columns and another name,
  // while {PGDN} accepts the parameters as they stand.
  DesignRun& r = run(std::string(design_invs) + R"(
    {DOWN}{ENTER} {ENTER} "Y"
    {DOWN 2}{ENTER}                      # Recreate Report
    {PGDN}                               # the parameters kept
    {ENTER} {ENTER}                      # CUST.DBF on CUSTNO
    {TIMEOUT}                            # the subtotal reminder
    {DOWN}{ENTER} {DOWN 2}{ENTER} {F10}  # NAME CREDIT
    {ENTER} {ENTER}
    {ENTER} {F10}                        # CREDIT totalled
    {ESC}
    "N"
    "Y" "CUSTS"{ENTER}
  )" + run_to_disk_and_leave);
  // The designer's screens ran without the restart hint (the first design showed it).
  const testing::Wait* field_list = nullptr;
  // Each match overwrites the one before, so the pointer ends on the last field list shown, the
  // one of the recreated report. `first_showing` below gives the one of the first design.
  for (const testing::Wait& wait : r.waits())
    if (testing::shows(wait.screen, "[  Choose Primary Database Fields  ]")) field_list = &wait;
  ASSERT_NE(field_list, nullptr) << r.screens();
  EXPECT_EQ(field_list->screen.row_text(24).find("F3-Restart"), std::string::npos);
  // The same row of the first design does hold the hint, which proves that the check above looks
  // in the right place.
  EXPECT_NE(r.first_showing("[  Choose Primary Database Fields  ]")
                ->screen.row_text(24)
                .find("F3-Restart"),
            std::string::npos);

  const engine::ReportDefinition recreated = loaded("CUSTS.RPC");
  EXPECT_EQ(recreated.dbf01, "CUST.DBF");
  EXPECT_EQ(used(recreated.fldnam_01), "NAME,CREDIT");
  EXPECT_EQ(used(recreated.ftot_01), "CREDIT");
  // The description typed in the first design survives, though the table beneath it is now
  // CUST.DBF.
  EXPECT_EQ(recreated.rdesc.substr(0, 8), "INVOICES");
  const std::string report = read_file("REPORT.TXT");
  // A customer's name, so the report is not the one on invoices left by the first design.
  EXPECT_NE(report.find("ADAMS"), std::string::npos) << report;
  EXPECT_EQ(report, batch_run("CUSTS.RPC"));
}

TEST_F(SavedReports, AMissingSecondaryTableIsReportedOnceAndTheListComesBack) {
  // Written directly and not through the designer, so that it can name a secondary table that is
  // not there.
  engine::ReportDefinition def;
  def.rtype = "R2";
  def.db_count = 2;
  def.rdesc = "BROKEN";
  def.dbf01 = "CUST.DBF";
  def.ndx_01 = "CUSTNO";
  def.no_ndx1 = false;
  def.dbf02 = "MISSING.DBF";
  def.ndx_02 = "CUSTNO";
  engine::fill_slots(def.fldnam_01, {"CUSTNO"});
  engine::fill_slots(def.fldesc_01, {"NO"});
  engine::fill_slots(def.fldnam_02, {"INVNO"});
  engine::fill_slots(def.fldesc_02, {"INV"});
  ASSERT_TRUE(definitions::write_definition("BROKEN.RPC", def).ok());

  DesignRun& r = run(R"(
    {DOWN}{ENTER} {ENTER}
    {ENTER}                              # the key that shows the secondary fields
    "Y" {ENTER}                          # run, no edit
    {TIMEOUT}                            # FILE OPEN FAILED
    {ESC} {END}{ENTER}                   # the list again, left; the program left
  )");
  // Counts the reads that waited with the message on the screen. A second report of the same
  // failure, waiting in its turn, would make it 2.
  int reported = 0;
  for (const testing::Wait& wait : r.waits())
    reported += testing::shows(wait.screen, "FILE OPEN FAILED - MISSING.DBF");
  EXPECT_EQ(reported, 1) << r.screens();
  const testing::Wait* failed = r.first_showing("FILE OPEN FAILED - MISSING.DBF");
  ASSERT_NE(failed, nullptr);
  bool list_after = false;
  // The list was on the screen before the failure too, so only the waits after it count. `failed`
  // points into the vector of waits, which no longer grows, so stepping on from it reaches the
  // later ones.
  for (const testing::Wait* w = failed + 1; w < r.waits().data() + r.waits().size(); ++w)
    list_after = list_after || testing::shows(w->screen, "[  Select Report Definition  ]");
  EXPECT_TRUE(list_after) << r.screens();
  EXPECT_TRUE(fs::exists("BROKEN.RPC"));
}

TEST(ShowCommand, PrintsWhatTheReviewScreenShows) {
  InFolder folder;
  folder.copy_demo();
  std::string out;
  ASSERT_EQ(run_kaveld("show custlist.rpc", out), 0) << out;
  // The whole output is compared, so the order of the lines and the tabs count. Without a query
  // the last line still has its tab, with nothing after it.
  EXPECT_EQ(out,
            "description\tCUSTOMERS BY STATE AND CITY\n"
            "type\tS1\n"
            "primary\tCUSTOMER.DBF\tSTATECITY\n"
            "title1\tCUSTOMER LIST\n"
            "title2\tBY STATE AND CITY\n"
            "page\t56\t4\t80\t35\t1\n"
            "compressed\tN\n"
            "subtotals\tY\n"
            "column\tprimary\t1\tSTATE\tST\t2\t0\t-\tfield\n"
            "column\tprimary\t2\tCITY\tCITY\t15\t0\t-\tfield\n"
            "column\tprimary\t3\tNAME\tNAME\t25\t0\t-\tfield\n"
            "column\tprimary\t4\tCREDIT\tCREDIT\t14\t2\ttotal\tfield\n"
            "column\tprimary\t5\tSINCE\tSINCE\t8\t0\t-\tfield\n"
            "query\t\n");

  ASSERT_EQ(run_kaveld("show CUSTINV.RPC", out), 0) << out;
  EXPECT_NE(out.find("type\tR2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("secondary\tINVOICE.DBF\tCUSTINV\n"), std::string::npos) << out;
  EXPECT_NE(out.find("column\tsecondary\t3\tAMOUNT\tAMOUNT\t14\t2\ttotal\tfield\n"),
            std::string::npos)
      << out;
  // A definition with a query is marked ACTIVE here; the line does not carry the expression.
  EXPECT_NE(out.find("query\tACTIVE\n"), std::string::npos) << out;
}

// The test makes no INV.DBF: `show` works from the definition alone.
TEST(ShowCommand, ACalculatedColumnAndAMalformedFile) {
  InFolder folder;
  engine::ReportDefinition def;
  def.rtype = "S1";
  def.db_count = 1;
  def.dbf01 = "INV.DBF";
  // The second entry is not among the names in `db01name`, so it is shown as calculated. The total
  // is matched by the same text in `ftot_01`, which is why plain AMOUNT gets "-".
  engine::fill_slots(def.fldnam_01, {"AMOUNT", "AMOUNT * QTY"});
  engine::fill_slots(def.fldesc_01, {"AMOUNT", "EXTENDED"});
  engine::fill_slots(def.ftot_01, {"AMOUNT * QTY"});
  engine::fill_slots(def.db01name, {"AMOUNT"});
  engine::fill_slots(def.db01type, {"N"});
  engine::fill_slots(def.db01wide, {8});
  engine::fill_slots(def.db01decm, {2});
  ASSERT_TRUE(definitions::write_definition("CALC.RPC", def).ok());
  std::string out;
  ASSERT_EQ(run_kaveld("show CALC.RPC", out), 0) << out;
  // No index was set, so the line ends with an empty field after its tab.
  EXPECT_NE(out.find("primary\tINV.DBF\t\n"), std::string::npos) << out;
  EXPECT_NE(out.find("column\tprimary\t1\tAMOUNT\tAMOUNT\t8\t2\t-\tfield\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("column\tprimary\t2\tAMOUNT * QTY\tEXTENDED\t13\t2\ttotal\tcalculated\n"),
            std::string::npos)
      << out;

  // The first character and the first tag are right and the text stops there, so it is refused for
  // what is missing after them.
  kaveld::testing::write_file("BAD.RPC", "1~RDEno more");
  // `run_kaveld` hands back standard output, so standard error is sent there to catch the message.
  EXPECT_EQ(run_kaveld("show BAD.RPC 2>&1", out), 1);
  EXPECT_NE(out.find("kaveld show: BAD.RPC: "), std::string::npos) << out;
  EXPECT_EQ(read_file("BAD.RPC"), "1~RDEno more");
}

}  // namespace
}  // namespace kaveld::app
