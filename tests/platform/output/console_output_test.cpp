// Console output of QOUT / QQOUT: where the text lands, in which colour, and how the
// screen wraps and scrolls.
#include <gtest/gtest.h>

#include <string>

#include "platform/output/output_fixture.h"

namespace kaveld::testing {
namespace {

using platform::Screen;

// The first `n` characters of a screen row; asking for one more than the text shows the blank
// behind it.
std::string row_start(const Screen& s, int row, int n) {
  return s.row_text(row).substr(0, n);
}

class ConsoleOutputTest : public OutputTest {};

TEST_F(ConsoleOutputTest, QqoutWritesAtTheCursorInTheStandardColour) {
  // Only the first pair counts here: B is 1 in the high four bits and GR+ is 14 in the low ones,
  // which gives 0x1E.
  console_.setcolor("GR+/B,W/R");
  console_.setpos(3, 10);
  out_.qqout("abc");
  EXPECT_EQ(console_.screen().row_text(3).substr(10, 3), "abc");
  EXPECT_EQ(console_.screen().cell(3, 10).attr, 0x1E);
  EXPECT_EQ(console_.screen().cell(3, 13).ch, ' ');  // nothing after the text
  EXPECT_EQ(console_.row(), 3);
  EXPECT_EQ(console_.col(), 13);
}

// The line end comes before the text, not after it: from row 5 the text lands on row 6 and the
// cursor stays behind it at column 4.
TEST_F(ConsoleOutputTest, QoutStartsANewLineAtColumnZero) {
  console_.setpos(5, 30);
  out_.qout("line");
  EXPECT_EQ(row_start(console_.screen(), 6, 4), "line");
  EXPECT_EQ(console_.row(), 6);
  EXPECT_EQ(console_.col(), 4);
  out_.qout();
  EXPECT_EQ(console_.row(), 7);
  EXPECT_EQ(console_.col(), 0);
}

TEST_F(ConsoleOutputTest, TheLastRowScrollsTheScreenUp) {
  console_.setcolor("W/B");
  // Each row is placed with setpos(), so filling all 25 does not scroll yet.
  for (int i = 0; i < 25; ++i) {
    console_.setpos(i, 0);
    out_.qqout("row" + std::to_string(i));
  }
  console_.setpos(Screen::max_row, 5);
  // Moving down from the last row drops "row0", shifts "row24" to row 23 and leaves row 24 for the
  // new text.
  out_.qout("new");
  const Screen& s = console_.screen();
  EXPECT_EQ(row_start(s, 0, 4), "row1");
  EXPECT_EQ(row_start(s, 23, 5), "row24");
  EXPECT_EQ(row_start(s, 24, 4), "new ");
  EXPECT_EQ(s.cell(24, 79).attr, 0x17);  // the new row is blank in the standard colour
  EXPECT_EQ(console_.row(), Screen::max_row);
  EXPECT_EQ(console_.col(), 3);
}

TEST_F(ConsoleOutputTest, LongTextWrapsToTheNextRow) {
  // Columns 75 to 79 take five digits; the other five go to row 3, leaving the cursor at column 5.
  console_.setpos(2, 75);
  out_.qqout("0123456789");
  EXPECT_EQ(console_.screen().row_text(2).substr(75), "01234");
  EXPECT_EQ(row_start(console_.screen(), 3, 6), "56789 ");
  EXPECT_EQ(console_.row(), 3);
  EXPECT_EQ(console_.col(), 5);
}

TEST_F(ConsoleOutputTest, ALineOfEightyColumnsTakesOneRow) {
  console_.setpos(0, 0);
  out_.qout(std::string(80, 'x'));
  EXPECT_EQ(console_.row(), 1);
  EXPECT_EQ(console_.col(), 80);  // waiting at the edge, not yet wrapped
  // Had the full line wrapped already, the cursor would be on row 2 and this text would land on
  // row 3.
  out_.qout("next");
  EXPECT_EQ(row_start(console_.screen(), 2, 4), "next");
  EXPECT_EQ(console_.row(), 2);
}

TEST_F(ConsoleOutputTest, ControlBytesOtherThanLineEndsShowAsCharacters) {
  console_.setpos(0, 0);
  // Bell (0x07) and backspace (0x08) included, each byte takes one cell, so six bytes move the
  // cursor to column 6.
  out_.qqout(std::string("\x1A\x0C\x1B\x07\x08\xB3", 6));
  const Screen& s = console_.screen();
  const std::string expected("\x1A\x0C\x1B\x07\x08\xB3", 6);
  EXPECT_EQ(s.row_text(0).substr(0, 6), expected);
  EXPECT_EQ(console_.col(), 6);
}

TEST_F(ConsoleOutputTest, ConsoleOffLeavesTheScreenButNotPositionedOutput) {
  console_.setpos(4, 4);
  out_.set_console(false);
  // With the console on this would land on row 5; now neither that row nor the cursor may change.
  out_.qout("hidden");
  EXPECT_EQ(console_.screen().row_text(5).substr(0, 6), std::string(6, ' '));
  EXPECT_EQ(console_.row(), 4);
  out_.devpos(10, 20);
  out_.devout("said");
  EXPECT_EQ(console_.screen().row_text(10).substr(20, 4), "said");
}

}  // namespace
}  // namespace kaveld::testing
