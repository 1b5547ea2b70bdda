// The report writer through the program's command line: `kaveld` with no command word in a
// copy of demo/ (headless with --keys, and with --dir), --help, --version, and a terminal
// needed without a key script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace kaveld::app {
namespace {

using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;
using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

// Copies what is inside demo/, not the folder itself, so the tables lie directly in `to`.
void copy_demo(const std::filesystem::path& to) {
  std::filesystem::copy(std::filesystem::path(KAVELD_SOURCE_DIR) / "demo", to,
                        std::filesystem::copy_options::recursive);
}

// `cells` is the number of blanks to add, not the final width. The rows are UTF-8, where a box
// character takes three bytes, so size() would not give the width. The title row has 21 + 36 + 23
// = 80 cells.
std::string padded(const std::string& text, std::size_t cells) {
  return text + std::string(cells, ' ');
}

// The first screen of the dump, rows 0-24 as UTF-8 lines.
std::vector<std::string> first_screen(const std::string& dump) {
  std::vector<std::string> rows;
  std::size_t at = dump.find("--- screen 1 ---\n");
  if (at == std::string::npos) return rows;
  // The marker line is 17 bytes long with its line end.
  at += 17;
  // A dump that ends early gives fewer rows, so callers check for 25 before they index.
  for (int row = 0; row < 25 && at < dump.size(); ++row) {
    const std::size_t end = dump.find('\n', at);
    rows.push_back(dump.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

TEST(ReportWriterCommand, StartsInTheDemoFolderAtTheMainMenuAndLeaves) {
  ScratchDir dir;
  copy_demo(dir.path());
  // The script dumps the menu, goes to the last entry with End and chooses it, so the program
  // leaves by itself with status 0.
  write_file(dir / "k.keys", "{DUMP}{END}{ENTER}");
  std::string out;
  EXPECT_EQ(run_kaveld("--keys k.keys --dump d.txt", out, dir.path()), 0);
  const std::vector<std::string> rows = first_screen(read_file(dir / "d.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], padded(std::string(21, ' ') + "Kaveld Report Writer  -  Demo Tables", 23));
  EXPECT_EQ(rows[1], padded(std::string(28, ' ') + "[  M a i n   M e n u  ]", 29));
  EXPECT_EQ(rows[7], padded(std::string(24, ' ') + "│ ┌────────[Select]─────────┐ │", 25));
  EXPECT_EQ(rows[8], padded(std::string(24, ' ') + "│ │  Create a New Report    │ │", 25));
  EXPECT_EQ(rows[14], padded(std::string(24, ' ') + "│ │  Exit Report Writer     │ │", 25));
  EXPECT_EQ(rows[20], padded(std::string(25, ' ') + "IBM/Epson & Emulators -> LPT1", 26));
  // Resolves symbolic links in the scratch path, since the program shows the resolved directory;
  // the leading slash is dropped as on the screen.
  const std::string where = std::filesystem::canonical(dir.path()).string().substr(1);
  EXPECT_NE(rows[24].find("Current Disk Directory: " + where), std::string::npos) << rows[24];
  EXPECT_EQ(rows[24].substr(0, 9), "  F1-Help");
}

TEST(ReportWriterCommand, RunsInTheDirectoryGiven) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "data");
  copy_demo(dir / "data");
  write_file(dir / "k.keys", "{DUMP}{END}{ENTER}");
  std::string out;
  // The script and the dump lie in the starting directory, not in data/, so this also shows that
  // --dir does not move the paths given to --keys and --dump.
  EXPECT_EQ(run_kaveld("--keys k.keys --dump d.txt --dir data", out, dir.path()), 0);
  const std::vector<std::string> rows = first_screen(read_file(dir / "d.txt"));
  ASSERT_EQ(rows.size(), 25u);
  const std::string where = std::filesystem::canonical(dir / "data").string().substr(1);
  EXPECT_NE(rows[24].find("Current Disk Directory: " + where), std::string::npos) << rows[24];
}

TEST(ReportWriterCommand, HelpAndVersionPrintAndEnd) {
  std::string out;
  EXPECT_EQ(run_kaveld("--help 2>&1", out), 0);
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(out.rfind("usage: kaveld [--dir DIR] [--keys SCRIPT [--dump FILE]]", 0), 0u) << out;
  EXPECT_NE(out.find("\n  dump     "), std::string::npos);
  EXPECT_NE(out.find("\n  --dir DIR "), std::string::npos);
  EXPECT_EQ(run_kaveld("--version 2>&1", out), 0);
  EXPECT_EQ(out.rfind("kaveld ", 0), 0u);
  // The first line end is also the last character, so the version is exactly one line.
  EXPECT_EQ(out.find('\n'), out.size() - 1);
}

TEST(ReportWriterCommand, AnUnknownOptionPrintsTheUsageAndExitsTwo) {
  std::string out;
  // The error comes before the usage, and the status is 2.
  EXPECT_EQ(run_kaveld("--colour 2>&1", out), 2);
  EXPECT_EQ(out.rfind("kaveld: unknown option '--colour'\nusage: kaveld ", 0), 0u) << out;
}

TEST(ReportWriterCommand, WithoutAKeyScriptATerminalIsNeeded) {
  ScratchDir dir;
  copy_demo(dir.path());
  std::string out;
  // With /dev/null as standard input there is no terminal. The demo tables are in place, so the
  // terminal is all that is lacking, and the status is 1.
  EXPECT_EQ(run_kaveld("2>&1 < /dev/null", out, dir.path()), 1);
  EXPECT_EQ(out, "kaveld: an interactive terminal is needed on standard input and output\n");
}

}  // namespace
}  // namespace kaveld::app
