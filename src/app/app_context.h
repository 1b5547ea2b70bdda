// What the program's own dialogues are handed: what every dialogue gets (the runtime, the
// toolkit, the configuration, the report definition and the control flags:
// engine/report_context.h), and the dialogues of the other subsystems the main loop and
// the main menu pass control to. The main loop makes one for the length of the run; an
// AppContext is a ReportContext, so it is handed as it is to the subsystems' dialogues.
#pragma once

#include <functional>

#include "engine/report_context.h"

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
  Step prnt_rpt;   // runs the report the definition describes
  Step do_query;   // the query step of the label flow
  Step clabel;     // the label dialogue
  Step bldndx;     // the report index builder
  Step usedef;     // one round of the saved reports (sets control.exit to leave)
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

struct AppContext : engine::ReportContext {
  const Dialogues& dialogues;
};

}  // namespace kaveld::app
