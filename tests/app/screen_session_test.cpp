// Screen sessions headless: a small screen program of the test's own run through
// run_screen_program with key scripts and dump files, and the command line's options.
#include "app/screen_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/commands.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// Holds what one run left behind, its exit status and the text of both streams, so a test can
// check all three together.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Draws a double box with a question, reads a key; Y ends with 0, N with 1, anything else
// asks again after a "Press any key" wait.
int yes_no_program(platform::Runtime& rt, const Args&, std::ostream&) {
  platform::Console& console = rt.console();
  for (;;) {
    // The sides stand in columns 10 and 40 and the question starts in column 12. The dump test's
    // expected row follows from this: 10 blanks, the side, one blank, the 15 characters of the
    // question, 13 blanks, the other side.
    console.dispbox(5, 10, 7, 40, platform::frame_double);
    console.devpos(6, 12);
    console.devout("Continue? (Y/N)");
    // A key script that runs out ends the session from inside a key wait, so the loop needs no
    // exit of its own for that case.
    const int key = console.keyboard().wait_key("ASK");
    if (key == 'Y' || key == 'y') return 0;
    if (key == 'N' || key == 'n') return 1;
    console.devpos(20, 0);
    console.wait_any_key();
  }
}

SessionOptions headless_options(const std::string& keys, const std::string& dump,
                                const std::string& dir) {
  SessionOptions o;
  o.keys = keys;
  o.dump = dump;
  o.dir = dir;
  return o;
}

// Runs a program with an empty argument list and in-memory streams, and reads the streams only
// after the session has returned.
Outcome session(const SessionOptions& options, const ScreenProgram& program = yes_no_program) {
  std::ostringstream out, err;
  const int status = run_screen_program(options, program, {}, out, err);
  return {status, out.str(), err.str()};
}

struct SessionTest : ::testing::Test {
  testing::ScratchDir dir;
  // The file name is fixed, so a second call in one test replaces the first script. gtest builds a
  // new fixture for each test, so scripts do not carry over between tests.
  std::string script(const std::string& text) {
    testing::write_file(dir / "s.keys", text);
    return (dir / "s.keys").string();
  }
};

TEST_F(SessionTest, TheProgramsStatusWhenItEndsBeforeTheScript) {
  // The "x" is neither Y nor N, so {ENTER} is spent on the "Press any key" wait. The "y" then
  // answers the second question with 0, and {F10} is left unread without changing the status.
  const Outcome o = session(headless_options(script("\"x\" {ENTER} \"y\" {F10}"), "", ""));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(session(headless_options(script("\"n\""), "", "")).status, 1);
}

TEST_F(SessionTest, AUsedUpScriptDumpsTheScreenAndEndsWithStatusThree) {
  const std::string dump = (dir / "screens.txt").string();
  // {DUMP} writes the screen at the first question without answering it. The "?" then leads to the
  // "Press any key" wait, where no key is left, and that writes the second screen and gives status
  // 3.
  const Outcome o = session(headless_options(script("{DUMP} \"?\""), dump, ""));
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.err, "");
  const std::string text = testing::read_file(dump);
  const std::string line6 = std::string(10, ' ') + "\u2551 Continue? (Y/N)" + std::string(13, ' ') +
                            "\u2551" + std::string(39, ' ') + "\n";
  const std::string line21 = "Press any key to continue..." + std::string(52, ' ') + "\n";
  // Screen 1 when the box first waits; screen 2 at the "Press any key" wait.
  ASSERT_EQ(text.find("--- screen 1 ---\n"), 0u);
  const auto second = text.find("--- screen 2 ---\n");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.find("--- screen 3 ---"), std::string::npos);
  EXPECT_NE(text.find(line6), std::string::npos);
  EXPECT_EQ(text.find(line21), text.rfind(line21));
  EXPECT_GT(text.find(line21), second);
  // Each screen takes 26 lines: its heading and 25 rows.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * 26);
}

TEST_F(SessionTest, WithoutADumpFileTheScreensGoToStandardOutput) {
  // An empty script is valid. It runs out at the first question, so the one screen written is the
  // box.
  const Outcome o = session(headless_options(script(""), "", ""));
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out.find("--- screen 1 ---\n"), 0u);
}

TEST_F(SessionTest, AMalformedScriptIsRefusedBeforeTheProgramRuns) {
  bool ran = false;
  // The first line is good and the second is not, so the flag shows that the whole script is
  // checked before any key is handed out.
  const Outcome o = session(headless_options(script("\"a\"\n{ENTR}\n"), "", ""),
                            [&](platform::Runtime&, const Args&, std::ostream&) {
                              ran = true;
                              return 0;
                            });
  EXPECT_EQ(o.status, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(o.err, "kaveld: " + (dir / "s.keys").string() + ": line 2: unknown key {ENTR}\n");
}

TEST_F(SessionTest, AMissingScriptOrAnUnwritableDumpIsRefused) {
  Outcome o = session(headless_options((dir / "none.keys").string(), "", ""));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "kaveld: " + (dir / "none.keys").string() +
                       ": cannot read the key script: No such file or directory\n");
  // This script can be read, so the refusal comes from the dump, whose directory "no" was not
  // created.
  o = session(headless_options(script(""), (dir / "no" / "d.txt").string(), ""));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "kaveld: " + (dir / "no" / "d.txt").string() +
                       ": cannot write the screen dump: No such file or directory\n");
}

