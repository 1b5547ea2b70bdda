// Printer output: printer echo of QOUT/QQOUT, the print head (PROW, PCOL), __EJECT,
// positioned output sent to the printer, print jobs, and SET PRINTER TO a file.
#include <gtest/gtest.h>

#include <string>

#include "platform/output/output_error.h"
#include "platform/output/output_fixture.h"

namespace kaveld::testing {
namespace {

using platform::Device;
using platform::OutputError;

// Sends LPT1 to a file in the test folder. The base class is built first, so its path and set_env
// can already be used in the constructor.
class PrinterTest : public OutputTest {
 protected:
  PrinterTest() { set_env("KAVELD_LPT1", "file:" + path("lpt1.out").string()); }
  // The tests call this after the job has ended, so they do not depend on when the bytes of an
  // open job reach the file.
  std::string printed() { return file("lpt1.out"); }
};

TEST_F(PrinterTest, EchoSendsLinesAndTracksTheHead) {
  out_.set_printer_echo(true);
  // QOUT sends CR LF before its text, not after it, so the head ends on row 1 behind the three
  // letters.
  out_.qout("abc");
  EXPECT_EQ(out_.prow(), 1);
  EXPECT_EQ(out_.pcol(), 3);
  out_.qqout("de");
  EXPECT_EQ(out_.pcol(), 5);
  // The sequence is six characters long, ESC included, so the column goes from 5 to 11.
  out_.qqout("\x1B(s10H");  // control codes count as columns
  EXPECT_EQ(out_.pcol(), 11);
  out_.eject();
  EXPECT_EQ(out_.prow(), 0);
  EXPECT_EQ(out_.pcol(), 0);
  out_.qout("x");
  out_.set_printer_echo(false);
  EXPECT_EQ(printed(), "\r\nabcde\x1B(s10H\f\r\nx");
  EXPECT_EQ(out_.prow(), 1);  // the head stays where the job left it
}

TEST_F(PrinterTest, NothingReachesThePrinterWhileEchoIsOff) {
  out_.qout("screen only");
  // The job opens for printed output and not at the start of the program, so the target file is
  // not even created.
  EXPECT_FALSE(out_.printer().job_open());
  EXPECT_FALSE(std::filesystem::exists(path("lpt1.out")));
  EXPECT_EQ(out_.prow(), 0);
}

TEST_F(PrinterTest, EchoWithConsoleOffLeavesTheScreen) {
  out_.set_console(false);
  out_.set_printer_echo(true);
  out_.qout("paper");
  out_.set_printer_echo(false);
  EXPECT_EQ(printed(), "\r\npaper");
  // The text would have begun on row 1, as QOUT first moves down a line.
  EXPECT_EQ(console_.screen().row_text(1).substr(0, 5), "     ");
}

TEST_F(PrinterTest, EachRunIsAJobAddedToTheFile) {
  out_.set_printer_echo(true);
  out_.qout("one");
  EXPECT_TRUE(out_.printer().job_open());
  out_.set_printer_echo(false);
  EXPECT_FALSE(out_.printer().job_open());
  out_.set_printer_echo(true);
  out_.qout("two");
  out_.set_printer_echo(false);
  // The second job is added behind the first. The CR LF between them is the one that begins the
  // second QOUT, not a mark between jobs.
  EXPECT_EQ(printed(), "\r\none\r\ntwo");
}

TEST_F(PrinterTest, EjectAloneIsAJobOfItsOwn) {
  // With neither echo nor the device on the printer nothing would end the job later, so the eject
  // has to close it itself.
  out_.eject();
  EXPECT_FALSE(out_.printer().job_open());
  EXPECT_EQ(printed(), "\f");
}

TEST_F(PrinterTest, TheJobLastsWhileEitherEchoOrTheDeviceRoutesToThePrinter) {
  out_.set_printer_echo(true);
  out_.set_device(Device::printer);
  out_.qout("a");
  out_.set_printer_echo(false);
  EXPECT_TRUE(out_.printer().job_open());
  // After "a" the head is at (1, 1). Going to (3, 2) takes two line ends and then two blanks.
  out_.devpos(3, 2);
  out_.devout("b");
  out_.set_device(Device::screen);
  EXPECT_FALSE(out_.printer().job_open());
  EXPECT_EQ(printed(), "\r\na\r\n\r\n  b");
}

// Positioned output on the printer, from a head already at (2, 5).
struct MoveCase {
  int row, col;
  const char* bytes;  // what is sent after the head reached (2, 5)
  // The head expected after the move, before anything is written there.
  int prow, pcol;
};

class PrinterPositionTest : public PrinterTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PrinterPositionTest, MovesTheHeadWithLineEndsBlanksAndFormFeeds) {
  const MoveCase& c = GetParam();
  out_.set_device(Device::printer);
  out_.devpos(2, 5);
  // The way from (0, 0) to (2, 5): two line ends and five blanks. It is sent in every case, so it
  // is put before the expected bytes.
  const std::string before = "\r\n\r\n     ";
  out_.devpos(c.row, c.col);
  EXPECT_EQ(out_.prow(), c.prow);
  EXPECT_EQ(out_.pcol(), c.pcol);
  out_.devout("X");
  EXPECT_EQ(out_.pcol(), c.pcol + 1);
  out_.set_device(Device::screen);
  EXPECT_EQ(printed(), before + c.bytes + "X");
}

// The head can only go forward on paper. A column to the left needs a CR and blanks from column 0,
// and a row above needs a form feed and then a count from (0, 0). The last case becomes (0, 0),
// which lies above row 2, so it sends a form feed too.
INSTANTIATE_TEST_SUITE_P(Moves, PrinterPositionTest,
                         ::testing::Values(MoveCase{2, 5, "", 2, 5},     // already there
                                           MoveCase{2, 8, "   ", 2, 8},  // right on the row
                                           MoveCase{2, 1, "\r ", 2, 1},  // left: CR, then blanks
                                           MoveCase{4, 3, "\r\n\r\n   ", 4,
                                                    3},                     // down: CR LF a row
                                           MoveCase{1, 0, "\f\r\n", 1, 0},  // up: a new page
                                           MoveCase{0, 2, "\f  ", 0, 2},    // to the new page's top
                                           MoveCase{-3, -1, "\f", 0, 0}));  // negatives count as 0

TEST_F(PrinterTest, SetprcMovesTheHeadWithoutSendingAnything) {
  out_.set_device(Device::printer);
  // Only the count changes: the move from column 10 to 12 then sends two blanks and no line ends.
  out_.setprc(5, 10);
  out_.devpos(5, 12);
  out_.set_device(Device::screen);
  EXPECT_EQ(printed(), "  ");
}

TEST_F(PrinterTest, PositionedOutputOnThePrinterLeavesTheScreenAlone) {
  console_.setpos(7, 7);
  out_.set_device(Device::printer);
  out_.devpos(1, 1);
  // The colour has no meaning on paper and must not show up among the printed bytes.
  out_.devout("p", "W+/R");
  out_.set_device(Device::screen);
  EXPECT_EQ(console_.row(), 7);
  EXPECT_EQ(console_.screen().cell(1, 1).ch, ' ');
  EXPECT_EQ(printed(), "\r\n p");
}

TEST_F(PrinterTest, WithoutAnySettingLpt1IsTheFileLpt1PrnHere) {
  set_env("KAVELD_LPT1", std::nullopt);
  out_.set_printer_echo(true);
  out_.qqout("dflt");
  out_.set_printer_echo(false);
  EXPECT_EQ(file("LPT1.PRN"), "dflt");
}

TEST_F(PrinterTest, PrnIsLpt1) {
  out_.set_printer_port("prn");
  EXPECT_EQ(out_.printer_port(), "LPT1");
  out_.set_printer_echo(true);
  out_.qqout("via prn");
  out_.set_printer_echo(false);
  EXPECT_EQ(printed(), "via prn");
}

TEST_F(PrinterTest, APortWithoutATargetIsReportedAndTheOtherOutputsGoOn) {
  out_.set_printer_port("LPT2");
  out_.set_alternate_file("ALT");
  out_.set_alternate(true);
  out_.set_printer_echo(true);
  try {
    out_.qout("text");
    FAIL() << "no error";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.target(), "LPT2");
    EXPECT_EQ(e.problem(), "no printer is set up for this port");
  }
  // The printer's error is raised only after the screen and the alternate file have had the text.
  // If it came first, both would lose the line.
  EXPECT_EQ(console_.screen().row_text(1).substr(0, 4), "text");
  out_.close_alternate();
  EXPECT_EQ(file("ALT.TXT"), "\r\ntext");
}

