// The batch commands as scripts see them, through the program: one table of command lines
// with the standard output, standard error and exit status each gives. Tables named with or
// without ".DBF" in any letter case, the messages for an option without its value and for
// options that contradict each other, the printer ports, eval's status for expressions
// without a value, tags on a table without an index, the line kaveld run writes to a
// terminal about where the report went, and each command's usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_file.h"
#include "engine/report_definition.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "support/test_support.h"
#include "ui/dialogue_tables.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;
using kaveld::testing::ScratchDir;
using platform::Value;
using tag_list = std::vector<std::pair<std::string, std::string>>;

// Whether `text` is `pattern`, where "..." in the pattern stands for any text.
bool matches(std::string_view text, std::string_view pattern) {
  std::vector<std::string_view> pieces;
  for (std::size_t at; (at = pattern.find("...")) != std::string_view::npos;) {
    pieces.push_back(pattern.substr(0, at));
    pattern.remove_prefix(at + 3);
  }
  if (pieces.empty()) return text == pattern;
  if (!text.starts_with(pieces.front())) return false;
  std::size_t from = pieces.front().size();
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::size_t at = text.find(pieces[i], from);
    if (at == std::string_view::npos) return false;
    from = at + pieces[i].size();
  }
  return text.size() - from >= pattern.size() && text.ends_with(pattern);
}

TEST(BatchCommandsPattern, DotsStandForAnyText) {
  EXPECT_TRUE(matches("abc", "abc"));
  EXPECT_FALSE(matches("abcd", "abc"));
  EXPECT_TRUE(matches("abcd", "ab..."));
  EXPECT_TRUE(matches("abcd", "...cd"));
  EXPECT_TRUE(matches("a-b-c", "a...b...c"));
  EXPECT_FALSE(matches("a-c-b", "a...b...c"));
  EXPECT_TRUE(matches("ab", "a...b"));
}

// A pseudo-terminal for standard error: what the program writes there is read back.
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    name_ = ::ptsname(master_);
    // Held open so that what was written stays readable after the program ends.
    slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return slave_ >= 0; }
  const std::string& name() const { return name_; }
  // What the program wrote, with the terminal's CR LF line ends made LF again. The
  // terminal passes bytes on from one side to the other in its own time: a mark written
  // after the program ended comes out after everything the program wrote.
  std::string written() {
    constexpr std::string_view mark = "<end of output>";
    if (::write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return {};
    std::string all;
    char buf[4096];
    while (all.find(mark) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) != 1) break;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
    }
    all = all.substr(0, all.find(mark));
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (!(all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')) out += all[i];
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

// CUST.DBF (tag CUSTNO; two customers, a memo), NOTAG.DBF (no index), FRESH.DBF (for a
// new tag) and CUSTS.RPC, a report of the customers; printer port LPT1 is a file.
class BatchCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
    const std::vector<platform::FieldDesc> fields = {
        {"CUSTNO", 'C', 4}, {"NAME", 'C', 8}, {"NOTES", 'M', 10}};
    const std::vector<std::vector<Value>> records = {
        {Value::of_text("C002"), Value::of_text("BAKER"),
         Value::of_text("", platform::ValueType::memo)},
        {Value::of_text("C001"), Value::of_text("ADAMS"),
         Value::of_text("Pays on time", platform::ValueType::memo)}};
    for (const char* name : {"CUST.DBF", "NOTAG.DBF", "FRESH.DBF"}) {
      const bool tagged = std::string_view(name) == "CUST.DBF";
      ui::testing::make_table(runtime, (dir / name).string(), fields, records,
                              tagged ? tag_list{{"CUSTNO", "CUSTNO"}} : tag_list{});
      runtime.areas().close_all();
    }
    engine::ReportDefinition s;
    s.db_count = 1;
    s.mtitle1 = "CUSTOMERS";
    s.dbf01 = "CUST.DBF";
    s.ndx_01 = "CUSTNO";
    engine::fill_slots(s.fldnam_01, {"CUSTNO", "NAME"});
    engine::fill_slots(s.fldesc_01, {"NO.", "NAME"});
    engine::fill_slots(s.db01name, {"CUSTNO", "NAME"});
    engine::fill_slots(s.db01type, {"C", "C"});
    engine::fill_slots(s.db01wide, {4, 8});
    engine::fill_slots(s.db01decm, {0, 0});
    ASSERT_TRUE(definitions::write_definition((dir / "CUSTS.RPC").string(), s).ok());
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    ::setenv("KAVELD_LPT1", "file:printed.prn", 1);
  }
  void TearDown() override {
    ::unsetenv("KAVELD_LPT1");
    ::unsetenv("XDG_CONFIG_HOME");
  }

  ScratchDir dir;
};

