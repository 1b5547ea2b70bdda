// The main loop with dialogues of the test's own in place of the designer, the label flow,
// the index builder, the saved reports and the printer setup: which dialogue follows which,
// the restart by F3 from inside a form and a record browser, FAIL, the report state reset
// at every pass, the port kept across visits to the menu, and the exit.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/report_setup.h"
#include "app/report_writer_run.h"
#include "app/startup.h"
#include "engine/restart.h"
#include "platform/base/file_error.h"
#include "platform/screen/dbedit.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"

namespace kaveld::app {
namespace {

namespace keys = platform::keys;
using platform::KeyWait;
using platform::Screen;
using testing::InFolder;
using testing::ReportWriterRun;
using testing::text_at;

constexpr std::uint8_t base = 0x70;  // the demo's base colour N/W
constexpr std::uint8_t back = 0x1F;  // the demo's back colour W+/B

bool any_area_used(platform::Runtime& rt) {
  for (int area = 1; area <= platform::max_work_areas; ++area)
    if (rt.areas().area(area).used()) return true;
  return false;
}

bool shows(const Screen& s, const std::string& text) {
  for (int row = 0; row < Screen::rows; ++row)
    if (s.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

bool is_main_menu(const Screen& s) {
  return text_at(s, 1, 28, 23) == "[  M a i n   M e n u  ]" && text_at(s, 7, 35, 8) == "[Select]";
}

// What the report menu saw each time it came up.
struct ReportMenuVisit {
  bool redo;
  bool tables_open;
  int selected;
  std::string mtype, rtype, mquery, mtitle1;
  double paglen;
  bool no_ndx1;
  bool f3_bound;
  bool arrows_off;  // Left and Right swallowed
};

// Dialogues of the test's own, with a log of what ran.
struct Flows {
  std::vector<std::string> log;
  std::vector<ReportMenuVisit> report_menu;
  std::function<void(AppContext&)> design;  // what proc_01b does after opening CUSTOMER
  Dialogues dialogues;

  Flows() {
    Dialogues& d = dialogues;
    // The report menu: "S" a single-table report, Escape back to the main menu.
    d.get_input = [this](AppContext& c) {
      log.push_back("get_input");
      report_menu.push_back({c.control.redo, any_area_used(c.runtime), c.runtime.areas().selected(),
                             c.control.mtype, c.def.rtype, c.def.mquery, c.def.mtitle1,
                             c.def.paglen, c.def.no_ndx1, c.keyboard().hotkey(keys::f3) != nullptr,
                             c.keyboard().hotkey(keys::left) != nullptr});
      c.console().devpos(1, 0);
      c.console().devout("[ R e p o r t   M e n u ]");
      if (c.keyboard().wait_key("GET_INPUT") == 'S') {
        c.def.rtype = "S1";
        c.def.db_count = 1;
        c.control.mmenu = false;
        engine::bind_restart(c);
      } else {
        c.control.mtype = " ";
      }
    };
    // The primary table, then the design: the members a design fills, then `design`.
    d.proc_01b = [this](AppContext& c) {
      log.push_back("proc_01b");
      ASSERT_TRUE(c.runtime.areas().use("CUSTOMER", false, "", 1, true));
      c.def.mquery = "STATE = 'NY'";
      c.def.mtitle1 = "Customers";
      c.def.paglen = 40;
      c.def.no_ndx1 = false;
      c.def.fldnam_01[0] = "NAME";
      if (design) design(c);
    };
    d.proc_02b = [this](AppContext&) { log.push_back("proc_02b"); };
    d.get_finfo = [this](AppContext&) { log.push_back("get_finfo"); };
    d.prnt_rpt = [this](AppContext& c) {
      log.push_back("prnt_rpt " + c.def.rtype + " " + *c.def.fldnam_01[0]);
    };
    d.do_query = [this](AppContext& c) {
      log.push_back("do_query");
      c.keyboard().wait_key("DO_QUERY");
    };
    d.clabel = [this](AppContext& c) {
      log.push_back(std::string("clabel") + (c.control.redo ? " redo" : ""));
    };
    d.bldndx = [this](AppContext& c) {
      log.push_back(std::string("bldndx") + (c.keyboard().hotkey(keys::f3) ? " F3" : ""));
      c.keyboard().wait_key("BLDNDX");
    };
    d.usedef = [this](AppContext& c) {
      log.push_back("usedef");
      c.control.exit = c.keyboard().wait_key("USEDEF") == keys::escape;
    };
    d.prnport = [this](AppContext& c) {
      log.push_back(std::string("prnport") +
                    (c.keyboard().hotkey(keys::left) ? " arrows off" : " arrows on"));
      c.control.thedevice = "LPT2";
      c.runtime.output().set_printer_port("LPT2");
    };
    d.prsetup = [this](AppContext&) { log.push_back("prsetup"); };
  }
};

// A form of one field, as the design dialogues read their input.
void read_a_field(AppContext& c) {
  std::string name(10, ' ');
  std::vector<platform::Get> gets = {platform::get_field(5, 10, name, "", "NAME")};
  platform::readmodal(c.console(), c.runtime.settings(), c.runtime.read_state(), gets);
}

struct LoopTest : ::testing::Test {
  InFolder folder;
  Flows flows;
  void SetUp() override { folder.copy_demo(); }
};

TEST_F(LoopTest, ADesignRunsThroughToTheReportAndTheMainMenuComesBack) {
  ReportWriterRun run({keys::enter, 'S'});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log,
            (std::vector<std::string>{"get_input", "proc_01b", "get_finfo", "prnt_rpt S1 NAME"}));
  ASSERT_EQ(run.waits().size(), 3u);
  EXPECT_TRUE(is_main_menu(run.waits()[2].screen));
  EXPECT_FALSE(any_area_used(*run.runtime)) << "the main menu starts with every table closed";
  // The report menu came up once, from a fresh pass, with F3 bound by the main menu.
  ASSERT_EQ(flows.report_menu.size(), 1u);
  EXPECT_EQ(flows.report_menu[0].mtype, "R");
  EXPECT_TRUE(flows.report_menu[0].f3_bound);
}

TEST_F(LoopTest, FThreeInAFormOfTheDesignRestartsAtTheReportMenuWithTheStateReset) {
  flows.design = [](AppContext& c) {
    read_a_field(c);
    if (c.control.redo) return;
    ADD_FAILURE() << "the form went on after F3";
  };
  ReportWriterRun run({keys::enter, 'S', keys::f3, testing::timeout, keys::escape});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"get_input", "proc_01b", "get_input"}));
  // The message while the form waited on F3: bright white on red, 2 seconds.
  ASSERT_EQ(run.waits().size(), 6u);
  const testing::Wait& message = run.waits()[3];
  EXPECT_EQ(message.how, KeyWait::timed);
  EXPECT_EQ(message.seconds, 2);
  ASSERT_TRUE(shows(message.screen, "When You Exit Present Function"));
  ASSERT_TRUE(shows(message.screen, "     Program Will Restart     "));
  for (int row = 0; row < Screen::rows; ++row) {
    const auto at = message.screen.row_text(row).find("When You Exit");
    if (at != std::string::npos) {
      EXPECT_EQ(message.screen.cell(row, static_cast<int>(at)).attr, 0x4F);
    }
  }
  EXPECT_EQ(run.backend->tones, (std::vector<std::pair<double, double>>{{111, 1}}));
  // The report menu again, every reset member at its default, every table closed.
  ASSERT_EQ(flows.report_menu.size(), 2u);
  const ReportMenuVisit& again = flows.report_menu[1];
  EXPECT_FALSE(again.redo);
  EXPECT_FALSE(again.tables_open);
  EXPECT_EQ(again.selected, 1);
  EXPECT_EQ(again.mtype, "R");
  EXPECT_EQ(again.rtype, "  ");
  EXPECT_EQ(again.mquery, " ");
  EXPECT_EQ(again.mtitle1, std::string(50, ' '));
  EXPECT_EQ(again.paglen, 56);
  EXPECT_TRUE(again.no_ndx1);
  // Escape in the report menu: the main menu, with the pop-up colour back to the base.
  EXPECT_TRUE(is_main_menu(run.waits()[5].screen));
}

