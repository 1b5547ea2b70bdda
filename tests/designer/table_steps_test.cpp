// The report menu, the parameters form and the table steps: which tables are listed and
// how, the list scrolling, the empty directory, tables that will not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "designer/design_fixture.h"
#include "designer/table_list.h"
#include "platform/tables/table.h"
#include "support/test_support.h"

namespace kaveld::designer {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::write_file;
using testing::DesignTest;
using testing::timeout;
using ui::testing::number;
using ui::testing::text;
using ui::testing::text_at;

void touch(const std::string& name) {
  write_file(name, "");
}

TEST(TableNames, ListsDbfFilesInAnyCaseWithoutTheSystemTablesSortedAsTheyAreNamed) {
  ui::testing::InScratchDir dir;
  for (const char* name :
       {"invoice.dbf", "CUST.DBF", "Zeta.Dbf", "form.dbf", "Queries.DBF", "KAVELD.DBF",
        "kaveld.dbf.bak", "notes.txt", "DBF", ".hidden.dbf", "a.dbf", "B.DBF"})
    touch(name);
  fs::create_directory("FOLDER.DBF");
  // A file that is no table at all is listed too: listing reads no table.
  write_file("JUNK.DBF", "not a table");

  const TableNames tables = table_names();
  EXPECT_EQ(tables.names, (std::vector<std::string>{"a.dbf", "B.DBF", "CUST.DBF", "invoice.dbf",
                                                    "JUNK.DBF", "Zeta.Dbf"}));
  EXPECT_EQ(tables.found, 9u);  // the three system tables counted
}

class TableSteps : public DesignTest {
 protected:
  void SetUp() override {
    def.rtype = "S1";
    def.db_count = 1;
    control.mtype = "R";
    control.mmenu = false;
  }
  // Runs the primary step until it ends or waits for a key it was not given.
  void primary() {
    try {
      proc_01b(session);
    } catch (const platform::ScriptEnded&) {
    }
  }
  bool any_table_open() {
    for (int area = 1; area <= platform::max_work_areas; ++area)
      if (runtime().areas().area(area).used()) return true;
    return false;
  }
};

TEST_F(TableSteps, ListScrollsAndKeepsTheChosenNameAsTheDirectoryHoldsIt) {
  for (int k = 1; k <= 13; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "T%02d.DBF", k);
    touch(name);
  }
  table("t14.dbf", {{"NAME", 'C', 4}}, {text("ONE")});
  runtime().areas().close_all();
  press({platform::keys::end});
  press({platform::keys::enter});
  primary();

  const platform::Screen& list = waited_on(1);  // before Enter
  EXPECT_EQ(list.row_text(1).find("[  Select Primary Database  ]"), 25u);
  EXPECT_EQ(text_at(list, 6, 36, 8), "[Select]");
  EXPECT_EQ(text_at(list, 7, 34, 7), "T05.DBF");  // ten rows: T05 to t14
  EXPECT_EQ(text_at(list, 16, 34, 7), "t14.dbf");
  EXPECT_NE(list.row_text(24).find("ENTER Selects File"), std::string::npos);
  EXPECT_EQ(def.dbf01, "t14.dbf");
  // No tags: the chooser says so and waits.
  EXPECT_NE(waited_on().row_text(11).find("No Tags Exist for This File"), std::string::npos);
}

TEST_F(TableSteps, EmptyDirectoryScreenLandsInTheMainMenu) {
  primary();
  const platform::Screen& shown = waited_on();
  EXPECT_EQ(text_at(shown, 7, 22, 34), "   -   Report Writer Module   -   ");
  EXPECT_EQ(text_at(shown, 10, 29, 21), "        ERROR        ");
  EXPECT_EQ(text_at(shown, 12, 29, 21), "NO FILES IN DIRECTORY");
  EXPECT_NE(shown.row_text(22).find("Press any key to continue..."), std::string::npos);

  press({'x'});
  runtime().screen() = platform::Screen{};
  primary();
  EXPECT_EQ(control.mtype, " ");
  EXPECT_TRUE(control.redo);
}

