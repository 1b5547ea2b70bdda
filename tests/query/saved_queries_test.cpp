// Saved queries: save and restore through the builder's menu, the refusals, the file in
// any letter case, a long alias, damaged and foreign files left as they were, and two
// processes saving at once.
#include "query/saved_queries.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <set>

#include "platform/files/files.h"
#include "platform/screen/keys.h"
#include "platform/tables/create_table.h"
#include "query/query_builder.h"
#include "query_fixture.h"
#include "support/test_support.h"

namespace kaveld::query {
namespace {

namespace keys = platform::keys;

// Runs the query builder from scripted keys over the customers table and checks both what it
// returns and what lands in the saved-queries file. Queries are saved through the menu or by
// calling save_query directly, then restored in a separate builder run, so they travel through the
// file on disk. Refusals are read from the recorded screens and must leave the query as it was.
// The last test forks processes that share one file, each with work areas of its own.
class SavedQueries : public ::testing::Test {
 protected:
  void SetUp() override { testing::make_customers(d); }
  // Returns the query the builder ends with. The script must be used up exactly: a left-over key
  // means the builder ended early or skipped a prompt, and fails the test.
  std::string run(std::deque<int> keys, std::string start, bool savq = true) {
    d.backend().keys = std::move(keys);
    QueryContext context{d.runtime(), d.toolkit(), savq};
    std::string result = query(context, std::move(start));
    EXPECT_TRUE(d.backend().keys.empty());
    return result;
  }
  static std::deque<int> typed(std::string_view text) {
    std::deque<int> out;
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  // Save with a description, then quit.
  void save(std::string_view description, const std::string& query) {
    std::deque<int> keys{'S'};
    for (int k : typed(description)) keys.push_back(k);
    keys.insert(keys.end(), {keys::enter, 'Q'});
    run(keys, query);
  }
  // Looks through every screen recorded since shown was last cleared, not just the latest, so a
  // test expecting the same message twice has to clear shown in between.
  bool told(std::string_view text) {
    for (const platform::Screen& s : d.backend().shown)
      for (int row = 8; row <= 16; ++row)
        if (s.row_text(row).find(text) != std::string::npos) return true;
    return false;
  }
  // Reads the file directly, past the builder, and returns the three fields of each record at full
  // width, trailing blanks included. Records are numbered from 1 and the loop stops at the first
  // one that can't be read.
  std::vector<std::vector<std::string>> records(const std::string& file = "queries.dbf") {
    platform::OpenResult opened = platform::Table::open(file, true, true);
    EXPECT_TRUE(opened.table) << opened.message();
    std::vector<std::vector<std::string>> out;
    if (!opened.table) return out;
    EXPECT_TRUE(opened.table->warnings().empty());
    for (std::uint32_t r = 1; opened.table->read(r); ++r)
      out.push_back({std::string(opened.table->raw(0)), std::string(opened.table->raw(1)),
                     std::string(opened.table->raw(2))});
    return out;
  }
  static std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
  }
  ui::testing::DialogueRuntime d;
};

TEST_F(SavedQueries, SaveCreatesTheTableAndRestoreBringsTheQueryBack) {
  save("big ones", " (AMTDUE>100.00)");
  save("active", " (ACTIVE)");
  EXPECT_EQ(records(),
            (std::vector<std::vector<std::string>>{
                {padded("CUSTOMER", 12), padded("BIG ONES", 30), padded(" (AMTDUE>100.00)", 220)},
                {padded("CUSTOMER", 12), padded("ACTIVE", 30), padded(" (ACTIVE)", 220)},
            }));
  // The saved-queries table was closed again, the queried one still selected.
  EXPECT_EQ(d.runtime().areas().selected(), 1);
  EXPECT_FALSE(d.runtime().areas().area(queries_area).used());
  // Restore lists the descriptions; the second chosen.
  EXPECT_EQ(run({'R', keys::down, keys::enter, 'Q'}, " "), "(ACTIVE)");
  // Screens are counted from the end: 0 is the menu that took Q, 1 the list as it stood when Enter
  // was read.
  const platform::Screen& s = d.waited_on(1);
  EXPECT_EQ(ui::testing::text_at(s, 7, 21, 14), "[Select Query]");
  EXPECT_EQ(ui::testing::text_at(s, 8, 21, 8), "BIG ONES");
  EXPECT_EQ(ui::testing::text_at(s, 9, 21, 6), "ACTIVE");
  EXPECT_EQ(s.cell(10, 20).ch, 0xC0);  // two entries: rows 7-10
}

TEST_F(SavedQueries, AreaTenInUseIsLeftAlone) {
  // A table open in work area 10: the saved-queries table opens in a free area instead.
  platform::WorkAreas& areas = d.runtime().areas();
  ASSERT_TRUE(platform::create_table("OTHER.DBF", {{"X", 'C', 1, 0}}).ok());
  areas.select(queries_area);
  ASSERT_TRUE(areas.use("OTHER.DBF", false, "", 1, true));
  areas.select(1);
  save("kept", " (QTY>1)");
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(areas.area(queries_area).alias, "OTHER");
  EXPECT_EQ(run({'R', keys::enter, 'Q'}, " "), "(QTY>1)");
  EXPECT_EQ(areas.area(queries_area).alias, "OTHER");
}

TEST_F(SavedQueries, EmptyDescriptionOrSavingOffSavesNothing) {
  run({'S', keys::enter, 'Q'}, " (ACTIVE)");
  run({'S', keys::escape, 'Q'}, " (ACTIVE)");
  // With saving off, S must ask for no description: the Q right after it is taken by the menu and
  // ends the run.
  run({'S', 'Q'}, " (ACTIVE)", false);
  EXPECT_FALSE(platform::file_exists("queries.dbf"));
}

TEST_F(SavedQueries, RestoreRefusals) {
  run({'R', keys::enter, 'Q'}, " ");
  EXPECT_TRUE(told("No saved queries found - (file QUERIES.DBF)"));
  // Queries only for another table.
  ASSERT_TRUE(save_query(d.runtime().areas(), "INVOICE", "OTHER", " (X>1)").status ==
              SavedOutcome::Status::ok);
  run({'R', keys::enter, 'Q'}, " ");
  EXPECT_TRUE(told("No stored queries match this database"));
  // A query whose fields this table does not have is refused and the query stays.
  ASSERT_TRUE(save_query(d.runtime().areas(), "CUSTOMER", "STALE", " (NOSUCH>1)").status ==
              SavedOutcome::Status::ok);
  // STALE is the only entry offered, as the INVOICE one belongs to another table, so the first
  // Enter picks it and the second closes the message.
  EXPECT_EQ(run({'R', keys::enter, keys::enter, 'Q'}, " (ACTIVE)"), " (ACTIVE)");
  EXPECT_TRUE(told("That query doesn't seem to match this database"));
}

TEST_F(SavedQueries, FileFoundInAnyLetterCase) {
  ASSERT_TRUE(save_query(d.runtime().areas(), "CUSTOMER", "UPPER", " (QTY>1)").status ==
              SavedOutcome::Status::ok);
  // The name now differs in letter case from the one save_query wrote. Restoring must still find
  // the file, and the next save must append to it rather than start a second one.
  std::filesystem::rename("queries.dbf", "QUERIES.DBF");
  EXPECT_EQ(run({'R', keys::enter, 'Q'}, " "), "(QTY>1)");
  save("another", " (QTY>2)");
  EXPECT_EQ(records("QUERIES.DBF").size(), 2u);
  EXPECT_FALSE(std::filesystem::exists("queries.dbf"));
}

TEST_F(SavedQueries, LongAliasIsKeptToTwelveCharacters) {
  d.runtime().areas().close_all();
  testing::make_customers(d, "customers_2024_archive.dbf");
  save("archive", " (QTY>1)");
  // CUSTOMERS_ is 10 characters, so the 12 kept end after 20. The restore below works only if the
  // alias is cut the same way when it is looked up.
  EXPECT_EQ(records()[0][0], "CUSTOMERS_20");
  EXPECT_EQ(run({'R', keys::enter, 'Q'}, " "), "(QTY>1)");
}

TEST_F(SavedQueries, DamagedOrForeignFilesAreRefusedAndLeftAlone) {
  struct Case {
    std::string bytes;  // empty: a table of the given structure
    std::string structure;
    std::string message;
    std::size_t cut;   // when not 0, the table cut to this many bytes
    std::string more;  // the second line of a message too long for one
  };
  // The field cases fail in turn on a missing field, a wrong width and a wrong type. The last is a
  // proper table cut short: a DBF header takes 32 bytes, 32 more for each of the 3 fields and 1
  // end byte, 129 in all, but only 70 are left.
  const Case cases[] = {
      {"", "DBF,C,12:DES,C,30", "queries.dbf: not a saved-queries table (no field FQUERY)", 0, ""},
      {"", "DBF,C,12:DES,C,30:FQUERY,C,200",
       "queries.dbf: not a saved-queries table (field FQUERY is C 200, not C 220)", 0, ""},
      {"", "DBF,N,12:DES,C,30:FQUERY,C,220",
       "queries.dbf: not a saved-queries table (field DBF is N 12, not C 12)", 0, ""},
      {"this is not a table at all", "", "queries.dbf", 0, ""},
      {"", "DBF,C,12:DES,C,30:FQUERY,C,220",
       "queries.dbf: the header length of 129 bytes is larger than the file (70", 70, "bytes)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("queries.dbf");
    if (c.bytes.empty()) {
      d.runtime().areas().select(5);
      ASSERT_TRUE(platform::blddbf(d.runtime().areas(), "queries.dbf", c.structure));
      d.runtime().areas().select(1);
      if (c.cut) std::filesystem::resize_file("queries.dbf", c.cut);
    } else {
      kaveld::testing::write_file("queries.dbf", c.bytes);
    }
    const std::string before = kaveld::testing::read_file("queries.dbf");
    // Saving and restoring must give the same message, so the screens are cleared before each run;
    // otherwise the first run could satisfy the check on the second.
    d.backend().shown.clear();
    std::deque<int> keys{'S'};
    for (int k : typed("anything")) keys.push_back(k);
    keys.insert(keys.end(), {keys::enter, keys::enter, 'Q'});
    run(keys, " (QTY>1)");
    EXPECT_TRUE(told(c.message)) << c.message;
    EXPECT_TRUE(told(c.more)) << c.more;
    d.backend().shown.clear();
    EXPECT_EQ(run({'R', keys::enter, 'Q'}, " (ACTIVE)"), " (ACTIVE)");
    EXPECT_TRUE(told(c.message)) << c.message;
    EXPECT_TRUE(told(c.more)) << c.more;
    EXPECT_EQ(kaveld::testing::read_file("queries.dbf"), before);
    EXPECT_EQ(d.runtime().areas().selected(), 1);
  }
}

TEST_F(SavedQueries, TwoProcessesSavingAtOnceKeepEveryQuery) {
  constexpr int per_process = 500;
  // The numbers stay distinct across savers because per_process is below 1000: saver 1, query 7
  // gives QTY>1007 under the description P1 7, from which the reader can rebuild the text.
  const auto text_of = [](int who, int n) {
    return " (QTY>" + std::to_string(who * 1000 + n) + ").AND.(NAME=\"P" + std::to_string(who) +
           "\")";
  };
  // A third process restores while the two save, until it has seen all their queries: each
  // query it is offered must be whole, its text the one saved under its description.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    platform::Settings settings;
    platform::WorkAreas areas(settings);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::size_t seen = 0; seen < 2u * per_process;) {
      // The limit ends a reader that never sees all 1000 queries, which would otherwise leave the
      // parent stuck in waitpid. Each failure has its own exit code: 2 for time, 3 for a refusal,
      // 4 for a damaged or mixed-up query.
      if (std::chrono::steady_clock::now() > deadline) _exit(2);
      const SavedOutcome read = saved_queries(areas, "CUSTOMER");
      if (read.status == SavedOutcome::Status::refused) _exit(3);
      for (const SavedQuery& q : read.queries) {
        int who = -1, n = -1;
        if (std::sscanf(q.des.c_str(), "P%d %d", &who, &n) != 2 ||
            q.fquery != padded(text_of(who, n), 220))
          _exit(4);
      }
      seen = read.queries.size();
    }
    // _exit ends the child without running destructors or exit handlers, so the fixture it
    // inherited through fork is torn down by the parent alone.
    _exit(0);
  }
  pid_t children[2];
  for (int who = 0; who < 2; ++who) {
    children[who] = fork();
    ASSERT_GE(children[who], 0);
    if (children[who] == 0) {
      platform::Settings settings;
      platform::WorkAreas areas(settings);
      int status = 0;
      for (int n = 0; n < per_process; ++n)
        if (save_query(areas, "CUSTOMER", "P" + std::to_string(who) + " " + std::to_string(n),
                       text_of(who, n))
                .status != SavedOutcome::Status::ok)
          status = 1;
      _exit(status);
    }
  }
  for (pid_t child : {children[0], children[1], reader}) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (child == reader ? "reader " : "saver ") << status;
  }
  const auto saved = records();
  // The 1000 expected texts are all different, so a count of 1000 and equal sets together mean
  // that each query was stored exactly once.
  ASSERT_EQ(saved.size(), 2u * per_process);
  std::set<std::string> expected, found;
  for (int who = 0; who < 2; ++who)
    for (int n = 0; n < per_process; ++n) expected.insert(padded(text_of(who, n), 220));
  for (const auto& r : saved) {
    EXPECT_EQ(r[0], padded("CUSTOMER", 12));
    found.insert(r[2]);
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace kaveld::query
