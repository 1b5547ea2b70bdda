// The index builder on the program's road: "Build Report Index" in the main menu, the
// table list, the builder's questions, and the tag it writes, walked by our reader and by
// Perl's XBase::Index (libdbd-xbase-perl); a table held elsewhere, tag names refused,
// builds that fail, and a report that subtotals on a tag made here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/design_road.h"
#include "platform/expr/expression.h"
#include "platform/index/area_index.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_builder.h"
#include "platform/index/writer_support.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"
#include "platform/tables/table_lock.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using platform::Value;
using testing::DesignRun;
using testing::InFolder;

// SALES.DBF, without an index: NAME C8, AMOUNT N8.2, SOLD D, PAID L, NOTES M.
//   1 BAKER  20.50 2024-03-01 T     4 ADAMS  -3.00 2024-02-10 T
//   2 ADAMS 100.00 2023-12-31 F     5 CLARK   7.75 2023-06-30 T
//   3 BAKER   5.25 2024-01-15 F     6 BAKER  20.50 2022-01-01 F
void make_sales(const std::vector<std::pair<std::string, std::string>>& tags = {}) {
  for (const char* file : {"SALES.DBF", "SALES.DBT", "SALES.CDX"}) fs::remove(file);
  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  ASSERT_TRUE(platform::create_table("SALES.DBF", {{"NAME", 'C', 8},
                                                   {"AMOUNT", 'N', 8, 2},
                                                   {"SOLD", 'D', 8},
                                                   {"PAID", 'L', 1},
                                                   {"NOTES", 'M', 10}})
                  .ok());
  ASSERT_TRUE(runtime.areas().use("SALES.DBF", false, "", 0, false));
  struct Row {
    const char* name;
    double amount;
    int y, m, d;
    bool paid;
  };
  const Row rows[] = {{"BAKER", 20.5, 2024, 3, 1, true},   {"ADAMS", 100, 2023, 12, 31, false},
                      {"BAKER", 5.25, 2024, 1, 15, false}, {"ADAMS", -3, 2024, 2, 10, true},
                      {"CLARK", 7.75, 2023, 6, 30, true},  {"BAKER", 20.5, 2022, 1, 1, false}};
  for (const Row& r : rows)
    runtime.areas().current().table->append(
        {Value::of_text(r.name), Value::of_number(r.amount, 8, 2),
         Value::of_date(platform::julian_day(r.y, r.m, r.d)), Value::of_logical(r.paid),
         Value::of_text("a note", platform::ValueType::memo)});
  for (const auto& [tag, key] : tags)
    ASSERT_TRUE(platform::dbcreatein(runtime.expr(), 1, tag, key).ok());
}

struct TagSeen {
  std::string key, filter;
  std::vector<std::uint32_t> records;  // in the tag's order
};

// The tag walked with our reader (after its structural check) and with Perl's, which must
// agree key for key; the keys must be those the key text gives each record.
TagSeen walk(const std::string& tag) {
  TagSeen seen;
  auto file = platform::CdxFile::open("SALES.CDX");
  const int t = file->find_tag(tag);
  if (t < 0) {
    ADD_FAILURE() << "no tag " << tag;
    return seen;
  }
  seen.key = file->tags()[static_cast<std::size_t>(t)].key_text;
  seen.filter = file->tags()[static_cast<std::size_t>(t)].for_text;
  const kaveld::testing::Entries entries =
      kaveld::testing::read_tag("SALES.CDX", tag, platform::KeyType::character);

  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  EXPECT_TRUE(runtime.areas().use("SALES.DBF", false, "", 1, true));
  auto key = platform::CompiledExpr::compile(seen.key, runtime.expr());
  EXPECT_TRUE(key) << seen.key;
  std::vector<std::string> perl_expected;
  for (const auto& [stored, recno] : entries) {
    seen.records.push_back(recno);
    runtime.areas().current().go_to(recno);
    EXPECT_EQ(stored, key->evaluate().text) << "record " << recno;
    perl_expected.push_back(
        kaveld::testing::perl_line({stored, recno}, platform::KeyType::character));
  }
  bool available = false;
  const auto perl = kaveld::testing::perl_dump("SALES.CDX", tag, "char", &available);
  if (available) {
    EXPECT_EQ(perl, perl_expected) << tag;
  }
  return seen;
}

// The main menu's "Build Report Index" and the table list's only table; after the keys
// given, the main menu is left.
std::string road(const std::string& builder_keys) {
  return "{DOWN 4}{ENTER} {ENTER} " + builder_keys + " {END}{ENTER}";
}

