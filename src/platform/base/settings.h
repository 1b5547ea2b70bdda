// The run-time settings every layer reads (numbered as the system numbers them).
// Owned by the runtime context; the defaults are those the system runs with.
// The screen layer's settings are kept by what they govern, which the runtime context
// also owns: type-ahead (14) by the keyboard; console (17), alternate (18, 19), device
// (20), printer echo (23) and printer port (24) by the output router; insert (29) and
// the status line (32) by the forms' read state.
#pragma once

#include <string>

namespace kaveld::platform {

struct Settings {
  bool exact = true;       // 1: text = compares exactly (apart from trailing blanks)
  bool fixed = true;       // 2: numbers show exactly `decimals` places
  int decimals = 2;        // 3
  bool exclusive = false;  // 8: tables open exclusively when the caller does not say
  bool softseek = false;   // 9: a failed seek stops at the next larger key
  bool century = false;    // dates show four-digit years
  int epoch = 1900;        // two-digit years read into epoch .. epoch+99
  std::string date_format = "MM/DD/YY";
};

}  // namespace kaveld::platform
