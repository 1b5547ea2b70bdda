// The boxed pick list MCHOICE, the vertical menu MENU_V and the field picker MFIELDS:
// their windows, the keys that move and choose, and that each leaves the screen as it was.
#include "ui/pick_lists.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

// Runs the three pickers with queued keys and checks the answer, the window and the restored
// screen. mchoice and menu_v answer with a position counted from 1, and mfields with a field name;
// 0 or an empty string stands for Escape and for nothing to choose from. The picture recorded at
// the wait shows the window, because it is gone again by the time the call returns.
constexpr std::uint8_t popcol_enhanced = 0x70;  // N/W

class PickLists : public ::testing::Test {
 protected:
  testing::DialogueRuntime d;
};

// Builds a fixed-size list whose unused tail stays empty, as a partly filled array would. There
// must be no more values than size, because the writes are not range checked.
std::vector<std::optional<std::string>> slots(std::initializer_list<const char*> values,
                                              std::size_t size) {
  std::vector<std::optional<std::string>> out(size);
  std::size_t k = 0;
  for (const char* v : values) out[k++] = v;
  return out;
}

TEST_F(PickLists, SevenQueriesOpenRowsSevenToFifteen) {
  // Seven of the twenty slots are filled, and the window shrinks to them: the bottom is 7 + 7 + 1
  // = 15 although row 17 was asked for.
  const auto list = slots({"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7"}, 20);
  d.backend().keys = {keys::down, keys::enter};
  EXPECT_EQ(mchoice(d.toolkit(), list, 7, 20, 17, 70, "[Select Query]"), 2);
  const Screen& s = d.waited_on();
  EXPECT_EQ(s.cell(7, 20).ch, 0xDA);
  EXPECT_EQ(s.cell(15, 70).ch, 0xD9);
  EXPECT_EQ(s.cell(16, 45).ch, '.');
  EXPECT_EQ(text_at(s, 7, 20, 16), "\xDA[Select Query]\xC4");
  // Elements are padded to the full inner width, columns 21 to 69.
  EXPECT_EQ(text_at(s, 8, 21, 49), "Q1" + std::string(47, ' '));
  EXPECT_EQ(text_at(s, 14, 21, 2), "Q7");
  // Down put the highlight on the second element, on row 9.
  EXPECT_EQ(s.cell(9, 21).attr, popcol_enhanced);
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_TRUE(d.screen().cursor_visible());
}

TEST_F(PickLists, ChoiceWrapsAroundAndFollowsFirstLetters) {
  const std::vector<std::string> list = {"Apple", "banana", "Cherry", "Avocado"};
  struct Case {
    std::deque<int> keys;
    bool alph_ret;
    int chosen;
  };
  // The highlight starts on the first element, and a letter search goes on from there: 'A' on
  // "Apple" finds "Avocado", number 4. Where the highlight does not move, Enter answers 1.
  const Case cases[] = {
      {{keys::up, keys::enter}, false, 4},              // Up on the first: the last
      {{keys::up, keys::down, keys::enter}, false, 1},  // and Down on the last: the first
      {{keys::pgup, keys::enter}, false, 4},
      {{keys::end, keys::enter}, false, 1},  // End is not a key of the list
      {{'C', keys::enter}, false, 3},
      {{'A', keys::enter}, false, 4},          // the next element with the letter
      {{'B', keys::enter}, false, 2},          // matched in upper case: "banana"
      {{'c', keys::enter}, false, 1},          // typed in lower case: not a letter
      {{'C'}, true, 3},                        // with alph_ret the letter chooses
      {{'X', keys::enter}, true, 1},           // no such letter
      {{keys::escape}, false, 0},              //
      {{keys::right, keys::enter}, false, 1},  // Right and Left do not end it
  };
  // The index is the trace label, since several cases begin with the same key.
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    d.backend().keys = c.keys;
    EXPECT_EQ(mchoice(d.toolkit(), list, 5, 5, 10, 20, "Label Files", c.alph_ret), c.chosen);
    // An empty queue shows that the list neither ended early nor skipped a key; with alph_ret the
    // lone 'C' must be enough.
    EXPECT_TRUE(d.backend().keys.empty());
    EXPECT_TRUE(d.screen_as_before());
  }
}

TEST_F(PickLists, ChoiceWithoutValuesAnswersZeroWithoutAWindow) {
  // The queued Enter is bait: it must still be there afterwards, which proves that no key was
  // read.
  d.backend().keys = {keys::enter};
  // Ten empty slots count as no values, just like the list of length zero below.
  EXPECT_EQ(mchoice(d.toolkit(), slots({}, 10), 7, 20, 17, 70, "[Select Query]"), 0);
  EXPECT_EQ(mchoice(d.toolkit(), std::vector<std::string>{}, 7, 20, 17, 70), 0);
  EXPECT_TRUE(d.backend().shown.empty());
  EXPECT_EQ(d.backend().keys.size(), 1u);
  EXPECT_TRUE(d.screen().cursor_visible());
}

