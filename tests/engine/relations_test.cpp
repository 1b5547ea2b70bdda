// The relational record walks: the key comparison, the one-to-one lookup of "R1" with and
// without a match, and the "R2" groups with their headings, subtotals and a customer
// without invoices, written to the disk file and compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/columns.h"
#include "engine/destination.h"
#include "engine/relations.h"
#include "engine/report_tables.h"
#include "engine/run.h"
#include "engine/run_state.h"
#include "engine/totals.h"
#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/expr/functions.h"
#include "platform/index/tag_builder.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::engine {
namespace {

using kaveld::testing::read_file;
using platform::Value;
using ui::testing::DialogueRuntime;
using ui::testing::make_table;
using ui::testing::number;
using ui::testing::text;

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// CUST: 001 Ann, 002 Bob, 003 Cid, tag CUSTNO; INV: Ann's A01, Cid's C02 and C01 (in
// that record order), tag CUSTINV on CUSTNO+INVNO.
class Relations : public ::testing::Test {
 protected:
  void SetUp() override {
    d.runtime().expr().today = [] { return platform::julian_day(2003, 1, 2); };
    make_table(d.runtime(), "CUST.DBF", {{"CUSTNO", 'C', 3}, {"NAME", 'C', 8}},
               {{text("003"), text("Cid")}, {text("001"), text("Ann")}, {text("002"), text("Bob")}},
               {{"CUSTNO", "CUSTNO"}});
    make_table(d.runtime(), "INV.DBF", {{"CUSTNO", 'C', 3}, {"INVNO", 'C', 3}, {"QTY", 'N', 3}},
               {{text("003"), text("C02"), number(5, 3)},
                {text("001"), text("A01"), number(7, 3)},
                {text("003"), text("C01"), number(3, 3)}},
               {{"CUSTINV", "CUSTNO+INVNO"}});
    d.runtime().areas().close_all();
    config.frame.plogo = "TITLE";
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
    s.def.mtitle1 = "T1";
    s.def.mtitle2 = " ";
    s.def.rwidth = 40;
    s.def.lmargin = 2;
    s.def.dbf01 = "CUST.DBF";
    s.def.ndx_01 = "CUSTNO";
    s.def.dbf02 = "INV.DBF";
    s.def.ndx_02 = "CUSTINV";
    s.def.db_count = 2;
    engine::fill_slots(s.def.fldnam_01, {"CUSTNO", "NAME"});
    engine::fill_slots(s.def.fldesc_01, {"CUSTNO", "NAME"});
    engine::fill_slots(s.def.ftot_01, {});
    engine::fill_slots(s.def.fldnam_02, {"INVNO", "QTY"});
    engine::fill_slots(s.def.fldesc_02, {"INV", "QTY"});
    engine::fill_slots(s.def.ftot_02, {"QTY"});
    s.def.dbf02_num = 1;
  }
  void open() {
    const TableOpen opened = open_report_tables(d.runtime(), s.def);
    ASSERT_TRUE(opened) << opened.problem();
    get_finfo(d.runtime(), s.def);
  }
  // The report run to "REPORT.TXT"; its bytes.
  std::string report() {
    open();
    route_to_file(d.runtime(), s);
    run_report(d.runtime(), d.toolkit(), s);
    restore_output(d.runtime());
    return read_file(d.dir() / "REPORT.TXT");
  }

  DialogueRuntime d;
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  RunState s{config, def, control};
};

TEST(KeyMatches, EqualOrForTextsBeginningWithThePrimaryKey) {
  struct Case {
    Value secondary;
    Value primary;
    bool matches;
  };
  const Case cases[] = {
      {text("001A01"), text("001"), true},
      {text("001"), text("001"), true},
      {text("001A01"), text(""), true},
      {text("00"), text("001"), false},
      {text("002A01"), text("001"), false},
      {text("001   A01"), text("001   "), true},
      {text("001A01"), text("001 "), false},
      {number(12), number(12, 10), true},
      {number(12), number(13), false},
      {Value::of_date(100), Value::of_date(100), true},
      {Value::of_date(100), Value::of_date(101), false},
      {Value::of_logical(true), Value::of_logical(true), true},
      {text("12"), number(12), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondary.text + "/" + c.primary.text);
    EXPECT_EQ(key_matches(c.secondary, c.primary), c.matches);
  }
}

TEST_F(Relations, OneToOneLookupAppendsTheFirstMatchOnly) {
  s.def.rtype = "R1";
  s.def.db_kount = 3;
  s.def.ndx_02 = "CUSTINV";
  open();
  route_to_file(d.runtime(), s);
  init_accum(s);
  prepare_run(d.runtime(), s);
  struct Case {
    const char* key;
    bool found;
    const char* written;
  };
  // Cid has C01 and C02: C01 comes first in the tag; Bob has none.
  const Case cases[] = {
      {"003", true, "C01       3 "}, {"002", false, ""}, {"001", true, "A01       7 "}};
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(relate_one(d.runtime(), d.toolkit(), s, text(c.key)), c.found);
    EXPECT_EQ(d.runtime().areas().selected(), 1);
    expected += c.written;
  }
  EXPECT_EQ(s.lr_total2[0], 10);
  EXPECT_EQ(s.l2_total2[0], 10);
  EXPECT_EQ(s.lr_total[0], 0);
  EXPECT_TRUE(s.do_total);
  release_run(s);
  restore_output(d.runtime());
  EXPECT_EQ(read_file(d.dir() / "REPORT.TXT"), expected);
}

// The first page header of the fixture's reports up to the start of the first detail line.
std::string first_header(const std::string& headings) {
  return "\r\n01/02/03" + blanks(11) + "T1" + blanks(9) + "PAGE: 1" +  // title line
         "\r\n" + blanks(20) +                                         // empty second title
         "\r\n\r\n\r\n  " + headings +                                 // the headings
         "\r\n\r\n  ";
}

