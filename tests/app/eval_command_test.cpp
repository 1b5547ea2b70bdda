// kaveld eval: TYPE() letters, a tab and the value; the record of a table; the refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/commands.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// Checks the eval command by calling cmd_eval in process, with eval() collecting the status and
// both streams into an Outcome. One test covers expressions that get a type line, another the
// command lines and records refused before any such line, and a last one runs the built program.
// The tests that need fields write the small tables into a scratch folder of their own and name
// them by path.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome eval(const Args& args) {
  std::ostringstream out, err;
  int status = cmd_eval(args, out, err);
  return {status, out.str(), err.str()};
}

// The type line is printed for every expression; one without a value (U, UE, UI) ends
// with status 1 and its reason on standard error. A memo prints its text.
TEST(EvalCommand, PrintsTheTypeAndTheValue) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  struct Case {
    Args args;
    int status;
    const char* out;
    const char* err;
  };
  // A lone -- ends the options, so --table after it is read as an expression, two minus signs
  // before a name, and -5 needs no such help. Text comparison passes over trailing blanks,
  // --record and --table may come in either order, and an empty date or memo is still a value,
  // with status 0.
  const Case cases[] = {
      {{"1 + 2"}, 0, "N\t         3.00\n", ""},
      {{"-5"}, 0, "N\t        -5.00\n", ""},
      {{"--", "--table"},
       1,
       "U\t\n",
       "kaveld eval: \"table\" is not a field or a memory variable\n"},
      {{"\"a\" = \"a  \""}, 0, "L\t.T.\n", ""},
      {{"CTOD(\"02/29/92\")"}, 0, "D\t02/29/92\n", ""},
      {{"1 +"},
       1,
       "UE\t\n",
       "kaveld eval: syntax error at the end of the text: an operand was expected\n"},
      {{"NAME"}, 1, "U\t\n", "kaveld eval: \"NAME\" is not a field or a memory variable\n"},
      {{"1 + \"A\""}, 1, "UI\t\n", "kaveld eval: type mismatch: number + character\n"},
      {{"--table", people, "TRIM(NAME) + \"/\" + CITY"}, 0, "C\tSMITH/NEW YORK    \n", ""},
      {{"--table", people, "--record", "2", "AMOUNT"}, 0, "N\t  -12.50\n", ""},
      {{"--record", "2", "--table", people, "DTOC(BORN) + \"|\""}, 0, "C\t  /  /  |\n", ""},
      {{"--table", people, "NOTES"}, 0, "M\tFirst note\n", ""},
      {{"--table", people, "--record", "2", "NOTES"}, 0, "M\t\n", ""},
      {{"--table", people, "--record", "3", "DELETED()"}, 0, "L\t.T.\n", ""},
  };
  for (const Case& c : cases) {
    Outcome o = eval(c.args);
    // The expression is the last argument of each case and labels a failure, so a case in this
    // table must not have an empty argument list.
    EXPECT_EQ(o.status, c.status) << c.args.back();
    EXPECT_EQ(o.out, c.out) << c.args.back();
    EXPECT_EQ(o.err, c.err) << c.args.back();
  }
}

TEST(EvalCommand, RefusesWhatItCannotAnswer) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  const std::string usage = "usage: kaveld eval [--table TABLE] [--record N] EXPR\n";
  struct Case {
    Args args;
    int status;
    std::string err;
  };
  // A wrong command line gives status 2 and the usage line; a record that cannot be had gives 1
  // and the message alone. Records count from 1, so 0 is refused as a number, while 4 is a proper
  // number beyond the table's 3. The whole text must be numeric: 2x is not taken as 2.
  const Case cases[] = {
      {{}, 2, "kaveld eval: no expression given\n" + usage},
      {{"1", "2"},
       2,
       "kaveld eval: more than one expression given (quote it as one argument)\n" + usage},
      {{"--table"}, 2, "kaveld eval: --table needs a table\n" + usage},
      {{"--record", "1", "1"}, 2, "kaveld eval: --record needs --table\n" + usage},
      {{"--table", people, "--record", "4", "1"},
       1,
       "kaveld eval: " + people + " has no record 4 (it has 3)\n"},
      {{"--table", people, "--record", "0", "1"}, 1, "kaveld eval: '0' is not a record number\n"},
      {{"--table", people, "--record", "2x", "1"}, 1, "kaveld eval: '2x' is not a record number\n"},
  };
  for (const Case& c : cases) {
    Outcome o = eval(c.args);
    EXPECT_EQ(o.status, c.status) << c.err;
    // A refusal prints no type line, unlike an expression without a value, which still prints its
    // U, UE or UI.
    EXPECT_EQ(o.out, "") << c.err;
    EXPECT_EQ(o.err, c.err);
  }
  Outcome missing = eval({"--table", (dir / "NONE.DBF").string(), "1"});
  EXPECT_EQ(missing.status, 1);
  // Only the table's name is looked for, which leaves the wording of the message free.
  EXPECT_NE(missing.err.find("NONE"), std::string::npos) << missing.err;
}

TEST(EvalCommand, RunsAsTheProgramsCommand) {
  std::string out;
  // The single quotes carry the parentheses and double quotes through the shell as one argument.
  // Square brackets delimit text too, so [!] adds an exclamation mark to ABC.
  EXPECT_EQ(testing::run_kaveld("eval 'UPPER(\"abc\") + [!]'", out), 0);
  EXPECT_EQ(out, "C\tABC!\n");
}

}  // namespace
}  // namespace kaveld::app