TEST_F(PickLists, VerticalMenuOfThreeOpensRowsFiveToNine) {
  const std::vector<std::string> options = {"Current Record (5)", "Beginning Record (1)",
                                            "Record # ___"};
  d.backend().keys = {keys::down, keys::enter};
  // The longest option has 20 characters, so the right edge is 28 + 20 + 2 = 50 and the options
  // start at column 30. Three options between two borders take rows 5 to 9.
  EXPECT_EQ(menu_v(d.toolkit(), "[Starting record..]", options), 2);
  // W = 20: columns 28-50.
  const Screen& s = d.waited_on();
  EXPECT_EQ(s.cell(5, 28).ch, 0xDA);
  EXPECT_EQ(s.cell(9, 50).ch, 0xD9);
  EXPECT_EQ(s.cell(10, 40).ch, '.');
  EXPECT_EQ(text_at(s, 5, 29, 19), "[Starting record..]");
  EXPECT_EQ(text_at(s, 6, 30, 18), "Current Record (5)");
  EXPECT_EQ(text_at(s, 7, 30, 20), "Beginning Record (1)");
  EXPECT_EQ(s.cell(7, 30).attr, popcol_enhanced);
  EXPECT_EQ(text_at(s, 8, 30, 12), "Record # ___");
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_TRUE(d.screen().cursor_visible());

  d.backend().keys = {keys::escape};
  EXPECT_EQ(menu_v(d.toolkit(), "[Starting record..]", options), 0);
  // A letter chooses at once here and lower case is accepted, unlike in mchoice, where a
  // lower-case letter matches nothing.
  d.backend().keys = {'r'};
  EXPECT_EQ(menu_v(d.toolkit(), "", options), 3);
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(PickLists, VerticalMenuNeedsTwoOptionsAndShowsFifteen) {
  // A single option is no choice: the answer is 0 and nothing is drawn.
  EXPECT_EQ(menu_v(d.toolkit(), "[One]", {"Only"}), 0);
  EXPECT_TRUE(d.backend().shown.empty());
  std::vector<std::string> options;
  // 'a' to 'p' makes sixteen options, one more than the menu takes. End therefore lands on 15, and
  // the bottom border is on row 5 + 15 + 1 = 21.
  for (char c = 'a'; c <= 'p'; ++c) options.push_back(std::string(1, c));
  d.backend().keys = {keys::end, keys::enter};
  EXPECT_EQ(menu_v(d.toolkit(), "", options), 15);
  EXPECT_EQ(d.waited_on().cell(21, 38).ch, 0xC0);  // rows 5-21
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(PickLists, FieldPickerOffersTheFieldsOfTheCurrentTable) {
  // No table is open yet, so there are no fields and no window appears.
  EXPECT_EQ(mfields(d.toolkit(), d.runtime().areas(), "Fields"), "");
  EXPECT_TRUE(d.backend().shown.empty());

  testing::make_table(d.runtime(), "PEOPLE.DBF",
                      {{"NAME", 'C', 10, 0}, {"CITY", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}}, {});
  // c_back colours the backing window, while the list inside keeps the pop-up colours; W/R is the
  // 0x47 checked on the outer corner.
  d.toolkit().settings().c_back = "W/R";
  d.backend().keys = {keys::down, keys::down, keys::enter};
  EXPECT_EQ(mfields(d.toolkit(), d.runtime().areas(), "Fields"), "AMOUNT");
  // Three fields, h = 2: the list on rows 10-15, columns 30-50, the backing window on
  // rows 9-17, columns 28-52.
  const Screen& s = d.waited_on();
  EXPECT_EQ(s.cell(9, 28).ch, 0xDA);
  EXPECT_EQ(s.cell(9, 28).attr, 0x47);
  EXPECT_EQ(s.cell(17, 52).ch, 0xD9);
  EXPECT_EQ(s.cell(10, 30).ch, 0xDA);
  EXPECT_EQ(s.cell(15, 50).ch, 0xD9);
  // The caller passes the bare word and the brackets are added around it.
  EXPECT_EQ(text_at(s, 10, 34, 8), "[Fields]");
  // Names are padded to 14 columns, 34 to 47, which is left + 4 to right - 3.
  EXPECT_EQ(text_at(s, 11, 34, 14), "NAME          ");
  EXPECT_EQ(text_at(s, 13, 34, 6), "AMOUNT");
  EXPECT_EQ(s.cell(13, 34).attr, popcol_enhanced);
  EXPECT_EQ(s.cell(13, 48).ch, ' ');
  EXPECT_EQ(s.cell(13, 48).attr, 0x30);  // right - 3 is the list's last column
  EXPECT_TRUE(d.screen_as_before());

  d.backend().keys = {keys::escape};
  // The given window is the list's own frame. The backing window reaches one row above it, two
  // below and two columns to each side: 7, 31, 16, 47 becomes 6, 29, 18, 49.
  EXPECT_EQ(mfields(d.toolkit(), d.runtime().areas(), std::nullopt, ListWindow{7, 31, 16, 47}), "");
  const Screen& placed = d.waited_on();
  EXPECT_EQ(placed.cell(6, 29).ch, 0xDA);
  EXPECT_EQ(placed.cell(18, 49).ch, 0xD9);
  EXPECT_EQ(text_at(placed, 7, 31, 10), "\xDA" + std::string(9, '\xC4'));  // no title
  EXPECT_EQ(text_at(placed, 8, 35, 4), "NAME");
  EXPECT_TRUE(d.screen_as_before());
}

}  // namespace
}  // namespace kaveld::ui
