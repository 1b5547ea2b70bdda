// What the printer set-up dialogues are handed: the runtime context, the screen toolkit,
// the screen frame's title and colours, and the session's printer and port, which they
// set. The caller (the main menu, from the main loop's control flags) owns those; the
// context only refers to them. The laser set-up's own flag lives here, for the length of
// the set-up.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"
#include "ui/screen_frame.h"
#include "ui/toolkit.h"

namespace kaveld::printers {

struct PrinterContext {
  platform::Runtime& runtime;
  ui::Toolkit& toolkit;

  // The title and the colours: c_logo the title, c_base the bars of rows 1 and 24 and the
  // printer list, c_back the box behind it, c_laser the laser menu, c_blink "Printer Error".
  const ui::FrameStyle& frame;

  std::string& thedevice;  // the port: "LPT1", "LPT2" or "COM1"
  std::string& prtname;    // the printer model's name
  bool getout = false;     // the laser set-up was left after a printer error

  platform::Console& console() { return runtime.console(); }
  platform::Keyboard& keyboard() { return runtime.keyboard(); }
};

}  // namespace kaveld::printers
