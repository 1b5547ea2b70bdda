// kaveld eval: TYPE() letters, a tab and the value; the record of a table; the refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/commands.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// Runs the eval command in-process and checks its exit status and both streams, for expressions on
// their own and for expressions over a record of the small PEOPLE table. An expression that cannot
// be evaluated is still an answer: U, UE or UI is printed, the reason goes to the error stream and
// the status is 0. Status 1 is for a table or record that cannot be read and 2 for bad arguments,
// and the refusal cases print nothing on the output stream.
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

TEST(EvalCommand, PrintsTheTypeAndTheValue) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  struct Case {
    Args args;
    const char* out;
    const char* err;
  };
  // "-5" is an expression although it starts with a dash. After "--" nothing is an option any
  // more, so "--table" is evaluated as a name with two minus signs, and the message speaks of
  // "table".
  const Case cases[] = {
      {{"1 + 2"}, "N\t         3.00\n", ""},
      {{"-5"}, "N\t        -5.00\n", ""},
      {{"--", "--table"}, "U\t\n", "kaveld eval: \"table\" is not a field or a memory variable\n"},
      {{"\"a\" = \"a  \""}, "L\t.T.\n", ""},
      {{"CTOD(\"02/29/92\")"}, "D\t02/29/92\n", ""},
      {{"1 +"},
       "UE\t\n",
       "kaveld eval: syntax error at the end of the text: an operand was expected\n"},
      {{"NAME"}, "U\t\n", "kaveld eval: \"NAME\" is not a field or a memory variable\n"},
      {{"1 + \"A\""}, "UI\t\n", "kaveld eval: type mismatch: number + character\n"},
      {{"--table", people, "TRIM(NAME) + \"/\" + CITY"}, "C\tSMITH/NEW YORK    \n", ""},
      {{"--table", people, "--record", "2", "AMOUNT"}, "N\t  -12.50\n", ""},
      {{"--record", "2", "--table", people, "DTOC(BORN) + \"|\""}, "C\t  /  /  |\n", ""},
      {{"--table", people, "NOTES"}, "M\t\n", ""},
      {{"--table", people, "--record", "3", "DELETED()"}, "L\t.T.\n", ""},
  };
  for (const Case& c : cases) {
    Outcome o = eval(c.args);
    // The expression is the last argument in each case, so it serves as the label of a failure.
    EXPECT_EQ(o.status, 0) << c.args.back();
    EXPECT_EQ(o.out, c.out) << c.args.back();
    EXPECT_EQ(o.err, c.err) << c.args.back();
  }
}

TEST(EvalCommand, RefusesWhatItCannotAnswer) {
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  const std::string people = (dir / "PEOPLE.DBF").string();
  // Compared in full, so a change to the command's usage text has to be made here as well.
  const std::string usage =
      "usage: kaveld eval [--table FILE] [--record N] EXPR\n"
      "  prints TYPE(EXPR), a tab and the value (nothing after the tab for U, UE and UI,\n"
      "  whose reason goes to standard error); exit status 0 when TYPE answered, 1 when the\n"
      "  table cannot be read at record N, 2 for arguments not understood\n";
  struct Case {
    Args args;
    int status;
    std::string err;
  };
  // PEOPLE has 3 records, so 4 is the first number past the end. The record is checked even though
  // the expression "1" reads no field, and a malformed number gives status 1, not the 2 of an
  // argument error.
  const Case cases[] = {
      {{}, 2, "kaveld eval: no expression given\n" + usage},
      {{"1", "2"},
       2,
       "kaveld eval: more than one expression given (quote it as one argument)\n" + usage},
      {{"--table"}, 2, "kaveld eval: --table needs a value\n" + usage},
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
    EXPECT_EQ(o.out, "") << c.err;
    EXPECT_EQ(o.err, c.err);
  }
  // Kept out of the table above because only the file's name is looked for, not the exact wording.
  Outcome missing = eval({"--table", (dir / "NONE.DBF").string(), "1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NONE"), std::string::npos) << missing.err;
}

TEST(EvalCommand, RunsAsTheProgramsCommand) {
  std::string out;
  // The single quotes keep the shell from touching the inner quotes and brackets; [!] is a string
  // literal in square brackets, so the sum is ABC!.
  EXPECT_EQ(testing::run_kaveld("eval 'UPPER(\"abc\") + [!]'", out), 0);
  EXPECT_EQ(out, "C\tABC!\n");
}

}  // namespace
}  // namespace kaveld::app
