// What a design carries from one step to the next: the page width of the parameters into
// the field selection's warning, the reminders once per design, the calculated columns'
// limit and refusal, headings without the list separators, and a table of more than 100
// fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/design_road.h"
#include "definitions/definition_file.h"
#include "platform/index/tag_builder.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "platform/tables/create_table.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;
using testing::DesignRun;

constexpr const char* subtotal_reminder = " You Have Chosen to Subtotal Report  ";
constexpr const char* relational_reminder = " You Have Chosen a Relational Report ";
// Out of a design waiting in its primary field selection: F3, then the report menu's and
// the main menu's exits.
constexpr const char* restart_and_leave = " {F3}{TIMEOUT} {ESC} {END}{ENTER} {END}{ENTER}";

class DesignLimits : public ::testing::Test {
 protected:
  testing::DesignFolder folder;
};

TEST_F(DesignLimits, PageWidthOfTheParametersWarnsInTheFieldSelection) {
  // Page width 20: CUSTNO's column (8 with its blank) fits, NAME's (14) makes 22.
  DesignRun run(
      "{ENTER} {ENTER} \"t\"{ENTER 5}\"20\"{ENTER} {ENTER 4} {ENTER} {ENTER}"
      "{ENTER} {DOWN}{ENTER}" +
      std::string(restart_and_leave));
  ASSERT_EQ(run.run(), 0) << run.screens();
  const testing::Wait* warned = run.first_showing("Report Width 20 Exceeded");
  ASSERT_NE(warned, nullptr);
  EXPECT_NE(warned->screen.row_text(17).find("Max 27:  2"), std::string::npos);
  EXPECT_NE(warned->screen.row_text(23).find("Report Width 20 Exceeded"), std::string::npos);
}

struct ReminderCase {
  const char* name;
  std::string keys;  // to the primary field selection
  bool subtotal, relational;
};

class DesignReminders : public DesignLimits, public ::testing::WithParamInterface<ReminderCase> {};

