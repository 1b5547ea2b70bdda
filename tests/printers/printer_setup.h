// The printer set-up dialogues on a headless runtime for the printer tests: a key script,
// the report-state values the dialogues set, and the ports LPT1 and LPT2 printing into
// files of the scratch folder (LPT3 and COM1 not set up, no settings file).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/relations.h"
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
    engine::ReportState& state = run.state;
    state.rtype = "S1";
    state.db_count = 1;
    state.mtitle1 = "ITEMS";
    state.prtname = prtname;
    state.compress = compress;
    engine::testing::ReportRun::columns(state.fldnam_01, state.fldesc_01,
                                        {{"NAME", "NAME"}, {"QTY", "Q"}});
    engine::route_to_printer(run.runtime(), state, "LPT1");
    engine::get_finfo(run.runtime(), state);
    engine::run_report(run.runtime(), run.toolkit(), state);
    engine::restore_output(run.runtime());
  }
  const platform::Screen& screen() { return run.runtime().screen(); }
  std::string row(int r) { return screen().row_text(r); }
  std::string text_at(int r, int col, int width) {
    return row(r).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
  }

  engine::testing::ReportRun run;
  std::string plogo = "KAVELD REPORTS";
  std::string c_logo = "W+/N";
  std::string c_base = "GR+/B,W+/R";
  std::string c_back = "W/R";
  std::string c_laser = "W+/B,N/W";
  std::string c_blink = "R*/N";
  std::string thedevice = "LPT1";
  std::string prtname = "IBM/Epson & Emulators";
  PrinterContext context{run.runtime(), run.toolkit(), plogo,   c_logo,    c_base,
                         c_back,        c_laser,       c_blink, thedevice, prtname};
};

}  // namespace kaveld::printers::testing
