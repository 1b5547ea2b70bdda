// PRNPORT: the printer port menu, the first step of the printer set-up.
//
// Rows 2-22 blanked in W/N; a box at rows 8-12, columns 30-46 in the pop-up colour with
// "[Printer Port]" on its top edge at (8, 32); the prompts "LPT1", "LPT2" and "COM1" at
// rows 9, 10 and 11, column 36, a light-bar menu starting on LPT1.
//
// A choice sets thedevice and routes printer output to that port. Escape keeps the port
// chosen before, its name and its routing alike, so the port shown and tested and the one
// printed to never differ. A port whose setting cannot be used (an unknown target kind, a
// malformed queue name, a faulty settings file) is reported when it is chosen, naming the
// port, the setting and the problem; it stays chosen, and nothing is sent to it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "printers/printer_context.h"

namespace kaveld::printers {

inline constexpr std::array<std::string_view, 3> port_menu_entries = {"LPT1", "LPT2", "COM1"};

// PRNPORT(): the port name.
std::string prnport(PrinterContext& context);

}  // namespace kaveld::printers