constexpr const char* dump_usage =
    "usage: kaveld dump TABLE [--structure | [--tag NAME] [--for CONDITION]]\n";
constexpr const char* run_usage =
    "usage: kaveld run NAME.RPC [--output FILE | --printer PORT] [--quiet]\n"
    "       kaveld [--keys SCRIPT [--dump FILE]] run --interactive NAME.RPC\n";
const std::string records = "_deleted,CUSTNO,NAME,NOTES\n,C002,BAKER,\n,C001,ADAMS,Pays on time\n";
const std::string in_custno_order =
    "_deleted,CUSTNO,NAME,NOTES\n,C001,ADAMS,Pays on time\n,C002,BAKER,\n";

struct Row {
  const char* line;  // the arguments, as a shell reads them
  bool terminal;     // standard error is a terminal
  int status;
  std::string out;  // standard output ("..." any text)
  std::string err;  // standard error (the same)
};

TEST_F(BatchCommands, CommandLinesTheirOutputsAndStatuses) {
  const Row rows[] = {
      // A table with or without .DBF, in any letter case, in every command.
      {"dump cust", false, 0, records, ""},
      {"dump Cust.dbf --tag custno", false, 0, in_custno_order, ""},
      {"dump CUST --tag=CUSTNO", false, 0, in_custno_order, ""},
      {"dump cust.DBF --structure", false, 0, "CUSTNO\tC\t4\t0\nNAME\tC\t8\t0\nNOTES\tM\t10\t0\n",
       ""},
      {"tags cust", false, 0, "CUSTNO\tCUSTNO\t\tascending\n", ""},
      {"tags Cust.Dbf", false, 0, "CUSTNO\tCUSTNO\t\tascending\n", ""},
      {"eval --table cust NAME", false, 0, "C\tBAKER   \n", ""},
      {"eval --table CUST.dbf --record 2 NOTES", false, 0, "M\tPays on time\n", ""},
      {"index fresh BYNAME NAME", false, 0, "...FRESH.CDX: tag BYNAME, 2 keys\n", ""},
      {"run custs --output -", false, 0, "...ADAMS...BAKER...END OF REPORT...", ""},
      {"dump nosuch", false, 1, "", "kaveld dump: nosuch.DBF: no such file\n"},
      // An option without its value, and options that contradict each other.
      {"dump cust --tag", false, 2, "",
       std::string("kaveld dump: --tag needs a tag name\n") + dump_usage},
      {"dump cust --tag --structure", false, 2, "",
       std::string("kaveld dump: --tag needs a tag name\n") + dump_usage},
      {"dump cust --tag --help", false, 0, std::string(dump_usage) + "...", ""},
      {"dump cust --tag=", false, 2, "",
       std::string("kaveld dump: --tag needs a tag name\n") + dump_usage},
      {"dump cust --structure --tag CUSTNO", false, 2, "",
       std::string("kaveld dump: --structure and --tag cannot be given together\n") + dump_usage},
      {"dump cust --structure --structure", false, 2, "",
       std::string("kaveld dump: --structure given more than once\n") + dump_usage},
      {"dump cust --structure=yes", false, 2, "",
       std::string("kaveld dump: --structure takes no value\n") + dump_usage},
      {"dump", false, 2, "", std::string("kaveld dump: no table given\n") + dump_usage},
      {"tags -x", false, 2, "", "kaveld tags: unknown option '-x'\nusage: kaveld tags TABLE\n"},
      {"eval --table", false, 2, "", "kaveld eval: --table needs a table\n..."},
      {"eval --record 1 1", false, 2, "", "kaveld eval: --record needs --table\n..."},
      {"index cust X NAME --for", false, 2, "", "kaveld index: --for needs a condition\n..."},
      {"index cust X", false, 2, "", "kaveld index: no key given\n..."},
      {"run custs --output", false, 2, "",
       "kaveld run: --output needs a file name\n" + std::string(run_usage)},
      {"run custs --output --quiet", false, 2, "", "kaveld run: --output needs a file name\n..."},
      {"run custs --printer", false, 2, "", "kaveld run: --printer needs a port\n..."},
      {"run custs --output a.txt --printer LPT1", false, 2, "",
       "kaveld run: --output and --printer cannot be given together\n..."},
      {"run custs --interactive --quiet", false, 2, "",
       "kaveld run: --interactive and --quiet cannot be given together\n..."},
      {"run --interactive", false, 2, "", "kaveld run: no definition given\n..."},
      // A printer port is one of the five names, in any letter case; nothing else.
      {"run custs --printer LPT9", false, 2, "",
       "kaveld run: --printer takes LPT1, LPT2, LPT3, COM1 or PRN, not 'LPT9'\n" +
           std::string(run_usage)},
      {"run custs --printer report.txt", false, 2, "",
       "kaveld run: --printer takes LPT1, LPT2, LPT3, COM1 or PRN, not 'report.txt'\n..."},
      {"run custs --printer prn", false, 0, "", ""},
      // eval: an expression without a value still prints its type line, and ends with 1.
      {"eval NOSUCH", false, 1, "U\t\n",
       "kaveld eval: \"NOSUCH\" is not a field or a memory variable\n"},
      {"eval '1 +'", false, 1, "UE\t\n",
       "kaveld eval: syntax error at the end of the text: an operand was expected\n"},
      {"eval '1 + \"A\"'", false, 1, "UI\t\n", "kaveld eval: type mismatch: number + character\n"},
      {"eval -5", false, 0, "N\t        -5.00\n", ""},
      // tags on a table without an index says so, and is not a failure.
      {"tags notag", false, 0, "", "kaveld tags: NOTAG.DBF: the table has no compound index\n"},
      // kaveld run tells a terminal where the report went when the command line did not.
      {"run custs", true, 0, "", "REPORT.TXT: 1 page, 12 lines\n"},
      {"run custs --quiet", true, 0, "", ""},
      {"run custs --output mine.txt", true, 0, "", ""},
      {"run custs", false, 0, "", ""},
      // Usage: of each command, one line an option, and of the program.
      {"dump --help", false, 0,
       std::string(dump_usage) +
           "...\n  --structure      ...\n  --tag NAME       ...\n  --for CONDITION  ...\n"
           "  --help           ...",
       ""},
      {"count --help", false, 0, "usage: kaveld count TABLE CONDITION\n...", ""},
      {"eval --help", false, 0,
       "usage: kaveld eval [--table TABLE] [--record N] EXPR\n...\n  --table TABLE  ...\n"
       "  --record N     ...",
       ""},
      {"tags x --help", false, 0, "usage: kaveld tags TABLE\n...\n  --help  ...", ""},
      {"index --help", false, 0, "usage: kaveld index TABLE TAG KEY [--for CONDITION]\n...", ""},
      {"run --help", false, 0,
       run_usage + std::string("...\n  --output FILE   ...\n  --printer PORT  ...\n"
                               "  --quiet         ...\n  --interactive   ..."),
       ""},
      {"run --interactive --help", false, 0, run_usage + std::string("..."), ""},
      {"toolkit --help", false, 0, "usage: kaveld [--keys SCRIPT [--dump FILE]] toolkit\n...", ""},
      {"--help", false, 0,
       "usage: kaveld ...\n  dump     ...\n  eval     ...\n  tags     ...\n  index    ...\n"
       "  run      ...\n  toolkit  ...",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Terminal terminal;
    std::string args = row.line;
    if (row.terminal) {
      ASSERT_TRUE(terminal.ready()) << "no pseudo-terminal";
      args += " 2>" + terminal.name();
    } else {
      args += " 2>stderr.txt";
    }
    std::string out;
    const int status = run_kaveld(args, out, dir.path());
    const std::string err = row.terminal ? terminal.written() : read_file(dir / "stderr.txt");
    EXPECT_EQ(status, row.status) << err;
    EXPECT_TRUE(matches(out, row.out)) << ::testing::PrintToString(out);
    EXPECT_TRUE(matches(err, row.err)) << ::testing::PrintToString(err);
    // A usage reads on an 80-column terminal without a wrapped line.
    if (std::string_view(row.line).find("--help") != std::string_view::npos) {
      std::size_t at = 0;
      for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LT(end - at, 80u) << out.substr(at, end - at);
      EXPECT_EQ(at, out.size()) << "the usage does not end with a line end";
    }
  }
  // No file was written for a port refused, and the one for PRN went to LPT1's target.
  EXPECT_FALSE(fs::exists(dir / "LPT9"));
  EXPECT_FALSE(fs::exists(dir / "report.txt"));
  EXPECT_NE(read_file(dir / "printed.prn").find("ADAMS"), std::string::npos);
}

}  // namespace
}  // namespace kaveld::app
