// Reports to the printer, its port set to a file through the environment: the pitch codes
// on lines of their own before the first page, a form feed before every page after the
// first and one at the end, the same lines as the disk file otherwise; the progress screen
// with its thermometer while the console is off.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/report_run.h"
#include "engine/run_screens.h"

namespace kaveld::engine {
namespace {

using testing::golden;
using testing::number;
using testing::ReportRun;
using testing::text;

class PrinterOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", run.dir().c_str(), 1);
    ::setenv("KAVELD_LPT1", ("file:" + (run.dir() / "printed.prn").string()).c_str(), 1);
    run.table(
        1, "SALES.DBF",
        {{"REGION", 'C', 2, 0}, {"CITY", 'C', 6, 0}, {"AMOUNT", 'N', 7, 2}, {"QTY", 'N', 3, 0}},
        {{text("N"), text("AAA"), number(10), number(1)},
         {text("S"), text("AAA"), number(7), number(2)},
         {text("N"), text("AAA"), number(20), number(3)},
         {text("N"), text("BBB"), number(5.5), number(4)}});
    RunState& s = run.state;
    s.def.rtype = "S1";
    s.def.db_count = 1;
    s.def.mtitle1 = "SALES";
    s.def.mtitle2 = "BY REGION";
    s.def.paglen = 10;
    ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01,
                       {{"REGION", "RG"}, {"CITY", "CITY"}, {"AMOUNT", "AMOUNT"}, {"QTY", "Q"}});
  }
  void TearDown() override {
    ::unsetenv("KAVELD_LPT1");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  std::string print() {
    route_to_printer(run.runtime(), run.state, "LPT1");
    get_finfo(run.runtime(), run.def);
    run_report(run.runtime(), run.toolkit(), run.state);
    restore_output(run.runtime());
    return kaveld::testing::read_file(run.dir() / "printed.prn");
  }
  // The disk file's lines of the same report with a form feed before the second page's
  // header and one at the end.
  static std::string paged(const std::string& file) {
    std::string bytes = file;
    const std::size_t second = bytes.find("\r\n03/15/26", 1);
    bytes.insert(second, "\f");
    return bytes + "\f";
  }
  ReportRun run;
};

TEST_F(PrinterOutput, LaserPitchCodesCompressedAndFormFeeds) {
  run.control.prtname = "HP LaserJet Series IIP";
  run.def.compress = true;
  EXPECT_EQ(print(), "\r\n\x1b(s10H\r\n\x1b(s17H" + paged(golden("page_break.txt")));
}

TEST_F(PrinterOutput, EpsonNormalPitchOnly) {
  run.control.prtname = "IBM/Epson & Emulators";
  EXPECT_EQ(print(), "\r\n\x12" + paged(golden("page_break.txt")));
}

TEST_F(PrinterOutput, UnknownPrinterGetsNoCodesOnItsPitchLine) {
  run.control.prtname = "Daisywheel";
  EXPECT_EQ(print(), "\r\n" + paged(golden("page_break.txt")));
}

TEST(PrinterEscape, EscapeWhilePrintingStillEndsWithTotalsEndLineAndFormFeed) {
  ReportRun run("{!ENTER}{!ESC}");
  ::setenv("XDG_CONFIG_HOME", run.dir().c_str(), 1);
  ::setenv("KAVELD_LPT1", ("file:" + (run.dir() / "printed.prn").string()).c_str(), 1);
  run.table(1, "T.DBF", {{"QTY", 'N', 3, 0}}, {{number(1)}, {number(2)}, {number(4)}});
  RunState& s = run.state;
  s.def.rtype = "S1";
  s.def.db_count = 1;
  s.control.prtname = "Generic";
  ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01, {{"QTY", "QTY"}});
  ReportRun::totals(s.def.ftot_01, s.def.dbf01_num, {"QTY"});
  route_to_printer(run.runtime(), s, "LPT1");
  get_finfo(run.runtime(), s.def);
  run_report(run.runtime(), run.toolkit(), s);
  restore_output(run.runtime());
  ::unsetenv("KAVELD_LPT1");
  ::unsetenv("XDG_CONFIG_HOME");
  const std::string printed = kaveld::testing::read_file(run.dir() / "printed.prn");
  // One record went out: its total, the end line, then the form feed.
  const std::string tail = "\r\n          1 \r\n    \r\n    \r\n       1.00 ** Total\r\n\r\n" +
                           std::string(29, ' ') + "**  END OF REPORT  **\r\n\f";
  ASSERT_GE(printed.size(), tail.size());
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
  EXPECT_EQ(printed.find("  2 "), std::string::npos);
}

TEST_F(PrinterOutput, TheProgressScreenShowsTheThermometerFilledToTheTop) {
  print();
  const platform::Screen& screen = run.runtime().screen();
  EXPECT_EQ(screen.row_text(0), std::string(80, ' '));  // no report text on the screen
  auto ch = [&](int row, int col) { return screen.cell(row, col).ch; };
  for (int col = 34; col < 43; ++col) {
    EXPECT_EQ(ch(2, col), 220);
    EXPECT_EQ(ch(22, col), 223);
  }
  EXPECT_EQ(screen.row_text(3).substr(35, 4), "100%");
  EXPECT_EQ(screen.row_text(12).substr(35, 4), " 50%");
  EXPECT_EQ(screen.row_text(21).substr(35, 4), "  0%");
  EXPECT_EQ(ch(4, 34), 186);
  EXPECT_EQ(ch(4, 39), 179);
  EXPECT_EQ(ch(6, 39), 197);
  for (int row = 3; row <= 21; ++row) {
    EXPECT_EQ(ch(row, 40), 219) << row;
    EXPECT_EQ(ch(row, 41), 219) << row;
    EXPECT_EQ(screen.cell(row, 40).attr, 0x0C) << row;
  }
  EXPECT_EQ(run.state.gkount, 4);
  EXPECT_TRUE(run.runtime().output().console());
}

TEST_F(PrinterOutput, AQueryOfHalfTheTableStopsTheBarAtTheMiddle) {
  run.def.mquery = "REGION = \"N\" .AND. CITY = \"AAA\"";
  print();
  const platform::Screen& screen = run.runtime().screen();
  EXPECT_EQ(screen.cell(12, 40).ch, 219);
  EXPECT_NE(screen.cell(11, 40).ch, 219);
}

TEST(PrinterThermometer, AnEmptyTableDrawsNoBar) {
  ReportRun run;
  run.table(1, "EMPTY.DBF", {{"A", 'C', 3, 0}}, {});
  run.state.mprt = true;
  fthermo(run.runtime(), run.state, 0, true);
  EXPECT_EQ(run.runtime().screen().cell(2, 34).ch, 220);
  EXPECT_NE(run.runtime().screen().cell(21, 40).ch, 219);
  fthermo(run.runtime(), run.state, 5);
  EXPECT_NE(run.runtime().screen().cell(21, 40).ch, 219);
}

}  // namespace
}  // namespace kaveld::engine
