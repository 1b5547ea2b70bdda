// The road of a new report through the program's own dialogues: "S1", "R1" and "R2"
// designed from the main menu, saved, run to the disk file and compared byte for byte with
// a golden report and with `kaveld run` of the saved definition.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/design_road.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using testing::batch_run;
using testing::DesignRun;

// The golden report `name` with today's date in its page headers.
std::string golden(const std::string& name) {
  std::string report = read_file(fs::path(KAVELD_SOURCE_DIR) / "tests/app/golden" / name);
  for (std::size_t at = report.find("MM/DD/YY"); at != std::string::npos;
       at = report.find("MM/DD/YY", at))
    report.replace(at, 8, testing::today());
  return report;
}

class DesignRoad : public ::testing::Test {
 protected:
  // Designs, saves and runs to the disk file; the report written.
  std::string design_and_run(const std::string& script) {
    DesignRun run(script);
    EXPECT_EQ(run.run(), 0) << run.writer.err.str();
    EXPECT_FALSE(run.writer.keys_ran_out);
    EXPECT_EQ(run.runs.size(), 1u);
    return read_file("REPORT.TXT");
  }

  testing::DesignFolder folder;
};

// The keys that end every design below: the save offer taken with the name, the Report
// Ready screen, "Disk File", the pause hint passed, the viewer left, and the main menu's
// exit.
std::string save_and_run(const std::string& name) {
  return "\"Y\"\"" + name + "\"{ENTER} {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC} {END}{ENTER}";
}

TEST_F(DesignRoad, SingleTableWithSubtotalsTwoTotalsAndACalculatedColumn) {
  const std::string report = design_and_run(R"(
    {ENTER}                               # main menu: Create a New Report
    {ENTER}                               # report menu: Single File Report
    "invoices"{ENTER} "by customer"{ENTER} {ENTER}
    {ENTER 5} {ENTER} "Y"                 # the settings kept, subtotals asked for
    {DOWN}{ENTER}                         # INV.DBF
    {ENTER}                               # tag CUSTNO
    {TIMEOUT}                             # the subtotal reminder
    {ENTER} {DOWN}{ENTER} {DOWN}{ENTER} {DOWN}{ENTER} {F10}   # CUSTNO INVNO AMOUNT QTY
    "cust"{ENTER} "inv"{ENTER} {ENTER} {ENTER}
    {ENTER} {DOWN}{ENTER} {F10}           # AMOUNT and QTY totalled
    {ENTER} {DOWN 2}{ENTER} "* QTY"{ENTER} "extended"{ENTER} "Y"   # AMOUNT * QTY, totalled
    {ESC}                                 # no more calculated columns
    "N"                                   # no query
  )" + save_and_run("INVS"));
  EXPECT_EQ(report, golden("design_s1.txt"));
  EXPECT_EQ(report, batch_run("INVS.RPC"));
}

TEST_F(DesignRoad, RelationalOneEachInvoiceWithItsCustomer) {
  const std::string report = design_and_run(R"(
    {ENTER}
    {DOWN}{ENTER}                         # Relational Report One
    "invoices"{ENTER} "with their customers"{PGDN}
    {DOWN}{ENTER} {ENTER}                 # INV.DBF on CUSTNO
    {TIMEOUT}                             # the relational reminder
    {ENTER} {DOWN}{ENTER} {DOWN}{ENTER} {F10}   # CUSTNO INVNO AMOUNT
    {ENTER 3}
    {ENTER} {F10}                         # AMOUNT totalled
    {ESC}                                 # no calculated column
    "N"
    {ENTER} {ENTER}                       # CUST.DBF on CUSTNO
    {DOWN}{ENTER} {DOWN}{ENTER} {F10}     # NAME STATE
    {ENTER} "st"{ENTER}
  )" + save_and_run("INVCUST"));
  EXPECT_EQ(report, golden("design_r1.txt"));
  EXPECT_EQ(report, batch_run("INVCUST.RPC"));
}

TEST_F(DesignRoad, RelationalTwoEachCustomerWithItsInvoices) {
  const std::string report = design_and_run(R"(
    {ENTER}
    {DOWN 2}{ENTER}                       # Relational Report Two
    "customers"{ENTER} "and their invoices"{PGDN}
    {ENTER} {ENTER}                       # CUST.DBF on CUSTNO
    {TIMEOUT}
    {ENTER} {DOWN}{ENTER} {DOWN 2}{ENTER} {F10}   # CUSTNO NAME CREDIT
    "no."{ENTER} {ENTER} {ENTER}
    {TIMEOUT}                             # no primary totals in this type
    "N"
    {DOWN}{ENTER} {PGDN}{ENTER}           # INV.DBF on CUSTINV
    {DOWN}{ENTER} {DOWN}{ENTER} {DOWN}{ENTER} {F10}   # INVNO AMOUNT QTY
    {ENTER 3}
    {ENTER} {F10}                         # AMOUNT totalled
    {ENTER} {DOWN 3}{ENTER} "* 2"{ENTER} "double"{ENTER} "N"   # QTY * 2, not totalled
    {ESC}
  )" + save_and_run("CUSTINV"));
  EXPECT_EQ(report, golden("design_r2.txt"));
  EXPECT_EQ(report, batch_run("CUSTINV.RPC"));
}

}  // namespace
}  // namespace kaveld::app
