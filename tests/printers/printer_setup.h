// The printer set-up dialogues on a headless runtime for the printer tests: a key script,
// the report-state values the dialogues set, and the ports LPT1 and LPT2 printing into
// files of the scratch folder (LPT3 and COM1 not set up, no settings file).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/destination.h"
#include "engine/report_run.h"
#include "platform/screen/backend.h"
#include "printers/printer_context.h"
#include "support/test_support.h"

namespace kaveld::printers::testing {

class PrinterSetup {
 public:
  explicit PrinterSetup(std::string_view script = "") : run(script) {
    ::setenv("XDG_CONFIG_HOME", (run.dir() / "config").c_str(), 1);
    set_port("KAVELD_LPT1", "file:" + (run.dir() / "lpt1.prn").string());
    set_port("KAVELD_LPT2", "file:" + (run.dir() / "lpt2.prn").string());
    ::unsetenv("KAVELD_LPT3");
    ::unsetenv("KAVELD_COM1");
  }
  ~PrinterSetup() {
    for (const char* name : {"XDG_CONFIG_HOME", "KAVELD_LPT1", "KAVELD_LPT2", "KAVELD_COM1"})
      ::unsetenv(name);
  }
  PrinterSetup(const PrinterSetup&) = delete;
  PrinterSetup& operator=(const PrinterSetup&) = delete;

  static void set_port(const char* variable, const std::string& target) {
    ::setenv(variable, target.c_str(), 1);
  }
  // What a port's file holds; "(none)" when nothing was ever sent to it.
  std::string printed(const std::string& file = "lpt1.prn") const {
    const std::filesystem::path path = run.dir() / file;
    return std::filesystem::exists(path) ? kaveld::testing::read_file(path) : "(none)";
  }
  // Runs the dialogue; false when the key script ran out while it waited for a key (the
  // screen is then as the dialogue showed it).
  template <class Dialogue>
  bool until_done(Dialogue dialogue) {
    try {
      dialogue(context);
      return true;
    } catch (const platform::ScriptEnded&) {
      return false;
    }
  }
  // A one-page report of a small table printed on LPT1 for the printer chosen.
  void print_report(bool compress) {
    using engine::testing::number;
    using engine::testing::text;
    run.table(1, "ITEMS.DBF", {{"NAME", 'C', 6, 0}, {"QTY", 'N', 3, 0}},
              {{text("BOLT"), number(3)}, {text("NUT"), number(4)}});
    engine::ReportDefinition& def = run.def;
    def.rtype = "S1";
    def.db_count = 1;
    def.mtitle1 = "ITEMS";
    def.compress = compress;
    run.control.prtname = prtname;
    engine::testing::ReportRun::columns(def.fldnam_01, def.fldesc_01,
                                        {{"NAME", "NAME"}, {"QTY", "Q"}});
    engine::route_to_printer(run.runtime(), run.state, "LPT1");
    engine::get_finfo(run.runtime(), def);
    engine::run_report(run.runtime(), run.toolkit(), run.state);
    engine::restore_output(run.runtime());
  }
  const platform::Screen& screen() { return run.runtime().screen(); }
  std::string row(int r) { return screen().row_text(r); }
  std::string text_at(int r, int col, int width) {
    return row(r).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
  }

  engine::testing::ReportRun run;
  ui::FrameStyle frame{.plogo = "KAVELD REPORTS",
                       .c_base = "GR+/B,W+/R",
                       .c_back = "W/R",
                       .c_logo = "W+/N",
                       .c_laser = "W+/B,N/W",
                       .c_blink = "R*/N"};
  std::string thedevice = "LPT1";
  std::string prtname = "IBM/Epson & Emulators";
  PrinterContext context{run.runtime(), run.toolkit(), frame, thedevice, prtname};
};

}  // namespace kaveld::printers::testing
