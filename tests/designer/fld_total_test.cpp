// Totals list: only numeric columns offered, marks toggled with the check mark, the result
// in column order, keys the list does not handle, and the two no-totals messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/design_fixture.h"

namespace kaveld::designer {
namespace {

using testing::DesignTest;
using testing::timeout;
using ui::testing::text_at;
namespace keys = platform::keys;

// Drives fld_total by queuing the keys first, running the step, then checking the totals slots,
// their count and the recorded screens. The step works from both the column names in the
// definition and the open table, so a test sets up both before the call. The backend records one
// screen for each key waited for, which lets a test look back at the list between two keys.
class TotalsList : public DesignTest {
 protected:
  void SetUp() override {
    table("ITEMS.DBF", {{"NAME", 'C', 8},
                        {"AMOUNT", 'N', 10, 2},
                        {"DAY", 'D', 8},
                        {"QTY", 'N', 5},
                        {"PRICE", 'N', 8, 2}});
    // NAME and DAY are chosen columns too, so the list has something to leave out.
    engine::fill_slots(def.fldnam_01, {"NAME", "AMOUNT", "DAY", "QTY", "PRICE"});
  }
};

TEST_F(TotalsList, MarkedColumnsAreTotalledInColumnOrder) {
  bind_restart();
  // PRICE marked first, then AMOUNT; QTY marked and unmarked again.
  press({keys::down, keys::down, keys::enter, keys::up, keys::enter, keys::enter, keys::up,
         keys::enter, keys::f10});
  fld_total(session, 1);
  // PRICE was marked first, yet AMOUNT leads because the result follows the order in fldnam_01.
  // QTY was toggled twice and drops out, leaving a count of 2.
  EXPECT_EQ(used(def.ftot_01), (std::vector<std::string>{"AMOUNT", "PRICE"}));
  EXPECT_EQ(def.dbf01_num, 2);

  const platform::Screen& first = backend().shown.front();
  const std::string title = ui::center("[  Select Fields to Total  ]", 79);
  EXPECT_EQ(first.row_text(1).substr(0, title.size()), title);
  EXPECT_NE(first.row_text(24).find("ENTER to Select / Unselect  -  F10 When DONE"),
            std::string::npos);
  EXPECT_EQ(text_at(first, 24, 1, 10), "F3-Restart");
  EXPECT_EQ(text_at(first, 6, 36, 8), "[Select]");
  EXPECT_EQ(text_at(first, 7, 34, 13), "AMOUNT       ");  // numeric columns only
  EXPECT_EQ(text_at(first, 8, 34, 13), "QTY          ");
  EXPECT_EQ(text_at(first, 9, 34, 13), "PRICE        ");
  // Three numeric columns fill rows 7 to 9, so a blank row 10 shows that NAME and DAY were not
  // added below them.
  EXPECT_EQ(text_at(first, 10, 34, 13), std::string(13, ' '));
  EXPECT_EQ(first.cell(5, 26).ch, 0xDA);  // the outer box
  EXPECT_EQ(first.cell(6, 28).ch, 0xDA);  // the inner box

  // shown[n] is the screen after n keys: shown[3] follows Down, Down, Enter, and shown[6] follows
  // a further Up, Enter, Enter. A key added early in the script shifts both indexes.
  const platform::Screen& marked = backend().shown[3];  // PRICE marked
  EXPECT_EQ(text_at(marked, 9, 34, 13), "PRICE \xFB      ");
  EXPECT_EQ(marked.cursor_row(), 9);                      // shown again on the entry marked
  const platform::Screen& unmarked = backend().shown[6];  // QTY marked and unmarked
  EXPECT_EQ(text_at(unmarked, 8, 34, 13), "QTY          ");

  // The fixture binds no F10, so a handler found here would be one the step left behind.
  EXPECT_EQ(runtime().keyboard().hotkey(keys::f10), nullptr);
  EXPECT_EQ(screen().row_text(5).substr(20, 40), std::string(40, ' '));  // boxes gone
}

TEST_F(TotalsList, OtherKeysShowTheListAgainWhereItWas) {
  // Down puts the bar on QTY. If 'x' or F2 sent it back to the top, Enter would mark AMOUNT
  // instead. Escape ends the list but keeps the mark.
  press({keys::down, 'x', keys::f2, keys::enter, keys::escape});
  fld_total(session, 1);
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{"QTY"});
}

TEST_F(TotalsList, LeavingWithoutMarksStoresNoTotals) {
  // An old total and a count of 1 show that leaving with no marks clears both rather than keeping
  // them.
  engine::fill_slots(def.ftot_01, {"OLD"});
  def.dbf01_num = 1;
  press({keys::escape});
  fld_total(session, 1);
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{});
  EXPECT_EQ(def.dbf01_num, 0);
}

TEST_F(TotalsList, SecondaryTableFillsItsOwnTotals) {
  // The fixture makes a table in the current work area, so area 2 must be selected before
  // LINES.DBF is created.
  runtime().areas().select(2);
  table("LINES.DBF", {{"COST", 'N', 6}});
  engine::fill_slots(def.fldnam_02, {"COST"});
  press({keys::enter, keys::escape});
  fld_total(session, 2);
  EXPECT_EQ(used(def.ftot_02), std::vector<std::string>{"COST"});
  EXPECT_EQ(def.dbf02_num, 1);
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{});
}

TEST_F(TotalsList, NoNumericColumnGivesTheNoTotalsMessage) {
  // The open table still has numeric fields; the message depends on the columns chosen, not on the
  // table.
  engine::fill_slots(def.fldnam_01, {"NAME", "DAY"});
  press({timeout});
  fld_total(session, 1);
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{});
  const platform::Screen& box = waited_on();
  EXPECT_NE(box.row_text(9).find(" No Totals or Calcs to Process "), std::string::npos);
  EXPECT_NE(box.row_text(10).find("No Numeric Fields Were Selected"), std::string::npos);
  EXPECT_EQ(box.cell(9, 30).attr, 0x47);  // the back colour W/R
  EXPECT_EQ(backend().reads.back().second, 5);
  // The box appears in c_back, so this checks that the pop-up colour is back at its starting value
  // afterwards.
  EXPECT_EQ(toolkit().settings().c_popcol, config.frame.c_base);
  EXPECT_FALSE(screen().cursor_visible());
}

TEST_F(TotalsList, PrimaryTotalsNotAvailableMessage) {
  press({timeout});
  EXPECT_EQ(noproc(session), " ");
  const platform::Screen& box = waited_on();
  EXPECT_NE(box.row_text(9).find("Primary File Totals Not Available"), std::string::npos);
  EXPECT_NE(box.row_text(10).find("       In This Report Type       "), std::string::npos);
  EXPECT_EQ(backend().reads.back().second, 3);
}

TEST_F(TotalsList, RestartInTheListStoresNothing) {
  bind_restart();
  // AMOUNT is already marked when F3 arrives, so the empty totals below show that a restart
  // discards marks.
  press({keys::enter, keys::f3, keys::enter});
  fld_total(session, 1);
  EXPECT_TRUE(control.redo);
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{});
  EXPECT_EQ(runtime().keyboard().hotkey(keys::f10), nullptr);
}

}  // namespace
}  // namespace kaveld::designer
