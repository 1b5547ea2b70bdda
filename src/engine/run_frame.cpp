/*
 * Frames a report run and drives the report itself. prnt_rpt takes the operator through the save
 * offer, the start screen and the destination, then calls run_report, which resets the run state,
 * prepares the columns and hands over to one of two record walkers. State passes along in one
 * RunState, whose mprt and malt choose the printer or the disk file, with the screen when both are
 * off. Faults thrown during the report surface in prnt_rpt, which restores the outputs before
 * showing them.
 */
#include <algorithm>
#include <stdexcept>

#include "engine/columns.h"
#include "engine/destination.h"
#include "engine/printer_models.h"
#include "engine/record_loop.h"
#include "engine/relations.h"
#include "engine/run.h"
#include "engine/run_screens.h"
#include "engine/totals.h"
#include "platform/base/text.h"
#include "platform/screen/keys.h"
#include "ui/fileread.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

// The field tables of one side: the table's fields that are columns, in table order.
void fill_field_tables(platform::Runtime& runtime, int area, const ColumnTable& names,
                       FieldTexts& name, FieldTexts& type, FieldNumbers& wide, FieldNumbers& decm) {
  runtime.areas().select(area);
  name.assign(field_slots, std::nullopt);
  type.assign(field_slots, std::nullopt);
  wide.assign(field_slots, std::nullopt);
  decm.assign(field_slots, std::nullopt);
  // The four tables are emptied first, so an area without a table leaves no entries of an earlier
  // report behind.
  if (!runtime.areas().current().used()) return;
  std::size_t n = 0;
  for (const platform::FieldInfo& f : runtime.areas().current().afields()) {
    // Only the column's name is trimmed, and a calculation that equals no field name gets no
    // entry. With fields NAME, CITY, AMT and columns AMT, NAME, slot 0 holds NAME and slot 1 AMT.
    const bool used = std::any_of(names.begin(), names.end(), [&](const auto& entry) {
      return entry && platform::trim(*entry) == f.name;
    });
    if (!used || n == field_slots) continue;
    name[n] = f.name;
    type[n] = std::string(1, f.type);
    wide[n] = f.width;
    decm[n] = f.decimals;
    // Advances for kept fields only, which keeps the four tables parallel and without gaps.
    ++n;
  }
}

// The arrow keys' two states around the save offer's prompt.
void arrows_free(platform::Keyboard& keyboard) {
  keyboard.set_hotkey(platform::keys::left, {});
  keyboard.set_hotkey(platform::keys::right, {});
}
void arrows_swallowed(platform::Keyboard& keyboard) {
  // A handler that does nothing still claims the key, whereas the empty one in arrows_free removes
  // the binding.
  const auto zippo = [](std::string_view, int, std::string_view) {};
  keyboard.set_hotkey(platform::keys::left, zippo);
  keyboard.set_hotkey(platform::keys::right, zippo);
}

void save_offer(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state,
                const std::function<void()>& writedef) {
  platform::Console& console = runtime.console();
  ui::topl(console, state.config.frame);
  ui::base_bar(console, state.config.frame, 1, "[  Save Report Definition  ]");
  ui::base_bar(console, state.config.frame, 24, "Enter Y to Save  -  N to Discard");
  ui::wincl(console);
  platform::Keyboard& keyboard = runtime.keyboard();
  arrows_free(keyboard);
  // F3 stays unbound after the offer; nothing in the run frame binds it again.
  keyboard.set_hotkey(platform::keys::f3, {});
  if (toolkit.messyn("  Save Definition", 11, 30)) writedef();
  arrows_swallowed(keyboard);
}

void show_fault(ui::Toolkit& toolkit, const RunState& state, const std::string& what) {
  // The message box holds lines of up to 70 characters: a longer problem takes two.
  constexpr std::size_t room = 70;
  // A problem of 100 characters shows as 70 and 30; anything past 140 is cut off.
  const std::string first = what.substr(0, room);
  const std::string second = what.size() > room ? what.substr(room, room) : std::string();
  ui::ToolkitSettings& settings = toolkit.settings();
  settings.c_popcol = state.config.frame.c_back;
  toolkit.console().error_tone();
  if (second.empty())
    toolkit.msg("The report could not be finished:", first);
  else
    toolkit.msg("The report could not be finished:", first, second);
  settings.c_popcol = state.config.frame.c_base;
}

}  // namespace

