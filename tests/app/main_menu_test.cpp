// The main menu: its screen cell by cell, the highlight, Escape, help with and without
// "KAVELD.DOC", the entries whose dialogues are not there yet, "Build Report Index" while
// the configuration disables it, and the exit.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/report_writer_run.h"
#include "app/startup.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

namespace kaveld::app {
namespace {

namespace keys = platform::keys;
using platform::KeyWait;
using platform::Screen;
using testing::ConfigurationRecord;
using testing::cp437;
using testing::InFolder;
using testing::ReportWriterRun;
using testing::text_at;

// The attributes of the test's configuration (ConfigurationRecord's defaults).
constexpr std::uint8_t plain = 0x07;      // W/N
// The high four bits are the background and the low four the foreground: 0x1E is background 1,
// blue, under foreground 14, yellow.
constexpr std::uint8_t base = 0x1E;       // GR+/B
constexpr std::uint8_t base_high = 0x4F;  // W+/R, the enhanced pair of the base colour
constexpr std::uint8_t back = 0x27;       // W/G
constexpr std::uint8_t logo = 0x0B;       // BG+/N
constexpr std::uint8_t printer = 0x0E;    // +GR/N
constexpr std::uint8_t shadow = 0x08;

// `text` must hold one byte per cell, so box characters go through cp437() first. More than 80
// bytes would wrap the unsigned subtraction, and the string constructor would throw.
std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// The expected row 24 for the current directory.
std::string directory_row() {
  // The path is shown without its leading slash.
  std::string path = std::filesystem::current_path().string().substr(1);
  // Centring works over 79 columns, not 80; padded() then fills the row to its full 80 cells.
  std::string row = padded(ui::center("Current Disk Directory: " + path, 79));
  // The label covers columns 2 to 8. It replaces as many characters as it has, so the row stays 80
  // cells long.
  row.replace(2, 7, "F1-Help");
  return row;
}

// `entry` must be filled out to 21 characters. With 24 blanks and five cells of border and gap
// before it, it then lies in columns 29 to 49, and the outer right border falls in column 54.
std::string entry_row(const std::string& entry) {
  return padded(cp437(std::string(24, ' ') + "│ │  " + entry + "  │ │"));
}

// The main menu with `highlighted` (1-7) entry lit, every cell.
void expect_main_menu(const Screen& s, int highlighted = 1) {
  // The index is the screen row, so the seven entries stand at 8 to 14. The last row is computed
  // at each call and follows a change of the current directory.
  const std::string rows[25] = {
      padded(std::string(33, ' ') + "Test Reports"),
      padded(std::string(28, ' ') + "[  M a i n   M e n u  ]"),
      padded(""),
      padded(""),
      padded(""),
      padded(""),
      padded(cp437(std::string(24, ' ') + "┌─────────────────────────────┐")),
      padded(cp437(std::string(24, ' ') + "│ ┌────────[Select]─────────┐ │")),
      entry_row("Create a New Report  "),
      entry_row("Report Execution Menu"),
      entry_row("Process Mail Labels  "),
      entry_row("Setup Std/Laser Print"),
      entry_row("Build Report Index   "),
      entry_row("Change Disk Directory"),
      entry_row("Exit Report Writer   "),
      padded(cp437(std::string(24, ' ') + "│ └─────────────────────────┘ │")),
      padded(cp437(std::string(24, ' ') + "│                             │")),
      padded(cp437(std::string(24, ' ') + "└─────────────────────────────┘")),
      padded(""),
      padded(""),
      padded(std::string(25, ' ') + "IBM/Epson & Emulators -> LPT1"),
      padded(""),
      padded(""),
      padded(""),
      directory_row(),
  };
  // Both corners belong to the rectangle.
  const auto inside = [](int row, int col, int top, int left, int bottom, int right) {
    return row >= top && row <= bottom && col >= left && col <= right;
  };
  // Later conditions override earlier ones, just as the layers lie on the screen. With entry 1
  // lit, the cell at row 8, column 30 is first `back`, then `base`, and ends as `base_high`.
  // Reordering the conditions would change the expected picture.
  for (int row = 0; row < Screen::rows; ++row) {
    EXPECT_EQ(s.row_text(row), rows[row]) << "row " << row;
    for (int col = 0; col < Screen::cols; ++col) {
      std::uint8_t attr = plain;
      // The title colour covers just the 12 characters of "Test Reports" from column 33 and the
      // blanks before them; the rest of row 0 stays plain.
      if (row == 0 && col < 33 + 12) attr = logo;
      if (row == 1 || row == 24) attr = base;
      // The printer line is coloured over 79 columns, so the cell in column 79 keeps the plain
      // attribute.
      if (row == 20 && col < 79) attr = printer;
      if (inside(row, col, 6, 24, 17, 54)) attr = back;
      // A shadow lies one row below and one column right of its box. The outer box ends at row 17,
      // column 54, so its shadow takes row 18 and column 55.
      if (inside(row, col, 18, 25, 18, 55) || inside(row, col, 7, 55, 17, 55)) attr = shadow;
      if (inside(row, col, 7, 26, 15, 52)) attr = base;
      if (inside(row, col, 16, 27, 16, 53) || inside(row, col, 8, 53, 15, 53)) attr = shadow;
      // Entry 1 is on row 8 and entry 7 on row 14, hence 7 + `highlighted`.
      if (inside(row, col, 7 + highlighted, 29, 7 + highlighted, 49)) attr = base_high;
      EXPECT_EQ(s.cell(row, col).attr, attr) << "row " << row << " col " << col;
    }
  }
}

// Each row is searched by itself, so text that runs over from one row to the next is not found.
bool shows_text(const Screen& s, const std::string& text) {
  for (int row = 0; row < Screen::rows; ++row)
    if (s.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// `folder` is constructed before SetUp runs, so the configuration is written into the scratch
// folder and each test starts with a new one.
struct MenuTest : ::testing::Test {
  InFolder folder;
  void SetUp() override { testing::write_configuration(ConfigurationRecord{}); }
};

// A wait is recorded before its key is taken, so `waits()[i]` holds the screen that key i meets.
// Three keys give four waits, the last being the one at which the script runs out and run()
// returns 3.
TEST_F(MenuTest, TheScreenCellByCell) {
  ReportWriterRun run({keys::down, keys::down, keys::up});
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 4u);
  expect_main_menu(run.waits()[0].screen, 1);
  expect_main_menu(run.waits()[1].screen, 2);
  expect_main_menu(run.waits()[2].screen, 3);
  expect_main_menu(run.waits()[3].screen, 2);
  EXPECT_EQ(run.waits()[0].how, KeyWait::forever);
  EXPECT_FALSE(run.waits()[0].screen.cursor_visible());
}

// Down lights entry 2 first; finding entry 1 lit after Escape proves that the menu was started
// afresh and not merely left standing.
TEST_F(MenuTest, EscapeShowsTheMenuAgainAndChangesNothing) {
  ReportWriterRun run({keys::down, keys::escape});
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 3u);
  expect_main_menu(run.waits()[2].screen, 1);
  EXPECT_TRUE(run.backend->tones.empty());
}

// The menu unbinds F3 and F5 on entry: neither restarts nor does anything else there.
TEST_F(MenuTest, FThreeAndFFiveAreNotBoundInTheMainMenu) {
  // Both function keys are used up without effect, so the Down after them moves the highlight from
  // entry 1 to entry 2. A restart or a help screen would show as another wait or another picture.
  ReportWriterRun run({keys::f3, keys::f5, keys::down});
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 4u);
  for (const testing::Wait& w : run.waits()) EXPECT_EQ(w.how, KeyWait::forever);
  expect_main_menu(run.waits()[3].screen, 2);
  EXPECT_TRUE(run.backend->tones.empty());
}

TEST_F(MenuTest, TheTitleIsCentredAndALongOneCut) {
  struct Case {
    std::string title;
    std::string row0;
  };
  // 75 characters is the longest title kept whole, and its final "y" shows that nothing was lost.
  // One character more and the title is cut to 70, which drops the six b's. The indent is (79 -
  // length) / 2 rounded down: 35 for 9 characters, 2 for 75 and 4 for 70.
  const std::string t75 = std::string(74, 'x') + "y";
  const std::string t76 = std::string(70, 'a') + "bbbbbb";
  const Case cases[] = {
      {"  Ten chars ", std::string(35, ' ') + "Ten chars"},  // trimmed: 9 characters
      {t75, std::string(2, ' ') + t75},
      {t76, std::string(4, ' ') + std::string(70, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case gets a folder and configuration of its own. `own` is declared before `run`, so the
    // runtime is gone before the folder is left.
    InFolder own;
    ConfigurationRecord r;
    r.title = c.title;
    testing::write_configuration(r);
    // With no keys the first wait ends the run, but the menu has been recorded by then.
    ReportWriterRun run({});
    run.run();
    ASSERT_EQ(run.waits().size(), 1u);
    EXPECT_EQ(run.waits()[0].screen.row_text(0), padded(c.row0));
  }
}

TEST_F(MenuTest, RowTwentyFourShowsTheWholeCurrentDirectory) {
  ReportWriterRun run({});
  run.run();
  ASSERT_EQ(run.waits().size(), 1u);
  const std::string path = std::filesystem::current_path().string();
  // The checks below drop the first character as the root slash, so make sure that it is one.
  ASSERT_EQ(path[0], '/');
  EXPECT_NE(run.waits()[0].screen.row_text(24).find("Current Disk Directory: " + path.substr(1)),
            std::string::npos);
  EXPECT_EQ(current_directory_text(), path.substr(1));
}

// The waits are the menu, the menu with entry 2 lit, the help message and the menu again; "x" is
// the key that answers the message.
TEST_F(MenuTest, HelpWithoutTheHelpFileSaysSoWaitsAndComesBack) {
  ReportWriterRun run({keys::down, keys::f1, 'x'});
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 4u);
  const Screen& s = run.waits()[2].screen;
  EXPECT_EQ(s.row_text(0), padded(std::string(33, ' ') + "Test Reports"));
  EXPECT_EQ(s.row_text(24), directory_row());
  // Rows 2 to 23 are the work area, where all but the two message rows must be blank. The prompt's
  // 28 characters alone carry the printer colour.
  for (int row = 2; row <= 23; ++row) {
    std::string text(80, ' ');
    if (row == 12)
      text = padded(std::string(18, ' ') + "Please Copy KAVELD.DOC Into This Directory");
    if (row == 19) text = padded("Press any key to continue...");
    EXPECT_EQ(s.row_text(row), text) << "row " << row;
    for (int col = 0; col < Screen::cols; ++col)
      EXPECT_EQ(s.cell(row, col).attr, row == 19 && col < 28 ? printer : plain)
          << "row " << row << " col " << col;
  }
  // The key ends the wait, the queued Escape the pick list: the menu from its first entry.
  expect_main_menu(run.waits()[3].screen, 1);
}

// The viewer's frame shows the name in upper case for both spellings of the file.
TEST_F(MenuTest, HelpShowsTheHelpFileInTheViewerWhateverItsLetterCase) {
  for (const char* name : {"KAVELD.DOC", "kaveld.doc"}) {
    SCOPED_TRACE(name);
    kaveld::testing::write_file(folder / name, "First line of help\r\nSecond line\r\n");
    ReportWriterRun run({keys::f1, keys::escape});
    EXPECT_EQ(run.run(), 3);
    ASSERT_EQ(run.waits().size(), 3u);
    const Screen& s = run.waits()[1].screen;
    EXPECT_EQ(text_at(s, 3, 2, 3), cp437("┌─["));
    EXPECT_EQ(text_at(s, 3, 4, 12), "[KAVELD.DOC]");
    EXPECT_EQ(text_at(s, 4, 3, 20), "First line of help  ");
    EXPECT_EQ(text_at(s, 5, 3, 11), "Second line");
    EXPECT_EQ(text_at(s, 22, 77, 1), cp437("┘"));
    EXPECT_EQ(s.cell(4, 3).attr, base) << "the viewer in the base colour";
    EXPECT_EQ(text_at(s, 2, 0, 80), std::string(80, ' ')) << "the work area blanked";
    expect_main_menu(run.waits()[2].screen, 1);
    // Removed so that the next round finds the file under its own spelling alone.
    std::filesystem::remove(folder / name);
  }
}

TEST_F(MenuTest, AnEntryWhoseDialogueIsNotThereSaysSoAndTheMenuGoesOn) {
  struct Case {
    int downs;
    std::string message;
  };
  const Case cases[] = {
      {0, "Create a New Report is not available yet"},
      {1, "Report Execution Menu is not available yet"},
      {2, "Process Mail Labels is not available yet"},
      {4, "Build Report Index is not available yet"},
  };
  // For four Downs, waits 0 to 4 are the menu, wait 5 is the message and wait 6 the menu again:
  // seven in all, or `downs` + 3, with the message at `downs` + 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::deque<int> keys_in;
    for (int k = 0; k < c.downs; ++k) keys_in.push_back(keys::down);
    keys_in.push_back(keys::enter);
    // Lets the message's timed wait run out, which read_key reports as 0 without any real delay.
    keys_in.push_back(testing::timeout);
    ReportWriterRun run(keys_in);
    EXPECT_EQ(run.run(), 3);
    ASSERT_EQ(run.waits().size(), static_cast<std::size_t>(c.downs) + 3);
    const testing::Wait& message = run.waits()[static_cast<std::size_t>(c.downs) + 1];
    EXPECT_EQ(message.how, KeyWait::timed);
    EXPECT_EQ(message.seconds, not_available_seconds);
    bool shown = false;
    // The message may stand on any one of rows 8 to 13; its exact place is not fixed here.
    for (int row = 8; row < 14; ++row)
      shown = shown || message.screen.row_text(row).find(c.message) != std::string::npos;
    EXPECT_TRUE(shown);
    expect_main_menu(run.waits().back().screen, 1);
  }
}

// Port, printer, no laser set-up: row 20 then shows both, and printer output goes there.
TEST_F(MenuTest, ThePrinterSetupSetsTheModelAndPortShownOnRow20) {
  ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  ::setenv("KAVELD_LPT2", ("file:" + (folder / "lpt2.prn").string()).c_str(), 1);
  // Three Downs lead from entry 1 to entry 4, the printer set-up. The environment is set before
  // this line, so it is in place when the runtime is built.
  ReportWriterRun run({keys::down, keys::down, keys::down, keys::enter,  // the set-up
                       keys::down, keys::enter,                          // LPT2
                       keys::down, keys::enter,                          // Okidata
                       keys::enter});                                    // "NO"
  EXPECT_EQ(run.run(available_dialogues()), 3);
  ::unsetenv("KAVELD_LPT2");
  ::unsetenv("XDG_CONFIG_HOME");
  // The last wait is the menu after the set-up has closed, redrawn with the new model and port.
  EXPECT_EQ(run.waits().back().screen.row_text(20),
            padded(std::string(24, ' ') + "Okidata Microline 92/93 -> LPT2"));
  // The row is only text; this shows that the runtime's output was switched as well.
  EXPECT_EQ(run.runtime->output().printer_port(), "LPT2");
}

TEST_F(MenuTest, BuildReportIndexDoesNothingWhenTheConfigurationDisablesIt) {
  InFolder own;
  ConfigurationRecord r;
  // Stored in the LOG_BLDNDX field of the configuration table.
  r.allow = false;
  testing::write_configuration(r);
  ReportWriterRun run({keys::down, keys::down, keys::down, keys::down, keys::enter});
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 6u);
  // A message would have waited with a time limit, as for the entries without a dialogue; an
  // unlimited wait means the menu itself is asking.
  EXPECT_EQ(run.waits()[5].how, KeyWait::forever);
  // The menu again at once, no message; the text of every cell as at the start.
  for (int row = 0; row < Screen::rows; ++row)
    EXPECT_EQ(run.waits()[5].screen.row_text(row), run.waits()[0].screen.row_text(row));
}