TEST_F(Relations, RelationalTwoGroupsWithSubtotalsAndACustomerWithoutInvoices) {
  s.def.rtype = "R2";
  const std::string primary_headings = "CUSTNO NAME     ";
  const std::string secondary_headings = "INV     QTY ";
  const std::string m = "  ", m3 = "     ";
  const std::string expected =
      first_header(primary_headings) +
      // Ann: her line, an empty line, the secondary headings, an empty m+3 line, A01, an
      // empty m+3 line, an empty line, the subtotal and two empty margin lines.
      "001    Ann      " + "\r\n" + "\r\n" + m3 + secondary_headings + "\r\n" + m3 + "\r\n" + m3 +
      "A01       7 " + "\r\n" + m3 + "\r\n" + "\r\n" + m3 + blanks(4) + "   7.00 " + " * Subtotal" +
      "\r\n" + m + "\r\n" + m +
      // Bob: the primary headings again, an empty line, his line and an empty line.
      "\r\n" + m + primary_headings + "\r\n" + "\r\n" + m + "002    Bob      " + "\r\n" +
      // Cid follows Bob with no headings; C01 before C02.
      "\r\n" + m + "003    Cid      " + "\r\n" + "\r\n" + m3 + secondary_headings + "\r\n" + m3 +
      "\r\n" + m3 + "C01       3 " + "\r\n" + m3 + "C02       5 " + "\r\n" + m3 + "\r\n" + "\r\n" +
      m3 + blanks(4) + "   8.00 " + " * Subtotal" + "\r\n" + m + "\r\n" + m +
      // The report total and the end line.
      "\r\n" + "\r\n" + m3 + blanks(4) + "  15.00 " + "** Total" + "\r\n" + m + "\r\n" + m +
      "\r\n" + "\r\n" + blanks(9) + "**  END OF REPORT  **" + "\r\n";
  EXPECT_EQ(report(), expected);
}

TEST_F(Relations, RelationalTwoWithoutTotalsOrGroups) {
  s.def.rtype = "R2";
  engine::fill_slots(s.def.ftot_02, {});
  s.def.dbf02_num = 0;
  s.def.mquery = "CUSTNO = '002'";  // Bob, who has no invoices
  EXPECT_EQ(report(), first_header("CUSTNO NAME     ") + "002    Bob      " + "\r\n" + "\r\n" +
                          "\r\n" + blanks(9) + "**  END OF REPORT  **" + "\r\n");
}

TEST_F(Relations, EscapeWhileAGroupIsListedStillWritesItsSubtotal) {
  s.def.rtype = "R2";
  s.def.mquery = "CUSTNO = '003'";  // Cid, with C01 and C02
  // The poll before Cid's line and the group's first poll find no key, the group's second
  // takes Escape.
  d.runtime().keyboard().push(0);
  d.runtime().keyboard().push(0);
  d.runtime().keyboard().push(platform::keys::escape);
  const std::string m = "  ", m3 = "     ";
  EXPECT_EQ(report(), first_header("CUSTNO NAME     ") + "003    Cid      " + "\r\n" + "\r\n" + m3 +
                          "INV     QTY " + "\r\n" + m3 + "\r\n" + m3 + "C01       3 " + "\r\n" +
                          m3 + "\r\n" + "\r\n" + m3 + blanks(4) + "   3.00 " + " * Subtotal" +
                          "\r\n" + m + "\r\n" + m + "\r\n" + "\r\n" + m3 + blanks(4) + "   3.00 " +
                          "** Total" + "\r\n" + m + "\r\n" + m + "\r\n" + "\r\n" + blanks(9) +
                          "**  END OF REPORT  **" + "\r\n");
}

// A fault while a secondary record's key is read for the comparison, made with exact
// comparison off, stops the run with the setting back on.
TEST_F(Relations, AFaultWhileASecondaryKeyIsComparedLeavesExactComparisonOn) {
  platform::Runtime& rt = d.runtime();
  ASSERT_TRUE(rt.areas().use("INV.DBF", false, "", 0, false));
  // The key asks the tag test, which the fault below stands in for a damaged file.
  ASSERT_TRUE(platform::dbcreatein(rt.expr(), 1, "CUSTFLT",
                                   "IIF(IS_IT_TAG(RECNO()), CUSTNO, CUSTNO) + INVNO")
                  .ok());
  rt.areas().close_all();
  s.def.rtype = "R2";
  s.def.ndx_02 = "CUSTFLT";
  open();
  route_to_file(rt, s);
  rt.expr().is_it_tag = [](std::uint32_t) -> bool {
    throw platform::FileError("INV.DBF", "record 2 is cut short");
  };
  EXPECT_THROW(run_report(rt, d.toolkit(), s), platform::FileError);
  restore_output(rt);
  EXPECT_TRUE(rt.settings().exact);
}

TEST_F(Relations, EscapeBetweenPrimaryRecordsEndsTheWalkBeforeTheNextLine) {
  s.def.rtype = "R2";
  engine::fill_slots(s.def.ftot_02, {});
  s.def.dbf02_num = 0;
  s.def.mquery = "CUSTNO <> '001'";  // Bob, who has no invoices, then Cid
  // Bob's poll finds no key; the poll before Cid's line takes Escape.
  d.runtime().keyboard().push(0);
  d.runtime().keyboard().push(platform::keys::escape);
  EXPECT_EQ(report(), first_header("CUSTNO NAME     ") + "002    Bob      " + "\r\n" + "\r\n" +
                          "\r\n" + blanks(9) + "**  END OF REPORT  **" + "\r\n");
}

}  // namespace
}  // namespace kaveld::engine
