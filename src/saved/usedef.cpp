#include "saved/usedef.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "definitions/writedef.h"
#include "engine/report_tables.h"
#include "engine/restart.h"
#include "engine/run.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "saved/definition_list.h"
#include "saved/review_screen.h"
#include "ui/screen_frame.h"

namespace kaveld::saved {

namespace {

constexpr double problem_seconds = 7;

// Leaving the saved reports for the main menu.
void leave_to_main_menu(engine::ReportContext& ctx) {
  ctx.console().setcolor(ui::plain_color);
  ui::clear_screen(ctx.runtime);
  ctx.control.exit = true;
  ctx.control.oldef = false;
}

void paint_list_frame(engine::ReportContext& ctx) {
  ui::paint_title_rows(ctx.console(), ctx.frame(), "[  Select Report Definition  ]");
  ui::base_bar(ctx.console(), ctx.frame(), 24,
               "ENTER to Select Report  -  ESC to Return to Main Menu");
}

// The pick list of definitions in its two boxes: the name chosen, or "" for Escape.
std::string choose_definition(engine::ReportContext& ctx, const std::vector<std::string>& names) {
  platform::Console& console = ctx.console();
  paint_list_frame(ctx);
  ui::wincl(console);
  const std::string outer = ctx.toolkit.makebox(5, 26, 19, 53, ctx.frame().c_back);
  const std::string inner = ctx.toolkit.makebox(6, 28, 17, 51, ctx.frame().c_base);
  console.devpos(6, 36);
  console.devout("[Select]");
  const int choice = platform::achoice(console, 7, 34, 16, 45, names, {}, {}, 1, -1, "_USEDEF");
  ctx.toolkit.unbox(inner);
  ctx.toolkit.unbox(outer);
  return choice <= 0 ? std::string() : names[static_cast<std::size_t>(choice - 1)];
}

// "No" at "  Save Definition": the chosen file, and only it, removed; not when another
// workstation has replaced it since it was loaded (that version was never shown here).
void delete_definition(engine::ReportContext& ctx, const std::string& name,
                       const FileStamp& loaded) {
  const FileStamp now = stamp_of(name);
  if (!now.exists) {
    definitions::show_file_problem(ctx, name + ": already deleted by another workstation",
                                   problem_seconds);
    return;
  }
  if (!loaded.exists || now != loaded) {
    definitions::show_file_problem(
        ctx, name + ": changed by another workstation since it was loaded; not deleted",
        problem_seconds);
    return;
  }
  if (std::remove(name.c_str()) != 0) {
    const int error = errno;
    definitions::show_file_problem(ctx, name + ": cannot be deleted: " + std::strerror(error),
                                   problem_seconds);
  }
}

// The chosen definition run: its tables opened (the secondary one after the editing menu,
// which may re-create the design), the editing menu, the run. False when the round ends
// here (a failed open or a restart); the main menu then shows the list again.
bool open_edit_and_run(engine::ReportContext& ctx) {
  platform::Runtime& runtime = ctx.runtime;
  ui::wincl(ctx.console());
  runtime.areas().close_all();
  if (const engine::TableOpen primary = engine::open_primary(runtime, ctx.def); !primary) {
    engine::fail(ctx, primary.file(), primary.message());
    return false;
  }
  rptupd(ctx);
  if (!ctx.control.redo && ctx.def.db_count >= 2) {
    if (const engine::TableOpen secondary = engine::open_secondary(runtime, ctx.def); !secondary) {
      engine::fail(ctx, secondary.file(), secondary.message());
      return false;
    }
  }
  if (!ctx.control.redo) {
    ui::wincl(ctx.console());
    engine::prnt_rpt(ctx);
  }
  if (ctx.control.redo) {
    ctx.console().setcolor("W/N,N/W");
    ui::clear_screen(ctx.runtime);
    return false;
  }
  return true;
}

}  // namespace

void usedef(engine::ReportContext& ctx, const std::function<void()>& initglob) {
  platform::Console& console = ctx.console();
  platform::Keyboard& keyboard = ctx.keyboard();
  ui::ToolkitSettings& settings = ctx.toolkit.settings();
  ui::arrow0(keyboard);
  std::vector<std::string> names = definition_names();
  paint_list_frame(ctx);
  if (names.empty()) {
    ctx.control.mtype = " ";
    leave_to_main_menu(ctx);
    return;
  }

  for (;;) {
    const std::string name = choose_definition(ctx, names);
    if (name.empty()) {
      ctx.control.exit = true;
      if (ctx.control.redo) {
        console.setcolor("W/N,N/W");
        ui::clear_screen(ctx.runtime);
      } else {
        ui::wincl(console);
      }
      ctx.control.oldef = false;
      return;
    }

    const FileStamp before = stamp_of(name);
    bool loaded = false;
    FileStamp stamp;
    if (!before.exists) {
      definitions::show_file_problem(ctx, name + ": deleted by another workstation",
                                     problem_seconds);
    } else {
      ctx.control.oldef = true;
      initglob();
      loaded = definitions::readdef(ctx, name).ok();
      // Replaced while it was read: which version was loaded is not known, so it is kept
      // from deletion.
      if (stamp_of(name) == before) stamp = before;
    }

    if (loaded) {
      review_screen(ctx);
      console.setcolor("W/N,N/W");
      ui::arrow1(keyboard);
      if (ctx.toolkit.messyn("  Run This Report", 19, 29)) {
        if (!open_edit_and_run(ctx)) return;
        ui::arrow1(keyboard);
        console.setcolor(ui::plain_color);
        console.scroll(2, 20, 22, platform::Screen::max_col);
        if (!ctx.toolkit.messyn("  Run Another Report", 11, 28)) {
          leave_to_main_menu(ctx);
          return;
        }
        ctx.control.exit = false;
      } else if (!ctx.toolkit.messyn("  Save Definition", 19, 29) &&
                 keyboard.lastkey() != platform::keys::escape) {
        // Only an answer of NO deletes: Escape backs out of the question, keeping the file.
        delete_definition(ctx, name, stamp);
      }
    }

    // Back to the list, read again: other workstations may have changed the folder.
    names = definition_names();
    if (names.empty()) {
      leave_to_main_menu(ctx);
      return;
    }
    settings.c_popcol = ctx.frame().c_base;
    ui::wincl(console);
    ui::arrow0(keyboard);
  }
}

}  // namespace kaveld::saved
