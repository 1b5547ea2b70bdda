// Windows and their handles: what MAKEBOX saves and draws, the handle's layout, what
// UNBOX puts back in each of its forms, and the separate box shadow.
#include <gtest/gtest.h>

#include <string>

#include "ui/color_attr.h"
#include "ui/direct_video.h"
#include "ui/recording_backend.h"
#include "ui/toolkit.h"

namespace kaveld::ui {
namespace {

using platform::Cell;
using platform::Screen;

class Boxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A screen where every cell differs from its neighbours, in a colour of its own.
    for (int r = 0; r < Screen::rows; ++r)
      for (int c = 0; c < Screen::cols; ++c)
        screen().put(r, c, static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1E);
    // Gives every test the same starting colour: standard W/B is 0x17 and enhanced GR+/R is 0x4E.
    console_.setcolor("W/B,GR+/R");
  }
  Screen& screen() { return console_.screen(); }
  // The whole screen as character and attribute bytes, 25 * 80 * 2 = 4000, so comparing two of
  // them also catches a change of colour.
  std::string whole() { return screen().save(0, 0, Screen::max_row, Screen::max_col); }

  // The order matters: the console is built on the backend and the toolkit on the console.
  testing::RecordingBackend backend_;
  platform::Console console_{backend_};
  Toolkit toolkit_{console_};
};

TEST_F(Boxes, HandleHoldsTheColourTheRegionAndItsCells) {
  toolkit_.settings().c_shadpos = shadow::lower_right;
  // The window covers rows 10-15 and columns 10-70; the lower right shadow adds row 16 and column
  // 71, so the region under both is taken before either is drawn.
  const std::string under = screen().save(10, 10, 16, 71);
  const std::string handle = toolkit_.makebox(10, 10, 15, 70, "N/BG,N/W");
  // The colour is padded with blanks to 30 characters, which puts the region's numbers at a fixed
  // place.
  EXPECT_EQ(handle.substr(0, 30), "W/B,GR+/R,N,N,N/W             ");
  // Four numbers of two characters each: top 10, left 10, bottom 16, right 71.
  EXPECT_EQ(handle.substr(30, 8), "10101671");
  EXPECT_EQ(handle.substr(38), under);
  // 30 + 8 characters of header, then 7 rows of 62 cells at two bytes each: 38 + 868 = 906.
  EXPECT_EQ(handle.size(), 38u + 7 * 62 * 2);
  // The window's colour is now current, and the window is drawn in its standard pair.
  EXPECT_EQ(console_.setcolor(), "N/BG,N/W,N,N,N/W");
  EXPECT_EQ(screen().cell(10, 10), (Cell{0xDA, 0x30}));
  EXPECT_EQ(screen().cell(12, 40), (Cell{' ', 0x30}));
  // The shadow keeps the characters and takes the default shadow attribute.
  EXPECT_EQ(screen().cell(16, 71), (Cell{'A' + (16 + 71) % 26, 7}));
}

