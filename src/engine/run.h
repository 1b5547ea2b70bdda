// The report run: the run frame PRNT_RPT the main loop and the saved-report flow call, the
// report itself (run_report) that batch runs call between their own routing and its end,
// and the field tables a run reads (GET_FINFO).
//
// A run, from start to end:
//
//   save offer (new designs) -> Report Ready -> destination -> printer ready?
//        |  Escape               |  Exit & Restart   |  abort
//        v                       v                   v
//      restart request        restart request      screen cleared, nothing written
//
//   -> pitch codes (printer) -> first page header -> per selected primary record:
//        poll one key (Escape ends the loop), thermometer (printer), pause (screen),
//        break test and subtotal lines, the record's columns (and for "R1" the secondary
//        record's on the same line), line end, page break when the page is full
//   -> closing totals -> end line -> form feed (printer) -> outputs restored
//   -> "Press any key" (screen) or the file in the viewer (disk file)
//
// "R2" reports walk their primary and secondary records in relational_two() (relations.h)
// inside the same frame. Output goes through QOUT/QQOUT only; the destination decides
// which outputs are on. The primary table is in work area 1 and the secondary one in work
// area 2, each with its controlling tag, opened by the caller.
#pragma once

#include <functional>

#include "engine/run_state.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

// PRNT_RPT: the whole run frame. `writedef` saves the definition (_WRITEDEF) when the
// operator accepts the save offer, which is made only for a definition not loaded from a
// file (oldef false) and only when `writedef` is given. Escape on the Report Ready screen
// or "Exit & Restart" leave state.control.redo set. A fault of the output or of a table file
// during the run is shown in a message; the outputs are restored in every case.
void prnt_rpt(ReportContext& context, const std::function<void()>& writedef = {});

// The report itself, written to the outputs the caller has switched on (state.mprt and
// state.malt say which destination that is): accumulators at 0, page 1, the pitch codes
// for the printer, the progress screen (printer), the records, totals and end line, the
// form feed at the end (printer). Soft seek is off. Does not restore the outputs (the
// caller does, restore_output in destination.h). Faults of the output or of a table file
// propagate (OutputError, FileError).
void run_report(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// GET_FINFO: the field tables of the primary table (work area 1) and, when db_count is 2
// or more, of the secondary one (work area 2): name, type, width and decimals of each of
// the table's fields that is a column of its side, in table order. Work area 1 is
// selected afterwards.
void get_finfo(platform::Runtime& runtime, ReportDefinition& def);

}  // namespace kaveld::engine
