// kaveld count and kaveld dump --for: the records a condition selects, and the statuses
// for a condition that does not compile, is no condition, or fails on a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/commands.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using platform::Value;

// The records are 1 ANN 10.5, 2 BOB 600.0, 3 CY 501.0 and 4 DEE 2.0. The expected rows, counts and
// record numbers below depend on both the amounts and this order.
class CountAndDumpFor : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (dir / "T.DBF").string();
    ASSERT_TRUE(platform::create_table(path, {{"NAME", 'C', 6, 0}, {"AMT", 'N', 5, 1}}).ok());
    auto opened = platform::Table::open(path, false, false);
    ASSERT_TRUE(opened.table);
    // The first element spells out std::pair so that the list has a type; the plain braces after
    // it are converted to that type.
    for (auto [name, amt] : {std::pair{"ANN", 10.5}, {"BOB", 600.0}, {"CY", 501.0}, {"DEE", 2.0}})
      opened.table->append({Value::of_text(name), Value::of_number(amt, 5, 1)});
  }
  int run(const std::string& command, Args args) {
    // Both streams are emptied first, so a check sees the output of the latest command only.
    out.str("");
    err.str("");
    return run_command(command, args, out, err);
  }
  kaveld::testing::ScratchDir dir;
  std::string path;
  std::ostringstream out, err;
};

TEST_F(CountAndDumpFor, CountPrintsTheMatches) {
  struct Case {
    std::string condition;
    int status;
    std::string out;
    std::string err;
  };
  // BOB and CY are over 500, and of these only CY is at or after "C". A condition that is refused
  // before any record is read gives 2. The IIF one compiles: ANN takes the .F. branch, then BOB
  // reaches NAME > 1 and fails, which gives 1 and names record 2.
  const Case cases[] = {
      {"AMT > 500", 0, "2\n", ""},
      {"AMT > 500 .AND. NAME >= \"C\"", 0, "1\n", ""},
      {"NAME = \"ZED\"", 0, "0\n", ""},
      {"AMT >", 2, "",
       "kaveld count: syntax error at the end of the text: an operand was expected\n"},
      {"NAME", 2, "", "kaveld count: NAME: the condition is not a logical value\n"},
      {"IIF(AMT > 500, NAME > 1, .F.)", 1, "", "kaveld count: record 2: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("count", {path, c.condition}), c.status) << c.condition;
    EXPECT_EQ(out.str(), c.out) << c.condition;
    EXPECT_EQ(err.str().substr(0, c.err.size()), c.err) << c.condition;
  }
  EXPECT_EQ(run("count", {path}), 2);
}

TEST_F(CountAndDumpFor, DumpWritesOnlyTheMatchingRecords) {
  EXPECT_EQ(run("dump", {path, "--for", "AMT > 500"}), 0);
  EXPECT_EQ(out.str(), "_deleted,NAME,AMT\n,BOB,600.0\n,CY,501.0\n");
  EXPECT_EQ(run("dump", {path, "--for", "AMT >"}), 2);
  EXPECT_NE(err.str().find("syntax error"), std::string::npos);
  // The condition is refused before the heading line is written, so standard output stays empty.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(run("dump", {path, "--structure", "--for", "AMT > 1"}), 2);
}

TEST_F(CountAndDumpFor, ConditionsAskTheRecordBeingTested) {
  // RECNO() and the failing record's number come from the record tested, in either order;
  // count and dump agree on which records those are.
  ASSERT_EQ(run("index", {path, "AMT", "AMT"}), 0) << err.str();
  struct Case {
    std::vector<std::string> extra;
    std::string condition;
    std::string rows;
  };
  // By AMT the records run DEE, ANN, CY, BOB, that is 4, 1, 3, 2. RECNO() > 2 therefore keeps DEE
  // and then CY, in tag order but by their physical numbers.
  const Case cases[] = {
      {{}, "RECNO() < 3", ",ANN,10.5\n,BOB,600.0\n"},
      {{}, "RECNO() > 2 .AND. AMT > 500", ",CY,501.0\n"},
      {{"--tag", "AMT"}, "RECNO() > 2", ",DEE,2.0\n,CY,501.0\n"},
  };
  for (const Case& c : cases) {
    Args args{path, "--for", c.condition};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(run("dump", args), 0) << c.condition << err.str();
    EXPECT_EQ(out.str(), "_deleted,NAME,AMT\n" + c.rows) << c.condition;
    // Only the cases in physical order are counted too; the number expected is the number of line
    // ends in the rows.
    if (c.extra.empty()) {
      const auto rows = static_cast<std::size_t>(std::count(c.rows.begin(), c.rows.end(), '\n'));
      EXPECT_EQ(run("count", {path, c.condition}), 0);
      EXPECT_EQ(out.str(), std::to_string(rows) + "\n") << c.condition;
    }
  }
  EXPECT_EQ(run("dump", {path, "--for", "IIF(AMT > 500, NAME > 1, .T.)"}), 1);
  // Records are written as they are tested: ANN is already out when BOB, record 2, fails.
  EXPECT_EQ(out.str(), "_deleted,NAME,AMT\n,ANN,10.5\n");
  EXPECT_EQ(err.str().substr(0, 22), "kaveld dump: record 2:");
}

}  // namespace
}  // namespace kaveld::app
