// The pull-down menu bar: the label workbench's titles and drop-downs where they stand,
// the answers of the keys (start item, wrap, Right and Left round the ends, letters,
// Escape), the item-less menu chosen by its letter, and the drop-down moved left.
#include "ui/pulldown.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

const std::vector<std::string> workbench = {
    "Label File:Select Label File:Create New Label File",
    "Modifications:Contents:Dimensions:Copies Per Label:Allow Blank Lines",
    "Printing:Print Labels:Test Pattern:Select Records to print",
    "Quit",
};

constexpr std::uint8_t normcol = 0x17;     // W/B
constexpr std::uint8_t popmenu = 0x30;     // N/BG
constexpr std::uint8_t popmenu_hi = 0x0F;  // W+/N

class Pulldown : public ::testing::Test {
 protected:
  // The workbench's box settings: no bar, the normal colours for the titles, the pop-up
  // menu colours for the drop-downs, shadows to the lower right.
  PulldownBox workbench_box() {
    const ToolkitSettings& s = d.toolkit().settings();
    return {false, s.c_normcol, s.c_popmenu, s.c_frame, shadow::lower_right, s.c_shadatt, 0};
  }
  double run(double start, std::deque<int> keys) {
    d.backend().keys = std::move(keys);
    return pulldn(d.toolkit(), start, workbench, workbench_box());
  }
  void expect_left_as_found() {
    EXPECT_TRUE(d.screen_as_before());
    EXPECT_EQ(d.console().setcolor(), "W/B,GR+/R,N,N,N/W");
    EXPECT_TRUE(d.screen().cursor_visible());
  }
  testing::DialogueRuntime d;
};

TEST_F(Pulldown, WorkbenchTitlesOnRowZeroAndDropDownsFromRowOne) {
  EXPECT_EQ(run(1.01, {keys::escape}), 0);
  const Screen& s = d.waited_on();
  // Titles of 10, 13, 8 and 4 characters: gap 8, columns 9, 27, 48 and 64.
  EXPECT_EQ(text_at(s, 0, 0, 80), std::string(9, '.') + "Label File" + std::string(8, '.') +
                                      "Modifications" + std::string(8, '.') + "Printing" +
                                      std::string(8, '.') + "Quit" + std::string(12, '.'));
  EXPECT_EQ(s.cell(0, 10).attr, normcol);
  EXPECT_EQ(s.cell(0, 9).attr, popmenu);  // the current title's first character
  EXPECT_EQ(s.cell(0, 8).attr, 0x1E);     // no bar behind the titles
  // The drop-down: rows 1-4, columns 9-32, its shadow to the lower right.
  EXPECT_EQ(s.cell(1, 9).ch, 0xDA);
  EXPECT_EQ(s.cell(1, 32).ch, 0xBF);
  EXPECT_EQ(s.cell(4, 9).ch, 0xC0);
  EXPECT_EQ(s.cell(4, 32).ch, 0xD9);
  EXPECT_EQ(s.cell(5, 33).attr, 7);
  EXPECT_EQ(s.cell(5, 33).ch, '.');
  EXPECT_EQ(text_at(s, 2, 10, 22), "Select Label File     ");
  EXPECT_EQ(s.cell(2, 10).attr, popmenu_hi);
  EXPECT_EQ(text_at(s, 3, 10, 22), "Create New Label File ");
  EXPECT_EQ(s.cell(3, 10).attr, popmenu);
  EXPECT_FALSE(s.cursor_visible());
  expect_left_as_found();
}

TEST_F(Pulldown, AnswersByKey) {
  struct Case {
    double start;
    std::deque<int> keys;
    double answer;
  };
  const Case cases[] = {
      {2.03, {keys::enter}, 2.03},              // opens on the third item
      {1.01, {keys::enter}, 1.01},              //
      {0, {keys::down, keys::enter}, 1.02},     // 0 opens the first menu
      {1.01, {keys::up, keys::enter}, 1.02},    // Up on the first: the last
      {1.02, {keys::down, keys::enter}, 1.01},  // Down on the last: the first
      {2.01, {keys::pgdn, keys::pgdn, keys::enter}, 2.01},
      {3.01, {keys::right, keys::right, keys::enter}, 1.01},  // past Quit to the first
      {1.01, {keys::left, keys::enter}, 4.01},                // before the first: Quit
      {1.02, {keys::right, keys::enter}, 2.01},               // a new menu opens on item 1
      {1.01, {'c'}, 1.02},                                    // an item letter chooses
      {2.01, {'C'}, 2.03},                                    // the next item with it
      {2.01, {'d'}, 2.02},                                    //
      {1.01, {'m', keys::enter}, 2.01},                       // a title letter opens its menu
      {1.01, {'l', keys::enter}, 1.01},                       // the current menu's: nothing
      {3.01, {'p'}, 3.01},                                    // items before titles
      {1.01, {'x', keys::home, keys::end, keys::enter}, 1.01},
      {2.04, {keys::escape}, 0},         //
      {4.01, {'x', keys::enter}, 4.01},  // an item-less menu waits on
      {4.01, {keys::escape}, 0},         //
      {9.5, {keys::enter}, 4.01},        // past the last menu: the last
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(run(c.start, c.keys), c.answer);
    EXPECT_TRUE(d.backend().keys.empty());
    EXPECT_EQ(d.console().keyboard().nextkey(), 0);
    expect_left_as_found();
  }
}

