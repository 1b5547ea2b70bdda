// Start-up: the three failures, shown as they are laid out (the message centred on row 11
// in blinking red, the wait line on row 22, nothing else on the screen), each ending the
// program at a key with the problem on standard error; and a good configuration reaching
// the main menu with its colours taken by the toolkit and the settings made.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "app/report_writer_run.h"
#include "app/startup.h"
#include "platform/screen/keys.h"
#include "platform/tables/table.h"

namespace kaveld::app {
namespace {

namespace keys = platform::keys;
using testing::ConfigurationRecord;
using testing::InFolder;
using testing::ReportWriterRun;
using testing::text_at;

// The screen a start-up failure waits on, cell by cell.
void expect_failure_screen(const platform::Screen& s, const std::string& message) {
  const std::size_t lead = (79 - message.size()) / 2;
  const std::string row11 =
      std::string(lead, ' ') + message + std::string(79 - message.size() - lead, ' ') + " ";
  const std::string wait = "Press any key to continue...";
  for (int row = 0; row < platform::Screen::rows; ++row) {
    std::string text(80, ' ');
    if (row == 11) text = row11;
    if (row == 22) text.replace(0, wait.size(), wait);
    EXPECT_EQ(s.row_text(row), text) << "row " << row;
    for (int col = 0; col < platform::Screen::cols; ++col) {
      const std::uint8_t attr = row == 11 && col < 79 ? 0x84 : 0x07;  // R*/N, else W/N
      EXPECT_EQ(s.cell(row, col).attr, attr) << "row " << row << " col " << col;
    }
  }
}

struct FailureCase {
  const char* what;
  void (*prepare)();
  const char* message;
  const char* detail;  // the end of what goes to standard error
};

TEST(Startup, EachFailureShowsItsMessageWaitsForAKeyAndEnds) {
  const FailureCase cases[] = {
      {"no table", [] {}, "Bad or Missing KAVELD.DBF Configuration Database",
       "KAVELD.DBF: no such file"},
      {"no record", [] { testing::write_configuration(std::nullopt); },
       "Missing Run Parameter - Check KAVELD.DBF", "KAVELD.DBF: the table has no record"},
      {"blank colour",
       [] {
         ConfigurationRecord r;
         r.laser = "   ";
         testing::write_configuration(r);
       },
       "Missing Run Parameter - Check KAVELD.DBF", "KAVELD.DBF: COL_LASER is empty"},
      {"blank title",
       [] {
         ConfigurationRecord r;
         r.title = "";
         testing::write_configuration(r);
       },
       "Missing Run Parameter - Check KAVELD.DBF", "KAVELD.DBF: STR_TITLE is empty"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    InFolder folder;
    c.prepare();
    ReportWriterRun run({'x'});
    EXPECT_EQ(run.run(), dmain_startup_failure);
    ASSERT_EQ(run.waits().size(), 1u);
    expect_failure_screen(run.waits()[0].screen, c.message);
    EXPECT_EQ(run.waits()[0].how, platform::KeyWait::forever);
    // The key ends it: the screen is cleared, and the problem named.
    EXPECT_EQ(run.screen().row_text(11), std::string(80, ' '));
    EXPECT_EQ(run.screen().row_text(22), std::string(80, ' '));
    const std::string err = run.err.str();
    EXPECT_EQ(err.rfind(std::string("kaveld: ") + c.message + ": ", 0), 0u) << err;
    EXPECT_TRUE(err.ends_with(std::string(c.detail) + "\n")) << err;
    EXPECT_FALSE(run.runtime->areas().area(1).used());
  }
}

// Another process holds the table for itself: the shared open is refused.
TEST(Startup, TheTableHeldExclusivelyByAnotherProcessStopsTheStart) {
  InFolder folder;
  testing::write_configuration(ConfigurationRecord{});
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    platform::OpenResult held = platform::Table::open("KAVELD.DBF", false, true);
    const char c = held.table ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  ReportWriterRun run({keys::enter});
  EXPECT_EQ(run.run(), dmain_startup_failure);
  ASSERT_EQ(run.waits().size(), 1u);
  expect_failure_screen(run.waits()[0].screen, "Network File Open Error -  KAVELD.DBF");
  EXPECT_TRUE(run.err.str().ends_with("KAVELD.DBF: the table is in exclusive use elsewhere\n"))
      << run.err.str();

  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// Through the program: a failure ends with status 1 and the problem on standard error.
TEST(Startup, TheProgramEndsWithStatusOneOnAFailure) {
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "k.keys", "{DUMP}{ENTER}");
  std::string out;
  EXPECT_EQ(kaveld::testing::run_kaveld("--keys k.keys --dump d.txt 2>err.txt", out, dir.path()),
            1);
  const std::string dump = kaveld::testing::read_file(dir / "d.txt");
  EXPECT_NE(dump.find("              Bad or Missing KAVELD.DBF Configuration Database"),
            std::string::npos);
  EXPECT_EQ(kaveld::testing::read_file(dir / "err.txt"),
            "kaveld: Bad or Missing KAVELD.DBF Configuration Database: KAVELD.DBF: no such file\n");
}

// A good configuration: the housekeeping's settings and the toolkit's colours are in place
// by the time the main menu waits.
TEST(Startup, TheHousekeepingSetsTheRunUp) {
  InFolder folder;
  testing::write_configuration(ConfigurationRecord{});
  ReportWriterRun run({});
  EXPECT_EQ(run.run(), 3);
  ASSERT_TRUE(run.keys_ran_out);
  platform::Runtime& rt = *run.runtime;
  EXPECT_TRUE(rt.settings().exact);
  EXPECT_FALSE(rt.settings().softseek);
  EXPECT_TRUE(rt.settings().fixed);
  EXPECT_EQ(rt.settings().decimals, 2);
  EXPECT_FALSE(rt.read_state().scoreboard);
  EXPECT_TRUE(rt.keyboard().caps_lock());
  EXPECT_EQ(rt.keyboard().typeahead(), 100);
  EXPECT_FALSE(rt.areas().area(1).used()) << "the configuration table stays closed";
  // However the run ends (here the keys ran out in the main menu), no key it bound is left
  // bound.
  EXPECT_EQ(rt.keyboard().hotkey(keys::f1), nullptr);
  EXPECT_EQ(rt.keyboard().hotkey(keys::f3), nullptr);
  EXPECT_EQ(rt.keyboard().hotkey(keys::f5), nullptr);
}

TEST(Startup, SetColorDerivesTheToolkitsColoursFromTheBase) {
  platform::Runtime runtime(std::make_unique<testing::WaitingBackend>());
  ui::Toolkit toolkit(runtime.console());
  ui::FrameStyle frame;
  frame.c_base = "GR+/B,W+/R";
  frame.c_back = "W/G";
  set_color(toolkit, frame);
  const ui::ToolkitSettings& s = toolkit.settings();
  EXPECT_EQ(s.c_shadpos, 3);
  EXPECT_EQ(s.c_shadatt, 8);
  EXPECT_EQ(s.c_popcol, "GR+/B,W+/R");
  EXPECT_EQ(s.c_popmenu, "GR+/B,W+/R,,,,,GR+/B,W+/R");
  EXPECT_EQ(s.c_base, "GR+/B,W+/R");
  EXPECT_EQ(s.c_back, "W/G");
}

}  // namespace
}  // namespace kaveld::app
