// P_READY: the printer readiness prompt, asked before anything is sent to the printer (a
// report run to the printer, the printer rule routines, label printing). It tests the
// port and, while the printer is not ready, lets the operator retry or abort.
//
// The port name is compared in upper case, trailing blanks ignored: a name holding "COM"
// is ready at once (serial ports are not tested); "LPT1", "LPT2" and "LPT3" are tested
// with ISPRN (system_services.h: the port's target set up and writable now); any other
// name (PRN included) is not ready, and no prompt is shown for it.
//
// While the port is not ready: a box (9, 29)-(12, 51) in c_base (c_popcol while start-up
// has not set c_base) with " " + the trimmed port name + " ERROR " on its top border at
// (9, 34), and the pick list "Retry Printer " / "Abort         " in (10, 32)-(11, 49),
// starting on Retry; why the port is not ready (its target, the setting it came from and
// the problem) centred on row 14, below the box's shadow. Abort answers false; Retry and Escape
// close the box and test the port again, and the box comes back while it is still not ready.
#pragma once

#include <string_view>

#include "ui/toolkit.h"

namespace kaveld::ui {

// P_READY(port): true when the port is ready (or was made ready while the prompt stood),
// false when the operator aborted or the name is no port that can be tested.
bool p_ready(Toolkit& toolkit, std::string_view port);
// P_READY(): the port LPT1.
bool p_ready(Toolkit& toolkit);

}  // namespace kaveld::ui