TEST_F(Pulldown, ItemLessMenuChosenByItsLetterLeavesAnEnter) {
  EXPECT_DOUBLE_EQ(run(1.01, {'Q', 'q'}), 4.03);
  EXPECT_EQ(d.console().keyboard().nextkey(), keys::enter);
  expect_left_as_found();
  // The item-less menu's drop-down area is saved, but only its title is highlighted.
  const Screen& s = d.waited_on();
  EXPECT_EQ(s.cell(0, 64).attr, popmenu);
  EXPECT_EQ(s.cell(1, 64).ch, '.');
  // Called again with that answer, the waiting Enter chooses the menu.
  EXPECT_DOUBLE_EQ(run(4.03, {}), 4.01);
  expect_left_as_found();
}

TEST_F(Pulldown, SecondMenuOpensUnderItsTitle) {
  EXPECT_DOUBLE_EQ(run(2.03, {keys::escape}), 0);
  const Screen& s = d.waited_on();
  // Four items of up to 17 characters: rows 1-6, columns 27-46.
  EXPECT_EQ(s.cell(1, 27).ch, 0xDA);
  EXPECT_EQ(s.cell(6, 46).ch, 0xD9);
  EXPECT_EQ(text_at(s, 4, 28, 16), "Copies Per Label");
  EXPECT_EQ(s.cell(4, 28).attr, popmenu_hi);
  EXPECT_EQ(s.cell(0, 27).attr, popmenu);
  EXPECT_EQ(s.cell(0, 9).attr, normcol);
}

TEST_F(Pulldown, DropDownReachingPastColumn78MovesLeft) {
  const std::vector<std::string> menus = {"File:Open", "Quit:Leave the program and go home now"};
  d.backend().keys = {keys::enter};
  PulldownBox box;
  box.bar = false;
  EXPECT_DOUBLE_EQ(pulldn(d.toolkit(), 2.01, menus, box), 2.01);
  // Gap (77 - 8) / 3 = 23: titles at 24 and 51; the 33-character item takes columns
  // 43-78.
  const Screen& s = d.waited_on();
  EXPECT_EQ(text_at(s, 0, 51, 4), "Quit");
  EXPECT_EQ(s.cell(1, 43).ch, 0xDA);
  EXPECT_EQ(s.cell(1, 78).ch, 0xBF);
  EXPECT_EQ(s.cell(1, 79).ch, '.');
  EXPECT_EQ(text_at(s, 2, 44, 34), "Leave the program and go home now ");
  expect_left_as_found();
}

TEST_F(Pulldown, FramedBarInTheCurrentColourByDefault) {
  d.console().setcolor("W/B,GR+/R");
  d.backend().keys = {keys::escape};
  EXPECT_EQ(pulldn(d.toolkit(), 1, workbench), 0);
  const Screen& s = d.waited_on();
  // The bar on rows 0-2, the titles on row 1, the drop-downs from row 2.
  EXPECT_EQ(s.cell(0, 0).ch, 0xDA);
  EXPECT_EQ(s.cell(2, 79).ch, 0xD9);
  EXPECT_EQ(text_at(s, 1, 9, 10), "Label File");
  EXPECT_EQ(s.cell(1, 10).attr, normcol);
  EXPECT_EQ(s.cell(1, 9).attr, 15);  // the same colour for both: bright white
  EXPECT_EQ(s.cell(2, 9).ch, 0xDA);
  EXPECT_EQ(s.cell(5, 32).ch, 0xD9);
  EXPECT_EQ(s.cell(6, 33).ch, '.');  // no shadow
  EXPECT_EQ(s.cell(6, 33).attr, 0x1E);
  expect_left_as_found();
}

TEST_F(Pulldown, GivenColumnsAndBarRow) {
  d.backend().keys = {keys::right, keys::escape};
  PulldownBox box;
  box.top = 10;
  const int columns[] = {2, 40};
  EXPECT_EQ(pulldn(d.toolkit(), 1, workbench, box, columns), 0);
  const Screen& s = d.waited_on();
  EXPECT_EQ(text_at(s, 11, 2, 10), "Label File");
  EXPECT_EQ(text_at(s, 11, 40, 13), "Modifications");
  EXPECT_EQ(text_at(s, 11, 61, 8), "Printing");  // after the one before, gap 8
  EXPECT_EQ(s.cell(12, 40).ch, 0xDA);
  expect_left_as_found();
}

TEST_F(Pulldown, NoMenuAnswersZeroAtOnce) {
  EXPECT_EQ(pulldn(d.toolkit(), 1.01, std::vector<std::string>{}), 0);
  EXPECT_TRUE(d.backend().shown.empty());
}

}  // namespace
}  // namespace kaveld::ui
