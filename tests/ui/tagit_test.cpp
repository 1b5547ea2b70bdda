// The record-tagging browser: its window, help line and state line, Space tagging and
// untagging into the tag list, the limit of the list's size, the mark column, and the tag
// test IS_IT_TAG reached from expressions.
#include "ui/tagit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

// Fixture for the tests that run the browser on a table. GoogleTest builds a new one for each
// test, so no table, key script or screen carries over. A test queues its keys before calling
// tagit, and the script has to end with a key that closes whatever is waiting.
class Tagit : public ::testing::Test {
 protected:
  // NAMES.DBF: NAME C(8) and AGE N(3); record n is "NAME<n>", age n.
  void make_names(int records) {
    // With records at 0 this stays empty, which gives a table with its fields but no rows. AGE
    // holds three digits, so 999 is the largest count that fits.
    std::vector<std::vector<platform::Value>> rows;
    for (int n = 1; n <= records; ++n)
      rows.push_back({testing::text("NAME" + std::to_string(n)), testing::number(n, 3)});
    testing::make_table(d.runtime(), "NAMES.DBF", {{"NAME", 'C', 8, 0}, {"AGE", 'N', 3, 0}}, rows);
  }
  // Flattens the slots in order and drops the empty ones. Where a gap lay is lost, so tests that
  // care about empty slots look at slots() directly.
  std::vector<std::uint32_t> tagged(const TagList& list) {
    std::vector<std::uint32_t> out;
    for (const auto& slot : list.slots())
      if (slot) out.push_back(*slot);
    return out;
  }
  testing::DialogueRuntime d;
};

// The list goes from {1} to {3, 1} to {4, 3, 1}, and the last Space, back on record 3, leaves {4,
// 1}.
TEST_F(Tagit, SpaceTagsAndUntagsNewestFirst) {
  make_names(5);
  TagList list(10);
  // Tag 1, 3 and 4, then untag 3.
  d.backend().keys = {keys::space, keys::down, keys::down,  keys::space, keys::down,
                      keys::space, keys::up,   keys::space, keys::escape};
  EXPECT_TRUE(tagit(d.runtime(), d.toolkit(), list));
  EXPECT_EQ(tagged(list), (std::vector<std::uint32_t>{4, 1}));
  EXPECT_EQ(list.count(), 2u);
  ASSERT_EQ(list.size(), 10u);
  // Untagging closes the gap: 1 moves up into the second slot and the third becomes empty, while
  // the size stays 10.
  EXPECT_FALSE(list.slots()[2].has_value());
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_TRUE(d.screen().cursor_visible());
}

TEST_F(Tagit, WindowHelpLineStateAndMarks) {
  make_names(5);
  TagList list(10);
  d.backend().keys = {keys::space, keys::down, keys::escape};
  EXPECT_TRUE(tagit(d.runtime(), d.toolkit(), list));
  // The argument counts key waits back from the last one. With three keys, 2 is the screen before
  // Space, 1 the one after it, and no argument the one waiting for Escape.
  const Screen& before_tag = d.waited_on(2);
  EXPECT_EQ(before_tag.cell(4, 5).ch, 0xDA);
  EXPECT_EQ(before_tag.cell(20, 75).ch, 0xD9);
  EXPECT_EQ(text_at(before_tag, 5, 10, 43),
            "\x18 \x19 \x1A \x1B     SPACE to tag     ESCAPE to quit");
  // The state line is checked in three pieces that meet at columns 50 and 62: 44, 12 and 13
  // characters fill columns 6 to 74, just inside the frame.
  EXPECT_EQ(text_at(before_tag, 6, 6, 44), "\xDA" + std::string(43, '\xC4'));
  EXPECT_EQ(text_at(before_tag, 6, 50, 12), "[NOT TAGGED]");
  EXPECT_EQ(text_at(before_tag, 6, 62, 13), std::string(12, '\xC4') + "\xBF");
  EXPECT_FALSE(before_tag.cursor_visible());
  const Screen& after_tag = d.waited_on(1);
  EXPECT_EQ(text_at(after_tag, 6, 50, 12), "[TAGGED    ]");
  const Screen& moved = d.waited_on();
  EXPECT_EQ(text_at(moved, 6, 50, 12), "[NOT TAGGED]");
  // The heading, the rule, then one record a row: record 1 drawn again with its mark.
  EXPECT_EQ(text_at(moved, 7, 6, 20), "\xFB \xB3 NAME     \xB3 AGE  ");
  EXPECT_EQ(text_at(moved, 9, 6, 20), "\xFB \xB3 NAME1    \xB3   1  ");
  EXPECT_EQ(text_at(moved, 10, 6, 20), "  \xB3 NAME2    \xB3   2  ");
}

