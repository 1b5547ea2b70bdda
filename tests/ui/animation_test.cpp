// The window animations: the steps XBXX shows while a window grows and IMBOX while one
// closes, the picture they end on, and the time they may pause.
#include "ui/animation.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/direct_video.h"
#include "ui/recording_backend.h"

namespace kaveld::ui {
namespace {

using platform::Cell;
using platform::Screen;
using testing::RecordingBackend;

class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turns on the recording of frames and pauses that the tests below count; the headless case
    // uses a second backend without it.
    backend_.animating = true;
    screen().fill(0, 0, Screen::max_row, Screen::max_col, '.', 0x1E);
  }
  Screen& screen() { return console_.screen(); }

  // Declared before console_, which is built on it and must be destroyed first.
  RecordingBackend backend_;
  platform::Console console_{backend_};
};

// Whether every cell of the rectangle holds (ch, attr).
bool all_cells(const Screen& s, int top, int left, int bottom, int right, Cell cell) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (s.cell(r, c) != cell) return false;
  return true;
}

TEST_F(Animation, ExplosionWidensTheMiddleRowAtOnceThenPausesOnceBeforeTheFullWindow) {
  // The middle row is 11 and the middle column 40, with half sizes of 1 and 20. The row widens at
  // once by the difference, 19, to columns 21-59, which leaves one step and so one pause.
  xbxx(console_, 10, 20, 12, 60, 0x30, shadow::none, 0, "", 50);
  ASSERT_EQ(backend_.shown.size(), 1u);
  ASSERT_EQ(backend_.pauses, 1);
  const Screen& first = backend_.shown[0];
  EXPECT_TRUE(all_cells(first, 11, 21, 11, 59, Cell{' ', 0x30}));
  EXPECT_EQ(first.cell(11, 20), (Cell{'.', 0x1E}));
  EXPECT_EQ(first.cell(11, 60), (Cell{'.', 0x1E}));
  EXPECT_TRUE(all_cells(first, 10, 0, 10, 79, Cell{'.', 0x1E}));
  EXPECT_TRUE(all_cells(first, 12, 0, 12, 79, Cell{'.', 0x1E}));
  // The pause is the delay's busy-wait of 50 / 5 turns.
  EXPECT_DOUBLE_EQ(backend_.paused, 10 * explosion_turn);

  // The reference is drawn directly on an equal background, so the comparison covers the window
  // and the cells around it.
  Screen drawn;
  drawn.fill(0, 0, Screen::max_row, Screen::max_col, '.', 0x1E);
  bxx(drawn, 10, 20, 12, 60, 0x30, shadow::none, 0, "");
  EXPECT_TRUE(screen().save(0, 0, 24, 79) == drawn.save(0, 0, 24, 79));
}

TEST_F(Animation, ExplosionEndsOnTheWindowBxxDrawsAfterClamping) {
  struct Case {
    int top, left, bottom, right;      // as asked
    int ctop, cleft, cbottom, cright;  // as drawn
    int position;
  };
  // The first four numbers go to xbxx and the next four to bxx, so a case passes when the
  // explosion ends on the clamped rectangle.
  const Case cases[] = {
      {10, 20, 12, 60, 10, 20, 12, 60, shadow::lower_right},
      {2, 30, 22, 34, 2, 30, 22, 34, shadow::lower_left},  // taller than wide
      {5, 5, 5, 70, 5, 5, 5, 70, shadow::upper_right},     // one row
      {7, 40, 7, 40, 7, 40, 7, 40, shadow::upper_left},    // one cell
      {0, 0, 24, 79, 0, 0, 24, 79, shadow::lower_right},
      {30, 10, 35, 20, 0, 10, 24, 20, shadow::none},  // top 30 draws from row 0
      {3, 3, 25, 50, 3, 3, 24, 50, shadow::none},     // bottom 25 draws to row 24
      {3, 90, 6, 70, 3, 0, 6, 70, shadow::none},      // left past the screen becomes 0
      {3, 40, 6, 20, 3, 40, 6, 79, shadow::none},     // right left of the left becomes 79
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.top << "," << c.left << "," << c.bottom << "," << c.right);
    // Refills the background so the previous window doesn't show through. The recorded frames and
    // pauses keep adding up, which is harmless because this test reads neither.
    SetUp();
    xbxx(console_, c.top, c.left, c.bottom, c.right, 0x4F, c.position, 8, "", 50);
    Screen drawn;
    drawn.fill(0, 0, Screen::max_row, Screen::max_col, '.', 0x1E);
    bxx(drawn, c.ctop, c.cleft, c.cbottom, c.cright, 0x4F, c.position, 8, "");
    EXPECT_TRUE(screen().save(0, 0, 24, 79) == drawn.save(0, 0, 24, 79));
  }
}

TEST_F(Animation, TallWindowGrowsItsMiddleColumnFirst) {
  xbxx(console_, 2, 30, 22, 34, 0x30, shadow::none, 0, "", 50);
  ASSERT_FALSE(backend_.shown.empty());
  const Screen& first = backend_.shown[0];
  // hr = 10, hc = 2: the middle column reaches rows 4-20 before the first pause.
  EXPECT_TRUE(all_cells(first, 4, 32, 20, 32, Cell{' ', 0x30}));
  // The half sizes differ by 8, so the column spans 12 - 8 to 12 + 8, and rows 3 and 21 just
  // beyond it are still background. The two steps left give the two pauses counted below.
  EXPECT_EQ(first.cell(3, 32).ch, '.');
  EXPECT_EQ(first.cell(21, 32).ch, '.');
  EXPECT_EQ(first.cell(12, 31).ch, '.');
  EXPECT_EQ(backend_.pauses, 2);
}

