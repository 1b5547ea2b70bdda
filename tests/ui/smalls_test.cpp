// The small record picker: its window and rows, the moves and their limits, incremental
// search on a name index, the range bounds, a numeric key that takes no letters, the
// queued keys on Enter, and its three kinds of source.
#include "ui/smalls.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

// In natural order; the NAME tag orders them ADAMS ALLEN BAKER BROWN CLARK DAVIS EVANS
// GREEN JONES MILLER SALT SMALL SMILEY SMITH ZEBRA.
const char* const names[] = {"JONES",  "SMITH",  "ADAMS", "SMALL", "BROWN",
                             "SMILEY", "MILLER", "SALT",  "ZEBRA", "CLARK",
                             "ALLEN",  "BAKER",  "DAVIS", "EVANS", "GREEN"};

constexpr std::uint8_t standard = 0x17;  // W/B
constexpr std::uint8_t bar = 0x4E;       // GR+/R

SmallsOptions titled(std::string title, SmallsSource source = {}) {
  SmallsOptions options;
  options.title = std::move(title);
  options.source = std::move(source);
  return options;
}

class Smalls : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::vector<platform::Value>> rows;
    int age = 0;
    for (const char* name : names) rows.push_back({testing::text(name), testing::number(++age, 3)});
    testing::make_table(d.runtime(), "NAMES.DBF", {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}}, rows,
                        {{"NAME", "NAME"}, {"AGE", "AGE"}});
    order("NAME");
  }
  void order(const char* tag) { ASSERT_TRUE(platform::dbsetorder(d.runtime().areas(), tag)); }
  void run(std::deque<int> keys, const SmallsOptions& options = titled("Names")) {
    d.backend().keys = std::move(keys);
    smalls(d.runtime(), d.toolkit(), "NAME", options);
    EXPECT_TRUE(d.backend().keys.empty());
    EXPECT_TRUE(d.screen_as_before());
    EXPECT_TRUE(d.screen().cursor_visible());
  }
  std::string current_name() {
    platform::Value v;
    d.runtime().areas().current().value("NAME", v);
    return v.text.substr(0, v.text.find_last_not_of(' ') + 1);
  }
  // The names in rows 7-16 (width 11 from column 35), "" for an empty row, and the bar's row.
  static std::vector<std::string> rows_of(const Screen& s) {
    std::vector<std::string> out;
    for (int row = 7; row <= 16; ++row) {
      std::string text = text_at(s, row, 35, 11);
      out.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return out;
  }
  static int bar_row(const Screen& s) {
    for (int row = 7; row <= 16; ++row)
      if (s.cell(row, 35).attr == bar) return row;
    return -1;
  }
  testing::DialogueRuntime d;
};

using Rows = std::vector<std::string>;

TEST_F(Smalls, WindowStartsOnTheCurrentRecord) {
  run({keys::escape});
  const Screen& s = d.waited_on();
  // Width 11 (NAME's 10 + 1): L = 34, columns 33-48, rows 6-17.
  EXPECT_EQ(s.cell(6, 33).ch, 0xDA);
  EXPECT_EQ(s.cell(17, 48).ch, 0xD9);
  EXPECT_EQ(s.cell(6, 33).attr, standard);
  EXPECT_EQ(text_at(s, 6, 33, 7), "\xDANames\xC4");
  EXPECT_EQ(rows_of(s),
            (Rows{"JONES", "MILLER", "SALT", "SMALL", "SMILEY", "SMITH", "ZEBRA", "", "", ""}));
  EXPECT_EQ(bar_row(s), 7);
  EXPECT_EQ(s.cell(7, 46).attr, bar);  // the bar: columns 35-46
  EXPECT_EQ(s.cell(7, 47).attr, standard);
  EXPECT_EQ(s.cell(8, 35).attr, standard);
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(d.console().keyboard().lastkey(), keys::escape);
  EXPECT_EQ(current_name(), "JONES");
}