TEST_F(SessionTest, TheProgramRunsInTheDirectoryGivenAndTheOldOneComesBack) {
  std::filesystem::create_directory(dir / "work");
  const auto before = std::filesystem::current_path();
  std::filesystem::path seen;
  // The program returns without waiting for a key, so the empty script does not turn its status
  // into 3.
  const Outcome o = session(headless_options(script(""), "", (dir / "work").string()),
                            [&](platform::Runtime&, const Args&, std::ostream&) {
                              seen = std::filesystem::current_path();
                              return 0;
                            });
  EXPECT_EQ(o.status, 0);
  // The scratch path may pass through a symbolic link, while the current directory is reported
  // with links resolved, so the expected path is made canonical first.
  EXPECT_EQ(seen, std::filesystem::canonical(dir / "work"));
  EXPECT_EQ(std::filesystem::current_path(), before);
  const Outcome bad = session(headless_options(script(""), "", (dir / "nowhere").string()));
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "kaveld: " + (dir / "nowhere").string() +
                         ": cannot work in this directory: No such file or directory\n");
}

TEST_F(SessionTest, AFailingProgramIsReportedAfterTheScreenIsPutAway) {
  // The lambda names its return type because its body only throws; the deduced type would be void,
  // which does not fit a program that returns a status.
  const Outcome o = session(headless_options(script(""), "", ""),
                            [](platform::Runtime&, const Args&, std::ostream&) -> int {
                              throw std::runtime_error("REPORT.TXT: disk full");
                            });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kaveld: REPORT.TXT: disk full\n");
}

TEST_F(SessionTest, TheProgramEndsWithTheSessionsStatus) {
  std::string out;
  script("{ENTR}");
  // The script is named relative to the scratch directory, where the command is run. The shell
  // drops standard error, so the check on the output covers standard output alone.
  EXPECT_EQ(testing::run_kaveld("--keys s.keys toolkit 2>/dev/null", out, dir.path()), 2);
  EXPECT_EQ(out, "");
  script("# nothing to type\n");
  // A script holding only a comment line has no keys, so the toolkit stops at its first wait with
  // one screen of 26 lines on standard output.
  EXPECT_EQ(testing::run_kaveld("--keys s.keys toolkit", out, dir.path()), 3);
  EXPECT_EQ(out.find("--- screen 1 ---\n"), 0u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 26);
}

Outcome command_line(const Args& words) {
  std::ostringstream out, err;
  const int status = run_command_line(words, out, err);
  return {status, out.str(), err.str()};
}

struct RefusedCase {
  Args words;
  std::string first_line;
};

TEST(CommandLine, OptionsNotUnderstoodPrintTheUsageAndExitTwo) {
  // An option's value can be missing in two ways, with no word after it or with nothing after the
  // equals sign. Both give the same message.
  const RefusedCase cases[] = {
      {{"--bogus", "tags", "x"}, "kaveld: unknown option '--bogus'"},
      {{"-k", "x.keys", "tags"}, "kaveld: unknown option '-k'"},
      {{"--keys"}, "kaveld: --keys needs a value"},
      {{"--dir="}, "kaveld: --dir needs a value"},
      {{"--dump", "d.txt", "tags", "x"},
       "kaveld: --dump needs --keys (screens are dumped only "
       "headless)"},
      {{"--keys", "s.keys", "tags", "x"},
       "kaveld: --keys is for screen programs; 'tags' is not "
       "one"},
      {{"frobnicate"}, "kaveld: unknown command 'frobnicate'"},
  };
  for (const auto& c : cases) {
    const Outcome o = command_line(c.words);
    EXPECT_EQ(o.status, 2) << c.first_line;
    // The usage text follows the message, so only the text up to the first line break is compared
    // in full.
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.first_line);
    // The leading line break ties the match to the start of a line after the message.
    EXPECT_NE(o.err.find("\nusage: kaveld [--dir DIR] [--keys SCRIPT"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("\n  dump     "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("  --keys SCRIPT  "), std::string::npos) << o.err;
  }
}

TEST(CommandLine, BatchCommandsRunInTheDirectoryGiven) {
  testing::ScratchDir dir;
  testing::write_file(dir / "rooms.dbf",
                      testing::read_file(testing::interop_fixture("fox-rooms/rooms.dbf")));
  testing::write_file(dir / "rooms.cdx",
                      testing::read_file(testing::interop_fixture("fox-rooms/rooms.cdx")));
  const auto before = std::filesystem::current_path();
  // The table is named without a path, so it is found only if the command works in the directory
  // given.
  const Outcome o = command_line({"--dir=" + dir.path().string(), "tags", "rooms.dbf"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.substr(0, 8), "ROOMNAME");
  // The working directory belongs to the whole process; left changed, it would alter how later
  // tests resolve relative paths.
  EXPECT_EQ(std::filesystem::current_path(), before);
  std::string out;
  // The same command goes through the real program with the option's value as a separate word, and
  // must print the same text as the run inside the test.
  EXPECT_EQ(testing::run_kaveld("--dir " + dir.path().string() + " tags rooms.dbf", out), 0);
  EXPECT_EQ(out, o.out);
}

}  // namespace
}  // namespace kaveld::app
