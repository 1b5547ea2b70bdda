// The destination menu: the flags and routing of each choice, the disk file created anew,
// the printer step (ready, never ready, aborted) and the routing put back after a run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/destination.h"
#include "engine/run_state.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"

namespace kaveld::engine {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using kaveld::testing::read_file;
using ui::testing::DialogueRuntime;
using ui::testing::text_at;

// Runs the choice of output destination against a scripted dialogue runtime and checks the flags
// it leaves in the run state, the router's settings, the screens shown and the bytes written. Keys
// are queued with press before the step under test is called, because the menu and the retry box
// take them from that queue. Once a route is set, restore_output comes before the finished file is
// read or the next case begins. Each test gets its own fixture, while the environment variables
// belong to the whole process and are therefore cleared around each test.
class Destinations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration folder lies inside the test's own directory, so a user's real settings
    // play no part.
    fs::create_directories(d.dir() / "config");
    ::setenv("XDG_CONFIG_HOME", (d.dir() / "config").c_str(), 1);
    ::unsetenv("KAVELD_LPT1");
    config.frame.plogo = "ACME REPORTS";
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
    config.frame.c_logo = "W+/B";
    state.control.thedevice = "LPT1";
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("KAVELD_LPT1");
  }
  void press(std::vector<int> codes) {
    for (int code : codes) d.backend().keys.push_back(code);
  }
  platform::OutputRouter& output() { return d.runtime().output(); }

  DialogueRuntime d;
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  // Declared last because members are initialised in declaration order and this one is built from
  // the three above.
  RunState state{config, def, control};
};

