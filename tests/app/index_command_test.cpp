// kaveld index: the summary line, replacing a tag, the refusals and their exit statuses,
// and a table that another process holds open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "app/commands.h"
#include "platform/expr/small_tables.h"
#include "platform/index/cdx_file.h"
#include "platform/tables/table.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// Runs the index command on small tables in a scratch folder and checks status, messages and
// stored tags. The first two tests call cmd_index in this process through index(), which gathers
// both streams in an Outcome, and tags_of() reads the index file back. The last test starts the
// program itself while a forked child holds the table, with two pipes keeping parent and child in
// step.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome index(const Args& args) {
  std::ostringstream out, err;
  int status = cmd_index(args, out, err);
  return {status, out.str(), err.str()};
}

// Gives each tag as name, key and condition, in the order the file lists them; an empty condition
// leaves a trailing space.
std::vector<std::string> tags_of(const std::filesystem::path& cdx) {
  auto file = platform::CdxFile::open(cdx.string());
  std::vector<std::string> names;
  for (const auto& t : file->tags()) names.push_back(t.name + " " + t.key_text + " " + t.for_text);
  return names;
}

TEST(IndexCommand, CreatesAndReplacesTags) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  Outcome o = index({people, "name", "UPPER(NAME)"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, (dir / "PEOPLE.CDX").string() + ": tag NAME, 3 keys\n");
  EXPECT_EQ(o.err, "");
  o = index({people, "PAID", "CITY", "--for", "PAID"});
  EXPECT_EQ(o.out, (dir / "PEOPLE.CDX").string() + ": tag PAID, 1 keys\n");
  o = index({"--for", "AMOUNT > 0", people, "NAME", "NAME+CITY"});
  EXPECT_EQ(o.status, 0) << o.err;
  // Replacing NAME puts it behind PAID, and its earlier key UPPER(NAME) is gone.
  EXPECT_EQ(tags_of(dir / "PEOPLE.CDX"),
            (std::vector<std::string>{"PAID CITY PAID", "NAME NAME+CITY AMOUNT > 0"}));
}

TEST(IndexCommand, Refusals) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  struct Case {
    Args args;
    int status;
    std::string err;
  };
  // Status 2 is for a wrong argument list, status 1 for a file, tag name, key or condition that
  // cannot be used. NAME_TOO_LONG, for example, has 13 characters against a limit of 10.
  const Case cases[] = {
      {{people, "NAME"}, 2, "kaveld index: no key given\n"},
      {{people, "NAME", "NAME", "CITY"}, 2, "kaveld index: too many arguments"},
      {{people, "NAME", "NAME", "--for"}, 2, "kaveld index: --for needs a condition\n"},
      {{(dir / "NONE.DBF").string(), "NAME", "NAME"}, 1, "NONE.DBF"},
      {{people, "NAME_TOO_LONG", "NAME"},
       1,
       "kaveld index: tag name \"NAME_TOO_LONG\": a tag name has 1 to 10 letters, digits or _ "
       "and starts with a letter\n"},
      {{people, "NOTES", "NOTES"},
       1,
       "kaveld index: index key \"NOTES\": a value of type M cannot be an index key\n"},
      {{people, "X", "NAME", "--for", "QTY"},
       1,
       "kaveld index: FOR condition \"QTY\": gives N, not a logical value\n"},
  };
  for (const auto& c : cases) {
    Outcome o = index(c.args);
    // A case needs at least two arguments, because args[1] labels a failure.
    EXPECT_EQ(o.status, c.status) << c.args[1] << ": " << o.err;
    // A match anywhere is enough, so the NONE.DBF case can leave out the scratch folder's path.
    EXPECT_EQ(o.err.substr(0, c.err.size()) == c.err || o.err.find(c.err) != std::string::npos,
              true)
        << o.err;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "PEOPLE.CDX"));
}

TEST(IndexCommand, ATableAnotherProcessHoldsIsRefused) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other workstation: holds the table open (shared, read-only, as reports do) until
    // told to let go.
    ::close(ready[0]);
    ::close(release[1]);
    // opened stays in scope until _exit, so the table is held while the child blocks on release.
    // _exit runs no destructors, which leaves dir to the parent.
    auto opened = platform::Table::open(people, true, true);
    char c = opened.table ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  // Blocks until the child has reported, so the command cannot start before the table is held. As
  // the parent has closed its own write end, a child that dies early gives 0 bytes here instead of
  // an endless wait.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  std::string out;
  int status = testing::run_kaveld("index '" + people + "' NAME NAME 2>&1", out);
  (void)!::write(release[1], "x", 1);
  ::close(release[1]);
  ::close(ready[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("kaveld index: "), std::string::npos) << out;
  EXPECT_NE(out.find("PEOPLE.DBF"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir / "PEOPLE.CDX"));
  // Let go, the same command succeeds.
  status = testing::run_kaveld("index '" + people + "' NAME NAME", out);
  EXPECT_EQ(status, 0) << out;
}

}  // namespace
}  // namespace kaveld::app