// F3 while a record browser shows the table: the restart closes the table under it; at the
// next key (here a move) the browser finds it gone and ends, and nothing reaches into the
// closed work area.
TEST_F(LoopTest, FThreeInsideARecordBrowserClosesTheTableUnderIt) {
  flows.design = [](AppContext& c) {
    platform::dbedit(c.console(), c.runtime.expr(), 3, 0, 20, 79, {"NAME", "CITY"});
    EXPECT_TRUE(c.control.redo);
    EXPECT_FALSE(c.runtime.areas().area(1).used());
  };
  ReportWriterRun run(
      {keys::enter, 'S', keys::down, keys::f3, testing::timeout, keys::down, keys::escape});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"get_input", "proc_01b", "get_input"}));
  ASSERT_EQ(run.waits().size(), 8u);
  EXPECT_TRUE(is_main_menu(run.waits()[7].screen));
}

TEST_F(LoopTest, FThreeInTheLabelFlowRestartsAtTheMainMenu) {
  flows.design = [](AppContext& c) { read_a_field(c); };
  ReportWriterRun run({keys::down, keys::down, keys::enter, keys::f3, testing::timeout});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"proc_01b"}));
  ASSERT_EQ(run.waits().size(), 6u);
  EXPECT_TRUE(is_main_menu(run.waits()[5].screen));
}

