// kaveld printers: each port's target, where it comes from and whether it is ready, with
// the settings file, the environment and the defaults mixed; a faulty setting is named.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// SetUp points XDG_CONFIG_HOME at a scratch folder and clears the port variables, so settings of
// the machine running the tests cannot change the listing. TearDown clears them again for the
// tests that follow.
class PrintersCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made in advance so that a test can write its "ports" file straight into it.
    std::filesystem::create_directories(dir_ / "config" / "kaveld");
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    for (const char* v : variables) ::unsetenv(v);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    for (const char* v : variables) ::unsetenv(v);
  }
  // Both strings are overwritten by each call, so a test may use the same pair again.
  int run(std::string& out, std::string& err, const Args& args = {}) {
    std::ostringstream o, e;
    const int status = run_command("printers", args, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
  static constexpr const char* variables[] = {"KAVELD_LPT1", "KAVELD_LPT2", "KAVELD_LPT3",
                                              "KAVELD_COM1"};
  testing::ScratchDir dir_;
};

TEST_F(PrintersCommand, EachPortWithItsTargetItsOriginAndItsReadiness) {
  const std::string ports = (dir_ / "config" / "kaveld" / "ports").string();
  testing::write_file(ports, "# ours\nLPT2 = device:" + (dir_ / "no-printer").string() +
                                 "\nCOM1 = command:/bin/cat\n");
  const std::string out_file = (dir_ / "out.prn").string();
  ::setenv("KAVELD_LPT1", ("file:" + out_file).c_str(), 1);
  std::string out, err;
  EXPECT_EQ(run(out, err), 0);
  EXPECT_EQ(err, "");
  const std::string device = "device:" + (dir_ / "no-printer").string();
  // A column is as wide as its longest text plus a gap of two blanks, and the scratch path makes
  // that width differ between runs. "none" is thus followed by `target_width` - 4 + 2 blanks.
  const std::size_t target_width = std::max(device.size(), ("file:" + out_file).size());
  const std::size_t origin_width = ("settings file " + ports + " line 2").size();
  const auto line = [&](const std::string& port, const std::string& target,
                        const std::string& origin, const std::string& status) {
    return port + "  " + target + std::string(target_width - target.size() + 2, ' ') + origin +
           std::string(origin_width - origin.size() + 2, ' ') + status + "\n";
  };
  EXPECT_EQ(out,
            line("LPT1", "file:" + out_file, "environment KAVELD_LPT1", "ready") +
                line("LPT2", device, "settings file " + ports + " line 2",
                     "not ready: " + (dir_ / "no-printer").string() +
                         " cannot be opened for writing (No such file or directory)") +
                line("LPT3", "none", "default", "not installed") +
                line("COM1", "command:/bin/cat", "settings file " + ports + " line 3", "ready"));
  // Finding a file target ready must not create the file.
  EXPECT_FALSE(std::filesystem::exists(out_file));
}

TEST_F(PrintersCommand, AFaultySettingIsNamedAndTheStatusStaysZero) {
  ::setenv("KAVELD_LPT3", "cups:two words", 1);
  std::string out, err;
  // An unusable port is part of the report and no failure of the command, so the status is 0 and
  // the other ports are still listed.
  EXPECT_EQ(run(out, err), 0);
  const std::size_t lpt3 = out.find("LPT3  (unusable)");
  ASSERT_NE(lpt3, std::string::npos) << out;
  // Cuts out the LPT3 line alone, so that the reason cannot be matched in another port's line.
  const std::string line = out.substr(lpt3, out.find('\n', lpt3) - lpt3);
  EXPECT_NE(line.find("  environment KAVELD_LPT3  unusable: KAVELD_LPT3: \"two words\" is not a "
                      "queue name"),
            std::string::npos)
      << line;
  EXPECT_NE(out.find("LPT1  file:LPT1.PRN"), std::string::npos) << out;
  // The command takes no arguments: a port name gives status 2, with the usage on the error stream
  // and no listing.
  EXPECT_EQ(run(out, err, {"LPT1"}), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "kaveld printers: too many arguments\nusage: kaveld printers\n");
}

}  // namespace
}  // namespace kaveld::app
