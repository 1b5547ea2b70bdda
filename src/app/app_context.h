// What every dialogue of a run is handed: the runtime context, the screen toolkit, the
// report state, and the dialogues of the other subsystems the main loop and the main menu
// pass control to. The main loop makes one for the length of the run.
//
// A restart (F3) can close every table from inside any wait: a dialogue keeps no pointer
// or reference into a work area across a wait and looks the area up again afterwards,
// and returns as soon as it sees `state.redo`.
#pragma once

#include <functional>

#include "app/report_state.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::app {

struct AppContext;

// The dialogues of the other subsystems. An empty one is not there yet: the main menu
// then says, for the entries that lead to it, that the entry is not available yet.
struct Dialogues {
  using Step = std::function<void(AppContext&)>;
  // The report menu: sets rtype and db_count and clears mmenu, or sets mtype back to " ".
  Step get_input;
  // The primary table and its index, then the design steps (the label flow ends it after
  // the index, the index builder after the table).
  Step proc_01b;
  Step proc_02b;   // the secondary table of a two-table report
  Step get_finfo;  // fills the field tables before a run
  Step prnt_rpt;   // runs the report the state describes
  Step do_query;   // the query step of the label flow
  Step clabel;     // the label dialogue
  Step bldndx;     // the report index builder
  Step usedef;     // one round of the saved reports (sets state.exit to leave)
  Step prnport;    // the printer port choice (thedevice and the output's port)
  Step prsetup;    // the printer setup

  bool offers_design() const { return get_input && proc_01b && proc_02b && get_finfo && prnt_rpt; }
  bool offers_saved_reports() const { return bool(usedef); }
  bool offers_labels() const { return proc_01b && do_query && clabel; }
  bool offers_printer_setup() const { return prnport && prsetup; }
  bool offers_index_builder() const { return proc_01b && bldndx; }
};

// The dialogues built so far, as the program runs them.
Dialogues available_dialogues();
// Sets prnport and prsetup to the printer set-up (printer_dialogues.cpp).
void add_printer_dialogues(Dialogues& dialogues);

struct AppContext {
  platform::Runtime& runtime;
  ui::Toolkit& toolkit;
  ReportState& state;
  const Dialogues& dialogues;

  platform::Console& console() { return runtime.console(); }
  platform::Keyboard& keyboard() { return runtime.keyboard(); }
};

}  // namespace kaveld::app
