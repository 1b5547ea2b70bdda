// LASERUTIL: the menu of HP LaserJet commands (laser_commands.h), each sent to the printer
// port the moment it is chosen; LASERRULE, the rules of its list.
//
// Screen (LASERUTIL(top, left), called with 7 and 25): right = left + 28; bottom = 19 (the
// 43 entries do not fit below row 7), otherwise top + 44. In c_laser: rows top - 4 to
// bottom blanked in columns left - 2 to right + 2, a single-line frame at rows top - 4 to
// bottom + 1 around them with its shadow, "HP LASER PRINTER SETUP" at (top - 3, left + 3),
// "ESC to Exit" on the bottom edge at (bottom + 1, left + 9); the entries as a pick list at
// rows top to bottom - 1, columns left to right, reopened after each command on the entry
// and window row it was left on.
//
// "Number of copies" asks for the number (0 to 99) on row 22 and shows it in its entry
// afterwards; a lines-per-inch entry shows its number in the heading; "HP Reset" puts both
// texts back. Escape at the copies question sends nothing.
//
// The commands of one visit to the menu form one print job, ended when the menu is left;
// each command is sent on as soon as it is chosen. Console output is off from the first
// command sent until the menu is left. When the printer is not ready (P_READY aborted),
// "Printer Error" is shown above the list and the menu ends with getout set; a command the
// port cannot take is reported, naming the port and the problem, and ends it the same way.
#pragma once

#include "platform/screen/achoice.h"
#include "printers/printer_context.h"

namespace kaveld::printers {

// LASERUTIL(top, left).
void laserutil(PrinterContext& context, int top, int left);

// Where LASERRULE keeps the entry and window row the list reopens on.
struct LaserPosition {
  int nelement = 1;
  int nrelative = 0;
};

// LASERRULE(mode, element, row) for the list at (top, left).
platform::AchoiceAnswer laserrule(PrinterContext& context, int top, int left, LaserPosition& at,
                                  platform::AchoiceMode mode, int element, int row);

}  // namespace kaveld::printers
