// The saved reports: _USEDEF lists the definitions of the current folder, loads the one
// chosen, shows it on the review screen (review_screen.h) and runs, keeps or deletes it;
// RPTUPD offers to edit a loaded definition before its run.
//
//   list --Escape--> main menu (control.exit)
//    | a name
//    v
//   review --"  Run This Report" no--> "  Save Definition": yes keeps, no deletes --> list
//    | yes
//    v
//   primary table opened -> RPTUPD -> secondary table opened -> PRNT_RPT
//    | "  Run Another Report": yes --> list, no --> main menu
//
// Editing menu (RPTUPD): "No Report Edit  " (or Escape) runs as loaded; "Parameters/Query"
// the parameters form and, on request, the query builder; "Recreate Report " the
// parameters form and the whole design of each table. An edited definition may be saved
// ("  Save New Changes", then the save dialogue with its replace question); the run goes
// on with the edited definition either way.
//
// Other workstations may delete, replace or add definitions while the list is shown: the
// list is read again at every return to it, a definition gone when chosen is reported,
// and one replaced since it was loaded is not deleted. A file that is not a definition is
// refused with its problem, and the list comes back. A table or index that cannot be
// opened is reported once ("FILE OPEN FAILED - "), and the list comes back through the
// main menu's next call.
#pragma once

#include <functional>

#include "engine/report_context.h"

namespace kaveld::saved {

// _USEDEF: one round of the saved reports; `initglob` resets the definition and the
// control flags before a definition is loaded. control.exit true on return sends the
// operator back to the main menu; false makes the main menu call it again.
void usedef(engine::ReportContext& context, const std::function<void()>& initglob);

// RPTUPD: the editing menu for the loaded definition, with its primary table open in work
// area 1.
void rptupd(engine::ReportContext& context);

}  // namespace kaveld::saved