// End lights entry 7 and Up goes back to entry 6, "Change Disk Directory". With a name of seven
// letters the script has 3 + 7 + 2 = 12 keys.
std::deque<int> change_directory_keys(const std::string& typed) {
  std::deque<int> k = {keys::end, keys::up, keys::enter};
  // The cast keeps a byte above 127 from turning into a negative key code.
  for (char ch : typed) k.push_back(static_cast<unsigned char>(ch));
  k.push_back(keys::enter);  // the directory
  k.push_back(keys::enter);  // YES
  return k;
}

// Twelve keys give 13 waits: 3 is the empty prompt, 11 the YES question after the name was
// entered, and 12 the menu.
TEST_F(MenuTest, ChangeDiskDirectoryToAGoodOneShowsItOnRowTwentyFourAtOnce) {
  std::filesystem::create_directory(folder / "reports");
  // Taken before the run, because directory_row() reads the current directory, which the run
  // changes.
  const std::string before = directory_row();
  ReportWriterRun run(change_directory_keys("reports"));
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 13u);
  // The dialogue on a blanked work area, the title rows and row 24 as they were.
  const Screen& asked = run.waits()[3].screen;
  EXPECT_EQ(text_at(asked, 11, 12, 24), "Directory to change to :");
  EXPECT_EQ(text_at(asked, 14, 12, 28), "[ Escape to cancel request ]");
  EXPECT_EQ(text_at(asked, 8, 0, 80), std::string(80, ' '));
  EXPECT_EQ(asked.row_text(24), before);
  EXPECT_TRUE(asked.cursor_visible());
  EXPECT_TRUE(shows_text(run.waits()[11].screen, "Change directory to: REPORTS"));
  // Caps Lock made the name upper case; the folder is found in any letter case.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder / "reports"));
  // The expected row 24 is computed now, in the new directory, so this also checks that the menu
  // shows it.
  expect_main_menu(run.waits()[12].screen, 1);
}

