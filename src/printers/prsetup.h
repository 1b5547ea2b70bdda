// PRSETUP: the printer selection screen, then the "Hewlett Packard Setup" question that
// leads to the laser set-up (laserutil.h); PRINTER, the printer list; PRINTRULES, its key
// rules.
//
// The printer list (PRINTER(top, left), called with 10 and 27): right = left + 25,
// bottom = top + 7. An outer box at rows top - 5 to bottom + 3, columns left - 4 to
// right + 4 in c_back; inside it, in c_base, a single-line frame at rows top - 4 to
// bottom + 1, columns left - 2 to right + 2 with its shadow, "   PRINTER SELECTIONS   "
// at (top - 3, left + 1); the seven models (engine/printer_models.h) as a pick list at
// rows top to bottom, columns left to right - 1. The printer's readiness is tested as
// soon as the list opens and again before every key the list waits for.
//
// prtname becomes the chosen model's name; Escape, or a list ended because the printer is
// not ready, leaves "IBM/Epson & Emulators" whatever was chosen before.
#pragma once

#include <string_view>

#include "platform/screen/achoice.h"
#include "printers/printer_context.h"

namespace kaveld::printers {

inline constexpr std::string_view printer_selection_name =
    "[  Printer Selection for Compressed Print 17cpi  ]";
inline constexpr std::string_view printer_selection_hint = "ENTER Selects Printer";
inline constexpr std::string_view laser_setup_name =
    "[  Setup For Hewlett Packard Laser Printers  ]";
inline constexpr std::string_view laser_setup_hint = "ENTER Selects Laser Setup";
inline constexpr std::string_view laser_question = " Hewlett Packard Setup";
inline constexpr std::string_view printer_error = "      Printer Error     ";

// PRSETUP().
void prsetup(PrinterContext& context);

// PRINTER(top, left).
void printer(PrinterContext& context, int top, int left);

// PRINTRULES(mode, element, row) for the list at (top, left): the printer not ready (after
// P_READY's retry or abort) shows "Printer Error" in c_blink at (top - 2, left) and ends
// the list without a choice; ready, that place is blanked, and a key the list handed over
// decides: Escape ends it without a choice, Enter chooses, any other goes on.
platform::AchoiceAnswer printrules(PrinterContext& context, int top, int left,
                                   platform::AchoiceMode mode);

// Where a list's rules show "Printer Error" and what they blank while the printer is ready.
struct ErrorPlace {
  int error_row, error_col;
  int blank_row, blank_col, blank_width;
};
// The printer test both lists' rules start with: P_READY on thedevice; not ready,
// "Printer Error" in c_blink; ready, the place blanked. The colour setting is kept.
bool rules_printer_ready(PrinterContext& context, const ErrorPlace& place);

// Rows 0, 1 and 24 of the set-up screens: the title in c_logo, the screen's name and the
// key hint centred on bars of c_base.
void paint_setup_frame(PrinterContext& context, std::string_view name, std::string_view hint);

}  // namespace kaveld::printers
