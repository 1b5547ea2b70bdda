// Restarting the main loop's pass: the F3 handler _REDOIT, FAIL for a table or index that
// cannot be opened, and the "F3-Restart" hint of the design screens.
//
// Both set control.redo and close every table at once, from wherever they are called (F3
// runs inside any wait state while it is bound). The dialogue that was running sees the
// flag, stops and returns; the main loop then begins a new pass, in which the reset gives
// every reset member its default again.
#pragma once

#include <string_view>

#include "engine/report_context.h"

namespace kaveld::engine {

// _REDOIT: the restart flag set, the form read in progress ended without its fields, every
// table closed; then the error beep and, in bright white on red, "When You Exit Present
// Function" / "     Program Will Restart     " for 2 seconds or until a key. The cursor is
// left off and C_POPCOL is the base colour again.
void redoit(ReportContext& context);

// F3 bound to _REDOIT (as start-up does, and the menus when a design or the label flow
// begins), or unbound.
void bind_restart(ReportContext& context);
void unbind_restart(platform::Keyboard& keyboard);

// FAIL(name): the form fields dropped, every table closed, the screen cleared in W/N, the
// error beep and "FILE OPEN FAILED - " followed by the trimmed name, in C_BACK, for 7
// seconds or until a key; then the restart flag set and C_POPCOL the base colour again.
// `problem`, when given, is what went wrong with the file, shown below (broken to fit).
void fail(ReportContext& context, std::string_view name, std::string_view problem = {});

// SHOW_QUIT: "F3-Restart" at (24, 1) in the base colour, unless `hidden` is given or a saved
// report is being re-created (control.edfull).
void show_quit(ReportContext& context, bool hidden = false);

}  // namespace kaveld::engine
