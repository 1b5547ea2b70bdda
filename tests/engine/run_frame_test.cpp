// The run frame with its screens, headless: the save offer, the Report Ready screen and its
// two ways out, the destinations from the menu to the end of the run (the viewer for the
// disk file, the wait for the screen), and the pause of screen output stepping with the
// space bar.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>

#include "engine/report_run.h"
#include "engine/run_screens.h"

namespace kaveld::engine {
namespace {

using testing::golden;
using testing::number;
using testing::ReportRun;
using testing::text;

int count_of(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

std::string screen_text(const platform::Screen& screen) {
  std::string all;
  for (int row = 0; row < platform::Screen::rows; ++row) all += screen.row_text(row) + "\n";
  return all;
}

void items_report(ReportRun& run) {
  run.table(1, "ITEMS.DBF", {{"CODE", 'C', 4, 0}, {"QTY", 'N', 5, 0}},
            {{text("A1"), number(100)},
             {text("B2"), number(200)},
             {text("C3"), number(300)},
             {text("D4"), number(400)}});
  RunState& s = run.state;
  run.config.frame.plogo = "ACME REPORTS";
  run.config.frame.c_base = "GR+/B";
  run.config.frame.c_back = "W/R";
  run.config.frame.c_logo = "W+/B";
  s.def.rtype = "S1";
  s.def.db_count = 1;
  s.control.oldef = true;
  s.control.thedevice = "LPT1";
  s.def.mtitle1 = "ITEMS";
  ReportRun::columns(s.def.fldnam_01, s.def.fldesc_01, {{"CODE", "CODE"}, {"QTY", "QTY"}});
  get_finfo(run.runtime(), s.def);
}

TEST(ReportReady, OtherKeysAreIgnoredAndEnterGoesOn) {
  ReportRun run("\"x\"{F3}{ENTER}");
  items_report(run);
  stop_go(run.runtime(), run.state);
  EXPECT_FALSE(run.control.redo);
  EXPECT_FALSE(run.state.noprt);
  EXPECT_TRUE(run.backend().finished());  // "x" was ignored, Enter went on
  EXPECT_EQ(run.runtime().screen().row_text(12), std::string(80, ' '));
}

TEST(ReportReady, EscapeAsksForARestart) {
  ReportRun run("{ESC}");
  items_report(run);
  stop_go(run.runtime(), run.state);
  EXPECT_TRUE(run.control.redo);
  EXPECT_TRUE(run.state.noprt);
  EXPECT_TRUE(run.runtime().screen().cursor_visible());
}

TEST(ReportReady, DrawnBeforeTheKey) {
  std::ostringstream dump;
  // No key: the wait ends the script, dumping the screen it stands on.
  auto* backend = new platform::HeadlessBackend("", dump);
  platform::Runtime runtime{std::unique_ptr<platform::Backend>(backend)};
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  RunState state{config, def, control};
  config.frame.plogo = "ACME REPORTS";
  config.frame.c_base = "GR+/B";
  config.frame.c_logo = "W+/B";
  EXPECT_THROW(stop_go(runtime, state), platform::ScriptEnded);
  std::istringstream lines(dump.str());
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[1].substr(0, 40), std::string(33, ' ') + "ACME RE");
  EXPECT_EQ(rows[2], std::string(28, ' ') + "[  Report Execution  ]" + std::string(30, ' '));
  EXPECT_EQ(rows[13].substr(28, 23), "R e p o r t   R e a d y");
  EXPECT_EQ(rows[25],
            std::string(23, ' ') + "ENTER to Execute  -  ESC to Abort" + std::string(24, ' '));
  EXPECT_EQ(runtime.screen().cell(12, 28).attr, 0x84);  // R*/N: red, blinking
}

TEST(RunFrame, EscapeOnReportReadyAsksForARestartAndWritesNothing) {
  ReportRun run("{ESC}");
  items_report(run);
  prnt_rpt(run.context());
  EXPECT_TRUE(run.control.redo);
  EXPECT_FALSE(std::filesystem::exists(run.dir() / "REPORT.TXT"));
}

TEST(RunFrame, ExitAndRestartTurnsIntoARestartRequest) {
  ReportRun run("{ENTER}{DOWN 3}{ENTER}");
  items_report(run);
  prnt_rpt(run.context());
  EXPECT_TRUE(run.control.redo);
  EXPECT_FALSE(std::filesystem::exists(run.dir() / "REPORT.TXT"));
  EXPECT_TRUE(run.runtime().output().console());
}

TEST(RunFrame, DiskFileEndsInTheViewerAndAClearedScreen) {
  // Ready, Disk File, the console message times out, the viewer is left with Escape.
  ReportRun run("{ENTER}{DOWN 2}{ENTER}{TIMEOUT}{ESC}");
  items_report(run);
  prnt_rpt(run.context());
  EXPECT_TRUE(run.backend().finished());  // the viewer took the Escape
  EXPECT_FALSE(run.control.redo);
  const std::string file = kaveld::testing::read_file(run.dir() / "REPORT.TXT");
  EXPECT_EQ(count_of(file, "**  END OF REPORT  **"), 1);
  EXPECT_EQ(file.find('\f'), std::string::npos);
  EXPECT_FALSE(run.runtime().output().alternate());
  EXPECT_TRUE(run.runtime().output().console());
  for (int row = 0; row < platform::Screen::rows; ++row)
    EXPECT_EQ(run.runtime().screen().row_text(row), std::string(80, ' ')) << row;
}

TEST(RunFrame, TheSaveOfferIsMadeForANewDesignOnly) {
  struct Case {
    bool oldef;
    const char* script;
    int saves;
  };
  const Case cases[] = {
      {false, "{ENTER}{ESC}", 1},  // YES, then Escape on Report Ready
      {false, "{RIGHT}{ENTER}{ESC}", 0},
      {true, "{ESC}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ReportRun run(c.script);
    items_report(run);
    run.control.oldef = c.oldef;
    int saves = 0;
    prnt_rpt(run.context(), [&] { ++saves; });
    EXPECT_EQ(saves, c.saves);
    EXPECT_TRUE(run.backend().finished());
  }
}

TEST(RunFrame, ScreenOutputPausesWithTheSpaceBarOneRecordAtATime) {
  // Ready, Screen, the pause hint times out; the space bar pressed during output pauses
  // before record 1; answering with the space bar pauses again before record 2; "x" runs
  // on to the end; the last key answers "Press any key to continue...".
  ReportRun run("{ENTER}{DOWN}{ENTER}{TIMEOUT}{!SPACE}{SPACE}\"x\"{DUMP}\"z\"");
  items_report(run);
  prnt_rpt(run.context());
  EXPECT_TRUE(run.backend().finished());
  EXPECT_FALSE(run.control.redo);
}

TEST(RunFrame, APrinterThatFailsIsReportedAndTheOutputsComeBack) {
  ReportRun run("{ENTER}{ENTER}");  // Ready, Printer
  ::setenv("XDG_CONFIG_HOME", run.dir().c_str(), 1);
  ::setenv("KAVELD_LPT1", "command:cat >/dev/null; exit 3", 1);
  items_report(run);
  // The message waits for a key; the script has none left, so the test sees the screen.
  EXPECT_THROW(prnt_rpt(run.context()), platform::ScriptEnded);
  ::unsetenv("KAVELD_LPT1");
  ::unsetenv("XDG_CONFIG_HOME");
  const std::string seen = screen_text(run.runtime().screen());
  EXPECT_EQ(count_of(seen, "The report could not be finished:"), 1) << seen;
  EXPECT_EQ(count_of(seen, "LPT1"), 1) << seen;
  EXPECT_TRUE(run.runtime().output().console());
  EXPECT_FALSE(run.runtime().output().printer_echo());
  EXPECT_EQ(run.runtime().output().device(), platform::Device::screen);
}

TEST(Pause, StepsOnTheScreenAndEchoesTheKey) {
  ReportRun run("{!SPACE}{SPACE}\"x\"");
  items_report(run);
  run_report(run.runtime(), run.toolkit(), run.state);
  EXPECT_TRUE(run.backend().finished());
  const std::string seen = screen_text(run.runtime().screen());
  EXPECT_EQ(count_of(seen, "Press any key to continue..."), 2);
  EXPECT_EQ(count_of(seen, "Press any key to continue...x"), 1);
  EXPECT_EQ(count_of(seen, "**  END OF REPORT  **"), 1);
}

TEST(ScreenOutput, EveryFinishedLineIsShown) {
  ReportRun run;
  items_report(run);
  run_report(run.runtime(), run.toolkit(), run.state);
  EXPECT_EQ(run.backend().presents(), 4);  // one for each record, nothing waited
}

TEST(Pause, NoPauseForTheDiskFile) {
  ReportRun run("{!SPACE}{SPACE}");
  items_report(run);
  run.run_to_file();
  EXPECT_FALSE(run.backend().finished());  // the second space bar was never asked for
}

}  // namespace
}  // namespace kaveld::engine