TEST_F(Smalls, IncrementalSearchOnTheNameIndex) {
  run({'S', 'm', 'I', 'x', 'Z', keys::enter});
  // S, M and I walk to SALT, SMALL and SMILEY, each on the top row.
  EXPECT_EQ(rows_of(d.waited_on(4)).front(), "SALT");
  EXPECT_EQ(rows_of(d.waited_on(3)).front(), "SMALL");
  EXPECT_EQ(rows_of(d.waited_on(2)),
            (Rows{"SMILEY", "SMITH", "ZEBRA", "", "", "", "", "", "", ""}));
  EXPECT_EQ(bar_row(d.waited_on(2)), 7);
  // X matches no key: SMILEY stays, and Z then starts a new search.
  EXPECT_EQ(rows_of(d.waited_on(1)).front(), "SMILEY");
  EXPECT_EQ(rows_of(d.waited_on()).front(), "ZEBRA");
  EXPECT_EQ(current_name(), "ZEBRA");
  EXPECT_EQ(d.console().keyboard().lastkey(), keys::enter);
}

TEST_F(Smalls, OtherKeysStartTheSearchAfresh) {
  // S then Space: M alone matches MILLER, not SMALL.
  run({'S', keys::space, 'M', keys::enter});
  EXPECT_EQ(current_name(), "MILLER");
  // Moves keep the search text: S, Down, M looks for "SM" again.
  run({'S', keys::down, 'M', keys::enter});
  EXPECT_EQ(current_name(), "SMALL");
}

TEST_F(Smalls, MovesScrollAndStopAtTheEnds) {
  run({keys::home, keys::end, keys::home, keys::down, keys::down, keys::down, keys::down,
       keys::down, keys::down, keys::down, keys::down, keys::down, keys::down, keys::pgup, keys::up,
       keys::end, keys::down, keys::pgdn, keys::escape});
  const Screen& home = d.waited_on(17);
  EXPECT_EQ(rows_of(home), (Rows{"ADAMS", "ALLEN", "BAKER", "BROWN", "CLARK", "DAVIS", "EVANS",
                                 "GREEN", "JONES", "MILLER"}));
  EXPECT_EQ(bar_row(home), 7);
  const Screen& end = d.waited_on(16);
  EXPECT_EQ(rows_of(end), (Rows{"DAVIS", "EVANS", "GREEN", "JONES", "MILLER", "SALT", "SMALL",
                                "SMILEY", "SMITH", "ZEBRA"}));
  EXPECT_EQ(bar_row(end), 16);
  // Nine Downs from Home reach the bottom row; the tenth scrolls.
  EXPECT_EQ(bar_row(d.waited_on(6)), 16);
  EXPECT_EQ(rows_of(d.waited_on(6)).front(), "ADAMS");
  const Screen& scrolled = d.waited_on(5);
  EXPECT_EQ(rows_of(scrolled).front(), "ALLEN");
  EXPECT_EQ(rows_of(scrolled).back(), "SALT");
  EXPECT_EQ(bar_row(scrolled), 16);
  // PgUp: ten up to ADAMS, scrolling once at the top; Up there does nothing.
  EXPECT_EQ(rows_of(d.waited_on(4)).front(), "ADAMS");
  EXPECT_EQ(bar_row(d.waited_on(4)), 7);
  EXPECT_EQ(d.waited_on(3).save(0, 0, 24, 79), d.waited_on(4).save(0, 0, 24, 79));
  // Down and PgDn at the last record do nothing.
  EXPECT_EQ(d.waited_on(1).save(0, 0, 24, 79), d.waited_on(2).save(0, 0, 24, 79));
  EXPECT_EQ(d.waited_on().save(0, 0, 24, 79), d.waited_on(2).save(0, 0, 24, 79));
  EXPECT_EQ(current_name(), "ZEBRA");
}

