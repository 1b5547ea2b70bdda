// The printer set-up as the main menu runs it: the report state's printer values handed to
// the printer dialogues.
#include "app/app_context.h"
#include "printers/prnport.h"
#include "printers/prsetup.h"

namespace kaveld::app {

namespace {

printers::PrinterContext printer_context(AppContext& c) {
  ReportState& s = c.state;
  return {c.runtime, c.toolkit, s.plogo,     s.c_logo,  s.c_base, s.c_back,
          s.c_laser, s.c_blink, s.thedevice, s.prtname, s.getout};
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
