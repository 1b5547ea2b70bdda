// What the printer set-up dialogues are handed: the runtime context, the screen toolkit,
// the screen frame's texts and colours, and the report-state values they read and set.
// The caller (the main menu) owns those values; the context only refers to them. The
// laser set-up's own flag lives here, for the length of the set-up.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::printers {

struct PrinterContext {
  platform::Runtime& runtime;
  ui::Toolkit& toolkit;

  // The configuration, read only.
  const std::string& plogo;    // the title line
  const std::string& c_logo;   // its colour
  const std::string& c_base;   // bars of rows 1 and 24, the printer list
  const std::string& c_back;   // the box behind the printer list
  const std::string& c_laser;  // the laser set-up menu
  const std::string& c_blink;  // "Printer Error"

  std::string& thedevice;  // the port: "LPT1", "LPT2" or "COM1"
  std::string& prtname;    // the printer model's name
  bool getout = false;     // the laser set-up was left after a printer error

  platform::Console& console() { return runtime.console(); }
  platform::Keyboard& keyboard() { return runtime.keyboard(); }
};

}  // namespace kaveld::printers