TEST_F(LoopTest, TheLabelFlowRunsTheQueryThenTheLabelsThenTheMainMenu) {
  ReportWriterRun run({keys::down, keys::down, keys::enter, keys::enter});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"proc_01b", "do_query", "clabel"}));
  EXPECT_TRUE(is_main_menu(run.waits().back().screen));
  EXPECT_FALSE(any_area_used(*run.runtime));
}

TEST_F(LoopTest, FailReportsTheFileTrimmedClosesEveryTableAndRestarts) {
  flows.design = [](AppContext& c) {
    ASSERT_TRUE(c.runtime.areas().use("INVOICE", true, "", 1, true));
    if (!c.runtime.areas().use("NOSUCH.DBF", true, "", 1, true)) engine::fail(c, "  NOSUCH.DBF   ");
  };
  ReportWriterRun run({keys::enter, 'S', testing::timeout, keys::escape});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"get_input", "proc_01b", "get_input"}));
  ASSERT_EQ(run.waits().size(), 5u);
  const testing::Wait& message = run.waits()[2];
  EXPECT_EQ(message.how, KeyWait::timed);
  EXPECT_EQ(message.seconds, 7);
  bool found = false;
  for (int row = 0; row < Screen::rows; ++row) {
    const std::string text = message.screen.row_text(row);
    const auto at = text.find("FILE OPEN FAILED - NOSUCH.DBF ");
    if (at == std::string::npos) continue;
    found = true;
    EXPECT_EQ(message.screen.cell(row, static_cast<int>(at)).attr, back);
    EXPECT_EQ(text.find("NOSUCH.DBF  "), std::string::npos) << "the name trimmed";
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(text_at(message.screen, 0, 0, 20), std::string(20, ' ')) << "the screen cleared";
  EXPECT_EQ(run.backend->tones, (std::vector<std::pair<double, double>>{{111, 1}}));
  ASSERT_EQ(flows.report_menu.size(), 2u);
  EXPECT_FALSE(flows.report_menu[1].tables_open);
  EXPECT_FALSE(flows.report_menu[1].redo);
}

TEST_F(LoopTest, AFaultInTheFilesOfATaskIsToldAndTheMainMenuComesBack) {
  // A damaged index met while the design reads its table: the fault's own message, broken
  // to fit the box, then the main menu with every table closed.
  flows.design = [](AppContext&) {
    throw platform::IndexError("CUSTOMER.CDX",
                               "tag CUSTNO: leaf node at offset 2560 holds 300 keys of 2 bytes "
                               "each, more than a node has room for");
  };
  ReportWriterRun run({keys::enter, 'S', keys::enter});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"get_input", "proc_01b"}));
  ASSERT_EQ(run.waits().size(), 4u);
  const Screen& message = run.waits()[2].screen;
  EXPECT_TRUE(shows(
      message, "CUSTOMER.CDX: tag CUSTNO: leaf node at offset 2560 holds 300 keys of 2 bytes"));
  EXPECT_TRUE(shows(message, "each, more than a node has room for"));
  EXPECT_TRUE(shows(message, "Press a key..."));
  EXPECT_TRUE(is_main_menu(run.waits()[3].screen));
  EXPECT_FALSE(any_area_used(*run.runtime));
}

TEST_F(LoopTest, TheIndexBuilderRunsWithoutFThreeUnderItsHeading) {
  ReportWriterRun run({keys::down, keys::down, keys::down, keys::down, keys::enter, 'x'});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"proc_01b", "bldndx"}));
  ASSERT_EQ(run.waits().size(), 7u);
  const Screen& s = run.waits()[5].screen;
  EXPECT_EQ(s.row_text(0), std::string(30, ' ') + "BUILD REPORT INDEX" + std::string(32, ' '));
  EXPECT_EQ(s.cell(0, 30).attr, 0x0F);
  EXPECT_EQ(text_at(s, 2, 11, 58), "For Subtotals - Select The Field Which Should Trigger Them");
  EXPECT_EQ(s.cell(2, 11).attr, 0x0E);
  EXPECT_TRUE(is_main_menu(run.waits()[6].screen));
}