TEST_F(PrinterTest, SetPrinterToAFileCreatesItEmptyUnlessAdditive) {
  write_file(path("LIST.PRN"), "old");
  // The old content goes as soon as the port is set, before anything is printed. A name without an
  // extension gets .PRN.
  out_.set_printer_port("LIST");
  EXPECT_EQ(out_.printer_port(), "LIST.PRN");
  EXPECT_EQ(file("LIST.PRN"), "");
  out_.set_printer_echo(true);
  out_.qqout("new");
  out_.set_printer_echo(false);
  out_.set_printer_port("LIST.PRN", true);
  out_.set_printer_echo(true);
  out_.qqout("+more");
  // Echo stays on across the change, so the next output opens a job on LPT1 without being switched
  // on again.
  out_.set_printer_port("");  // ends the job, back to LPT1
  EXPECT_EQ(file("LIST.PRN"), "new+more");
  EXPECT_EQ(out_.printer_port(), "LPT1");
  out_.qqout("lpt1");
  out_.set_printer_echo(false);
  EXPECT_EQ(printed(), "lpt1");
}

TEST_F(PrinterTest, BytesPassUnchanged) {
  std::string all;
  // Takes in zero, CR, LF, form feed and ESC, so any translation or stop at a zero byte would
  // show. QQOUT adds no line end of its own.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  out_.set_printer_echo(true);
  out_.qqout(all);
  out_.set_printer_echo(false);
  EXPECT_EQ(printed(), all);
}

}  // namespace
}  // namespace kaveld::testing
