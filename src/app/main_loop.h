// The report writer's run (_D_RPT): the configuration, the report definition and the
// control flags made (report_setup.h), the one-time housekeeping, then the main loop until the
// operator leaves.
//
// One pass of the loop: the reset (_INITGLOB), a cleared screen and SET_COLOR; the menu
// stage, repeated while control.mmenu holds: the main menu (mtype " ", main_menu.h) or the
// report menu (mtype "R"); then the processing stage: the primary table and the design
// (proc_01b), the label flow (rtype "M1 "), the index builder (mtype "X1") or the
// secondary table (db_count above 1), the field tables and the report run. A restart
// (control.redo, set by F3 or a failed open) ends the pass early; the next pass keeps mtype,
// so F3 during a design brings the report menu back, and Escape at the index builder's table
// list shows that list again. "Exit Report Writer" in the main menu
// ends the loop: the screen cleared, the definition and the flags discarded (WIPEM), every table
// closed.
#pragma once

#include "app/app_context.h"
#include "app/configuration.h"

namespace kaveld::app {

// _D_RPT: runs until the operator leaves the system.
void d_rpt(platform::Runtime& runtime, const Configuration& configuration,
           const Dialogues& dialogues);

// The main loop itself, from its first pass (the context made and _HSEKEEP run already).
void main_loop(AppContext& context);

// _INITGLOB: fixed decimals on with 2 decimals, soft seek off, exact comparison on; every
// table closed and work area 1 selected; every reset member at its reset value.
void initglob(AppContext& context);

// WIPEM: the definition and the control flags discarded (every member back to an empty
// value) and the keys the run bound (F1, F3, F5, Left, Right) unbound, so that no handler
// outlives them.
void wipem(AppContext& context);

// The keys the run binds, unbound.
void unbind_run_keys(platform::Keyboard& keyboard);

}  // namespace kaveld::app
