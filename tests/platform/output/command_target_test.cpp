// Printer ports that are commands: the bytes they receive, waiting for them, and how a
// command that fails or stops reading is reported without ending the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/output/output_error.h"
#include "platform/output/output_fixture.h"

namespace kaveld::testing {
namespace {

using platform::OutputError;

class CommandTargetTest : public OutputTest {
 protected:
  // Large prints stay off the screen, which would only scroll them by.
  CommandTargetTest() { out_.set_console(false); }
  void use_command(const std::string& command) { set_env("KAVELD_LPT1", "command:" + command); }
  // Prints `bytes` in one job; returns the problem reported, "" when none.
  std::string print(const std::string& bytes) {
    try {
      out_.set_printer_echo(true);
      out_.qqout(bytes);
      out_.set_printer_echo(false);
    } catch (const OutputError& e) {
      EXPECT_EQ(e.target().substr(0, 15), "LPT1 (command: ");
      out_.set_printer_echo(false);  // ending a failed job says nothing more
      return e.problem();
    }
    return {};
  }
};

TEST_F(CommandTargetTest, TheCommandReceivesTheExactBytes) {
  use_command("cat > got.bin");
  std::string bytes =
      "\x1B(s10H\x1B"
      "E\x0C\x1A\r\n";
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  std::string big;
  while (big.size() < 300000) big += bytes;  // more than a block and than a pipe holds
  out_.set_printer_echo(true);
  out_.qout("line");
  out_.qqout(big);
  out_.eject();
  out_.set_printer_echo(false);  // waits for cat, so the file is complete now
  EXPECT_EQ(file("got.bin"), "\r\nline" + big + "\f");
}

TEST_F(CommandTargetTest, AFailureStatusIsReportedWithWhatTheCommandSaid) {
  use_command("cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 3");
  EXPECT_EQ(print("job"),
            "the command ended with status 3 (lp: The printer or class does not exist.)");
}

TEST_F(CommandTargetTest, AMissingProgramIsReported) {
  use_command("no-such-program-here -d x");
  // Found on closing, or on writing when the shell has ended before the bytes are sent.
  const std::string problem = print("job");
  EXPECT_NE(problem.find("the command ended with status 127 ("), std::string::npos) << problem;
  EXPECT_NE(problem.find("no-such-program-here: "), std::string::npos) << problem;
}

TEST_F(CommandTargetTest, BytesTheCommandLeftUnreadAreReported) {
  use_command("read -r line");  // the shell's read takes one line and no more
  EXPECT_EQ(print("first\nrest"), "the command ended without reading the last 4 bytes");
}

TEST_F(CommandTargetTest, ACommandKilledBySignalIsReported) {
  use_command("cat > /dev/null; kill -TERM $$");
  EXPECT_EQ(print("job"), "the command was ended by signal 15");
}

TEST_F(CommandTargetTest, TheCommandRunsInTheCurrentDirectoryWithTheEnvironment) {
  set_env("KAVELD_TEST_WORD", "hello");
  use_command("cat > \"$KAVELD_TEST_WORD.out\"");
  EXPECT_EQ(print("abc"), "");
  EXPECT_EQ(file("hello.out"), "abc");
}

// A command that stops reading, under each disposition of SIGPIPE the program may have.
class DeadPipeTest : public CommandTargetTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    struct sigaction act {};
    act.sa_handler = GetParam() ? SIG_IGN : SIG_DFL;
    sigemptyset(&act.sa_mask);
    sigaction(SIGPIPE, &act, &old_);
  }
  void TearDown() override { sigaction(SIGPIPE, &old_, nullptr); }

 private:
  struct sigaction old_ {};
};

TEST_P(DeadPipeTest, ACommandThatStopsReadingIsReported) {
  use_command("head -c 1 > /dev/null");
  EXPECT_EQ(print(std::string(1 << 20, 'x')),
            "the command stopped reading before all the output was sent");
}

TEST_P(DeadPipeTest, ACommandThatEndsWithoutReadingIsReportedAtTheJobsEnd) {
  use_command("true");
  const std::string problem = print("small job");
  // Usually found on closing; when `true` has ended before the bytes are sent, on writing.
  EXPECT_TRUE(problem == "the command ended without reading the last 9 bytes" ||
              problem == "the command stopped reading before all the output was sent")
      << problem;
}

TEST_P(DeadPipeTest, AFailedJobReportsAgainUntilItEnds) {
  use_command("head -c 1 > /dev/null");
  out_.set_printer_echo(true);
  EXPECT_THROW(out_.qqout(std::string(1 << 20, 'x')), OutputError);
  EXPECT_THROW(out_.qout("more"), OutputError);
  EXPECT_THROW(out_.eject(), OutputError);
  EXPECT_NO_THROW(out_.set_printer_echo(false));
  use_command("cat > next.out");
  EXPECT_EQ(print("next job"), "");
  EXPECT_EQ(file("next.out"), "next job");
}

INSTANTIATE_TEST_SUITE_P(Sigpipe, DeadPipeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Ignored" : "Default"; });

TEST_F(CommandTargetTest, APendingSigpipeOfTheProgramIsLeftAlone) {
  // A SIGPIPE already waiting (blocked) before the print stays for its owner.
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  raise(SIGPIPE);
  use_command("cat > /dev/null");
  EXPECT_EQ(print("job"), "");
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 1);
  const timespec no_wait{};
  sigtimedwait(&pipe, nullptr, &no_wait);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace
}  // namespace kaveld::testing
