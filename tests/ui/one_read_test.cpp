// The one-to-four field form: where its window and fields stand, what the keys leave in
// the caller's variables, and that the screen is left as it was.
#include "ui/one_read.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

class OneRead : public ::testing::Test {
 protected:
  testing::DialogueRuntime d;
};

TEST_F(OneRead, OneFieldOfFifteenCharactersOpensRowsElevenToFifteen) {
  std::string ndxname(15, ' ');
  d.backend().keys = {'n', 'a', 'm', keys::enter};
  one_read(d.runtime(), d.toolkit(), {{"Name of index: ", ndxname, "@!"}});
  const Screen& s = d.waited_on();
  // Depth 4, width 17: rows 11-15, columns 32-50.
  EXPECT_EQ(s.cell(11, 32).ch, 0xDA);
  EXPECT_EQ(s.cell(15, 50).ch, 0xD9);
  EXPECT_EQ(s.cell(11, 31).ch, '.');
  EXPECT_EQ(s.cell(10, 40).ch, '.');
  EXPECT_EQ(text_at(s, 12, 34, 15), "Name of index: ");
  EXPECT_EQ(text_at(s, 13, 34, 15), "NAM            ");
  EXPECT_EQ(s.cell(13, 34).attr, 0x70);  // the field in hand: c_popcol's enhanced N/W
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(ndxname, "NAM            ");
  EXPECT_EQ(d.console().keyboard().lastkey(), keys::enter);
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_FALSE(d.screen().cursor_visible());
}

TEST_F(OneRead, EscapeKeepsTheVariableAndIsTheLastKey) {
  std::string name = "OLD     ";
  d.backend().keys = {'X', 'Y', keys::escape};
  one_read(d.runtime(), d.toolkit(), {{"Report Name", name, "@!"}});
  EXPECT_EQ(name, "OLD     ");
  EXPECT_EQ(d.console().keyboard().lastkey(), keys::escape);
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(OneRead, FieldsOfEachTypeStandUnderTheirPrompts) {
  int numcopy = 1;
  bool mspace = true;
  platform::Value start = platform::Value::of_number(1, 10, 0);
  // 'N' in the last position of the last field ends the form.
  d.backend().keys = {'3', keys::enter, '7', keys::enter, 'N'};
  one_read(d.runtime(), d.toolkit(),
           {{"Number of Copies per Label", numcopy, "999"},
            {"Starting record", start, "@9"},
            {"Allow Blank Lines to Print", mspace, "Y"}});
  const Screen& s = d.waited_on();
  // Depth 8, width 28 (the prompts): rows 9-17, columns 26-55.
  EXPECT_EQ(s.cell(9, 26).ch, 0xDA);
  EXPECT_EQ(s.cell(17, 55).ch, 0xD9);
  EXPECT_EQ(text_at(s, 10, 28, 26), "Number of Copies per Label");
  EXPECT_EQ(text_at(s, 11, 28, 3), "  3");
  EXPECT_EQ(text_at(s, 12, 28, 15), "Starting record");
  EXPECT_EQ(text_at(s, 14, 28, 26), "Allow Blank Lines to Print");
  EXPECT_EQ(text_at(s, 15, 28, 1), "Y");
  EXPECT_EQ(numcopy, 3);
  EXPECT_EQ(start.number, 7);
  EXPECT_FALSE(mspace);
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(OneRead, WidthFollowsTheLongestValueUpToSeventyFive) {
  struct Case {
    std::size_t value_length;
    int left, right;
  };
  // W = the value's length + 2 (at least 4, at most 75); columns (79 - W) / 2 + 1 to
  // that + W + 1.
  const Case cases[] = {{1, 38, 43}, {20, 29, 52}, {80, 3, 79}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value_length);
    std::string value(c.value_length, 'v');
    d.backend().keys = {keys::escape};
    one_read(d.runtime(), d.toolkit(), {{"", value, ""}});
    const Screen& s = d.waited_on();
    EXPECT_EQ(s.cell(11, c.left).ch, 0xDA);
    EXPECT_EQ(s.cell(15, c.right).ch, 0xD9);
    EXPECT_TRUE(d.screen_as_before());
  }
}

TEST_F(OneRead, NoFieldDoesNothingAndAFifthIsLeftOut) {
  one_read(d.runtime(), d.toolkit(), std::span<const OneReadField>{});
  EXPECT_TRUE(d.backend().reads.empty());

  std::string a = "a", b = "b", c = "c", e = "e", f = "f";
  d.backend().keys = {keys::ctrl_w};
  one_read(d.runtime(), d.toolkit(),
           {{"1", a, ""}, {"2", b, ""}, {"3", c, ""}, {"4", e, ""}, {"5", f, ""}});
  const Screen& s = d.waited_on();
  // Depth 10: rows 8-18, the fourth field on row 16.
  EXPECT_EQ(s.cell(8, 38).ch, 0xDA);
  EXPECT_EQ(s.cell(18, 43).ch, 0xD9);
  EXPECT_EQ(text_at(s, 15, 40, 1), "4");
  EXPECT_EQ(text_at(s, 16, 40, 1), "e");
  EXPECT_TRUE(d.screen_as_before());
}

}  // namespace
}  // namespace kaveld::ui
