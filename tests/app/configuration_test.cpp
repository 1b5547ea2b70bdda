// The configuration table read at start-up: the nine values of the first record, and the
// three start-up failures (no table, a table that cannot be opened, a required value
// missing) with their messages. Tables are made here through the table layer.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/configuration.h"
#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using platform::FieldDesc;
using platform::Value;
using testing::ScratchDir;

// Only the name, type and width are set, so anything else in FieldDesc keeps its default. The
// width is narrowed to 16 bits, so callers pass small positive numbers.
FieldDesc field(const char* name, char type, int width) {
  FieldDesc f;
  f.name = name;
  f.type = type;
  f.width = static_cast<std::uint16_t>(width);
  return f;
}

// The order matters: the six required text fields come first and the three logicals last.
// good_record() lists its values in the same positions, and the tests below change, drop or cut
// fields by index, so COL_LASER has to stay at 4 and COL_ERROR at 5.
const std::vector<FieldDesc> full_structure = {
    field("STR_TITLE", 'C', 40), field("COL_BASE", 'C', 12),  field("COL_BACK", 'C', 12),
    field("COL_TITLE", 'C', 12), field("COL_LASER", 'C', 12), field("COL_ERROR", 'C', 12),
    field("LOG_TEST", 'L', 1),   field("LOG_BLDNDX", 'L', 1), field("LOG_SAVQRY", 'L', 1),
};

Value text(const char* s) {
  return Value::of_text(s);
}
Value logical(bool b) {
  return Value::of_logical(b);
}

// One value for each field of full_structure, in that order. The logicals are true, nil and false,
// so a stored blank is covered as well as both real values.
std::vector<Value> good_record() {
  return {text("ACME REPORTS"), text("N/W,W+/B"),   text("W+/B"),
          text("W+/B"),         text("W+/B,N/W"),   text("W+*/R"),
          logical(true),        Value::nil_value(), logical(false)};
}

// Creates `name` in `dir` with `fields` and appends `records`.
void make_table(const ScratchDir& dir, const std::vector<FieldDesc>& fields,
                const std::vector<std::vector<Value>>& records,
                const std::string& name = "KAVELD.DBF") {
  // A failed ASSERT in this helper returns from the helper only; the calling test carries on. The
  // table handle is local to the function, and the test that takes the table exclusively relies on
  // its being released by the time this returns.
  const std::string path = (dir / name).string();
  platform::Status made = platform::create_table(path, fields);
  ASSERT_TRUE(made.ok()) << made.message();
  platform::OpenResult opened = platform::Table::open(path, false, false);
  ASSERT_TRUE(opened.table) << opened.message();
  for (const auto& r : records) opened.table->append(r);
}

// The settings are declared before the work areas because members are built in that order and the
// areas are built from the settings. One Reader can read several times, which lets a test retry
// after a failure with the same areas.
struct Reader {
  platform::Settings settings;
  platform::WorkAreas areas{settings};

  // Every read, whether it succeeds or fails, has to end with area 1 selected and empty. These are
  // EXPECTs, so the result still reaches the test when one of them does not hold.
  ConfigurationRead read(const ScratchDir& dir) {
    ConfigurationRead r = read_configuration(areas, dir.path());
    EXPECT_EQ(areas.selected(), 1);
    EXPECT_FALSE(areas.area(1).used()) << "the configuration table was left open";
    return r;
  }
};

TEST(Configuration, ReadsTheFirstRecordAsStored) {
  ScratchDir dir;
  // The second record differs in its title, so a read that took the last record instead of the
  // first would show "SECOND".
  std::vector<Value> second = good_record();
  second[0] = text("SECOND");
  make_table(dir, full_structure, {good_record(), second});
  Reader reader;
  // Starting from area 7 makes the check in Reader::read mean something: area 1 has to be selected
  // by the read itself, not merely left selected from the start.
  reader.areas.select(7);
  ConfigurationRead r = reader.read(dir);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(r.message(), "");
  const Configuration& c = r.values;
  // Values keep the blanks that fill the field: the title is 12 characters in a field of 40, so 28
  // blanks follow. The colours are filled to 12 in the same way.
  EXPECT_EQ(c.str_title, "ACME REPORTS" + std::string(28, ' '));
  EXPECT_EQ(c.col_base, "N/W,W+/B    ");
  EXPECT_EQ(c.col_back, "W+/B        ");
  EXPECT_EQ(c.col_title, "W+/B        ");
  EXPECT_EQ(c.col_laser, "W+/B,N/W    ");
  EXPECT_EQ(c.col_error, "W+*/R       ");
  EXPECT_TRUE(c.log_test);
  EXPECT_FALSE(c.log_bldndx) << "a blank logical reads as false";
  EXPECT_FALSE(c.log_savqry);
}

// The logicals are not required: a table of the six text fields alone starts, every
// switch off. The name is found in any letter case.
TEST(Configuration, LogicalsMayBeAbsentAndTheNameInAnyCase) {
  ScratchDir dir;
  // Cutting the structure and the record to the same six entries keeps each value under its own
  // field.
  std::vector<FieldDesc> fields(full_structure.begin(), full_structure.begin() + 6);
  std::vector<Value> record = good_record();
  record.resize(6);
  make_table(dir, fields, {record}, "kaveld.dbf");
  Reader reader;
  ConfigurationRead r = reader.read(dir);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(r.values.str_title.substr(0, 12), "ACME REPORTS");
  EXPECT_FALSE(r.values.log_test || r.values.log_bldndx || r.values.log_savqry);
}

