// The working values of one report run: where the run is on its page, the accumulators,
// the destination chosen and the columns compiled for it. Private to the engine: the run
// frame (or a batch command) makes one for each run, every value starting as shown, and
// drops it at the end, so nothing of one run reaches the next.
//
// It reaches the definition it prints, the configuration its screens are drawn with and
// the main loop's control flags (a restart asked for during the run) through references
// to their owners, which outlive the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/report_context.h"

namespace kaveld::engine {

struct RunColumns;  // columns.h

using Accumulators = std::vector<double>;  // column_slots numbers, 0 at the start of a run

struct RunState {
  RunState(const ReportConfig& config, ReportDefinition& def, ReportControl& control)
      : config(config), def(def), control(control) {}
  explicit RunState(ReportContext& context)
      : RunState(context.config, context.def, context.control) {}

  const ReportConfig& config;
  ReportDefinition& def;
  ReportControl& control;

  int page = 1;         // page being printed
  int line = 1;         // line on the current page
  int level = 0;        // page-break level: 2 inside the secondary records of an "R2" group
  int acumpad = 4;      // extra width of totalled columns
  std::string moutput;  // formatted text of the current cell
  std::string buffer;   // blanks that lead a memo continuation line
  bool memprt = false;  // a memo column is being continued
  Accumulators l1_total = Accumulators(column_slots);  // " * Total"
  Accumulators l2_total = Accumulators(column_slots);  // " * Subtotal"
  Accumulators lr_total = Accumulators(column_slots);  // "** Total"
  Accumulators l1_total2 = Accumulators(column_slots);
  Accumulators l2_total2 = Accumulators(column_slots);
  Accumulators lr_total2 = Accumulators(column_slots);
  bool do_total = false;      // a total was accumulated in this run
  int nb = 1;                 // the primary side's accumulator slot (NB)
  int nb2 = 1;                // the secondary side's (NB2)
  std::string cmp_one = " ";  // leading component of the controlling key
  bool mprt = false;          // output goes to the printer
  bool malt = false;          // output goes to "REPORT.TXT"
  bool noprt = false;         // the operator abandoned the output step
  int gkount = 0;             // progress counter of the running report

  // The columns of the run, described and compiled once when it starts (columns.h).
  std::shared_ptr<RunColumns> run_columns;
};

}  // namespace kaveld::engine
