// Golden reports: small tables made here, a report state filled per case, the report run
// to "REPORT.TXT" as the disk-file destination writes it, and the bytes compared with the
// expected file of tests/engine/golden/ (worked out by hand from the layout rules).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report_run.h"

namespace kaveld::engine {
namespace {

using testing::date;
using testing::golden;
using testing::logical;
using testing::memo;
using testing::number;
using testing::ReportRun;
using testing::text;

// ITEMS: one field of every type; three records, the last with an empty date.
void make_items(ReportRun& run) {
  run.table(1, "ITEMS.DBF",
            {{"CODE", 'C', 4, 0},
             {"NAME", 'C', 8, 0},
             {"QTY", 'N', 5, 0},
             {"PRICE", 'N', 7, 2},
             {"SOLD", 'D', 8, 0},
             {"OK", 'L', 1, 0},
             {"NOTES", 'M', 10, 0}},
            {{text("A1"), text("Bolt"), number(100), number(1.5), date(2026, 1, 2), logical(true),
              memo("Short note here ok")},
             {text("B2"), text("Nut"), number(200), number(12.25), date(2026, 2, 3), logical(false),
              memo("")},
             {text("C3"), text("Washer"), number(300), number(0.75), platform::Value::of_date(0),
              logical(true), memo("Washers for every bolt")}});
}

void single_table(RunState& s, const char* title1, const char* title2) {
  s.def.rtype = "S1";
  s.def.db_count = 1;
  s.def.dbf01 = "ITEMS.DBF";
  s.def.mtitle1 = title1;
  s.def.mtitle2 = title2;
  s.malt = true;
}

TEST(GoldenReport, CharacterNumericDateAndLogicalColumns) {
  ReportRun run;
  make_items(run);
  single_table(run.state, "ITEM LIST", "ALL ITEMS");
  ReportRun::columns(run.def.fldnam_01, run.def.fldesc_01,
                     {{"CODE", "CODE"},
                      {"NAME", "NAME"},
                      {"QTY", "QUANTITY"},
                      {"PRICE", "PRICE"},
                      {"SOLD", "SOLD ON"},
                      {"OK", "A"}});
  EXPECT_EQ(run.run_to_file(), golden("columns.txt"));
}

// CODE, QTY totalled, PRICE, and PRICE * QTY as a totalled calculated column; margin 2 and
// padding 2; no titles.
void totals_report(ReportRun& run) {
  make_items(run);
  single_table(run.state, "", "");
  run.def.lmargin = 2;
  run.def.padding = 2;
  ReportRun::columns(
      run.def.fldnam_01, run.def.fldesc_01,
      {{"CODE", "CODE"}, {"QTY", "QTY"}, {"PRICE", "PRICE"}, {"PRICE * QTY", "VALUE"}});
  ReportRun::totals(run.def.ftot_01, run.def.dbf01_num, {"QTY", "PRICE * QTY"});
}

TEST(GoldenReport, TotalledAndCalculatedColumnsWithTheReportTotal) {
  ReportRun run;
  totals_report(run);
  EXPECT_EQ(run.run_to_file(), golden("totals_calc.txt"));
  EXPECT_TRUE(run.state.do_total);
}

TEST(GoldenReport, EscapeDuringOutputEndsTheLoopWithTheTotalsSoFar) {
  // One key per record: two records go out, Escape is taken before the third.
  ReportRun run("{!ENTER}{!ENTER}{!ESC}");
  totals_report(run);
  EXPECT_EQ(run.run_to_file(), golden("escape.txt"));
  EXPECT_TRUE(run.backend().finished());
}

TEST(GoldenReport, AQueryThatSelectsNothing) {
  ReportRun run;
  make_items(run);
  single_table(run.state, "ITEM LIST", "ALL ITEMS");
  run.def.mquery = "QTY > 1000";
  ReportRun::columns(run.def.fldnam_01, run.def.fldesc_01,
                     {{"CODE", "CODE"},
                      {"NAME", "NAME"},
                      {"QTY", "QUANTITY"},
                      {"PRICE", "PRICE"},
                      {"SOLD", "SOLD ON"},
                      {"OK", "A"}});
  EXPECT_EQ(run.run_to_file(), golden("query_none.txt"));
  EXPECT_FALSE(run.state.do_total);
}

// SALES: four records; by REGION they come as r1 r3 r4 r2, by REGION+CITY the same.
void make_sales(ReportRun& run, const std::string& order) {
  run.table(1, "SALES.DBF",
            {{"REGION", 'C', 2, 0}, {"CITY", 'C', 6, 0}, {"AMOUNT", 'N', 7, 2}, {"QTY", 'N', 3, 0}},
            {{text("N"), text("AAA"), number(10), number(1)},
             {text("S"), text("AAA"), number(7), number(2)},
             {text("N"), text("AAA"), number(20), number(3)},
             {text("N"), text("BBB"), number(5.5), number(4)}},
            {{"REGION", "REGION"}, {"REGCITY", "REGION+CITY"}}, order);
  RunState& s = run.state;
  s.def.rtype = "S1";
  s.def.db_count = 1;
  s.def.dbf01 = "SALES.DBF";
  s.def.mtitle1 = "SALES";
  s.def.mtitle2 = "BY REGION";
  s.malt = true;
  s.def.ndx_01 = order.empty() ? " " : order;
  s.def.no_ndx1 = order.empty();
  ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01,
                     {{"REGION", "RG"}, {"CITY", "CITY"}, {"AMOUNT", "AMOUNT"}, {"QTY", "Q"}});
  ReportRun::totals(s.def.ftot_01, s.def.dbf01_num, {"AMOUNT"});
}

TEST(GoldenReport, OneLevelSubtotalsOnAKeyWithoutPlus) {
  ReportRun run;
  make_sales(run, "REGION");
  run.def.lbreak = true;
  EXPECT_EQ(run.run_to_file(), golden("subtotals_one.txt"));
  EXPECT_EQ(run.state.cmp_one, " ");
}

TEST(GoldenReport, TwoLevelSubtotalsOnAKeyOfTwoParts) {
  ReportRun run;
  make_sales(run, "REGCITY");
  run.def.lbreak = true;
  EXPECT_EQ(run.run_to_file(), golden("subtotals_two.txt"));
  EXPECT_EQ(run.state.cmp_one, "REGION");
}

TEST(GoldenReport, PageBreaksFollowTheHeaderLinesDirectlyInTheFile) {
  ReportRun run;
  make_sales(run, "");
  run.def.paglen = 10;
  run.def.ftot_01.assign(column_slots, std::nullopt);
  run.def.dbf01_num = 0;
  EXPECT_EQ(run.run_to_file(), golden("page_break.txt"));
  EXPECT_EQ(run.state.page, 3);
}

TEST(GoldenReport, AMemoColumnContinuesUnderItsHeadingAcrossAPageBreak) {
  ReportRun run;
  make_items(run);
  single_table(run.state, "ITEM LIST", "ALL ITEMS");
  run.def.memwide = 10;
  run.def.paglen = 12;
  ReportRun::columns(run.def.fldnam_01, run.def.fldesc_01,
                     {{"CODE", "CODE"}, {"NOTES", "NOTES"}, {"QTY", "QTY"}});
  EXPECT_EQ(run.run_to_file(), golden("memo_page_break.txt"));
  EXPECT_FALSE(run.state.memprt);
}

TEST(GoldenReport, CalculatedColumnsOfTextAndOfNumbers) {
  // A calculation giving text stands left in its 13 positions, one giving a number right,
  // with two decimals; both headings stand right.
  ReportRun run;
  make_items(run);
  single_table(run.state, "", "");
  run.def.lmargin = 0;
  ReportRun::columns(run.def.fldnam_01, run.def.fldesc_01,
                     {{"CODE", "C"}, {"TRIM(NAME) + \"!\"", "SHOUT"}, {"PRICE * 2", "P"}});
  const std::string file = run.run_to_file();
  const std::string heading =
      "C   " + std::string(" ") + "        SHOUT" + " " + "            P" + " ";
  const std::string first =
      "A1  " + std::string(" ") + "Bolt!        " + " " + "         3.00" + " ";
  EXPECT_NE(file.find("\r\n" + heading + "\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\n" + first + "\r\n"), std::string::npos) << file;
}

TEST(GoldenReport, RelationalOneWithTheSecondaryColumnsOnThePrimaryLine) {
  // CUST by CUSTNO; INV by CUSTNO+INVNO, so Cid's first invoice is C01; Bob and Dan have
  // none. Later pages carry three detail lines fewer than the first.
  ReportRun run;
  run.table(1, "CUST.DBF", {{"CUSTNO", 'C', 3, 0}, {"NAME", 'C', 5, 0}},
            {{text("001"), text("Ann")},
             {text("002"), text("Bob")},
             {text("003"), text("Cid")},
             {text("004"), text("Dan")},
             {text("005"), text("Eve")}},
            {{"CUSTNO", "CUSTNO"}}, "CUSTNO");
  run.table(2, "INV.DBF", {{"CUSTNO", 'C', 3, 0}, {"INVNO", 'C', 3, 0}, {"QTY", 'N', 3, 0}},
            {{text("003"), text("C02"), number(4)},
             {text("001"), text("A01"), number(7)},
             {text("003"), text("C01"), number(3)},
             {text("005"), text("E01"), number(5)}},
            {{"CUSTINV", "CUSTNO+INVNO"}}, "CUSTINV");
  RunState& s = run.state;
  s.def.rtype = "R1";
  s.def.db_count = 2;
  s.def.db_kount = 3;
  s.def.mtitle1 = "R1";
  s.malt = true;
  s.def.no_ndx1 = false;
  s.def.no_ndx2 = false;
  s.def.paglen = 11;
  ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01, {{"CUSTNO", "CNO"}, {"NAME", "NAME"}});
  ReportRun::columns(s.def.fldnam_02, s.def.fldesc_02, {{"INVNO", "INV"}, {"QTY", "QTY"}});
  ReportRun::totals(s.def.ftot_02, s.def.dbf02_num, {"QTY"});
  EXPECT_EQ(run.run_to_file(), golden("relational_one.txt"));
  EXPECT_EQ(run.runtime().areas().selected(), 1);
}

}  // namespace
}  // namespace kaveld::engine