class IndexBuilderRoad : public ::testing::Test {
 protected:
  void SetUp() override { testing::write_configuration(testing::ConfigurationRecord{}); }

  // Runs the road to its end; false when it did not end at the main menu's exit.
  bool run(DesignRun& design) {
    const int status = design.run();
    EXPECT_EQ(status, 0) << design.screens();
    EXPECT_FALSE(design.writer.keys_ran_out) << design.screens();
    return status == 0 && !design.writer.keys_ran_out;
  }

  InFolder folder;
};

TEST_F(IndexBuilderRoad, KeysOfThePickedFieldsInTheirOrder) {
  struct Case {
    const char* picks;  // the field list's keys (the highlight stays on the last pick)
    const char* tag;
    std::string key;
    std::vector<std::uint32_t> records;
  };
  const Case cases[] = {
      {"{ENTER} {DOWN}{ENTER}", "NAMEAMT", "NAME+nbr2str(AMOUNT)", {4, 2, 3, 1, 6, 5}},
      {"{DOWN 2}{ENTER} {DOWN}{ENTER}",
       "SOLDPAID",
       "dtos(SOLD)+iif(PAID,\"T\",\"F\")",
       {6, 5, 2, 3, 4, 1}},
      {"{DOWN 3}{ENTER} {UP 2}{ENTER}",
       "PAIDAMT",
       "iif(PAID,\"T\",\"F\")+nbr2str(AMOUNT)",
       {3, 6, 2, 4, 5, 1}},
      {"{ENTER} {ENTER}", "TWICE", "NAME+NAME", {2, 4, 1, 3, 6, 5}},
      {"{ENTER} {DOWN 4}{ENTER}", "NAMENOTE", "NAME", {2, 4, 1, 3, 6, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    make_sales();
    DesignRun design(road(std::string(c.picks) + " {F10} \"N\" \"Y\" \"" + c.tag + "\"{ENTER}"));
    if (!run(design)) continue;
    const TagSeen seen = walk(c.tag);
    EXPECT_EQ(seen.key, c.key);
    EXPECT_EQ(seen.filter, "");
    EXPECT_EQ(seen.records, c.records);
    EXPECT_TRUE(design.showed(" Create Index Scope"));
    EXPECT_TRUE(design.showed("Name of index:"));
    // The key window showed the key as it grew, with its trailing "+".
    EXPECT_TRUE(design.showed(c.key + "+")) << design.screens();
    auto opened = platform::Table::open("SALES.DBF", true, true);
    ASSERT_TRUE(opened.table);
    EXPECT_TRUE(opened.table->structural_index_flag()) << "the new index is the table's own";
  }
}

TEST_F(IndexBuilderRoad, OnlyAMemoFieldAsksNothingAndWritesNothing) {
  make_sales();
  DesignRun design(road("{DOWN 4}{ENTER} {ENTER} {F10}"));
  ASSERT_TRUE(run(design));
  EXPECT_FALSE(design.showed(" Create Index Scope"));
  EXPECT_FALSE(design.showed("Create this index now"));
  EXPECT_FALSE(fs::exists("SALES.CDX"));
}

TEST_F(IndexBuilderRoad, NothingIsWrittenWhenTheOperatorStops) {
  const char* endings[] = {
      "\"N\" \"N\"",              // not now
      "\"N\" {ESC}",              // Escape at the question
      "\"N\" \"Y\" {ENTER}",      // no name
      "\"N\" \"Y\" \"AB\"{ESC}",  // Escape at the name
  };
  for (const char* ending : endings) {
    SCOPED_TRACE(ending);
    make_sales();
    DesignRun design(road(std::string("{ENTER} {F10} ") + ending));
    ASSERT_TRUE(run(design));
    EXPECT_FALSE(fs::exists("SALES.CDX"));
  }
}

TEST_F(IndexBuilderRoad, AScopeFromTheQueryBuilderKeepsOnlyItsRecords) {
  make_sales();
  // Build a new query: NAME ">" "B", done, quit.
  DesignRun design(
      road("{ENTER} {DOWN}{ENTER} {F10} \"Y\" {ENTER} {ENTER} {DOWN 3}{ENTER} \"B\"{ENTER} \"D\" "
           "\"Q\" \"Y\" \"BIG\"{ENTER}"));
  ASSERT_TRUE(run(design));
  const TagSeen seen = walk("BIG");
  EXPECT_EQ(seen.key, "NAME+nbr2str(AMOUNT)");
  EXPECT_NE(seen.filter.find("NAME>\"B"), std::string::npos) << seen.filter;
  EXPECT_EQ(seen.records, (std::vector<std::uint32_t>{3, 1, 6, 5}));
}

TEST_F(IndexBuilderRoad, ATagOfTheSameNameIsReplacedAndTheOthersKept) {
  make_sales({{"FIRST", "NAME"}, {"NAMEAMT", "dtos(SOLD)"}, {"LAST", "AMOUNT"}});
  DesignRun design(road("{ENTER} {DOWN}{ENTER} {F10} \"N\" \"Y\" \"nameamt\"{ENTER}"));
  ASSERT_TRUE(run(design));
  EXPECT_EQ(kaveld::testing::tag_names("SALES.CDX"),
            (std::vector<std::string>{"FIRST", "LAST", "NAMEAMT"}));
  EXPECT_EQ(walk("NAMEAMT").key, "NAME+nbr2str(AMOUNT)");
  EXPECT_EQ(walk("FIRST").records, (std::vector<std::uint32_t>{2, 4, 1, 3, 6, 5}));
  EXPECT_EQ(walk("FIRST").key, "NAME");
}

// A name other readers of the index cannot use is refused with a message, and asked for
// again with the refused text in the field; the name typed then is taken.
TEST_F(IndexBuilderRoad, TagNamesOtherReadersCannotUseAreAskedAgain) {
  make_sales();
  DesignRun design(
      road("{ENTER} {F10} \"N\" \"Y\" "
           "\"1ST\"{ENTER} {TIMEOUT} {DEL 10}\"A-B\"{ENTER} {TIMEOUT} {DEL 10}\"_X\"{ENTER} "
           "{TIMEOUT} {DEL 10}\"by_name\"{ENTER}"));
  ASSERT_TRUE(run(design));
  for (const char* refused : {"1ST", "A-B", "_X"})
    EXPECT_TRUE(design.showed(std::string("Index Name ") + refused + " Cannot Be Used"))
        << refused << design.screens();
  EXPECT_TRUE(design.showed("Use 1 to 10 Letters, Digits or _"));
  EXPECT_EQ(kaveld::testing::tag_names("SALES.CDX"), (std::vector<std::string>{"BY_NAME"}));
}

// A build that fails keeps the index as it was and says which file and what went wrong:
// here a scope typed in the query builder's editor that cannot be evaluated on the second
// record (a text longer than texts can be), and a key longer than an index key can be.
TEST_F(IndexBuilderRoad, AFailedBuildKeepsTheOldIndexAndSaysWhy) {
  struct Case {
    const char* keys;
    const char* problem;
  };
  const Case cases[] = {
      {"{ENTER} {F10} \"Y\" \"E\" \"LEN(REPLICATE(\\\"x\\\", AMOUNT * 1000)) > 0\"{ENTER} "
       "\"Y\" \"Q\" \"Y\" \"FIRST\"{ENTER}",
       "record 2"},
      {"{ENTER 31} {F10} \"N\" \"Y\" \"FIRST\"{ENTER}", "the key is 248 bytes long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    make_sales({{"FIRST", "dtos(SOLD)"}});
    const std::string before = kaveld::testing::read_file("SALES.CDX");
    DesignRun design(road(std::string(c.keys) + " {ENTER}"));
    ASSERT_TRUE(run(design));
    EXPECT_EQ(kaveld::testing::read_file("SALES.CDX"), before) << "the old index, as it was";
    EXPECT_EQ(walk("FIRST").records, (std::vector<std::uint32_t>{6, 5, 2, 3, 4, 1}));
    const testing::Wait* shown = design.first_showing("Index FIRST Not Built - SALES.CDX");
    ASSERT_NE(shown, nullptr) << design.screens();
    EXPECT_TRUE(testing::shows(shown->screen, c.problem)) << design.screens();
    EXPECT_TRUE(testing::shows(shown->screen, "SALES.CDX Is As It Was"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator("."))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"KAVELD.DBF", "SALES.CDX", "SALES.DBF", "SALES.DBT"}))
        << "nothing left behind";
  }
}

// Holds the table's use lock the way another program would: a process of its own with an
// ordinary (process-owned) read lock on the lock byte, until the test lets it go.
class OtherProgram {
 public:
  explicit OtherProgram(const char* path) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path, O_RDONLY);
      struct flock lock {};
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = static_cast<off_t>(platform::use_lock_offset);
      lock.l_len = 1;
      const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
      char c;
      while (::read(release[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 'n';
    locked_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~OtherProgram() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

TEST_F(IndexBuilderRoad, ATableHeldElsewhereIsRefusedAndNothingChanges) {
  make_sales({{"FIRST", "NAME"}});
  const std::string before = kaveld::testing::read_file("SALES.CDX");
  const std::string table_before = kaveld::testing::read_file("SALES.DBF");
  enum class Holder { shared_here, exclusive_here, other_program };
  for (Holder holder : {Holder::shared_here, Holder::exclusive_here, Holder::other_program}) {
    SCOPED_TRACE(static_cast<int>(holder));
    platform::OpenResult held;
    std::optional<OtherProgram> other;
    if (holder == Holder::other_program) {
      other.emplace("SALES.DBF");
      ASSERT_TRUE(other->locked());
    } else {
      // Our own table layer in another open: as another workstation running the program.
      held = platform::Table::open("SALES.DBF", holder == Holder::shared_here, true);
      ASSERT_TRUE(held.table) << held.message();
    }
    // The table list's shared open passes a shared hold and fails at an exclusive one; the
    // builder's exclusive open fails at either.
    DesignRun design(road("{TIMEOUT}"));
    ASSERT_TRUE(run(design));
    EXPECT_TRUE(design.showed("FILE OPEN FAILED - SALES.DBF")) << design.screens();
    EXPECT_EQ(design.showed("[ Select field(s) to index on ]"), false);
    EXPECT_FALSE(design.writer.runtime->settings().exclusive)
        << "later opens must not lock other workstations out";
    EXPECT_EQ(kaveld::testing::read_file("SALES.CDX"), before);
    EXPECT_EQ(kaveld::testing::read_file("SALES.DBF"), table_before);
  }
}

// Escape at the table list before the builder shows the list again; the builder is left by
// ending its field list without a field. A list with nothing to offer (only the
// configuration table here) leads back to the main menu rather than round and round.
TEST_F(IndexBuilderRoad, EscapeAtTheTableListShowsItAgain) {
  make_sales();
  DesignRun design("{DOWN 4}{ENTER} {ESC} {ESC} {ENTER} {F10} {END}{ENTER}");
  ASSERT_TRUE(run(design));
  int lists = 0;
  for (const testing::Wait& wait : design.waits())
    lists += testing::shows(wait.screen, "[  Select Primary Database  ]");
  EXPECT_EQ(lists, 3) << design.screens();
  EXPECT_TRUE(design.showed("[ Select field(s) to index on ]"));

  make_sales();
  for (const char* file : {"SALES.DBF", "SALES.DBT"}) fs::remove(file);
  DesignRun empty("{DOWN 4}{ENTER} {END}{ENTER}");
  ASSERT_TRUE(run(empty));
}

// A tag of two fields made here orders a report that subtotals on both its levels.
TEST_F(IndexBuilderRoad, AReportSubtotalsOnATagBuiltHere) {
  make_sales();
  DesignRun build(road("{ENTER} {DOWN}{ENTER} {F10} \"N\" \"Y\" \"NAMEAMT\"{ENTER}"));
  ASSERT_TRUE(run(build));
  DesignRun design(R"(
    {ENTER} {ENTER}                       # Create a New Report, Single File Report
    "sales"{ENTER} "by name"{ENTER} {ENTER}
    {ENTER 5} {ENTER} "Y"                 # subtotals asked for
    {ENTER}                               # SALES.DBF
    {ENTER}                               # tag NAMEAMT
    {TIMEOUT}                             # the subtotal reminder
    {ENTER} {DOWN}{ENTER} {F10}           # NAME AMOUNT
    {ENTER} {ENTER}
    {DOWN}{ENTER} {F10}                   # AMOUNT totalled
    {ESC}                                 # no calculated column
    "N"                                   # no query
    "N" {ENTER} {DOWN 2}{ENTER} {TIMEOUT} {ESC} {END}{ENTER}
  )");
  ASSERT_TRUE(run(design));
  ASSERT_EQ(design.runs.size(), 1u);
  EXPECT_EQ(design.runs[0].ndx_01, "NAMEAMT");
  const std::string report = kaveld::testing::read_file("REPORT.TXT");
  std::string golden = kaveld::testing::read_file(fs::path(KAVELD_SOURCE_DIR) /
                                                  "tests/app/golden/index_two_levels.txt");
  golden.replace(golden.find("MM/DD/YY"), 8, testing::today());
  EXPECT_EQ(report, golden);
}

}  // namespace
}  // namespace kaveld::app
