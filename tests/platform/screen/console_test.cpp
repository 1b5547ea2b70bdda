// Console services on the screen model: positioned output, SCROLL, DISPBOX, saving and
// restoring regions, SETCURSOR and the "Press any key" wait.
#include "platform/screen/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {
namespace {

// Rows 0..24 each start with their letter: "A...", "B...", in attribute 0x1E.
void letter_rows(Screen& screen) {
  // The attribute 0x1E differs from the default 0x07 and from the W/B of the tests, so a cell that
  // was moved can be told from one that was blanked.
  for (int row = 0; row < Screen::rows; ++row)
    screen.write(row, 0, std::string(Screen::cols, static_cast<char>('A' + row)), 0x1E);
}

std::string column(const Screen& screen, int col, int top, int bottom) {
  std::string out;
  // Reads one column downwards, both ends included, so a scroll result can be compared as a single
  // string.
  for (int row = top; row <= bottom; ++row) out += static_cast<char>(screen.cell(row, col).ch);
  return out;
}

// The script has a default because TEST_F constructs the fixture without arguments. The backend is
// declared before the console that is built from it.
struct ConsoleTest : ::testing::Test {
  explicit ConsoleTest(std::string_view script = "") : backend(script), console(backend) {}
  HeadlessBackend backend;
  Console console;
  Screen& screen() { return console.screen(); }
};

TEST_F(ConsoleTest, DevoutWritesAtTheCursorInTheStandardOrAGivenColour) {
  console.setcolor("W/B,GR+/R");
  console.devpos(3, 78);
  console.devout("xyz");  // the "z" falls off the row
  EXPECT_EQ(screen().cell(3, 78).ch, 'x');
  EXPECT_EQ(screen().cell(3, 79).attr, 0x17);
  EXPECT_EQ(console.row(), 3);
  // The cursor advances by the full length of the text, 78 + 3 = 81, although one character was
  // cut off.
  EXPECT_EQ(console.col(), 81);
  console.setpos(4, 0);
  console.devout("ab", "R/W");
  EXPECT_EQ(screen().cell(4, 1).attr, 0x74);
  console.devout_enhanced("c");
  EXPECT_EQ(screen().cell(4, 2).attr, 0x4E);
  EXPECT_EQ(console.col(), 3);
}

TEST_F(ConsoleTest, ScrollUpMovesLinesAndBlanksTheFreedRowsInTheStandardColour) {
  letter_rows(screen());
  console.setcolor("W/B");
  console.scroll(2, 10, 6, 12, 2);
  // Rows 2 to 6 held C to G. Moving up by two brings E, F and G to rows 2 to 4 and frees rows 5
  // and 6; B and H lie outside the region.
  EXPECT_EQ(column(screen(), 10, 1, 7), "BEFG  H");
  EXPECT_EQ(column(screen(), 9, 1, 7), "BCDEFGH");  // outside the region
  EXPECT_EQ(screen().cell(5, 12).attr, 0x17);
  // Colours move along with the characters: row 4 keeps 0x1E from the row it came from.
  EXPECT_EQ(screen().cell(4, 12).attr, 0x1E);
}

TEST_F(ConsoleTest, ScrollDownMovesLinesTheOtherWay) {
  letter_rows(screen());
  console.scroll(2, 10, 6, 12, -2);
  // A negative count moves down: C, D and E end on rows 4 to 6, and the freed rows are at the top.
  EXPECT_EQ(column(screen(), 11, 1, 7), "B  CDEH");
}

class ScrollBlanks : public ::testing::TestWithParam<int> {};

TEST_P(ScrollBlanks, TheWholeRegion) {
  HeadlessBackend backend("");
  Console console(backend);
  letter_rows(console.screen());
  console.scroll(2, 10, 6, 12, GetParam());
  EXPECT_EQ(column(console.screen(), 12, 1, 7), "B     H");
  EXPECT_EQ(console.screen().cell(2, 12).attr, 0x07);
}

// The region is five rows high, so a count of five or more in either direction leaves nothing to
// keep, and 0 means blank it all.
INSTANTIATE_TEST_SUITE_P(Lines, ScrollBlanks, ::testing::Values(0, 5, 9, -5, -40));

TEST_F(ConsoleTest, ScrollClipsToTheScreenAndDefaultsToBlanking) {
  letter_rows(screen());
  // The corners lie outside the screen on every side and are clipped to it, so the whole screen
  // moves up by one and only row 24 is freed.
  console.scroll(-3, -3, 30, 100, 1);
  EXPECT_EQ(column(screen(), 0, 0, 24), "BCDEFGHIJKLMNOPQRSTUVWXY ");
  console.scroll(0, 0, Screen::max_row, Screen::max_col);
  EXPECT_EQ(screen().row_text(0), std::string(80, ' '));
}

TEST_F(ConsoleTest, DispboxDrawsTheFrameClockwiseAndLeavesTheInsideAlone) {
  letter_rows(screen());
  console.dispbox(1, 2, 4, 6, 1);
  EXPECT_EQ(screen().row_text(1).substr(2, 5), "\xDA\xC4\xC4\xC4\xBF");
  // The literal is split because a hex escape takes in every hex digit after it, and C is one. The
  // three letters are what row 2 held before, left untouched.
  EXPECT_EQ(screen().row_text(2).substr(2, 5),
            "\xB3"
            "CCC\xB3");
  EXPECT_EQ(screen().row_text(4).substr(2, 5), "\xC0\xC4\xC4\xC4\xD9");
  EXPECT_EQ(screen().cell(1, 2).attr, 0x07);
  EXPECT_EQ(screen().cell(2, 3).attr, 0x1E);
  // The cursor ends one row and one column inside the top left corner.
  EXPECT_EQ(console.row(), 2);
  EXPECT_EQ(console.col(), 3);
  console.dispbox(1, 2, 4, 6, 2, "GR+/B");
  EXPECT_EQ(screen().row_text(4).substr(2, 5), "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(screen().cell(3, 6).ch, 0xBA);
  EXPECT_EQ(screen().cell(3, 6).attr, 0x1E);
}

TEST_F(ConsoleTest, DispboxFramesOfNineAndOneCharacters) {
  // The nine characters run clockwise from the top left corner: corner, top, corner, right,
  // corner, bottom, corner, left, and then the fill for the inside. Eight or fewer would leave no
  // fill, as the one-character frame below shows.
  console.dispbox(0, 0, 2, 3, "12345678.");
  EXPECT_EQ(screen().row_text(0).substr(0, 4), "1223");
  EXPECT_EQ(screen().row_text(1).substr(0, 4), "8..4");
  EXPECT_EQ(screen().row_text(2).substr(0, 4), "7665");
  console.dispbox(5, 0, 7, 2, "*");
  EXPECT_EQ(screen().row_text(5).substr(0, 3), "***");
  EXPECT_EQ(screen().row_text(6).substr(0, 3), "* *");
}

TEST_F(ConsoleTest, DispboxOfOneRowOrOutsideTheScreen) {
  console.dispbox(3, 1, 3, 4, frame_single);
  EXPECT_EQ(screen().row_text(3).substr(1, 4), "\xDA\xC4\xC4\xBF");
  // The right and bottom edges fall off the screen and are not pulled in: column 79 shows the top
  // line rather than a corner, and row 24 the left side.
  console.dispbox(22, 77, 26, 82, frame_double);  // clipped, never an error
  EXPECT_EQ(screen().cell(22, 77).ch, 0xC9);
  EXPECT_EQ(screen().cell(22, 79).ch, 0xCD);
  EXPECT_EQ(screen().cell(24, 77).ch, 0xBA);
  console.dispbox(5, 5, 4, 4, frame_double);  // upside down: nothing
  EXPECT_EQ(screen().cell(5, 5).ch, ' ');
}

TEST_F(ConsoleTest, SavedCellsRestoreExactlyElsewhere) {
  letter_rows(screen());
  screen().put(3, 5, 0xDB, 0x9F);
  const std::string saved = console.savescreen(2, 4, 3, 6);
  ASSERT_EQ(saved.size(), 2u * 3u * 2u);
  EXPECT_EQ(saved.substr(0, 2), "C\x1E");
  // Cells are stored row by row, character then attribute. Cell (3,5) is the second row and second
  // column of a region three wide, so its offset is (1 * 3 + 1) * 2 = 8.
  EXPECT_EQ(saved.substr(8, 2), "\xDB\x9F");
  // Clears the screen, so that what is found at the new place can only come from the restore.
  console.scroll(0, 0, 24, 79);
  console.restscreen(10, 20, 11, 22, saved);
  EXPECT_EQ(console.savescreen(10, 20, 11, 22), saved);
  // Without arguments the whole screen is saved: 25 * 80 * 2 bytes.
  EXPECT_EQ(console.savescreen().size(), 4000u);
  EXPECT_EQ(console.savescreen(), console.screen().save(0, 0, 24, 79));
}

TEST_F(ConsoleTest, SetcursorReturnsThePreviousState) {
  // A new console starts with the cursor visible; the call returns the state it replaces.
  EXPECT_TRUE(console.setcursor(false));
  EXPECT_FALSE(screen().cursor_visible());
  EXPECT_FALSE(console.setcursor(true));
}

TEST(ConsoleWait, WritesThePromptOnANewLineAndWaitsInAWaitState) {
  // The blank between the two items of the script is not a key. F2 runs its handler and the wait
  // goes on; x ends it.
  HeadlessBackend backend("{F2} \"x\"");
  Console console(backend);
  int hot = 0;
  console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) { ++hot; });
  console.devpos(5, 30);
  console.devout("abc");
  EXPECT_EQ(console.wait_any_key(), 'x');
  EXPECT_EQ(hot, 1);
  // The prompt is 28 characters long, which with 52 blanks fills the row and leaves the cursor in
  // column 28.
  EXPECT_EQ(console.screen().row_text(6), "Press any key to continue..." + std::string(52, ' '));
  EXPECT_EQ(console.row(), 6);
  EXPECT_EQ(console.col(), 28);
  EXPECT_EQ(console.keyboard().lastkey(), 'x');
}

TEST(ConsoleWait, OnTheLastRowTheScreenScrollsUp) {
  HeadlessBackend backend("{ENTER}");
  Console console(backend);
  console.screen().write(24, 0, "last", 0x07);
  // There is no row 25 for the new line, so the old text has to move up to row 23 to make room for
  // the prompt.
  console.devpos(24, 4);
  console.wait_any_key();
  EXPECT_EQ(console.screen().row_text(23).substr(0, 4), "last");
  EXPECT_EQ(console.screen().row_text(24).substr(0, 28), "Press any key to continue...");
}

}  // namespace
}  // namespace kaveld::platform
