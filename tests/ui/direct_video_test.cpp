// The direct-video primitives: window frames (BXX), shadows by position, attribute
// rectangles (ATT) and text runs (PRNT), cell by cell.
#include "ui/direct_video.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/screen/colors.h"
#include "ui/recording_backend.h"

namespace kaveld::ui {
namespace {

using platform::Cell;
using platform::Screen;
using testing::text_at;

// Each test but the last draws on the dotted screen from dotted(), calls the primitives directly
// and reads the cells back. Where the extent of the painting matters, attrs_changed compares that
// screen with a fresh one, and the result must equal the set built by cells_of, so a stray write
// elsewhere fails as surely as a missing one. Only attributes are compared there, so the calls use
// attributes other than the background's 0x1E. The last test draws on a console's screen to check
// state that the primitives must not disturb.
constexpr std::uint8_t tl = 0xDA, hz = 0xC4, tr = 0xBF, vt = 0xB3, br = 0xD9, bl = 0xC0;

// A screen of dots in attribute 0x1E, so that every cell a routine touches shows.
Screen dotted() {
  Screen s;
  s.fill(0, 0, Screen::max_row, Screen::max_col, '.', 0x1E);
  return s;
}

// The cells whose attribute differs between two screens.
std::set<std::pair<int, int>> attrs_changed(const Screen& before, const Screen& after) {
  std::set<std::pair<int, int>> out;
  for (int r = 0; r < Screen::rows; ++r)
    for (int c = 0; c < Screen::cols; ++c)
      if (before.cell(r, c).attr != after.cell(r, c).attr) out.insert({r, c});
  return out;
}

// Both corners are included and cells off the screen are dropped, so an expected set may be
// written past an edge. A rectangle whose bottom is above its top gives the empty set.
std::set<std::pair<int, int>> cells_of(int top, int left, int bottom, int right) {
  std::set<std::pair<int, int>> out;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (Screen::inside(r, c)) out.insert({r, c});
  return out;
}

TEST(Bxx, DrawsASingleLineFrameFilledWithBlanksAndNoShadow) {
  Screen s = dotted();
  bxx(s, 17, 1, 22, 78, 0x30, shadow::none, 0, "");
  EXPECT_EQ(s.cell(17, 1), (Cell{tl, 0x30}));
  EXPECT_EQ(s.cell(17, 2), (Cell{hz, 0x30}));
  EXPECT_EQ(s.cell(17, 77), (Cell{hz, 0x30}));
  EXPECT_EQ(s.cell(17, 78), (Cell{tr, 0x30}));
  EXPECT_EQ(s.cell(22, 1), (Cell{bl, 0x30}));
  EXPECT_EQ(s.cell(22, 78), (Cell{br, 0x30}));
  for (int row = 18; row <= 21; ++row) {
    EXPECT_EQ(s.cell(row, 1), (Cell{vt, 0x30}));
    EXPECT_EQ(s.cell(row, 78), (Cell{vt, 0x30}));
    // The inside runs from column 2 to column 77, which is 78 - 1 - 1 = 76 blanks.
    EXPECT_EQ(text_at(s, row, 2, 76), std::string(76, ' '));
  }
  // Nothing outside the window changes.
  EXPECT_EQ(attrs_changed(dotted(), s), cells_of(17, 1, 22, 78));
}

// Top and bottom are both row 5, so the two edges fall on the same cells. The corners 0xC0 and
// 0xD9 survive only if the bottom edge is drawn last.
TEST(Bxx, OneRowWindowIsItsBottomRowDrawnOverItsTopRow) {
  Screen s = dotted();
  bxx(s, 5, 10, 5, 14, 0x70, shadow::none, 0, "");
  EXPECT_EQ(text_at(s, 5, 10, 5), "\xC0\xC4\xC4\xC4\xD9");
  EXPECT_EQ(attrs_changed(dotted(), s), cells_of(5, 10, 5, 14));
}

// Columns 10 and 11 are the two sides, which leaves 11 - 10 - 1 = 0 columns for the edge and the
// fill.
TEST(Bxx, TwoColumnWindowHasCornersAndSidesButNoEdgeOrFill) {
  Screen s = dotted();
  bxx(s, 5, 10, 8, 11, 0x70, shadow::none, 0, "");
  EXPECT_EQ(text_at(s, 5, 10, 2), "\xDA\xBF");
  EXPECT_EQ(text_at(s, 6, 10, 2), "\xB3\xB3");
  EXPECT_EQ(text_at(s, 7, 10, 2), "\xB3\xB3");
  EXPECT_EQ(text_at(s, 8, 10, 2), "\xC0\xD9");
  EXPECT_EQ(attrs_changed(dotted(), s), cells_of(5, 10, 8, 11));
}

TEST(Bxx, FrameTextGivesEachCharacterItsPlace) {
  Screen s = dotted();
  // The characters go clockwise from the top left corner: 1 corner, 2 top edge, 3 corner, 4 right
  // side, 5 corner, 6 bottom edge, 7 corner, 8 left side, and 9 is the fill.
  bxx(s, 2, 2, 4, 5, 0x07, shadow::none, 0, "123456789");
  EXPECT_EQ(text_at(s, 2, 2, 4), "1223");
  EXPECT_EQ(text_at(s, 3, 2, 4), "8994");
  EXPECT_EQ(text_at(s, 4, 2, 4), "7665");
  // A frame of fewer than nine characters reads blanks for the rest.
  bxx(s, 2, 2, 4, 5, 0x07, shadow::none, 0, "ab");
  EXPECT_EQ(text_at(s, 2, 2, 4), "abb ");
  // The call before left "8994" here, so these blanks were written and not merely left alone.
  EXPECT_EQ(text_at(s, 3, 2, 4), "    ");
}

TEST(Shadow, EachPositionPaintsItsCellsAndKeepsTheirCharacters) {
  struct Case {
    int position;
    std::set<std::pair<int, int>> cells;
  };
  // The window is rows 5-8, columns 10-20.
  auto plus = [](std::set<std::pair<int, int>> a, const std::set<std::pair<int, int>>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // Each set is the window moved one cell diagonally, less the window itself. For lower_left the
  // moved window is rows 6-9, columns 9-19, of which column 9 and row 9 stay visible. The
  // positions 5 and 2 paint nothing, just like none.
  const Case cases[] = {
      {shadow::lower_left, plus(cells_of(6, 9, 9, 9), cells_of(9, 10, 9, 19))},
      {shadow::lower_right, plus(cells_of(6, 21, 9, 21), cells_of(9, 11, 9, 21))},
      {shadow::upper_left, plus(cells_of(4, 9, 4, 19), cells_of(5, 9, 7, 9))},
      {shadow::upper_right, plus(cells_of(4, 11, 4, 21), cells_of(5, 21, 7, 21))},
      {shadow::none, {}},
      {5, {}},
      {2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Screen s = dotted();
    paint_shadow(s, 5, 10, 8, 20, c.position, 0x08);
    EXPECT_EQ(attrs_changed(dotted(), s), c.cells);
    for (const auto& [row, col] : c.cells) EXPECT_EQ(s.cell(row, col), (Cell{'.', 0x08}));
  }
}

TEST(Shadow, LowerRightAtTheLastColumnPaintsOnlyTheShadowRow) {
  Screen s = dotted();
  bxx(s, 5, 70, 8, 79, 0x70, shadow::lower_right, 8, "");
  auto changed = attrs_changed(dotted(), s);
  auto expected = cells_of(5, 70, 8, 79);
  // The shadow's column would be 80, off the screen, and its row is cut at column 79. Comparing
  // the whole set also catches a column that wraps round to the next row.
  auto row = cells_of(9, 71, 9, 79);
  expected.insert(row.begin(), row.end());
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(s.cell(9, 79).attr, 8);
}

TEST(Shadow, NegativeAttributeMeansSevenAndOffScreenCellsAreSkipped) {
  Screen s = dotted();
  // The window fills the screen, so its shadow would lie in column -1 and row 25.
  bxx(s, 0, 0, 24, 79, 0x70, shadow::lower_left, -1, "");
  EXPECT_EQ(attrs_changed(dotted(), s), cells_of(0, 0, 24, 79));
  s = dotted();
  // The shadow here is column 4 and row 24; the two cells checked are the ends of that row.
  paint_shadow(s, 20, 5, 23, 9, shadow::lower_left, -3);
  EXPECT_EQ(s.cell(24, 4).attr, 7);
  EXPECT_EQ(s.cell(24, 8).attr, 7);
}

TEST(PaintRect, AnInsideOutRectanglePaintsNothing) {
  Screen s = dotted();
  // The first call has its bottom above its top, the second its right before its left.
  paint_rect(s, 5, 5, 4, 10, 0x70, 'x');
  paint_rect(s, 5, 10, 6, 9, 0x70, 'x');
  EXPECT_TRUE(attrs_changed(dotted(), s).empty());
  // A huge rectangle is painted only where it is on the screen.
  paint_rect(s, -100000, -100000, 100000, 100000, 0x70);
  EXPECT_EQ(attrs_changed(dotted(), s), cells_of(0, 0, 24, 79));
  EXPECT_EQ(s.cell(3, 3).ch, '.');
}

TEST(Att, SetsAttributesAndWithACharacterTheCharactersToo) {
  Screen s = dotted();
  att(s, 0, 0, 24, 79, 8);  // the query builder's dimmed screen
  EXPECT_EQ(s.cell(0, 0), (Cell{'.', 8}));
  EXPECT_EQ(s.cell(24, 79), (Cell{'.', 8}));
  // Only the first character of the string is used, so no 'x' appears.
  att(s, 3, 4, 4, 6, 0x4E, "#x");
  EXPECT_EQ(text_at(s, 3, 3, 5), ".###.");
  EXPECT_EQ(s.cell(4, 6), (Cell{'#', 0x4E}));
  EXPECT_EQ(s.cell(4, 7), (Cell{'.', 8}));
  // An empty string counts as no character: the '#' cells stay and only the attribute changes.
  att(s, 3, 4, 4, 6, 0x17, "");
  EXPECT_EQ(s.cell(3, 4), (Cell{'#', 0x17}));
  // Bottom 5 is above top 6, so the cell below keeps the 8 of the dimmed screen.
  att(s, 6, 6, 5, 9, 0x70);
  EXPECT_EQ(s.cell(5, 6).attr, 8);
}

TEST(Prnt, RunsOnToTheNextRowAndStopsAtTheLastCell) {
  platform::Screen s = dotted();
  s.set_cursor(3, 3);
  // Columns 75 to 79 hold five characters, ABCDE; FGH would need a row 25 and is dropped.
  prnt(s, 24, 75, "ABCDEFGH", 7);
  EXPECT_EQ(text_at(s, 24, 70, 10), ".....ABCDE");
  EXPECT_EQ(s.cell(24, 79), (Cell{'E', 7}));
  // The dropped characters must not wrap round to the top of the screen either.
  EXPECT_EQ(text_at(s, 0, 0, 3), "...");
  prnt(s, 10, 78, "WXYZ");
  EXPECT_EQ(text_at(s, 10, 78, 2), "WX");
  EXPECT_EQ(text_at(s, 11, 0, 3), "YZ.");
  EXPECT_EQ(s.cell(11, 1), (Cell{'Z', 0}));  // no attribute given: 0
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_col(), 3);
}

TEST(Primitives, LeaveTheCursorAndTheColourSettingAlone) {
  testing::RecordingBackend backend;
  platform::Console console(backend);
  console.setcolor("W/B,GR+/R");
  // Taken back from the console, so the comparison does not depend on the form in which setcolor
  // keeps the string.
  const std::string color = console.setcolor();
  console.setpos(7, 9);
  bxx(console.screen(), 1, 1, 10, 40, 0x70, shadow::lower_right, 8, "");
  att(console.screen(), 2, 2, 3, 3, 0x4E, "x");
  prnt(console.screen(), 4, 4, "text", 0x1F);
  EXPECT_EQ(console.row(), 7);
  EXPECT_EQ(console.col(), 9);
  EXPECT_EQ(console.setcolor(), color);
}

}  // namespace
}  // namespace kaveld::ui