// After 100 pairs of Space and Down the list is full and the bar is on record 101.
TEST_F(Tagit, ListOfHundredSlotsRefusesTheHundredAndFirst) {
  make_names(101);
  TagList list(100);
  std::deque<int> script;
  for (int n = 1; n <= 100; ++n) script.insert(script.end(), {keys::space, keys::down});
  script.insert(script.end(), {keys::space, 'x',         // refused; the message's key
                               keys::up, keys::space,    // untag record 100
                               keys::down, keys::space,  // now record 101 goes in
                               keys::escape});
  d.backend().keys = script;
  EXPECT_TRUE(tagit(d.runtime(), d.toolkit(), list));
  // Five keys follow the 'x' in the script, so this is the screen that was waiting for it, with
  // the message up.
  const Screen& refused = d.waited_on(5);
  EXPECT_EQ(text_at(refused, 9, 29, 22), "Maximum records tagged");
  std::vector<std::uint32_t> expected{101};
  // The counter is unsigned, so the loop must stop at 1; a test of n >= 0 would never end. Record
  // 100 is absent because its slot went to 101.
  for (std::uint32_t n = 99; n >= 1; --n) expected.push_back(n);
  EXPECT_EQ(tagged(list), expected);
  EXPECT_TRUE(list.full());
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(Tagit, GivenColumnsAndHeadings) {
  make_names(3);
  TagList list(5);
  const std::vector<std::string> fields = {"AGE * 2", "NAME"};
  // One heading for two columns: the second falls back to its own expression, NAME.
  const std::vector<std::string> headings = {"Twice"};
  d.backend().keys = {keys::escape};
  EXPECT_TRUE(tagit(d.runtime(), d.toolkit(), list, fields, headings));
  const Screen& s = d.waited_on();
  EXPECT_EQ(text_at(s, 7, 6, 4), "\xFB \xB3 ");
  EXPECT_NE(s.row_text(7).find("Twice"), std::string::npos);
  EXPECT_NE(s.row_text(7).find("NAME"), std::string::npos);
}

TEST_F(Tagit, NoTableOrABadColumnIsRefused) {
  TagList list(5);
  EXPECT_FALSE(tagit(d.runtime(), d.toolkit(), list));
  EXPECT_TRUE(d.backend().shown.empty());
  make_names(2);
  // This key answers the error message; no browser opens, so no Escape is needed.
  d.backend().keys = {'x'};
  const std::vector<std::string> fields = {"NOSUCH + 1"};
  EXPECT_FALSE(tagit(d.runtime(), d.toolkit(), list, fields));
  EXPECT_NE(d.waited_on().row_text(9).find("NOSUCH"), std::string::npos);
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(Tagit, EmptyTableHasNothingToTag) {
  make_names(0);
  TagList list(5);
  d.backend().keys = {keys::space, keys::escape};
  EXPECT_TRUE(tagit(d.runtime(), d.toolkit(), list));
  EXPECT_EQ(list.count(), 0u);
}

TEST(TagTest, IsItTagAnswersFromTheListInScope) {
  testing::DialogueRuntime d;
  testing::make_table(d.runtime(), "T.DBF", {{"N", 'N', 3, 0}},
                      {{testing::number(1, 3)}, {testing::number(2, 3)}, {testing::number(3, 3)}});
  // Compiled once, before any list is in scope, so each evaluation must look up the current list.
  // N > 0 holds for all three records, which leaves the tag test alone to decide the result.
  auto compiled =
      platform::CompiledExpr::compile("IS_IT_TAG(RECNO()) .AND. N > 0", d.runtime().expr());
  ASSERT_TRUE(compiled);
  const auto marks = [&] {
    std::string out;
    platform::WorkArea& area = d.runtime().areas().current();
    for (area.go_top(); !area.eof; area.skip()) out += compiled->evaluate().logical ? 'T' : 'F';
    return out;
  };
  // Declared ahead of the scopes so that both lists outlive them.
  TagList outer(3), inner(3);
  outer.tag(3);
  inner.tag(1);
  inner.tag(2);
  EXPECT_EQ(marks(), "FFF");
  {
    const ScopedTagTest outer_scope(d.runtime().expr(), outer);
    EXPECT_EQ(marks(), "FFT");
    {
      const ScopedTagTest inner_scope(d.runtime().expr(), inner);
      EXPECT_EQ(marks(), "TTF");
    }
    EXPECT_EQ(marks(), "FFT");
    // The scope refers to the list itself, not a copy, so an untag shows at the next evaluation.
    outer.untag(3);
    EXPECT_EQ(marks(), "FFF");
  }
  EXPECT_EQ(marks(), "FFF");
}

// Traced through three slots: 7, then {9, 7}, then {4, 9, 7}; removing 9 gives {4, 7, empty}, and
// 5 then goes in front. A list of size 0 refuses every tag.
TEST(TagList, FrontHoldsTheNewestAndTheRestIsEmpty) {
  TagList list(3);
  EXPECT_TRUE(list.tag(7));
  EXPECT_TRUE(list.tag(9));
  EXPECT_FALSE(list.tag(7));  // tagged already
  EXPECT_TRUE(list.tag(4));
  EXPECT_FALSE(list.tag(5));  // full
  EXPECT_TRUE(list.untag(9));
  EXPECT_FALSE(list.untag(9));
  ASSERT_EQ(list.slots().size(), 3u);
  EXPECT_EQ(list.slots()[0], 4u);
  EXPECT_EQ(list.slots()[1], 7u);
  EXPECT_FALSE(list.slots()[2]);
  EXPECT_TRUE(list.tag(5));
  EXPECT_EQ(list.slots()[0], 5u);
  TagList none(0);
  EXPECT_FALSE(none.tag(1));
  EXPECT_FALSE(none.is_it_tag(1));
}

}  // namespace
}  // namespace kaveld::ui