TEST_F(Smalls, RangeBoundsTheMovesAndTheSearch) {
  SmallsOptions options = titled("Names");
  options.first = std::string("B");  // BAKER
  options.last = std::string("M");   // MILLER, the first key with M
  run({keys::up, keys::end, keys::down, 'S', 'A', 'J', keys::home, keys::enter}, options);
  const Screen& start = d.waited_on(7);
  EXPECT_EQ(rows_of(start).front(), "BAKER");
  EXPECT_EQ(bar_row(start), 7);
  EXPECT_EQ(d.waited_on(6).save(0, 0, 24, 79), start.save(0, 0, 24, 79));  // Up at the first
  const Screen& end = d.waited_on(5);
  EXPECT_EQ(rows_of(end), (Rows{"BAKER", "BROWN", "CLARK", "DAVIS", "EVANS", "GREEN", "JONES",
                                "MILLER", "SALT", "SMALL"}));
  EXPECT_EQ(bar_row(end), 14);
  EXPECT_EQ(d.waited_on(4).save(0, 0, 24, 79), end.save(0, 0, 24, 79));  // Down at the last
  // S finds SALT after the range: its last record, MILLER, on the top row.
  EXPECT_EQ(rows_of(d.waited_on(3)).front(), "MILLER");
  // The search started afresh: A finds ADAMS before the range: BAKER.
  EXPECT_EQ(rows_of(d.waited_on(2)).front(), "BAKER");
  EXPECT_EQ(rows_of(d.waited_on(1)).front(), "JONES");
  EXPECT_EQ(current_name(), "BAKER");
}

TEST_F(Smalls, RangeByRecordNumberAndByATextNotFound) {
  SmallsOptions options = titled("Names");
  options.first = std::uint32_t{5};  // BROWN
  options.last = std::string("K");   // not found: the record before MILLER, JONES
  run({keys::end, keys::enter}, options);
  EXPECT_EQ(rows_of(d.waited_on(1)).front(), "BROWN");
  EXPECT_EQ(current_name(), "JONES");

  options.first = {};
  options.last = std::uint32_t{11};        // ALLEN
  d.runtime().areas().current().go_to(9);  // ZEBRA, past the range: the list starts at ADAMS
  run({keys::pgdn, keys::enter}, options);
  EXPECT_EQ(rows_of(d.waited_on(1)).front(), "ADAMS");
  EXPECT_EQ(current_name(), "ALLEN");
}

TEST_F(Smalls, NumericKeyAndNaturalOrderTakeNoLetters) {
  for (const char* tag : {"AGE", ""}) {
    SCOPED_TRACE(tag);
    if (*tag)
      order(tag);
    else
      platform::dbsetorder(d.runtime().areas(), 0);
    d.runtime().areas().current().go_to(2);
    run({'S', 'M', '1', keys::enter});
    EXPECT_EQ(rows_of(d.waited_on(3)).front(), "SMITH");
    EXPECT_EQ(rows_of(d.waited_on(2)).front(), "SMITH");
    EXPECT_EQ(rows_of(d.waited_on()).front(), "SMITH");
    EXPECT_EQ(current_name(), "SMITH");
  }
}

TEST_F(Smalls, EnterQueuesTheKeyboardExpression) {
  SmallsOptions options = titled("Names");
  options.kbd = "TRIM(NAME) + ';'";
  run({'S', keys::enter}, options);
  platform::Keyboard& keyboard = d.console().keyboard();
  std::string queued;
  while (keyboard.nextkey() != 0) queued += static_cast<char>(keyboard.inkey());
  EXPECT_EQ(queued, "SALT\r");

  run({keys::escape}, options);
  EXPECT_EQ(keyboard.nextkey(), 0);
}

