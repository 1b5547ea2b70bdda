// Whether a port is installed and ready, for each kind of target (what ISPRN asks).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/output/output_fixture.h"
#include "platform/output/port_status.h"

namespace kaveld::testing {
namespace {

using platform::command_program;
using platform::port_status;
using platform::PortStatus;

// The tests set a target through the environment or the ports file and compare the whole answer:
// installed, ready and reason. Installed without ready means that a target is set but cannot be
// used now.
class PortStatusTest : public OutputTest {
 protected:
  // Asks in lower case although the variable is in upper case, so every test that comes through
  // here also needs port names to ignore case.
  PortStatus lpt2(const std::string& target) {
    set_env("KAVELD_LPT2", target);
    return port_status("lpt2");
  }
  void expect_ready(const std::string& target) {
    const PortStatus s = lpt2(target);
    EXPECT_TRUE(s.installed) << target;
    EXPECT_TRUE(s.ready) << target << ": " << s.reason;
    EXPECT_EQ(s.reason, "") << target;
  }
  // The reason is compared in full, so a change of wording in a message shows up here.
  void expect_not_ready(const std::string& target, const std::string& reason) {
    const PortStatus s = lpt2(target);
    EXPECT_TRUE(s.installed) << target;
    EXPECT_FALSE(s.ready) << target;
    EXPECT_EQ(s.reason, reason) << target;
  }
};

TEST_F(PortStatusTest, PortsWithoutATargetAreNotInstalled) {
  struct Case {
    const char* port;
    const char* reason;
  };
  // LPT2 and COM1 are port names that have no target, while LPT7 is no port name at all. Both
  // count as not installed, and only the reason tells them apart.
  for (const Case& c :
       {Case{"LPT2", "no printer is set up for LPT2"},
        Case{"COM1", "no printer is set up for COM1"},
        Case{"LPT7", "\"LPT7\" is not a printer port (LPT1, LPT2, LPT3, COM1 or PRN)"}}) {
    const PortStatus s = port_status(c.port);
    EXPECT_FALSE(s.installed) << c.port;
    EXPECT_FALSE(s.ready) << c.port;
    EXPECT_EQ(s.reason, c.reason) << c.port;
  }
  // The faulty line is about LPT3, yet the question is about LPT1: a ports file that cannot be
  // read as a whole leaves LPT1 not installed, even though it would have a default.
  write_ports("LPT3 = printer\n");
  const PortStatus bad = port_status("LPT1");
  EXPECT_FALSE(bad.installed);
  EXPECT_NE(bad.reason.find("ports line 1: \"printer\" is not a target"), std::string::npos);
}

TEST_F(PortStatusTest, TheDefaultLpt1IsReadyInAWritableFolder) {
  const PortStatus s = port_status("PRN");
  EXPECT_TRUE(s.installed);
  EXPECT_TRUE(s.ready) << s.reason;
  EXPECT_EQ(s.target.value, "LPT1.PRN");
  EXPECT_FALSE(std::filesystem::exists(path("LPT1.PRN")));  // the test writes nothing
}

TEST_F(PortStatusTest, FileTargets) {
  write_file(path("there.prn"), "x");
  std::filesystem::create_directories(path("folder"));
  expect_ready("file:" + path("there.prn").string());
  expect_ready("file:new.prn");
  expect_ready("file:folder/new.prn");
  expect_not_ready("file:" + path("folder").string(), path("folder").string() + " is a folder");
  // A file that does not exist yet is fine, as new.prn shows above, but its folder must exist. The
  // message names the folder as the target spells it.
  expect_not_ready("file:missing/new.prn",
                   "the folder missing cannot be written (No such file or directory)");
}

// Permission checks do not hold back the superuser.
TEST_F(PortStatusTest, FileTargetsWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  std::filesystem::create_directories(path("locked"));
  write_file(path("locked/old.prn"), "x");
  std::filesystem::permissions(path("locked/old.prn"), std::filesystem::perms::owner_read);
  // Search permission stays on, so old.prn can still be looked up and judged by its own mode. This
  // comes last because nothing could be created in the folder afterwards.
  std::filesystem::permissions(
      path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  expect_not_ready("file:locked/new.prn",
                   "the folder locked cannot be written (Permission denied)");
  // For an existing file its own permission decides, so the message names the file and not the
  // folder.
  expect_not_ready("file:locked/old.prn", "locked/old.prn cannot be written (Permission denied)");
  // Without write permission on the folder its entries could not be removed later.
  std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
}

TEST_F(PortStatusTest, DeviceTargets) {
  expect_ready("device:/dev/null");
  expect_not_ready("device:/dev/no-such-printer",
                   "/dev/no-such-printer cannot be opened for writing (No such file or directory)");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  const std::string fifo = "device:" + path("pipe").string();
  // Opening a pipe for writing without waiting fails with this error while nobody reads it. An
  // open that waits would hang the test here.
  expect_not_ready(
      fifo, path("pipe").string() + " cannot be opened for writing (No such device or address)");
  // O_NONBLOCK lets the read end open before there is a writer. While it is open the same target
  // turns ready.
  const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  expect_ready(fifo);
  ::close(reader);
}

TEST_F(PortStatusTest, CommandTargets) {
  write_file(path("not-a-program"), "#!/bin/sh\n");
  ::chmod(path("not-a-program").c_str(), 0644);
  write_file(path("a-program"), "#!/bin/sh\n");
  ::chmod(path("a-program").c_str(), 0755);
  expect_ready("command:cat > out.prn");
  // The assignment and the extra blanks are skipped, so cat is the program looked for.
  expect_ready("command:LANG=C   cat -u");
  expect_ready("command:" + path("a-program").string() + " -x");
  expect_ready("command:$HOME/bin/print");  // the shell would tell
  // A bare name is searched for on PATH and a name with a slash is checked as a file, which is why
  // the two failures read differently.
  expect_not_ready("command:no-such-program-here -d x",
                   "the program no-such-program-here is not found on PATH");
  expect_not_ready("command:" + path("not-a-program").string(),
                   "the program " + path("not-a-program").string() + " is not an executable file");
  // From here PATH holds only the test folder, so a-program is found by its bare name and cat no
  // longer is. The cases that need the usual PATH have to stay above.
  set_env("PATH", path("").string());
  expect_ready("command:a-program");
  expect_not_ready("command:cat", "the program cat is not found on PATH");
}

TEST(CommandProgram, TheFirstWordTheShellWouldRun) {
  struct Case {
    const char* command;
    const char* program;
  };
  // Quoted and plain pieces join into one word, as in "/opt/q"uoted. A bare exec is skipped, but a
  // quoted one is taken as the program. 1A=x is no assignment because a variable name cannot begin
  // with a digit. An empty result means that the word depends on an expansion, is not closed, or
  // is not there.
  for (const Case& c :
       {Case{"lp -d laser -o raw", "lp"}, Case{"  cat>file", "cat"}, Case{"A=1 B_2=x lp", "lp"},
        Case{"exec lpr -P q", "lpr"}, Case{"'/opt/my printer/send' x", "/opt/my printer/send"},
        Case{"\"/opt/q\"uoted", "/opt/quoted"}, Case{"my\\ prog", "my prog"},
        Case{"nc host 9100 </dev/null", "nc"}, Case{"x=\"a b\" cat", "cat"},
        Case{"'exec' lp", "exec"}, Case{"1A=x lp", "1A=x"}, Case{"$PRINTER", ""},
        Case{"`which lp`", ""}, Case{"\"$X\"", ""}, Case{"'unclosed", ""}, Case{"> out", ""},
        Case{"", ""}})
    EXPECT_EQ(command_program(c.command), c.program) << c.command;
}

}  // namespace
}  // namespace kaveld::testing