TEST_F(LoopTest, SavedReportsRunUntilTheyAskToLeaveThenTheMainMenu) {
  ReportWriterRun run({keys::down, keys::enter, 'a', 'b', keys::escape});
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"usedef", "usedef", "usedef"}));
  EXPECT_TRUE(is_main_menu(run.waits().back().screen));
}

// The port chosen in the printer setup stays, shown and routed, across visits to the menu.
TEST_F(LoopTest, AChosenPortIsKeptAcrossVisitsToTheMainMenu) {
  ReportWriterRun run({keys::down, keys::down, keys::down, keys::enter,  // printer setup
                       keys::home, keys::enter, keys::escape});          // report menu, back
  EXPECT_EQ(run.run(flows.dialogues), 3);
  EXPECT_EQ(flows.log, (std::vector<std::string>{"prnport arrows on", "prsetup", "get_input"}));
  ASSERT_EQ(run.waits().size(), 8u);
  const std::string row20 =
      std::string(25, ' ') + "IBM/Epson & Emulators -> LPT2" + std::string(26, ' ');
  EXPECT_EQ(run.waits()[4].screen.row_text(20), row20) << "after the setup";
  EXPECT_EQ(run.waits()[7].screen.row_text(20), row20) << "after another visit";
  EXPECT_EQ(run.runtime->output().printer_port(), "LPT2");
  ASSERT_EQ(flows.report_menu.size(), 1u);
  EXPECT_TRUE(flows.report_menu[0].arrows_off) << "arrows off again after the setup";
}

TEST_F(LoopTest, ShowQuitWritesTheHintUnlessHidden) {
  struct Case {
    bool edfull, hidden;
    std::string row24;
  };
  const Case cases[] = {
      {false, false, " F3-Restart"},
      {true, false, "           "},
      {false, true, "           "},
  };
  for (const Case& c : cases) {
    flows.design = [&c](AppContext& context) {
      context.console().setcolor("W/N");
      context.console().scroll(24, 0, 24, 79);
      context.control.edfull = c.edfull;
      engine::show_quit(context, c.hidden);
      read_a_field(context);
    };
    flows.log.clear();
    ReportWriterRun run({keys::enter, 'S'});
    run.run(flows.dialogues);
    const Screen& s = run.waits().back().screen;
    EXPECT_EQ(text_at(s, 24, 0, 11), c.row24);
    if (!c.edfull && !c.hidden) {
      EXPECT_EQ(s.cell(24, 1).attr, base);
    }
    EXPECT_EQ(run.runtime->console().setcolor().substr(0, 3), "W/N") << "the colour kept";
  }
}

TEST_F(LoopTest, TheResetLeavesTheColumnTablesAndGivesTheSettingsBack) {
  platform::Runtime runtime(std::make_unique<testing::WaitingBackend>());
  ui::Toolkit toolkit(runtime.console());
  Configuration configuration;
  configuration.col_base = "N/W";
  const engine::ReportConfig config = create_report_config(configuration);
  engine::ReportDefinition def;
  engine::ReportControl control = create_report_control();
  const Dialogues none;
  AppContext c{{runtime, toolkit, config, def, control}, none};
  ASSERT_TRUE(runtime.areas().use("CUSTOMER", true, "", 1, true));
  runtime.areas().select(3);
  runtime.settings().exact = false;
  runtime.settings().decimals = 0;
  runtime.settings().softseek = true;
  def.fldnam_01[0] = "NAME";
  def.db01name[0] = "NAME";
  control.mtype = "R";
  def.db_count = 2;
  control.thedevice = "LPT2";
  def.rdesc = "x";
  initglob(c);
  EXPECT_TRUE(runtime.settings().exact);
  EXPECT_TRUE(runtime.settings().fixed);
  EXPECT_EQ(runtime.settings().decimals, 2);
  EXPECT_FALSE(runtime.settings().softseek);
  EXPECT_FALSE(any_area_used(runtime));
  EXPECT_EQ(runtime.areas().selected(), 1);
  EXPECT_EQ(def.rdesc, std::string(50, ' '));
  EXPECT_EQ(def.fldnam_01[0], "NAME");
  EXPECT_EQ(def.db01name[0], "NAME");
  EXPECT_EQ(control.mtype, "R");
  EXPECT_EQ(def.db_count, 2);
  EXPECT_EQ(control.thedevice, "LPT2");
  EXPECT_EQ(def.fldnam_01.size(), engine::column_slots);
  EXPECT_EQ(def.db01name.size(), engine::field_slots);
}

}  // namespace
}  // namespace kaveld::app
