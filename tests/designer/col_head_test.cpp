// Column headings: what is stored for blank and typed headings, Escape back over a field
// and over the page break, the characters a definition file cannot hold, and F3.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "designer/design_fixture.h"

namespace kaveld::designer {
namespace {

using testing::DesignTest;
using ui::testing::text_at;
namespace keys = platform::keys;

class ColumnHeadings : public DesignTest {
 protected:
  // `count` columns named C01, C02, ...
  void columns(int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "C%02d", k);
      names.push_back(name);
    }
    engine::fill_slots(def.fldnam_01, names);
  }
};

TEST_F(ColumnHeadings, BlankGivesTheNameAndTypedTextIsUpperCaseAndTrimmed) {
  bind_restart();
  engine::fill_slots(def.fldnam_01, {"NAME", "AMOUNT", "CITY"});
  press({keys::enter});
  type("  net sum ");
  press({keys::enter});
  type("ABCDEFGHIJKLMNO");  // fills the field, which ends its read
  col_head(session, 1);
  EXPECT_EQ(used(def.fldesc_01), (std::vector<std::string>{"NAME", "NET SUM", "ABCDEFGHIJKLMNO"}));
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "AMOUNT", "CITY"}));

  const platform::Screen& first = backend().shown.front();
  const std::string title =
      ui::center("[ Enter a Column Heading for Each Field - Blank Defaults to Field Name ]", 79);
  EXPECT_EQ(first.row_text(1).substr(0, title.size()), title);
  EXPECT_EQ(text_at(first, 24, 1, 10), "F3-Restart");
  EXPECT_NE(first.row_text(24).find("ESC to Edit Previous Field"), std::string::npos);
  EXPECT_EQ(text_at(first, 5, 20, 21), "       NAME          ");
  EXPECT_EQ(first.cell(5, 27).attr, 0x0E);  // +GR/N
  EXPECT_EQ(first.cursor_row(), 5);
  EXPECT_EQ(first.cursor_col(), 41);
  EXPECT_TRUE(first.cursor_visible());
  // Each field on the next row.
  EXPECT_EQ(text_at(waited_on(), 7, 20, 11), "       CITY");
  EXPECT_EQ(text_at(waited_on(), 6, 41, 10), "  NET SUM ");
  EXPECT_EQ(screen().row_text(5), std::string(80, ' '));
}

TEST_F(ColumnHeadings, EscapeAsksTheFirstFieldAgainAndGoesBackFromLaterOnes) {
  engine::fill_slots(def.fldnam_01, {"NAME", "AMOUNT"});
  type("A");
  press({keys::escape, keys::enter});  // field 1 again: its heading blank
  type("B");
  press({keys::escape});  // from field 2 back to field 1
  type("C");
  press({keys::enter, keys::enter});
  col_head(session, 1);
  EXPECT_EQ(used(def.fldesc_01), (std::vector<std::string>{"C", "AMOUNT"}));
  // The way back blanked field 2's row (the screen read for "C").
  EXPECT_EQ(text_at(backend().shown[5], 6, 20, 51), std::string(51, ' '));
  EXPECT_EQ(backend().shown[5].cursor_row(), 5);
}

TEST_F(ColumnHeadings, SeventeenthFieldOnANewPageAndEscapeBackOverTheBreak) {
  columns(20);
  for (int k = 1; k <= 16; ++k) {
    type("H" + std::to_string(k));
    press({keys::enter});
  }
  press({keys::escape});  // on field 17: field 16 again, on row 20
  type("LAST");
  press({keys::enter});
  for (int k = 17; k <= 20; ++k) press({keys::enter});
  col_head(session, 1);

  const std::vector<std::string> heads = used(def.fldesc_01);
  ASSERT_EQ(heads.size(), 20u);
  EXPECT_EQ(heads[0], "H1");
  EXPECT_EQ(heads[14], "H15");
  EXPECT_EQ(heads[15], "LAST");
  EXPECT_EQ(heads[16], "C17");

  const auto& shown = backend().shown;
  // One screen a key: nine headings of two characters and seven of three, each and Enter.
  const platform::Screen& second_page = shown[9 * 3 + 7 * 4];  // field 17 asked
  EXPECT_EQ(text_at(second_page, 5, 20, 10), "       C17");
  EXPECT_EQ(second_page.row_text(6).substr(1), std::string(79, ' '));
  EXPECT_EQ(second_page.row_text(20).substr(1), std::string(79, ' '));
  const platform::Screen& redrawn = shown[9 * 3 + 7 * 4 + 1];  // field 16 asked again
  EXPECT_EQ(text_at(redrawn, 5, 5, 39),
            std::string(22, ' ') + "C01" + std::string(11, ' ') + "H1 ");
  EXPECT_EQ(text_at(redrawn, 19, 27, 17), "C15" + std::string(11, ' ') + "H15");
  EXPECT_EQ(text_at(redrawn, 20, 20, 21), "       C16           ");
  EXPECT_EQ(redrawn.cursor_row(), 20);
}

TEST_F(ColumnHeadings, CommaAndTildeAreRefusedWithTheBeep) {
  engine::fill_slots(def.fldnam_01, {"NAME"});
  type("A,B~C");
  press({keys::enter});
  col_head(session, 1);
  EXPECT_EQ(used(def.fldesc_01), std::vector<std::string>{"ABC"});
  EXPECT_EQ(backend().beeps, 2);
  EXPECT_EQ(runtime().keyboard().hotkey(','), nullptr);  // only while the heading is read
  EXPECT_EQ(runtime().keyboard().hotkey('~'), nullptr);
}

TEST_F(ColumnHeadings, RestartEndsWithoutStoring) {
  bind_restart();
  engine::fill_slots(def.fldnam_01, {"NAME", "AMOUNT"});
  engine::fill_slots(def.fldesc_01, {"OLD"});
  type("X");
  press({keys::enter});
  type("Y");
  press({keys::f3});
  col_head(session, 1);
  EXPECT_TRUE(control.redo);
  EXPECT_EQ(used(def.fldesc_01), std::vector<std::string>{"OLD"});
  EXPECT_EQ(screen().row_text(1), std::string(80, ' '));

  // Already pending: nothing asked.
  backend().shown.clear();
  col_head(session, 1);
  EXPECT_TRUE(backend().shown.empty());
}

}  // namespace
}  // namespace kaveld::designer