// "nowhere" also has seven letters, so the message comes at wait 12; its key adds one more wait,
// and the menu is back at 13.
TEST_F(MenuTest, ChangeDiskDirectoryToABadOneSaysSoAndKeepsTheOldOne) {
  const std::string before = directory_row();
  const auto cwd = std::filesystem::current_path();
  std::deque<int> k = change_directory_keys("nowhere");
  k.push_back('x');  // the message's key
  ReportWriterRun run(k);
  EXPECT_EQ(run.run(), 3);
  ASSERT_EQ(run.waits().size(), 14u);
  EXPECT_TRUE(shows_text(run.waits()[12].screen, "Unable to change to NOWHERE"));
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  expect_main_menu(run.waits()[13].screen, 1);
  EXPECT_EQ(run.waits()[13].screen.row_text(24), before);
}

TEST_F(MenuTest, ExitEndsTheProgramWithTheScreenClearedAndNothingLeft) {
  ReportWriterRun leave({keys::end, keys::enter});
  // The program returns by itself here, with its own status and not the 3 that stands for a script
  // run dry.
  EXPECT_EQ(leave.run(), dmain_left);
  EXPECT_FALSE(leave.keys_ran_out);
  ASSERT_EQ(leave.waits().size(), 2u);
  // The runtime belongs to `leave` and outlives dmain, so the state left behind can be inspected
  // after the return.
  platform::Runtime& rt = *leave.runtime;
  for (int row = 0; row < Screen::rows; ++row) {
    EXPECT_EQ(rt.screen().row_text(row), std::string(80, ' '));
    for (int col = 0; col < Screen::cols; ++col) EXPECT_EQ(rt.screen().cell(row, col).attr, plain);
  }
  EXPECT_TRUE(rt.screen().cursor_visible());
  EXPECT_FALSE(rt.settings().fixed);
  EXPECT_EQ(rt.settings().decimals, 0);
  // Hot keys bound during the run must be unbound again, or they would still act after the program
  // has left.
  for (int key : {keys::f1, keys::f3, keys::f5, keys::left, keys::right})
    EXPECT_EQ(rt.keyboard().hotkey(key), nullptr) << key;
  for (int area = 1; area <= 10; ++area) EXPECT_FALSE(rt.areas().area(area).used());
}

}  // namespace
}  // namespace kaveld::app
