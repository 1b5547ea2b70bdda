/*
 * Runs the laser menu: laserutil draws the box, then reopens a pick list in a loop and sends the
 * chosen entry's command on the open print job. laserrule is the list's callback; it records the
 * current place in a LaserPosition, from which the next round reopens, and decides whether a key
 * goes on, selects or aborts. A failed send or a printer found not ready sets getout in the shared
 * context, which ends the loop, and the print job is ended after it.
 */
#include "printers/laserutil.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/output/output_error.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"
#include "printers/laser_commands.h"
#include "printers/prsetup.h"
#include "ui/p_ready.h"
#include "ui/screen_frame.h"

namespace kaveld::printers {

namespace {

namespace keys = platform::keys;
using platform::AchoiceAnswer;
using platform::AchoiceMode;

constexpr int copies_row = 22, copies_col = 30;
constexpr std::size_t lpi_heading_width = 28;

// The menu's entry texts while it is open (copies and lines per inch change).
struct LaserMenu {
  std::vector<std::string> texts;
  std::vector<bool> selectable;
  LaserMenu() {
    for (const LaserEntry& e : laser_entries()) {
      texts.emplace_back(e.text);
      selectable.push_back(e.selectable);
    }
  }
  // Entries count from 1, like the laser_ constants and the choice laserutil works with, while the
  // vector counts from 0.
  std::string& text(int entry) { return texts[static_cast<std::size_t>(entry - 1)]; }
};

// "Number of copies? " and a two-digit field on row 22; nullopt on Escape.
std::optional<int> ask_copies(PrinterContext& c) {
  platform::Console& console = c.console();
  const std::string rows = console.savescreen(22, 0, 24, platform::Screen::max_col);
  int copies = 1;
  console.setcolor("W/N,N/W");
  console.scroll(22, 0, 23, platform::Screen::max_col);
  console.devpos(copies_row, copies_col);
  console.devout("Number of copies? ");
  std::vector<platform::Get> gets{
      platform::get_field(copies_row, copies_col + 18, copies, "99", "NCOPIES")};
  platform::readmodal(console, c.runtime.settings(), c.runtime.read_state(), gets, "LASERUTIL");
  const bool escaped = c.keyboard().lastkey() == keys::escape;
  console.setcolor(ui::plain_color);
  console.scroll(22, 0, 24, platform::Screen::max_col);
  console.setcolor(c.frame.c_laser);
  console.restscreen(22, 0, 24, platform::Screen::max_col, rows);
  // Escape overrides whatever the field holds, so a half-typed number is not sent.
  if (escaped) return std::nullopt;
  return copies;
}

// Sends a command on the open job; false (after telling the operator) when the port
// cannot take it.
bool send(PrinterContext& c, std::string_view command) {
  // The copies entry has no command of its own and must count as a success here, or laserutil
  // would stop before asking for the number.
  if (command.empty()) return true;
  platform::Printer& printer = c.runtime.output().printer();
  try {
    printer.send(command);
    printer.flush();
    return true;
  } catch (const platform::OutputError& fault) {
    c.console().error_tone();
    c.toolkit.msg("The printer command was not sent:", fault.what());
    return false;
  }
}

}  // namespace

AchoiceAnswer laserrule(PrinterContext& c, int top, int left, LaserPosition& at, AchoiceMode mode,
                        int element, int row) {
  platform::Console& console = c.console();
  // Asked on each call, before the mode is looked at, so a printer that is not ready ends the menu
  // even when no key needs handling.
  if (!rules_printer_ready(c, {top - 2, left + 2, top - 1, left, 29})) {
    c.getout = true;
    return AchoiceAnswer::abort;
  }
  // Stored before the returns below, so that the list can reopen on this entry after a selection
  // has closed it.
  at.nelement = element;
  at.nrelative = row;
  console.setcursor(false);
  if (mode != AchoiceMode::exception) return AchoiceAnswer::go_on;
  const int key = c.keyboard().lastkey();
  if (key == keys::escape) return AchoiceAnswer::abort;
  if (key != keys::enter) return AchoiceAnswer::go_on;
  if (ui::p_ready(c.toolkit, c.thedevice)) return AchoiceAnswer::select;
  console.error_tone();
  return AchoiceAnswer::abort;
}

void laserutil(PrinterContext& c, int top, int left) {
  platform::Console& console = c.console();
  platform::OutputRouter& output = c.runtime.output();
  LaserMenu menu;
  const int entries = static_cast<int>(menu.texts.size());
  // A flag left set by an earlier visit would end the loop at its first pick.
  c.getout = false;
  const int right = left + 28;
  const int last_row = platform::Screen::max_row;
  // With top at 7 the bottom is 19, so the list has rows 7 to 18 and shows twelve of the 43
  // entries at a time.
  const int bottom = entries >= last_row - top ? last_row - 5 : top + entries + 1;

  console.setcolor(c.frame.c_laser);
  console.scroll(top - 4, left - 2, bottom, right + 2);
  console.dispbox(top - 4, left - 2, bottom + 1, right + 2, platform::frame_single);
  c.toolkit.boxshadow(top - 3, left - 1, bottom + 1, right + 2);
  console.devpos(top - 3, left + 3);
  console.devout("HP LASER PRINTER SETUP");
  console.devpos(bottom + 1, left + 9);
  console.devout("ESC to Exit");

  // Clearing comes first: it drops keys typed ahead, which could otherwise pick a command, and
  // would also drop the blank if it came second. laserrule treats a blank as neither Enter nor
  // Escape and goes on.
  c.keyboard().clear();
  c.keyboard().stuff(" ");
  LaserPosition at;
  for (;;) {
    const int choice = platform::achoice(
        console, top, left, bottom - 1, right, menu.texts, menu.selectable,
        [&](AchoiceMode mode, int element, int row) {
          return laserrule(c, top, left, at, mode, element, row);
        },
        at.nelement, at.nrelative, "LASERUTIL");
    // This test must stay ahead of the lookups below, because a choice of 0 would index before the
    // first entry.
    if (c.keyboard().lastkey() == keys::escape || c.getout || choice == 0) break;
    console.setcolor(c.frame.c_laser);
    output.set_console(false);
    std::string command(laser_entries()[static_cast<std::size_t>(choice - 1)].command);
    if (choice == laser_twelve_pitch) command = twelve_pitch_command(c.prtname);
    // Entry 37, for example, gives index 4, which is "5", and so the command Esc "&l9.6C".
    if (choice >= laser_lpi_first && choice <= laser_lpi_last)
      command = lines_per_inch_command(
          lines_per_inch[static_cast<std::size_t>(choice - laser_lpi_first)]);
    // The menu texts change only after a successful send, so they do not show a setting the port
    // refused.
    if (!send(c, command)) {
      c.getout = true;
      break;
    }
    if (choice == laser_reset) {
      menu.text(laser_copies) = copies_text;
      menu.text(laser_lpi_heading) = lpi_reset_text;
    } else if (choice == laser_copies) {
      const std::optional<int> copies = ask_copies(c);
      if (copies) {
        if (!send(c, copies_command(*copies))) {
          c.getout = true;
          break;
        }
        menu.text(laser_copies) = std::string(copies_chosen_text) + std::to_string(*copies);
      }
    } else if (choice >= laser_lpi_first) {
      std::string heading =
          std::string(lpi_chosen_text) +
          std::string(lines_per_inch[static_cast<std::size_t>(choice - laser_lpi_first)]);
      // Entry 33 makes a heading of 26 characters, padded here to 28; the max keeps resize from
      // cutting a longer one.
      heading.resize(std::max(heading.size(), lpi_heading_width), ' ');
      menu.text(laser_lpi_heading) = heading;
    }
  }
  // The breaks out of the loop all arrive here, so console output is back on before the job is
  // ended and a failure reported.
  output.set_console(true);
  try {
    output.end_print_job();
  } catch (const platform::OutputError& fault) {
    console.error_tone();
    c.toolkit.msg("The printer commands were not printed:", fault.what());
  }
}

}  // namespace kaveld::printers