void get_finfo(platform::Runtime& runtime, ReportDefinition& def) {
  fill_field_tables(runtime, 1, def.fldnam_01, def.db01name, def.db01type, def.db01wide,
                    def.db01decm);
  // With a single table the secondary field tables keep what they held.
  if (def.db_count >= 2)
    fill_field_tables(runtime, 2, def.fldnam_02, def.db02name, def.db02type, def.db02wide,
                      def.db02decm);
  runtime.areas().select(1);
}

void run_report(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state) {
  runtime.settings().softseek = false;
  runtime.areas().select(1);
  init_accum(state);
  state.page = 1;
  state.line = 1;
  state.do_total = false;
  state.memprt = false;
  state.nb = 1;
  state.nb2 = 1;
  state.level = 1;
  state.gkount = 0;
  prepare_run(runtime, state);
  // Releases the prepared columns on a normal return and also when a fault propagates out of the
  // record walk.
  struct Release {
    RunState& state;
    ~Release() { release_run(state); }
  } release{state};
  if (state.mprt) {
    // The normal pitch goes out first, so compressed print is added to a known setting.
    const PitchCodes codes = pitch_codes(state.control.prtname);
    runtime.output().qout(codes.normal);
    if (state.def.compress) runtime.output().qout(codes.compressed);
  }
  thermchek(runtime, state, 1);
  // An "R1" report has a secondary table too, but record_loop prints both sides; with db_count 2,
  // "R2" goes to relational_two.
  if (state.def.db_count >= 2 && !is_rtype(state.def, "R1"))
    relational_two(runtime, toolkit, state);
  else
    record_loop(runtime, toolkit, state);
  if (state.mprt) runtime.output().eject();
  thermchek(runtime, state, 2);
}

void prnt_rpt(ReportContext& context, const std::function<void()>& writedef) {
  platform::Runtime& runtime = context.runtime;
  ui::Toolkit& toolkit = context.toolkit;
  RunState state(context);
  runtime.settings().softseek = false;
  if (!state.control.oldef && writedef) save_offer(runtime, toolkit, state, writedef);
  runtime.areas().select(1);
  init_accum(state);
  stop_go(runtime, state);
  // No destination has been chosen yet, so there are no outputs to restore, unlike the restart
  // after sel_output.
  if (state.control.redo) return;
  sel_output(runtime, toolkit, state);
  // Abandoning the output step becomes a restart request, and noprt is cleared so that it cannot
  // carry over.
  if (state.noprt) {
    state.control.redo = true;
    state.noprt = false;
  }
  if (state.control.redo) {
    restore_output(runtime);
    return;
  }
  if (state.mprt && !start_printer(runtime, toolkit, state)) return;
  if (!state.mprt && !state.malt) sho_paws(toolkit, state);
  bool finished = true;
  try {
    run_report(runtime, toolkit, state);
    // Inside the try block, so a fault while the outputs are being restored is reported like one
    // from the run.
    restore_output(runtime);
  } catch (const std::runtime_error& fault) {
    finished = false;
    // Comes before the second restore attempt, which may throw again, so the console is already on
    // for the message.
    runtime.output().set_console(true);
    try {
      restore_output(runtime);
    } catch (const std::runtime_error&) {
      // The fault that stopped the run is the one to tell.
    }
    runtime.console().setcolor(ui::plain_color);
    ui::clear_screen(runtime);
    show_fault(toolkit, state, fault.what());
  }
  // After a fault the message has already been shown, so neither the key wait nor the viewer
  // follows; a printer run needs neither.
  if (finished) {
    if (!state.mprt && !state.malt) {
      runtime.console().wait_any_key();
    } else if (state.malt) {
      ui::fileread(toolkit, 2, 2, 22, 78, "REPORT.TXT");
    }
  }
  runtime.console().setcolor("W/N,N/W");
  ui::clear_screen(runtime);
}

}  // namespace kaveld::engine