TEST_F(Smalls, SourcesByAliasNumberAndTableName) {
  platform::WorkAreas& areas = d.runtime().areas();
  ASSERT_TRUE(areas.select(3));
  run({keys::escape}, titled("Names", std::string("names")));
  EXPECT_EQ(rows_of(d.waited_on()).front(), "JONES");
  EXPECT_EQ(areas.selected(), 3);
  run({keys::down, keys::escape}, titled("Names", 1));
  EXPECT_EQ(areas.selected(), 3);
  EXPECT_EQ(areas.area(1).recno, 7u);  // MILLER stays current there

  const std::size_t shown = d.backend().shown.size();
  run({}, titled("Names", 7));
  run({}, titled("Names", std::string("OTHER")));
  run({}, SmallsOptions{});  // area 3 holds no table
  EXPECT_EQ(d.backend().shown.size(), shown);

  // A table opened for the call, with its tag, and closed afterwards.
  areas.close(1);
  run({'Z', keys::escape}, titled("Names", std::string("% names % name")));
  EXPECT_EQ(rows_of(d.waited_on()).front(), "ZEBRA");
  EXPECT_FALSE(areas.area(1).used());
  EXPECT_EQ(areas.selected(), 3);
  // Without an index: natural order, no search.
  run({'Z', keys::escape}, titled("Names", std::string("%NAMES")));
  EXPECT_EQ(rows_of(d.waited_on()).front(), "JONES");
  EXPECT_FALSE(areas.area(1).used());
}

TEST_F(Smalls, TableOrIndexThatCannotBeOpenedIsReported) {
  platform::WorkAreas& areas = d.runtime().areas();
  areas.close(1);
  run({'x'}, titled("Names", std::string("%NOSUCH%NAME")));
  EXPECT_NE(d.waited_on().row_text(9).find("NOSUCH"), std::string::npos);
  run({'x'}, titled("Names", std::string("%NAMES%NOTAG")));
  EXPECT_NE(d.waited_on().row_text(9).find("NOTAG"), std::string::npos);
  EXPECT_FALSE(areas.area(1).used());
  EXPECT_EQ(areas.selected(), 1);
}

TEST(SmallsEmpty, TableWithoutRecordsShowsAnEmptyList) {
  testing::DialogueRuntime d;
  testing::make_table(d.runtime(), "E.DBF", {{"NAME", 'C', 10, 0}}, {}, {{"NAME", "NAME"}});
  ASSERT_TRUE(platform::dbsetorder(d.runtime().areas(), "NAME"));
  d.backend().keys = {keys::down, 'A', keys::end, keys::enter};
  SmallsOptions options = titled("Empty table");
  options.kbd = "NAME";
  smalls(d.runtime(), d.toolkit(), "NAME", options);
  const Screen& s = d.waited_on();
  // The title's 11 + 2 sets the width: L = 33.
  EXPECT_EQ(text_at(s, 6, 32, 13),
            "\xDA"
            "Empty table\xC4");
  EXPECT_EQ(text_at(s, 7, 34, 14), std::string(14, ' '));
  EXPECT_EQ(s.cell(7, 34).attr, standard);  // no bar without a record
  EXPECT_EQ(d.console().keyboard().nextkey(), 0);
  EXPECT_TRUE(d.screen_as_before());
}

// Without a given range no key is outside it: keys after "Z" (ZEBRA) are found as well.
TEST(SmallsEmpty, DefaultRangeHoldsEveryKey) {
  testing::DialogueRuntime d;
  testing::make_table(d.runtime(), "Z.DBF", {{"NAME", 'C', 10, 0}},
                      {{testing::text("ZOO")}, {testing::text("AARON")}, {testing::text("ZEBRA")}},
                      {{"NAME", "NAME"}});
  ASSERT_TRUE(platform::dbsetorder(d.runtime().areas(), "NAME"));
  d.backend().keys = {'Z', 'E', keys::enter};
  smalls(d.runtime(), d.toolkit(), "NAME");
  EXPECT_EQ(d.runtime().areas().current().recno, 3u);
}

}  // namespace
}  // namespace kaveld::ui
