// kaveld toolkit, run headless through the program: the window and the prompt where the
// demonstration's comment puts them, the NO path through the message box, and the exit
// statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/cp437.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using Screen = std::vector<std::string>;  // 25 rows of 80 code page 437 bytes

// The dump's screens, each row turned back from UTF-8 into code page 437 bytes.
std::vector<Screen> screens_of(const std::string& dump) {
  // A marker line opens a new screen and the lines after it become its rows, so a dump has to
  // begin with a marker: back() below needs a screen to add to.
  std::vector<Screen> screens;
  std::size_t at = 0;
  while (at < dump.size()) {
    const std::size_t end = dump.find('\n', at);
    const std::string line = dump.substr(at, end - at);
    // A last line without a newline gives npos; substr has then taken the rest, and moving to the
    // end stops the loop.
    at = end == std::string::npos ? dump.size() : end + 1;
    if (line.starts_with("--- screen ")) {
      screens.emplace_back();
      continue;
    }
    std::string row;
    for (std::size_t i = 0; i < line.size();) {
      const auto lead = static_cast<unsigned char>(line[i]);
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
      // for four. The bytes E2 96 91 give 2, then 0x96, then 0x2591, which turns into the single
      // byte 0xB0. With one byte per cell, a screen column is also a position in the string.
      char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
      for (int k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]) & 0x3F);
      i += static_cast<std::size_t>(length);
      row += static_cast<char>(platform::unicode_to_cp437(c).value_or('?'));
    }
    screens.back().push_back(row);
  }
  return screens;
}

struct DemoRun {
  int status;
  std::vector<Screen> screens;
};

DemoRun run_demo(const std::string& script) {
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "demo.keys", script);
  std::string out;
  const int status =
      kaveld::testing::run_kaveld("--keys demo.keys --dump out.txt toolkit", out, dir.path());
  // The dump is read while the scratch folder is still in scope; the result owns its strings.
  return {status, screens_of(kaveld::testing::read_file(dir / "out.txt"))};
}

std::string at(const Screen& s, int row, int col, int width) {
  return s[static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(col),
                                                 static_cast<std::size_t>(width));
}

TEST(ToolkitCommand, ShowsTheWindowAndThePromptAndEndsOnYes) {
  const DemoRun run = run_demo("{DUMP}{ENTER}");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 1u);
  const Screen& s = run.screens[0];
  ASSERT_EQ(s.size(), 25u);
  for (const std::string& row : s) EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(at(s, 0, 0, 23), " kaveld screen toolkit ");
  EXPECT_EQ(at(s, 24, 0, 49), " Left/Right: choose   Enter: confirm   Escape: NO");
  // In code page 437, 0xB0 is a light shade and 0xDA, 0xBF, 0xC0 and 0xD9 are box corners. The
  // checks place the window on rows 2 to 9, columns 7 to 72, and the prompt on rows 10 to 13,
  // columns 23 to 51.
  EXPECT_EQ(at(s, 1, 0, 3), "\xB0\xB0\xB0");
  EXPECT_EQ(at(s, 2, 6, 3), "\xB0\xDA\xC4");
  EXPECT_EQ(at(s, 2, 72, 2), "\xBF\xB0");
  EXPECT_EQ(at(s, 3, 9, 62), "This window was opened with MAKEBOX: what lay under it is kept");
  EXPECT_EQ(at(s, 8, 9, 27), "and ends the demonstration.");
  EXPECT_EQ(at(s, 9, 7, 2), "\xC0\xC4");
  EXPECT_EQ(at(s, 10, 23, 2), "\xDA\xC4");
  EXPECT_EQ(at(s, 10, 51, 1), "\xBF");
  EXPECT_EQ(at(s, 11, 24, 24), "Quit the demonstration ?");
  EXPECT_EQ(at(s, 12, 32, 10), " YES  NO  ");
  EXPECT_EQ(at(s, 13, 51, 1), "\xD9");
}

TEST(ToolkitCommand, NoShowsTheMessageAndAsksAgain) {
  // Right and Enter choose NO, and the first dump has the message. Space dismisses it, and the
  // second dump has the prompt again. Escape also means NO, so the third dump repeats the message
  // and the fourth the prompt, before Left and Enter end the run.
  const DemoRun run =
      run_demo("{RIGHT}{ENTER}{DUMP}{SPACE}{DUMP}{ESC}{DUMP}{ENTER}{DUMP}{LEFT}{ENTER}");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 4u);
  for (int k : {0, 2}) {
    const Screen& s = run.screens[static_cast<std::size_t>(k)];
    EXPECT_EQ(at(s, 8, 25, 2), "\xDA\xC4");
    EXPECT_EQ(at(s, 9, 27, 26), "The demonstration goes on.");
    EXPECT_EQ(at(s, 11, 27, 14), "Press a key...");
    EXPECT_EQ(at(s, 12, 54, 1), "\xD9");
  }
  // The message box starts at column 25 of row 8, while the window's text there runs from column 9
  // to 35. Reading that text whole shows that the covered part came back.
  for (int k : {1, 3}) {
    const Screen& s = run.screens[static_cast<std::size_t>(k)];
    EXPECT_EQ(at(s, 11, 24, 24), "Quit the demonstration ?");
    // The message box left no trace on the window.
    EXPECT_EQ(at(s, 8, 9, 27), "and ends the demonstration.");
  }
}

TEST(ToolkitCommand, AScriptUsedUpWhileTheProgramWaitsEndsWithStatusThree) {
  // The script has no DUMP, so the one screen in the file comes from the run ending for want of
  // keys.
  const DemoRun run = run_demo("{RIGHT}{ENTER}");
  EXPECT_EQ(run.status, 3);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(at(run.screens[0], 9, 27, 26), "The demonstration goes on.");
}

}  // namespace
}  // namespace kaveld::app
