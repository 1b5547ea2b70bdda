/*
 * Shows the main menu and turns the entry picked into the state the main loop acts on. get_menu
 * resets the run, then repeats one pass: bind the help key, paint the printer and directory rows,
 * run the pick list. A choice whose dialogue is not offered gets a message and the menu again;
 * printer setup and the directory change come back to it too. The others return with control flags
 * set that tell the menu stage what runs next.
 */
#include "app/main_menu.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/main_loop.h"
#include "engine/restart.h"
#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "ui/fileread.h"
#include "ui/fulldir.h"
#include "ui/screen_frame.h"

namespace kaveld::app {

namespace {

namespace keys = platform::keys;
using platform::Screen;

constexpr std::string_view menu_color = "W/N,N/W";
constexpr std::string_view printer_color = "+GR/N";

// The values are the pick list's results, so they must follow the order of main_menu_entries;
// say_not_available uses the same number to find an entry's name.
enum Choice {
  escape = 0,
  new_report = 1,
  saved_reports = 2,
  mail_labels = 3,
  printer_setup = 4,
  report_index = 5,
  change_directory = 6,
  leave = 7,
};

// The handler holds a reference to the context, so it must be unbound before the context goes
// away.
void bind_help(AppContext& c) {
  c.keyboard().set_hotkey(keys::f1, [&c](std::string_view, int, std::string_view) { genhelp(c); });
}

void unbind_help(AppContext& c) {
  c.keyboard().set_hotkey(keys::f1, {});
}

// Blanks rows top..bottom, columns 0..right, in the current colour.
void blank(platform::Console& console, int top, int bottom, int right = Screen::max_col) {
  console.scroll(top, 0, bottom, right);
}

// Row 20 (the printer and its port) and row 22.
void paint_printer_row(AppContext& c) {
  platform::Console& console = c.console();
  console.setcolor(ui::plain_color);
  blank(console, 20, 20);
  ui::say(console, 20, 0, ui::padc(c.control.prtname + " -> " + c.control.thedevice, 79),
          printer_color);
  blank(console, 22, 22);
}

// Row 24: the current directory and the help key.
void paint_directory_row(AppContext& c) {
  platform::Console& console = c.console();
  const std::string& base = c.config.frame.c_base;
  // Fills the row first, so that a short directory name leaves nothing of a longer one behind.
  ui::say(console, 24, 0, std::string(Screen::cols, ' '), base);
  ui::say(console, 24, 0, ui::center("Current Disk Directory: " + current_directory_text(), 79),
          base);
  // Painted last, so that a long path cannot cover it.
  ui::say(console, 24, 2, "F1-Help", base);
}

// The boxes and the pick list; the entry chosen, 0 for Escape.
int choose_entry(AppContext& c) {
  platform::Console& console = c.console();
  console.setcolor(menu_color);
  const std::string outer = c.toolkit.makebox(6, 24, 17, 54, c.config.frame.c_back);
  const std::string inner = c.toolkit.makebox(7, 26, 15, 52, c.config.frame.c_base);
  console.devpos(7, 35);
  console.devout("[Select]");
  const std::vector<std::string> items(main_menu_entries.begin(), main_menu_entries.end());
  // Rows 8 to 14 give seven lines, one for each of the choices 1 to 7.
  const int choice = platform::achoice(console, 8, 29, 14, 49, items);
  // The inner box was drawn over the outer one, so the two are taken down in reverse order.
  c.toolkit.unbox(inner);
  c.toolkit.unbox(outer);
  return choice;
}

// Choices count from 1 and the entries from 0, so choice 5 names entry 4. Escape (0) must not be
// passed, as it has no entry.
void say_not_available(AppContext& c, int choice) {
  const std::string entry(platform::trim(main_menu_entries[static_cast<std::size_t>(choice - 1)]));
  c.toolkit.msg(not_available_seconds, entry + " is not available yet");
}

}  // namespace

// Drops the leading slash: "/srv/reports" becomes "srv/reports", and the root directory gives an
// empty text, as does a directory that cannot be determined.
std::string current_directory_text() {
  std::error_code error;
  const std::string path = std::filesystem::current_path(error).string();
  if (error) return {};
  return path.starts_with('/') ? path.substr(1) : path;
}

void genhelp(AppContext& c) {
  platform::Console& console = c.console();
  console.setcolor(ui::plain_color);
  blank(console, 2, 23);
  if (platform::file_exists(help_file)) {
    c.toolkit.settings().c_popcol = c.config.frame.c_base;
    ui::fileread(c.toolkit, 3, 2, 22, 77, help_file);
  } else {
    console.devpos(12, 0);
    console.devout(ui::center("Please Copy KAVELD.DOC Into This Directory", 79));
    console.devpos(18, 0);
    console.setcolor(printer_color);
    console.wait_any_key();
    console.setcolor(ui::plain_color);
  }
  // Help has blanked the rows the menu stands on. The stuffed Escape makes the interrupted pick
  // list return 0, and get_menu's next pass paints the menu afresh.
  c.keyboard().stuff("\x1b");
}

void get_menu(AppContext& c) {
  platform::Console& console = c.console();
  platform::Keyboard& keyboard = c.keyboard();
  const Dialogues& d = c.dialogues;

  console.setcursor(false);
  // A restart makes sense only within a task, so its key is off while the menu shows; the new
  // report and label choices bind it again.
  engine::unbind_restart(keyboard);
  keyboard.set_hotkey(keys::f5, {});
  c.def.db_count = 0;
  initglob(c);
  console.setcolor(ui::plain_color);
  blank(console, 2, 22);
  ui::paint_title_rows(console, c.frame(), main_menu_name);
  console.setcolor(menu_color);

  for (;;) {
    bind_help(c);
    ui::wincl(console);
    paint_printer_row(c);
    paint_directory_row(c);
    const int choice = choose_entry(c);
    unbind_help(c);
    // Within this switch, break leads to the "not available" message below, while continue starts
    // the next pass without one.
    switch (choice) {
      case new_report:
        if (!d.offers_design()) break;
        // mmenu is left alone here, so the menu stage goes round again and mode "R" opens the
        // report menu.
        c.control.mtype = "R";
        console.setcolor(ui::plain_color);
        blank(console, 2, 23);
        engine::bind_restart(c);
        return;
      case saved_reports:
        if (!d.offers_saved_reports()) break;
        c.control.mtype = " ";
        // Cleared first so that usedef runs at least once; it runs again until control.exit is
        // set.
        c.control.exit = false;
        while (!c.control.exit) d.usedef(c);
        blank(console, 2, 23, 70);
        return;
      case mail_labels:
        if (!d.offers_labels()) break;
        // The main loop compares without trailing blanks, so this matches its "M1" test. With
        // mmenu off, the menu stage ends and the task starts.
        c.def.rtype = "M1 ";
        c.control.mmenu = false;
        engine::bind_restart(c);
        blank(console, 2, 23, 70);
        return;
      case printer_setup:
        if (!d.offers_printer_setup()) break;
        console.setcursor(true);
        ui::arrow1(keyboard);
        d.prnport(c);
        d.prsetup(c);
        ui::arrow0(keyboard);
        console.setcursor(false);
        console.setcolor(ui::plain_color);
        blank(console, 2, 22);
        // The title rows are otherwise painted only ahead of the loop. The next pass repaints the
        // printer row from prtname and thedevice as they stand after the dialogues.
        ui::paint_title_rows(console, c.frame(), main_menu_name);
        continue;
      case report_index:
        // Tested ahead of the dialogue, so a disallowed builder gives no message either.
        if (!c.config.allow) continue;  // the entry is there, and does nothing
        if (!d.offers_index_builder()) break;
        c.control.mtype = "X1";
        c.control.mmenu = false;
        engine::unbind_restart(keyboard);
        blank(console, 2, 23, 70);
        return;
      case change_directory:
        console.setcolor(ui::plain_color);
        blank(console, 2, 23);
        console.setcursor(true);
        ui::arrow1(keyboard);
        ui::fulldir(c.runtime, c.toolkit);
        ui::arrow0(keyboard);
        console.setcursor(false);
        console.setcolor(c.config.frame.c_base);
        continue;
      case leave:
        console.setcursor(true);
        console.setcolor(ui::plain_color);
        ui::clear_screen(c.runtime);
        // Makes the menu stage report that the operator left, which ends the main loop.
        c.control.byebye = true;
        ui::arrow1(keyboard);
        // Takes back the fixed two decimals that initglob set.
        c.runtime.settings().fixed = false;
        c.runtime.settings().decimals = 0;
        return;
      default:  // Escape: the menu again
        continue;
    }
    say_not_available(c, choice);
  }
}

}  // namespace kaveld::app