TEST(Configuration, NoTable) {
  ScratchDir dir;
  Reader reader;
  ConfigurationRead r = reader.read(dir);
  EXPECT_EQ(r.failure, StartupFailure::missing_table);
  EXPECT_EQ(r.message(), "Bad or Missing KAVELD.DBF Configuration Database");
  EXPECT_EQ(r.detail, (dir / "KAVELD.DBF").string() + ": no such file");

  // The same reader is used again after the first failure. A folder now has the exact name, so
  // finding the name alone is not enough.
  std::filesystem::create_directory(dir / "KAVELD.DBF");
  EXPECT_EQ(reader.read(dir).failure, StartupFailure::missing_table) << "a folder is no table";
}

TEST(Configuration, RequiredValueMissing) {
  struct Case {
    const char* what;
    // The index serves both the structure and the record, as the two run in parallel.
    int field;          // the field of the good record changed, or -1
    const char* value;  // its new text
    bool drop_field;    // the field left out of the structure instead
    bool no_record;
    const char* problem;  // the end of the detail
  };
  const Case cases[] = {
      {"no record", -1, "", false, true, "the table has no record"},
      {"blank title", 0, "", false, false, "STR_TITLE is empty"},
      {"title of tabs and blanks", 0, " \t ", false, false, "STR_TITLE is empty"},
      {"blank base colour", 1, "", false, false, "COL_BASE is empty"},
      {"blank back colour", 2, "   ", false, false, "COL_BACK is empty"},
      {"blank title colour", 3, "", false, false, "COL_TITLE is empty"},
      {"blank laser colour", 4, "", false, false, "COL_LASER is empty"},
      {"blank error colour", 5, "", false, false, "COL_ERROR is empty"},
      {"no laser colour field", 4, "", true, false, "the table has no field COL_LASER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, so no table of an earlier case is there when make_table
    // creates the next one.
    ScratchDir dir;
    std::vector<FieldDesc> fields = full_structure;
    std::vector<Value> record = good_record();
    if (c.drop_field) {
      fields.erase(fields.begin() + c.field);
      record.erase(record.begin() + c.field);
    } else if (c.field >= 0) {
      record[c.field] = text(c.value);
    }
    std::vector<std::vector<Value>> records;
    if (!c.no_record) records.push_back(record);
    make_table(dir, fields, records);
    Reader reader;
    ConfigurationRead r = reader.read(dir);
    EXPECT_EQ(r.failure, StartupFailure::missing_parameter);
    EXPECT_EQ(r.message(), "Missing Run Parameter - Check KAVELD.DBF");
    // The message is the same for all these cases; only the detail tells which field or record is
    // at fault.
    EXPECT_EQ(r.detail, (dir / "KAVELD.DBF").string() + ": " + c.problem);
    EXPECT_EQ(r.values.str_title, "") << "no values are handed on";
  }
}

TEST(Configuration, RequiredFieldOfAnotherType) {
  ScratchDir dir;
  std::vector<FieldDesc> fields = full_structure;
  fields[5] = field("COL_ERROR", 'N', 5);
  std::vector<Value> record = good_record();
  // The number is not blank, so the refusal comes from the field's type and not from an empty
  // value.
  record[5] = Value::of_number(4, 5, 0);
  make_table(dir, fields, {record});
  Reader reader;
  ConfigurationRead r = reader.read(dir);
  EXPECT_EQ(r.failure, StartupFailure::missing_parameter);
  EXPECT_EQ(r.detail, (dir / "KAVELD.DBF").string() + ": COL_ERROR is not a character field");
}

// Another process holds the table exclusively: the shared open is refused; once it lets
// go the same folder starts.
TEST(Configuration, HeldExclusivelyByAnotherProcess) {
  ScratchDir dir;
  make_table(dir, full_structure, {good_record()});
  const std::string path = (dir / "KAVELD.DBF").string();
  // The child sends one byte through this pipe once its open has been tried. The parent's read
  // waits for that byte, so the shared open below cannot run before the table is held.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    // `held` stays in scope while the child pauses, which keeps the table in exclusive use until
    // the child is killed.
    platform::OpenResult held = platform::Table::open(path, false, true);
    char c = held.table ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  Reader reader;
  ConfigurationRead r = reader.read(dir);
  EXPECT_EQ(r.failure, StartupFailure::cannot_open);
  EXPECT_EQ(r.message(), "Network File Open Error -  KAVELD.DBF");
  EXPECT_EQ(r.detail, path + ": the table is in exclusive use elsewhere");
  EXPECT_TRUE(reader.areas.neterr());

  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // waitpid has returned, so the child and its hold on the table are gone. Success with the same
  // reader shows that the refused open left nothing behind that blocks a later one.
  EXPECT_TRUE(reader.read(dir).ok());
}

// A file of that name that is no table this system reads cannot be opened either; the
// file is left as it was.
TEST(Configuration, NotATable) {
  ScratchDir dir;
  const std::string junk = "this is not a table\n";
  testing::write_file(dir / "KAVELD.DBF", junk);
  Reader reader;
  ConfigurationRead r = reader.read(dir);
  EXPECT_EQ(r.failure, StartupFailure::cannot_open);
  // rfind from position 0 tests for a prefix: the detail has to begin with the path, while the
  // wording of the problem after it is left open.
  EXPECT_EQ(r.detail.rfind((dir / "KAVELD.DBF").string() + ": ", 0), 0u) << r.detail;
  EXPECT_EQ(testing::read_file(dir / "KAVELD.DBF"), junk);
}

}  // namespace
}  // namespace kaveld::app
