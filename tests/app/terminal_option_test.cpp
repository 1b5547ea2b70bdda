// The terminal's side of the command line: --blink takes its three words, and a screen
// program without a key script needs a terminal (here standard output is a pipe).
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kaveld::app {
namespace {

TEST(TerminalOption, BlinkTakesTerminalSoftOrOff) {
  std::string out;
  EXPECT_EQ(testing::run_kaveld("--blink=fast toolkit 2>&1", out), 2);
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "kaveld: --blink takes terminal, soft or off, not 'fast'");
  EXPECT_NE(out.find("  --blink=MODE   "), std::string::npos) << out;
  for (const char* mode : {"terminal", "soft", "off"}) {
    EXPECT_EQ(testing::run_kaveld(std::string("--blink ") + mode + " toolkit 2>&1", out), 1);
    EXPECT_EQ(out, "kaveld: an interactive terminal is needed on standard input and output\n");
  }
}

TEST(TerminalOption, AKeyScriptNeedsNoTerminalWhateverTheBlinkMode) {
  testing::ScratchDir dir;
  testing::write_file(dir / "yes.keys", "{ENTER}");
  std::string out;
  EXPECT_EQ(testing::run_kaveld("--blink=soft --keys yes.keys toolkit 2>&1", out, dir.path()), 0)
      << out;
}

}  // namespace
}  // namespace kaveld::app
