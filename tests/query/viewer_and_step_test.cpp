// The record viewer's pages and moves, what the builder leaves behind when it ends (also
// by a restart), and the query step of the report and label flows.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "platform/screen/keys.h"
#include "query/query_builder.h"
#include "query/query_step.h"
#include "query/viewer_page.h"
#include "query_fixture.h"
#include "support/test_support.h"

namespace kaveld::query {
namespace {

namespace keys = platform::keys;
using ui::testing::text_at;

// Checks the viewer's page arithmetic on its own, then whole builder runs fed with scripted keys
// and judged by the recorded screens, which waited_on counts back from the last one. The
// BuilderEnd tests look at what remains after the builder returns, whether it was quit or its
// table was closed under it. The Step tests call do_query with a report definition, whose mquery
// field receives the new query when the answer is yes.
TEST(Viewer, PagesOfFifteenFields) {
  struct Move {
    int first;
    int key;
    int then;
  };
  // Down moves 15 fields on and wraps to 1 when that passes the last: 31 + 15 = 46 is above 40. Up
  // from 31 lands on 11, twenty back, and doesn't go below 1, so after an Up the pages may no
  // longer start at 1, 16 or 31.
  const Move moves[] = {
      {1, keys::down, 16}, {16, keys::down, 31}, {31, keys::down, 1}, {31, keys::up, 11},
      {11, keys::up, 1},   {1, keys::up, 1},     {16, 'x', 16},
  };
  for (const Move& m : moves) EXPECT_EQ(viewer_first_after(m.first, 40, m.key), m.then);
  EXPECT_EQ(viewer_first_after(1, 15, keys::down), 1);
}

// A table of 40 character fields F01..F40, three records; F01 holds the record's letter and 1.
void make_wide(ui::testing::DialogueRuntime& d) {
  std::vector<platform::FieldDesc> fields;
  for (int k = 1; k <= 40; ++k)
    fields.push_back({(k < 10 ? "F0" : "F") + std::to_string(k), 'C', 4, 0});
  std::vector<std::vector<platform::Value>> rows;
  for (const char* letter : {"A", "B", "C"}) {
    std::vector<platform::Value> row;
    for (int k = 1; k <= 40; ++k) row.push_back(ui::testing::text(letter + std::to_string(k)));
    rows.push_back(row);
  }
  ui::testing::make_table(d.runtime(), "WIDE.DBF", fields, rows);
}

TEST(Viewer, ShowsMatchesPageByPage) {
  ui::testing::DialogueRuntime d;
  make_wide(d);
  // The query leaves out record 2, so the first N goes from record 1 to 3 and the second finds
  // nothing. Enter closes that box and the viewer with it, so the Q is read by the menu.
  d.backend().keys = {'V', keys::down, keys::down,  keys::up, keys::down,
                      'n', 'N',        keys::enter, 'Q'};
  QueryContext context{d.runtime(), d.toolkit(), false};
  try {
    EXPECT_EQ(query(context, " (F01#\"B1\")"), " (F01#\"B1\")");
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  // The screens from the end: the menu, the "No more matches" box, the search message of
  // the second N, record 3, the search message of the first N, and record 1 with fields
  // 26-40, 11-25, 31-40, 16-30 and 1-15.
  const platform::Screen& first = d.waited_on(9);
  const std::string legend = "[  ( N ) Next match    ( Q ) Quit    (\x18\x19)  More Fields  ]";
  EXPECT_EQ(text_at(first, 3, 12, 19), "RECORD          1 ]");
  EXPECT_EQ(text_at(first, 20, 12, static_cast<int>(legend.size())), legend);
  EXPECT_EQ(text_at(first, 4, 12, 25), "F01                  A1  ");
  EXPECT_EQ(text_at(first, 18, 12, 25), "F15                  A15 ");
  EXPECT_EQ(text_at(first, 19, 12, 3), "   ");
  EXPECT_EQ(text_at(d.waited_on(8), 4, 12, 3), "F16");
  EXPECT_EQ(text_at(d.waited_on(7), 4, 12, 3), "F31");
  EXPECT_EQ(text_at(d.waited_on(7), 13, 12, 3), "F40");
  // The page from F31 has only ten fields, in rows 4 to 13, so row 14 must have been cleared of
  // the fuller page shown before it.
  EXPECT_EQ(text_at(d.waited_on(7), 14, 12, 3), "   ");
  EXPECT_EQ(text_at(d.waited_on(6), 4, 12, 3), "F11");
  EXPECT_EQ(text_at(d.waited_on(5), 4, 12, 3), "F26");
  // N: the search message, then record 3 on the page shown, the frame back where the
  // message stood.
  EXPECT_EQ(text_at(d.waited_on(4), 3, 50, 16), "[ Searching... ]");
  EXPECT_EQ(d.waited_on(4).cell(3, 50).attr & 0x80, 0x80);  // blinking
  EXPECT_EQ(text_at(d.waited_on(3), 3, 12, 19), "RECORD          3 ]");
  EXPECT_EQ(text_at(d.waited_on(3), 4, 12, 25), "F26                  C26 ");
  EXPECT_EQ(text_at(d.waited_on(3), 3, 50, 16), std::string(16, '\xC4'));
  EXPECT_NE(d.waited_on(1).row_text(9).find("No more matches"), std::string::npos);
}

TEST(Viewer, NoMatches) {
  ui::testing::DialogueRuntime d;
  make_wide(d);
  d.backend().keys = {'V', keys::enter, 'Q'};
  QueryContext context{d.runtime(), d.toolkit(), false};
  query(context, " (F01=\"Z\")");
  EXPECT_NE(d.waited_on(1).row_text(9).find("No matches"), std::string::npos);
}

TEST(BuilderEnd, QuitPutsBackRecordOrderAndScreen) {
  ui::testing::DialogueRuntime d;
  testing::make_customers(d);
  ASSERT_TRUE(platform::dbcreatein(d.runtime().expr(), 1, "NAME", "NAME").ok());
  ASSERT_TRUE(platform::dbsetorder(d.runtime().areas(), "NAME"));
  // Record 3 has QTY 0 and so lies outside the query: the viewer can't stop on it, and finding it
  // current afterwards shows that the position was put back.
  d.runtime().areas().current().go_to(3);
  d.mark_screen();
  const std::string color = d.console().setcolor();
  d.backend().keys = {'C', keys::enter, 'V', 'Q', 'Q'};
  QueryContext context{d.runtime(), d.toolkit(), false};
  EXPECT_EQ(query(context, " (QTY>0)"), " (QTY>0)");
  EXPECT_EQ(d.runtime().areas().current().recno, 3u);
  EXPECT_EQ(platform::indexord(d.runtime().areas()), 1);
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_EQ(d.console().setcolor(), color);
  EXPECT_TRUE(d.screen().cursor_visible());
}

TEST(BuilderEnd, ARestartClosingTheTableEndsTheBuilder) {
  ui::testing::DialogueRuntime d;
  testing::make_customers(d);
  d.console().keyboard().set_hotkey(
      keys::f3, [&d](std::string_view, int, std::string_view) { d.runtime().areas().close_all(); });
  // F3 inside the field picker: the builder returns with the query it had.
  d.backend().keys = {keys::enter, keys::f3, keys::escape};
  QueryContext context{d.runtime(), d.toolkit(), false};
  EXPECT_EQ(query(context, " (QTY>0)"), " (QTY>0)");
  EXPECT_TRUE(d.backend().keys.empty());
}

class Step : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::make_customers(d);
    config.frame.plogo = "THE TITLE";
    config.frame.c_logo = "GR+/B";
    config.frame.c_base = "W+/B";
    def.mquery = "KEPT";
  }
  void run(std::deque<int> keys) {
    d.backend().keys = std::move(keys);
    engine::ReportContext context{d.runtime(), d.toolkit(), config, def, control};
    do_query(context, [this] { ++hints; });
    EXPECT_TRUE(d.backend().keys.empty());
  }
  ui::testing::DialogueRuntime d;
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  // These refer into def and control, which do_query gets through the context, so a test sees its
  // changes directly. Members are initialised in declaration order, so both references must come
  // after the objects they name.
  std::string& mquery = def.mquery;
  bool& redo = control.redo;
  int hints = 0;
};

TEST_F(Step, NoKeepsTheQueryAndClearsRowsTwoToTwentyTwo) {
  run({'N'});
  EXPECT_EQ(mquery, "KEPT");
  EXPECT_EQ(hints, 1);
  const platform::Screen& asked = d.waited_on();
  EXPECT_EQ(asked.row_text(0).substr(0, 40), std::string(35, ' ') + "THE T");
  EXPECT_EQ(
      asked.row_text(1).find("[  Establish Record Select / Omit Criteria for Primary File  ]"), 8u);
  EXPECT_EQ(asked.row_text(24).find("Example: CITY = NEW YORK .AND. AMTDUE = 500.00"), 16u);
  EXPECT_NE(asked.row_text(12).find("Query Database"), std::string::npos);
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(d.screen().row_text(row), std::string(80, ' '));
  EXPECT_NE(d.screen().row_text(1), std::string(80, ' '));
  EXPECT_EQ(d.screen().cursor_row(), 2);
}

TEST_F(Step, YesRunsTheBuilderFromNoQueryAndRemovesTheWorkFile) {
  kaveld::testing::write_file("s_r_fl.999", "x");
  run({keys::enter, 'Q'});
  // The builder starts from a blank query, not from KEPT, so quitting at once replaces the
  // report's query with a single blank.
  EXPECT_EQ(mquery, " ");
  EXPECT_FALSE(std::filesystem::exists("s_r_fl.999"));
  for (int row = 0; row <= 24; ++row) EXPECT_EQ(d.screen().row_text(row), std::string(80, ' '));
  // A query built there becomes the report's.
  run({keys::enter, keys::enter, keys::down, keys::down, keys::down, keys::enter, keys::enter, '2',
       keys::enter, 'D', 'Q'});
  EXPECT_EQ(mquery, "  (QTY=2)");
}

TEST_F(Step, YesWithARestartPendingReturnsAtOnce) {
  // Set before the run, so do_query must return before it empties the query; an ordinary yes
  // followed by Q would leave a single blank instead of KEPT.
  redo = true;
  run({keys::enter});
  EXPECT_EQ(mquery, "KEPT");
  for (int row = 0; row <= 24; ++row) EXPECT_EQ(d.screen().row_text(row), std::string(80, ' '));
}

}  // namespace
}  // namespace kaveld::query
