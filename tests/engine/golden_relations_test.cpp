// Golden relational reports: "R1" orders with their customer on the same line (the first
// matching customer only, none for an order without one), totals of both sides and their
// subtotals, page breaks repeating both headings; "R2" customers with their orders as
// groups, page breaks inside a group (secondary headings) and between customers (primary
// headings), a customer without orders, and whole after an Escape that closed a dialogue
// before the run. The expected files were worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/report_run.h"

namespace kaveld::engine {
namespace {

using testing::golden;
using testing::number;
using testing::ReportRun;
using testing::text;

void common(RunState& s, const char* type) {
  s.def.rtype = type;
  s.def.db_count = 2;
  s.def.mtitle1 = "ORDERS";
  s.def.mtitle2 = "";
  s.def.rwidth = 40;
  s.def.lmargin = 2;
  s.def.paglen = 12;
  s.malt = true;
}

TEST(GoldenRelations, OneToOneLookupWithTotalsSubtotalsAndPageBreaks) {
  ReportRun run;
  // Orders of 001 (two), 002 and 003, which no customer has.
  run.table(1, "ORD.DBF", {{"CUSTNO", 'C', 3, 0}, {"ORDNO", 'C', 2, 0}, {"QTY", 'N', 3, 0}},
            {{text("001"), text("O1"), number(5)},
             {text("003"), text("O2"), number(7)},
             {text("001"), text("O3"), number(2)},
             {text("002"), text("O4"), number(1)}},
            {{"CUSTNO", "CUSTNO"}}, "CUSTNO");
  // Two customers 001: Ann comes first in the tag and is the one used.
  run.table(2, "CUST.DBF", {{"CUSTNO", 'C', 3, 0}, {"NAME", 'C', 6, 0}, {"CREDIT", 'N', 5, 0}},
            {{text("001"), text("Ann"), number(100)},
             {text("002"), text("Bob"), number(250)},
             {text("001"), text("Amy"), number(999)},
             {text("004"), text("Dan"), number(40)}},
            {{"CUSTNO", "CUSTNO"}}, "CUSTNO");
  RunState& s = run.state;
  common(s, "R1");
  s.def.db_kount = 3;
  s.def.lbreak = true;
  s.def.no_ndx1 = false;
  s.def.no_ndx2 = false;
  ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01,
                     {{"CUSTNO", "CUST"}, {"ORDNO", "NO"}, {"QTY", "QTY"}});
  ReportRun::totals(s.def.ftot_01, s.def.dbf01_num, {"QTY"});
  ReportRun::columns(s.def.fldnam_02, s.def.fldesc_02, {{"NAME", "NAME"}, {"CREDIT", "CREDIT"}});
  ReportRun::totals(s.def.ftot_02, s.def.dbf02_num, {"CREDIT"});
  EXPECT_EQ(run.run_to_file(), golden("r1_lookup.txt"));
}

// Customers with their orders: Ann has three, Bob none, Cid one; CUSTNO+ORDNO puts Ann's
// in order number order.
void customers_with_orders(ReportRun& run) {
  run.table(1, "CUST.DBF", {{"CUSTNO", 'C', 3, 0}, {"NAME", 'C', 6, 0}},
            {{text("003"), text("Cid")}, {text("001"), text("Ann")}, {text("002"), text("Bob")}},
            {{"CUSTNO", "CUSTNO"}}, "CUSTNO");
  run.table(2, "ORD.DBF", {{"CUSTNO", 'C', 3, 0}, {"ORDNO", 'C', 2, 0}, {"QTY", 'N', 3, 0}},
            {{text("001"), text("O5"), number(4)},
             {text("003"), text("O2"), number(7)},
             {text("001"), text("O1"), number(5)},
             {text("001"), text("O3"), number(2)}},
            {{"CUSTORD", "CUSTNO+ORDNO"}}, "CUSTORD");
  RunState& s = run.state;
  common(s, "R2");
  s.def.no_ndx1 = false;
  s.def.no_ndx2 = false;
  ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01, {{"CUSTNO", "CUST"}, {"NAME", "NAME"}});
  ReportRun::totals(s.def.ftot_01, s.def.dbf01_num, {});
  ReportRun::columns(s.def.fldnam_02, s.def.fldesc_02, {{"ORDNO", "NO"}, {"QTY", "QTY"}});
  ReportRun::totals(s.def.ftot_02, s.def.dbf02_num, {"QTY"});
}

TEST(GoldenRelations, RelationalTwoGroupsAcrossPageBreaks) {
  ReportRun run;
  customers_with_orders(run);
  EXPECT_EQ(run.run_to_file(), golden("r2_pages.txt"));
}

std::string screen_text(const platform::Screen& screen) {
  std::string all;
  for (int row = 0; row < platform::Screen::rows; ++row) all += screen.row_text(row) + "\n";
  return all;
}

// The run frame from Report Ready on, through the dialogues a script answers; the run
// then waits on the viewer (disk file) or on the key that ends screen output, which the
// script leaves unanswered so that the screen stays to be read.
struct FramedRun {
  std::string file;    // REPORT.TXT
  std::string screen;  // the screen the run ended on
};
FramedRun framed_run(const std::string& script) {
  ReportRun run(script);
  customers_with_orders(run);
  run.control.oldef = true;
  get_finfo(run.runtime(), run.def);
  EXPECT_THROW(prnt_rpt(run.context()), platform::ScriptEnded);
  FramedRun seen;
  seen.screen = screen_text(run.runtime().screen());
  if (std::filesystem::exists(run.dir() / "REPORT.TXT"))
    seen.file = kaveld::testing::read_file(run.dir() / "REPORT.TXT");
  return seen;
}

// A key that closed a dialogue before the run is not a key pressed during it: whichever
// way an Escape came before the run, the whole report is written.
TEST(GoldenRelations, RelationalTwoIsWholeAfterAnEscapeBeforeTheRun) {
  // Disk File, its notice dismissed with Escape.
  EXPECT_EQ(framed_run("{ENTER}{DOWN 2}{ENTER}{ESC}").file, golden("r2_pages.txt"));

  // On the screen the report scrolls by; the screen it ends on is the one a run without
  // any Escape ends on: Screen chosen with Enter, the pause hint left to time out.
  const std::string whole = framed_run("{ENTER}{DOWN}{ENTER}{TIMEOUT}").screen;
  EXPECT_NE(whole.find("18.00 ** Total"), std::string::npos) << whole;
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"the pause hint dismissed with Escape", "{ENTER}{DOWN}{ENTER}{ESC}"},
      {"Escape in the destination menu", "{ENTER}{ESC}{TIMEOUT}"},
      {"both", "{ENTER}{ESC}{ESC}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(framed_run(c.script).screen, whole);
  }
}

}  // namespace
}  // namespace kaveld::engine