TEST_F(TableSteps, OnlySystemTablesGiveAnEmptyListThatActsAsEscape) {
  for (const char* name : {"kaveld.dbf", "FORM.DBF", "Queries.dbf"}) touch(name);
  press({platform::keys::enter});
  primary();
  EXPECT_TRUE(control.redo);
  EXPECT_EQ(control.mtype, "R");
  EXPECT_EQ(def.dbf01, " ");
  EXPECT_EQ(first_showing(12, "NO FILES IN DIRECTORY"), nullptr);
}

// An open that holds a table exclusively, as another workstation would.
std::unique_ptr<platform::Table> held;

// A table that will not open: the name in the failure message, a restart, nothing open.
struct OpenFailure {
  const char* name;
  void (*make)(platform::Runtime&);
};

class TableOpenFailure : public TableSteps, public ::testing::WithParamInterface<OpenFailure> {
 protected:
  void TearDown() override { held.reset(); }
};

TEST_P(TableOpenFailure, SaysSoAndRestarts) {
  GetParam().make(runtime());
  press({platform::keys::enter, timeout});
  primary();
  EXPECT_TRUE(control.redo);
  EXPECT_FALSE(any_table_open());
  bool shown = false;
  for (int row = 8; row < 14; ++row)
    shown = shown || first_showing(row, "FILE OPEN FAILED - BAD.DBF") != nullptr;
  EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Each, TableOpenFailure,
    ::testing::Values(
        OpenFailure{"CutShortHeader",
                    [](platform::Runtime&) { write_file("BAD.DBF", "\x03\x7c"); }},
        OpenFailure{"DamagedIndex",
                    [](platform::Runtime& rt) {
                      ui::testing::make_table(rt, "BAD.DBF", {{"NAME", 'C', 4}}, {{text("ONE")}},
                                              {{"NAME", "NAME"}});
                      rt.areas().close_all();
                      write_file("BAD.CDX", std::string(1024, '\x55'));
                    }},
        OpenFailure{"HeldExclusivelyElsewhere",
                    [](platform::Runtime& rt) {
                      ui::testing::make_table(rt, "BAD.DBF", {{"NAME", 'C', 4}}, {{text("ONE")}});
                      rt.areas().close_all();
                      held = platform::Table::open("BAD.DBF", false, false).table;
                      ASSERT_NE(held, nullptr);
                    }}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

// The label flow and the index builder choose their table with the same step: the label
// flow stops after the tag (keeping its type when the table has none), the builder after
// the table.
TEST_F(TableSteps, LabelFlowStopsAfterTheTagAndKeepsItsType) {
  table("PLAIN.DBF", {{"NAME", 'C', 4}}, {text("ONE")});
  runtime().areas().close_all();
  def.rtype = "M1 ";
  def.fldnam_01[0] = "LEFT OVER";
  press({platform::keys::enter, platform::keys::enter});  // the table, then the no-tags wait
  primary();
  EXPECT_EQ(def.rtype, "M1 ");
  EXPECT_EQ(def.dbf01, "PLAIN.DBF");
  EXPECT_TRUE(def.no_ndx1);
  EXPECT_FALSE(def.fldnam_01[0].has_value());
  EXPECT_FALSE(control.redo);
  EXPECT_TRUE(runtime().areas().area(1).used());
  EXPECT_EQ(first_showing(1, "[  Choose Primary Database Fields  ]"), nullptr);
}

TEST_F(TableSteps, IndexBuilderStopsAfterTheTable) {
  ui::testing::make_table(runtime(), "CUST.DBF", {{"NAME", 'C', 4}}, {{text("ONE")}},
                          {{"NAME", "NAME"}});
  runtime().areas().close_all();
  control.mtype = "X1";
  press({platform::keys::enter});
  primary();
  EXPECT_EQ(def.dbf01, "CUST.DBF");
  EXPECT_FALSE(control.redo);
  EXPECT_TRUE(runtime().areas().area(1).used());
  EXPECT_EQ(first_showing(7, "Index Tag Information"), nullptr);
}

}  // namespace
}  // namespace kaveld::designer
