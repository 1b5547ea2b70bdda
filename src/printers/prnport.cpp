/*
 * Lets the operator pick the printer port from a light-bar menu in a pop-up box. A pick is stored
 * in the shared thedevice, passed to the output router and then checked for a usable setting;
 * leaving without a pick keeps the earlier port. Either way the port now in thedevice is returned.
 */
#include "printers/prnport.h"

#include "platform/output/port_settings.h"
#include "platform/screen/menu.h"
#include "ui/screen_frame.h"

namespace kaveld::printers {

namespace {

constexpr int box_top = 8, box_left = 30, box_bottom = 12, box_right = 46;
constexpr int title_col = 32;
constexpr int prompt_col = 36;
// The longest problem text a message line shows.
constexpr std::size_t message_width = 74;

// A port whose setting cannot be used is named at once, rather than when printing fails.
void report_setting_problem(PrinterContext& c, const std::string& port) {
  const platform::PortTarget target = platform::resolve_port(port);
  if (target.problem.empty()) return;
  std::string problem = target.problem;
  std::string rest;
  if (problem.size() > message_width) {
    // Breaks at the last blank up to index 74 and drops that blank: 100 characters with their last
    // such blank at 70 become lines of 70 and 29. Without a usable blank the cut falls at 74
    // exactly.
    std::size_t cut = problem.rfind(' ', message_width);
    if (cut == std::string::npos || cut == 0) cut = message_width;
    rest = problem.substr(cut + (problem[cut] == ' ' ? 1 : 0));
    problem.resize(cut);
    if (rest.size() > message_width) rest.resize(message_width);
  }
  const std::string first = "The printer port " + port + " cannot be used:";
  if (rest.empty())
    c.toolkit.msg(first, problem);
  else
    c.toolkit.msg(first, problem, rest);
}

}  // namespace

std::string prnport(PrinterContext& c) {
  platform::Console& console = c.console();
  console.setcolor(ui::plain_color);
  console.scroll(2, 0, 22, platform::Screen::max_col);
  console.devpos(2, 0);
  const std::string box =
      c.toolkit.makebox(box_top, box_left, box_bottom, box_right, c.toolkit.settings().c_popcol);
  const std::string before = c.thedevice;
  console.devpos(box_top, title_col);
  console.devout("[Printer Port]");
  platform::LightBarMenu menu(console);
  for (std::size_t i = 0; i < port_menu_entries.size(); ++i)
    menu.atprompt(box_top + 1 + static_cast<int>(i), prompt_col, port_menu_entries[i]);
  const int choice = menu.menuto(1, {}, "THEDEVICE", "PRNPORT");
  if (choice > 0) {
    c.thedevice = std::string(port_menu_entries[static_cast<std::size_t>(choice - 1)]);
    // The router has to be told as well, since changing the name alone would not redirect the
    // output.
    c.runtime.output().set_printer_port(c.thedevice);
  } else {
    c.thedevice = before;
  }
  // The box is taken down before any problem is reported, so the message does not share the screen
  // with it.
  c.toolkit.unbox(box);
  if (choice > 0) report_setting_problem(c, c.thedevice);
  return c.thedevice;
}

}  // namespace kaveld::printers
