// Opening the tables of a loaded definition: shared and read-only with their tags, natural
// order for a blank tag, and the failures naming the table.
#include <gtest/gtest.h>

#include <string>

#include "engine/report_tables.h"
#include "engine/run_state.h"
#include "platform/index/area_index.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::engine {
namespace {

using ui::testing::DialogueRuntime;
using ui::testing::make_table;
using ui::testing::number;
using ui::testing::text;

// Each test opens tables through state.def, so a test changes the definition there and then calls
// open_report_tables.
class ReportTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows are stored against key order: CUSTNO 002 is record 1 and 001 is record 2. A top
    // record of 2 therefore proves the tag is in use, and 1 proves natural order.
    make_table(d.runtime(), "CUST.DBF", {{"CUSTNO", 'C', 3}, {"NAME", 'C', 10}},
               {{text("002"), text("Bea")}, {text("001"), text("Ann")}}, {{"CUSTNO", "CUSTNO"}});
    // The keys here are 002B01 and 001A01, so record 2 leads in tag order in this table as well.
    make_table(d.runtime(), "INV.DBF", {{"CUSTNO", 'C', 3}, {"INVNO", 'C', 3}, {"QTY", 'N', 5}},
               {{text("002"), text("B01"), number(5)}, {text("001"), text("A01"), number(7)}},
               {{"CUSTINV", "CUSTNO+INVNO"}});
    // Starts with no area in use, so that whatever a test finds open was opened by
    // open_report_tables.
    d.runtime().areas().close_all();
    state.def.dbf01 = "CUST.DBF";
    // The trailing blanks are deliberate: the padded name must still find the tag CUSTNO.
    state.def.ndx_01 = "CUSTNO    ";
    state.def.dbf02 = "INV.DBF";
    state.def.ndx_02 = "CUSTINV";
    state.def.db_count = 2;
  }
  platform::WorkArea& area(int n) { return d.runtime().areas().area(n); }

  DialogueRuntime d;
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  // Must stay below config, def and control, because members are initialised in the order they are
  // declared.
  RunState state{config, def, control};
};

TEST_F(ReportTables, BothTablesOpenSharedReadOnlyOnTheirTags) {
  const TableOpen opened = open_report_tables(d.runtime(), state.def);
  ASSERT_TRUE(opened) << opened.problem();
  EXPECT_EQ(d.runtime().areas().selected(), 1);
  EXPECT_FALSE(state.def.no_ndx1);
  EXPECT_FALSE(state.def.no_ndx2);
  for (int n : {1, 2}) {
    EXPECT_TRUE(area(n).table->shared());
    EXPECT_TRUE(area(n).table->read_only());
    EXPECT_EQ(area(n).recno, 2u);  // the top record in tag order
  }
  // Area 1 is selected, so this is the key of CUST.DBF; INV.DBF would give CUSTNO+INVNO.
  EXPECT_EQ(platform::indexkey(d.runtime().areas(), 0), "CUSTNO");
}

TEST_F(ReportTables, BlankTagsReadInNaturalOrderAndOneTableOpensOnlyThePrimary) {
  state.def.ndx_01 = " ";
  // dbf02 still names INV.DBF, so it is the count that keeps area 2 unused.
  state.def.db_count = 1;
  ASSERT_TRUE(open_report_tables(d.runtime(), state.def));
  EXPECT_TRUE(state.def.no_ndx1);
  EXPECT_EQ(area(1).recno, 1u);
  EXPECT_EQ(area(1).order(), nullptr);
  EXPECT_FALSE(area(2).used());
}

TEST_F(ReportTables, FailuresNameTheTableAndCloseEverything) {
  struct Case {
    const char* dbf01;
    const char* ndx_01;
    const char* dbf02;
    const char* ndx_02;
    const char* file;
    const char* problem;
  };
  // The last two cases have a valid primary, so area 1 must end up closed although the fault lies
  // in the second table. GONE.DBF is given with trailing blanks and reported without them. CUSTNO
  // is a tag of CUST.DBF only, so asking INV.DBF for it fails.
  const Case cases[] = {
      {"NONE.DBF", "CUSTNO", "INV.DBF", "CUSTINV", "NONE.DBF", "NONE"},
      {"CUST.DBF", "NOSUCH", "INV.DBF", "CUSTINV", "CUST.DBF", "no tag named NOSUCH"},
      {"CUST.DBF", "CUSTNO", "GONE.DBF  ", "CUSTINV", "GONE.DBF", "GONE"},
      {"CUST.DBF", "CUSTNO", "INV.DBF", "CUSTNO", "INV.DBF", "no tag named CUSTNO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    state.def.dbf01 = c.dbf01;
    state.def.ndx_01 = c.ndx_01;
    state.def.dbf02 = c.dbf02;
    state.def.ndx_02 = c.ndx_02;
    const TableOpen opened = open_report_tables(d.runtime(), state.def);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.file(), c.file);
    EXPECT_NE(opened.problem().find(c.problem), std::string::npos) << opened.problem();
    EXPECT_FALSE(area(1).used());
    EXPECT_FALSE(area(2).used());
  }
}

}  // namespace
}  // namespace kaveld::engine