// Each reminder shows once per design: a design started again after F3 shows it again.
TEST_P(DesignReminders, ShowOncePerDesign) {
  const ReminderCase& c = GetParam();
  const std::string again = " {F3}{TIMEOUT} {ESC}" + c.keys;
  DesignRun run("{ENTER} " + c.keys + " {ENTER}{ENTER}" + again + restart_and_leave);
  ASSERT_EQ(run.run(), 0) << run.screens();
  int subtotal = 0, relational = 0;
  bool before = false;
  for (const testing::Wait& wait : run.waits()) {
    // Counted where each reminder box first appears, not at every wait it stays up.
    const bool now = testing::shows(wait.screen, subtotal_reminder) ||
                     testing::shows(wait.screen, relational_reminder);
    if (now && !before) {
      subtotal += testing::shows(wait.screen, subtotal_reminder);
      relational += testing::shows(wait.screen, relational_reminder);
    }
    before = now;
  }
  EXPECT_EQ(subtotal, c.subtotal ? 2 : 0);
  EXPECT_EQ(relational, c.relational ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Each, DesignReminders,
    ::testing::Values(
        ReminderCase{"SingleWithSubtotals",
                     "{ENTER} \"t\"{ENTER 9}\"Y\" {DOWN}{ENTER} {ENTER} {TIMEOUT}", true, false},
        ReminderCase{"SingleWithoutSubtotals", "{ENTER} \"t\"{PGDN} {DOWN}{ENTER} {ENTER}", false,
                     false},
        ReminderCase{"RelationalOne", "{DOWN}{ENTER} \"t\"{PGDN} {DOWN}{ENTER} {ENTER} {TIMEOUT}",
                     false, true},
        ReminderCase{"RelationalTwo",
                     "{DOWN 2}{ENTER} \"t\"{ENTER 9}\"Y\" {ENTER} {ENTER} {TIMEOUT}", false, true}),
    [](const ::testing::TestParamInfo<ReminderCase>& info) { return info.param.name; });

// Three calculated columns, an invalid one refused on the way, headings typed with "," and
// "~": the saved definition loads back with every heading over its column.
TEST_F(DesignLimits, CalculatedColumnsAndHeadingsLoadBackAsDesigned) {
  DesignRun run(R"(
    {ENTER} {ENTER} "t"{PGDN}
    {DOWN}{ENTER} {ENTER}                     # INV.DBF on CUSTNO
    {ENTER} {DOWN 2}{ENTER} {DOWN}{ENTER} {F10}   # CUSTNO AMOUNT QTY
    "a,b~c"{ENTER} {ENTER} "q~,ty"{ENTER}
    {ENTER}{F10}                              # AMOUNT totalled
    {ENTER} {DOWN 2}{ENTER} "* * 2"{ENTER} {ENTER}   # refused: not an expression
    {ENTER} {DOWN 2}{ENTER} "* QTY"{ENTER} "ext,ended"{ENTER} "Y"
    {ENTER} {DOWN 3}{ENTER} "+ 1"{ENTER} "more"{ENTER} "N"
    {ENTER} {DOWN 2}{ENTER} "/ 2"{ENTER} "half"{ENTER} "Y"
    "N"                                       # no query: no fourth column is offered
    "Y""CALCS"{ENTER} {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC} {END}{ENTER}
  )");
  ASSERT_EQ(run.run(), 0) << run.screens();
  EXPECT_TRUE(run.showed("** Invalid Calculated Field Definition **"));
  ASSERT_EQ(run.runs.size(), 1u);
  const engine::ReportDefinition& designed = run.runs[0];
  using Column = std::optional<std::string>;
  EXPECT_EQ(designed.fldnam_01[5], Column("AMOUNT / 2"));
  EXPECT_EQ(designed.fldnam_01[6], std::nullopt);
  EXPECT_EQ(designed.fldesc_01[0], Column("ABC"));
  EXPECT_EQ(designed.fldesc_01[2], Column("QTY"));
  EXPECT_EQ(designed.fldesc_01[3], Column("EXTENDED"));

  engine::ReportDefinition loaded;
  ASSERT_TRUE(definitions::read_definition("CALCS.RPC", loaded).ok());
  EXPECT_EQ(loaded.fldnam_01, designed.fldnam_01);
  EXPECT_EQ(loaded.fldesc_01, designed.fldesc_01);
  EXPECT_EQ(loaded.ftot_01, designed.ftot_01);

  std::string out;
  ASSERT_EQ(run_kaveld("run CALCS.RPC --output batch.txt", out), 0) << out;
  EXPECT_EQ(read_file("REPORT.TXT"), read_file("batch.txt"));
}

// A table of 120 fields: all of them offered, and the last one reported.
TEST_F(DesignLimits, FieldsPastTheHundredthAreOfferedAndPrinted) {
  {
    platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
    std::vector<platform::FieldDesc> fields;
    std::vector<platform::Value> record;
    for (int k = 1; k <= 120; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "F%03d", k);
      fields.push_back({name, 'C', 4});
      record.push_back(platform::Value::of_text("V" + std::to_string(k)));
    }
    ASSERT_TRUE(platform::create_table("WIDE.DBF", fields).ok());
    ASSERT_TRUE(runtime.areas().use("WIDE.DBF", false, "", 0, false));
    runtime.areas().current().table->append(record);
    ASSERT_TRUE(platform::dbcreatein(runtime.expr(), 1, "F001", "F001").ok());
  }
  DesignRun run(R"(
    {ENTER} {ENTER} "t"{PGDN}
    {DOWN 3}{ENTER} {ENTER}                   # WIDE.DBF on F001
    {ENTER} {END}{ENTER} {F10}                # F001 and F120
    {ENTER 2}
    {TIMEOUT}                                 # no number among the columns
    "N"
    "Y""WIDE"{ENTER} {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC} {END}{ENTER}
  )");
  ASSERT_EQ(run.run(), 0) << run.screens();
  ASSERT_EQ(run.runs.size(), 1u);
  EXPECT_EQ(run.runs[0].fldnam_01[1], std::optional<std::string>("F120"));
  EXPECT_NE(read_file("REPORT.TXT").find("V1   V120"), std::string::npos);
}

}  // namespace
}  // namespace kaveld::app