TEST_F(Animation, PausesStayWithinTheBudgetAndCostNothingHeadless) {
  xbxx(console_, 0, 0, 24, 79, 0x30, shadow::none, 0, "", 30000);
  // At most a fifth of a second for each animation, whatever the delay.
  EXPECT_LE(backend_.paused, 0.2);
  // Taken after the window is drawn, so the closing below restores the same picture and the
  // headless run must end on it too.
  std::string all = screen().save(0, 0, 24, 79);
  // The pauses accumulate in the backend, so the total is cleared to measure the closing by
  // itself.
  backend_.paused = 0;
  imbox(console_, 0, 0, 24, 79, all, 30000);
  EXPECT_LE(backend_.paused, 0.2);
  // The lower bound shows that a huge delay is shortened to fit the budget, not dropped.
  EXPECT_GT(backend_.paused, 0.1);

  RecordingBackend headless;
  platform::Console console(headless);
  // The window covers the whole screen, so this console's different starting contents don't matter
  // to the final comparison.
  xbxx(console, 0, 0, 24, 79, 0x30, shadow::none, 0, "", 50);
  imbox(console, 0, 0, 24, 79, all, 20);
  EXPECT_EQ(headless.pauses, 0);
  EXPECT_TRUE(headless.shown.empty());
  EXPECT_TRUE(console.screen().save(0, 0, 24, 79) == all);
}

TEST_F(Animation, ClosingRestoresTopAndBottomRowsThenTheOuterColumnsThenTheMiddleRow) {
  const std::string saved = screen().save(5, 10, 7, 30);
  screen().fill(5, 10, 7, 30, 'X', 0x70);
  imbox(console_, 5, 10, 7, 30, saved, 20);
  // Three rows give five frames: row 5, row 7, column 10, column 30, then what is left of row 6.
  // Each pair of checks below finds one part restored and the next one still 'X'.
  ASSERT_EQ(backend_.shown.size(), 5u);
  auto restored = [](const Screen& s, int r, int c) { return s.cell(r, c).ch == '.'; };
  auto rows_done = [&](const Screen& s, int r) {
    return all_cells(s, r, 10, r, 30, Cell{'.', 0x1E});
  };
  const auto& f = backend_.shown;
  EXPECT_TRUE(rows_done(f[0], 5));
  EXPECT_FALSE(restored(f[0], 7, 10));
  EXPECT_TRUE(rows_done(f[1], 7));
  EXPECT_FALSE(restored(f[1], 6, 10));
  EXPECT_TRUE(restored(f[2], 6, 10));
  EXPECT_FALSE(restored(f[2], 6, 30));
  EXPECT_TRUE(restored(f[3], 6, 30));
  EXPECT_FALSE(restored(f[3], 6, 11));
  EXPECT_TRUE(rows_done(f[4], 6));
  EXPECT_TRUE(screen().save(5, 10, 7, 30) == saved);
}

TEST(ClosingOrder, WalksRingsInwardAndSkipsColumnsOutsideTheRegion) {
  std::string order;
  // Five rows and two columns: the first ring is r0 r4 c0 c1. The second moves in by one, so its
  // left column is 1 and its right column 0, both still inside. The third would use columns 2 and
  // -1, which are skipped, and its two rows meet at 2, which is visited once.
  closing_order(0, 0, 4, 1,
                [&](bool row, int at) { order += (row ? 'r' : 'c') + std::to_string(at) + ' '; });
  EXPECT_EQ(order, "r0 r4 c0 c1 r1 r3 c1 c0 r2 ");
  order.clear();
  // With one column the first ring names column 0 twice, as left and as right; the later rings
  // have no column inside the region.
  closing_order(0, 0, 5, 0,
                [&](bool row, int at) { order += (row ? 'r' : 'c') + std::to_string(at) + ' '; });
  EXPECT_EQ(order, "r0 r5 c0 c0 r1 r4 r2 r3 ");
}

TEST_F(Animation, ClosingLeavesCellsMissingFromTheSaveAsTheyAre) {
  // The region has 20 cells but the save holds four bytes, a character and an attribute for each
  // of two cells. The literal is split because "\x07B" would be read as a single hexadecimal
  // escape.
  imbox(console_, 0, 0, 1, 9,
        std::string("A\x07"
                    "B\x07",
                    4),
        20);
  EXPECT_EQ(screen().cell(0, 0), (Cell{'A', 0x07}));
  EXPECT_EQ(screen().cell(0, 1), (Cell{'B', 0x07}));
  EXPECT_EQ(screen().cell(0, 2), (Cell{'.', 0x1E}));
  EXPECT_EQ(screen().cell(1, 0), (Cell{'.', 0x1E}));
  // An empty save has no cell to put back, so these far-off corners test that the call copes with
  // its range.
  imbox(console_, -40000, -40000, 40000, 40000, "", 20);
  // The bottom lies above the top, so the region is empty and no 'Z' may appear.
  imbox(console_, 5, 5, 4, 4, "ZZZZ", 20);
  EXPECT_EQ(screen().cell(4, 4).ch, '.');
}

}  // namespace
}  // namespace kaveld::ui
