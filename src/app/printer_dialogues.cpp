// The printer set-up as the main menu runs it: the session's printer and port and the
// screen frame handed to the printer dialogues.
#include "app/app_context.h"
#include "printers/prnport.h"
#include "printers/prsetup.h"

namespace kaveld::app {

namespace {

printers::PrinterContext printer_context(AppContext& c) {
  return {c.runtime, c.toolkit, c.frame(), c.control.thedevice, c.control.prtname};
}

}  // namespace

void add_printer_dialogues(Dialogues& dialogues) {
  dialogues.prnport = [](AppContext& c) {
    printers::PrinterContext context = printer_context(c);
    printers::prnport(context);
  };
  dialogues.prsetup = [](AppContext& c) {
    printers::PrinterContext context = printer_context(c);
    printers::prsetup(context);
  };
}

}  // namespace kaveld::app