TEST_F(Boxes, RegionFollowsTheShadowSideAndStaysOnTheScreen) {
  struct Case {
    int position;
    int top, left, bottom, right;
    const char* numbers;
  };
  // Numbers below ten are padded with a blank, so " 3 4 920" reads as rows 3-9 and columns 4-20.
  // In the last two cases the shadow would leave the screen, and the region stops at its edge.
  const Case cases[] = {
      {shadow::none, 3, 5, 8, 20, " 3 5 820"},
      {shadow::lower_left, 3, 5, 8, 20, " 3 4 920"},
      {shadow::lower_right, 3, 5, 8, 20, " 3 5 921"},
      {shadow::upper_left, 3, 5, 8, 20, " 2 4 820"},
      {shadow::upper_right, 3, 5, 8, 20, " 2 5 821"},
      {4, 3, 5, 8, 20, " 3 5 820"},  // another code: no shadow
      {shadow::lower_right, 20, 60, 24, 79, "20602479"},
      {shadow::upper_left, 0, 0, 5, 5, " 0 0 5 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers);
    // Starts each case from the same screen and colour, whatever the case before left.
    SetUp();
    const std::string before = whole();
    const std::string handle = toolkit_.makebox(c.top, c.left, c.bottom, c.right, {}, c.position);
    EXPECT_EQ(handle.substr(30, 8), c.numbers);
    toolkit_.unbox(handle);
    EXPECT_TRUE(whole() == before);
  }
}

TEST_F(Boxes, ShadowBelowTheScreenIsNeitherSavedNorDrawn) {
  toolkit_.settings().c_shadpos = shadow::lower_right;
  toolkit_.settings().c_shadatt = 8;
  const std::string handle = toolkit_.makebox(20, 10, 24, 40);
  EXPECT_EQ(handle.substr(30, 8), "20102441");
  // The shadow adds column 41 but no row 25, leaving 5 rows of 32 cells.
  EXPECT_EQ(handle.size(), 38u + 5 * 32 * 2);
  // The window's bottom left corner is still there, so the missing shadow row was not drawn over
  // row 24.
  EXPECT_EQ(screen().cell(24, 10).ch, 0xC0);
  EXPECT_EQ(screen().cell(21, 41).attr, 8);
  // The shadow column starts one row below the window's top, so row 20 keeps its background
  // colour.
  EXPECT_EQ(screen().cell(20, 41).attr, 0x1E);
}

TEST_F(Boxes, UnboxPutsScreenAndColourBackAfterNestedWindowsAndColourChanges) {
  const std::string before = whole();
  const std::string color = console_.setcolor();
  const std::string outer = toolkit_.makebox(2, 2, 20, 70, "N/W");
  const std::string after_outer = whole();
  console_.setcolor("R/G");
  const std::string inner = toolkit_.makebox(5, 30, 15, 60, "GR+/B");
  console_.devpos(6, 31);
  console_.devout("inside");
  console_.setcolor("BG/R");
  // Windows must be closed in the reverse order of opening, because the inner handle holds cells
  // of the outer window.
  toolkit_.unbox(inner);
  EXPECT_TRUE(whole() == after_outer);
  // The colour that comes back is the one current when the inner window opened, R/G, not the BG/R
  // set while it was up. The other pairs still come from SetUp, as setting one pair leaves them
  // alone.
  EXPECT_EQ(console_.setcolor(), "R/G,GR+/R,N,N,N/W");
  toolkit_.unbox(outer);
  EXPECT_TRUE(whole() == before);
  EXPECT_EQ(console_.setcolor(), color);
}

TEST_F(Boxes, ColourLongerThanThirtyCharactersComesBackCut) {
  console_.setcolor("W+/BG,GR+/RB,GR/BG,BG/GR,BG+/RB");
  const std::string color = console_.setcolor();
  ASSERT_GT(color.size(), 30u);
  const std::string handle = toolkit_.makebox(5, 5, 10, 30, "N/W");
  EXPECT_EQ(handle.substr(0, 30), color.substr(0, 30));
  toolkit_.unbox(handle);
  // The cut may fall inside a pair, so the expected value goes through the same normalising as the
  // setting itself.
  EXPECT_EQ(console_.setcolor(), platform::ColorSetting::normalise(color.substr(0, 30)));
}

TEST_F(Boxes, WithoutAColourTheWindowTakesTheCurrentSetting) {
  const std::string handle = toolkit_.makebox(5, 5, 10, 30);
  EXPECT_EQ(console_.setcolor(), "W/B,GR+/R,N,N,N/W");
  EXPECT_EQ(screen().cell(5, 5).attr, standard(console_.colors()));
  // W/B is background 1 and foreground 7: 1 * 16 + 7 = 0x17.
  EXPECT_EQ(screen().cell(5, 5).attr, 0x17);
  toolkit_.unbox(handle);
}

TEST_F(Boxes, DrawnAtOnceOrExplodedTheWindowEndsTheSame) {
  toolkit_.settings().c_xplode = false;
  const std::string handle = toolkit_.makebox(4, 8, 18, 66, "N/BG");
  const std::string at_once = whole();
  // Puts screen and colour back, so the second window starts from the same state and the two
  // handles can be compared whole.
  toolkit_.unbox(handle);
  toolkit_.settings().c_xplode = true;
  backend_.animating = true;
  const std::string exploded_handle = toolkit_.makebox(4, 8, 18, 66, "N/BG");
  EXPECT_TRUE(whole() == at_once);
  EXPECT_GT(backend_.pauses, 0);
  EXPECT_EQ(exploded_handle, handle);
}

TEST_F(Boxes, ExplodedWindowPastTheScreenSavesWhatItDraws) {
  const std::string before = whole();
  const std::string handle = toolkit_.makebox(30, 10, 35, 20);
  // Top 30 becomes row 0 and bottom 35 becomes row 24. The left number is 9, not 10, because the
  // shadow's column is saved too.
  EXPECT_EQ(handle.substr(30, 8), " 0 92420");
  EXPECT_EQ(screen().cell(0, 10).ch, 0xDA);
  toolkit_.unbox(handle);
  EXPECT_TRUE(whole() == before);
}

TEST_F(Boxes, BareAndWholeScreenFormsRestoreCellsAndLeaveTheColour) {
  const std::string before = whole();
  const std::string region = screen().save(3, 4, 6, 9);
  screen().fill(0, 0, 24, 79, 'z', 0x70);
  console_.setcolor("R/W");
  // This form has no header to read, so the caller gives the region the cells were saved from.
  toolkit_.unbox(region, 3, 4, 6, 9);
  EXPECT_TRUE(screen().save(3, 4, 6, 9) == region);
  EXPECT_EQ(screen().cell(2, 4).ch, 'z');
  EXPECT_EQ(console_.setcolor(), "R/W,GR+/R,N,N,N/W");
  toolkit_.unbox_screen(before);
  EXPECT_TRUE(whole() == before);
  EXPECT_EQ(console_.setcolor(), "R/W,GR+/R,N,N,N/W");
}

TEST_F(Boxes, AMalformedHandleRestoresWhatItCanAndNeverReadsPastItsEnd) {
  toolkit_.unbox("");
  toolkit_.unbox("W/N");
  // A blank colour and a region of rows 0-9 and columns 0-79, followed by a single cell: character
  // 'x' with attribute 'y'. The next cell keeps its 'B' from SetUp.
  toolkit_.unbox(std::string(30, ' ') + " 0 0 979xy");
  EXPECT_EQ(screen().cell(0, 0).ch, 'x');
  EXPECT_EQ(screen().cell(0, 1).ch, 'B');
}

TEST_F(Boxes, BoxShadowGreysTheRowBelowAndTheColumnRightKeepingCharacters) {
  const std::string before = whole();
  toolkit_.boxshadow(6, 11, 12, 40);
  // The shadow is the box moved down and right by one: row 13 from column 12 to 41, and column 41
  // from row 7. The three cells checked after the loops lie just outside it.
  for (int c = 12; c <= 41; ++c) EXPECT_EQ(screen().cell(13, c).attr, 7) << c;
  for (int r = 7; r <= 12; ++r) EXPECT_EQ(screen().cell(r, 41).attr, 7) << r;
  EXPECT_EQ(screen().cell(13, 11).attr, 0x1E);
  EXPECT_EQ(screen().cell(6, 41).attr, 0x1E);
  EXPECT_EQ(screen().cell(13, 42).attr, 0x1E);
  // Each cell takes two bytes with the character first, so this index finds the character of row
  // 13, column 20.
  EXPECT_EQ(screen().cell(13, 20).ch, before[(13 * 80 + 20) * 2]);
  // At the screen's edges the shadow falls on the last row and column.
  toolkit_.boxshadow(20, 70, 24, 79);
  // Row 25 and column 80 don't exist, so the shadow lies on the box's own last row and column,
  // still starting one cell in from its corner.
  EXPECT_EQ(screen().cell(24, 71).attr, 7);
  EXPECT_EQ(screen().cell(24, 70).attr, 0x1E);
  EXPECT_EQ(screen().cell(21, 79).attr, 7);
  EXPECT_EQ(screen().cell(20, 79).attr, 0x1E);
}

}  // namespace
}  // namespace kaveld::ui