TEST_F(Destinations, EachChoiceSetsItsFlagsAndRouting) {
  struct Case {
    std::vector<int> keys;
    Destination destination;
    bool noprt;
    bool console;
    bool alternate;
  };
  // Each Down moves one entry: none gives Printer, one Screen, two the disk file, three Exit &
  // Restart. Only the last sets noprt; Escape gives the screen with noprt off.
  const Case cases[] = {
      {{keys::enter}, Destination::printer, false, true, false},
      {{keys::down, keys::enter}, Destination::screen, false, true, false},
      {{keys::down, keys::down, keys::enter}, Destination::disk_file, false, false, true},
      {{keys::down, keys::down, keys::down, keys::enter}, Destination::screen, true, true, false},
      {{keys::escape}, Destination::screen, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // All three flags start true, so an expected false passes only if the step clears it itself.
    state.mprt = state.malt = state.noprt = true;
    press(c.keys);
    sel_output(d.runtime(), d.toolkit(), state);
    EXPECT_EQ(destination(state), c.destination);
    EXPECT_EQ(state.noprt, c.noprt);
    EXPECT_EQ(output().console(), c.console);
    EXPECT_EQ(output().alternate(), c.alternate);
    // Echo stays off even for the Printer choice; start_printer is what switches it on.
    EXPECT_FALSE(output().printer_echo());
    // Without this the disk-file case would hand its blanked console and open alternate file to
    // the next case.
    restore_output(d.runtime());
  }
}

TEST_F(Destinations, MenuScreenAndUnboundRestartKey) {
  int restarts = 0;
  d.runtime().keyboard().set_hotkey(keys::f3,
                                    [&](std::string_view, int, std::string_view) { ++restarts; });
  // F3 is queued first, so a handler still bound when the menu starts waiting would be counted;
  // Down and Enter then choose Screen.
  press({keys::f3, keys::down, keys::enter});
  sel_output(d.runtime(), d.toolkit(), state);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(d.runtime().keyboard().hotkey(keys::f3), nullptr);

  const platform::Screen& menu = d.waited_on(1);
  // 26 blanks, the 27 characters of the title and 26 blanks make the 79 columns compared.
  EXPECT_EQ(menu.row_text(1).substr(0, 79),
            "                          [  Select Type of Output  ]" + std::string(26, ' '));
  EXPECT_EQ(text_at(menu, 24, 26, 27), "ENTER Selects Output Option");
  EXPECT_EQ(text_at(menu, 9, 36, 8), "[Select]");
  EXPECT_EQ(text_at(menu, 10, 32, 18), "Printer           ");
  EXPECT_EQ(text_at(menu, 13, 32, 18), "Exit & Restart    ");
  EXPECT_EQ(menu.cell(10, 32).attr, 0x4F);  // the first entry highlighted (W+/R)
  // An entry that is not highlighted has c_base's GR+/B: background 1 (blue), foreground 14
  // (yellow), hence 0x1E.
  EXPECT_EQ(menu.cell(11, 32).attr, 0x1E);
  // Afterwards the screen is cleared.
  EXPECT_EQ(d.screen().row_text(10), std::string(80, ' '));
}

TEST_F(Destinations, DiskFileIsCreatedAnewAndTheConsoleShowsOnlyTheNotice) {
  // Old contents make the empty read below prove that the file was truncated.
  kaveld::testing::write_file(d.dir() / "REPORT.TXT", "an earlier report");
  press({keys::down, keys::down, keys::enter});
  sel_output(d.runtime(), d.toolkit(), state);
  const platform::Screen& notice = d.waited_on();
  EXPECT_NE(notice.row_text(9).find("** CONSOLE WILL BLANK WHILE CREATING REPORT.TXT **"),
            std::string::npos);
  EXPECT_NE(notice.row_text(10).find("ESCAPE WILL ABORT OUTPUT IN PROGRESS"), std::string::npos);
  EXPECT_EQ(d.toolkit().settings().c_popcol, config.frame.c_base);
  EXPECT_EQ(read_file(d.dir() / "REPORT.TXT"), "");

  // qout puts the line end before its text and qqout continues the line, so the file starts with
  // CR LF and has none at its end.
  output().qout("line one");
  output().qqout(" and more");
  for (int row = 0; row <= 24; ++row) EXPECT_EQ(d.screen().row_text(row), std::string(80, ' '));
  restore_output(d.runtime());
  EXPECT_EQ(read_file(d.dir() / "REPORT.TXT"), "\r\nline one and more");
  EXPECT_TRUE(output().console());
  EXPECT_FALSE(output().alternate());
  EXPECT_EQ(output().alternate_file(), "");
}

TEST_F(Destinations, DiskFileThatCannotBeCreatedEndsTheStepAsARestart) {
  // A directory of the same name makes creation fail whatever rights the test runs with.
  fs::create_directory(d.dir() / "REPORT.TXT");
  // The console notice and the failure's message both time out.
  press({keys::down, keys::down, keys::enter});
  sel_output(d.runtime(), d.toolkit(), state);
  // The same state as after Exit & Restart: noprt set and the destination back at the screen.
  EXPECT_TRUE(state.noprt);
  EXPECT_EQ(destination(state), Destination::screen);
  EXPECT_TRUE(output().console());
  EXPECT_FALSE(output().alternate());
  bool told = false;
  // The message may be gone from the final screen, so every screen shown along the way is
  // searched.
  for (const platform::Screen& shown : d.backend().shown)
    for (int row = 0; row <= 24; ++row)
      told = told ||
             shown.row_text(row).find("The report file cannot be created:") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(d.toolkit().settings().c_popcol, config.frame.c_base);
}

TEST_F(Destinations, BatchRoutesWithoutTheMenu) {
  route_to_file(d.runtime(), state, (d.dir() / "out.txt").string());
  EXPECT_EQ(destination(state), Destination::disk_file);
  output().qout("x");
  restore_output(d.runtime());
  EXPECT_EQ(read_file(d.dir() / "out.txt"), "\r\nx");

  const fs::path printed = d.dir() / "printed.prn";
  ::setenv("KAVELD_LPT2", ("file:" + printed.string()).c_str(), 1);
  route_to_printer(d.runtime(), state, "LPT2");
  EXPECT_EQ(destination(state), Destination::printer);
  EXPECT_EQ(state.control.thedevice, "LPT2");
  // Unlike the menu's Printer choice, which leaves the console on, this route turns it off until
  // restore_output.
  EXPECT_FALSE(output().console());
  output().qout("y");
  restore_output(d.runtime());
  ::unsetenv("KAVELD_LPT2");
  EXPECT_EQ(read_file(printed), "\r\ny");
  EXPECT_TRUE(output().console());
}

TEST_F(Destinations, PrinterReadySwitchesEchoOn) {
  const fs::path printed = d.dir() / "lpt1.prn";
  ::setenv("KAVELD_LPT1", ("file:" + printed.string()).c_str(), 1);
  state.mprt = true;
  // An ASSERT, since the checks after it mean nothing unless the printer started.
  ASSERT_TRUE(start_printer(d.runtime(), d.toolkit(), state));
  EXPECT_TRUE(output().printer_echo());
  EXPECT_EQ(output().printer_port(), "LPT1");
  output().qout("page");
  restore_output(d.runtime());
  EXPECT_FALSE(output().printer_echo());
  EXPECT_EQ(read_file(printed), "\r\npage");
}

TEST_F(Destinations, PrinterNotReadyAbortsWithTheScreenCleared) {
  // PRN is never ready and asks nothing; LPT1 printing into a missing folder shows the
  // retry box, where Abort is chosen.
  ::setenv("KAVELD_LPT1", ("file:" + (d.dir() / "missing" / "out.prn").string()).c_str(), 1);
  struct Case {
    const char* port;
    std::vector<int> keys;
  };
  const Case cases[] = {{"PRN", {}}, {"LPT1", {keys::down, keys::enter}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    state.control.thedevice = c.port;
    press(c.keys);
    // Dots in 0x1E fill the screen beforehand, so the blanks and the attribute 0x07 checked below
    // can only come from the step's own clearing.
    d.screen().fill(0, 0, 24, 79, '.', 0x1E);
    EXPECT_FALSE(start_printer(d.runtime(), d.toolkit(), state));
    EXPECT_FALSE(output().printer_echo());
    // For LPT1 the emptied queue shows that the retry box did appear and took both keys.
    EXPECT_TRUE(d.backend().keys.empty());
    for (int row = 0; row <= 24; ++row)
      EXPECT_EQ(d.screen().row_text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(d.screen().cell(5, 5).attr, 0x07);
    EXPECT_EQ(d.screen().cursor_row(), 0);
  }
}

}  // namespace
}  // namespace kaveld::engine
