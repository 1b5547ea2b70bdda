// FULLDIR: the change-directory dialogue of the main menu. It asks for a directory in a
// window, asks the operator to confirm it, and changes to it (CDIR).
//
// Screen: the window (10, 10)-(15, 70) in c_base (the current colour while start-up has
// set none) with "Directory to change to :" at (11, 12), a 50-character input field at
// (12, 12) and "[ Escape to cancel request ]" at (14, 12); then the prompt
// MESSYN("Change directory to: " + directory, 11, 24); a directory that cannot be entered
// shows MSG("Unable to change to " + directory).
#pragma once

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

// True when the current directory was changed; false for Escape, an empty answer, "NO"
// (or Escape) at the prompt, and a directory that cannot be entered. While the dialogue
// runs a free work area is selected; the one selected before is selected again afterwards,
// and the cursor is shown. The colour setting is left at c_base. `toolkit` draws on
// `runtime`'s console.
bool fulldir(platform::Runtime& runtime, Toolkit& toolkit);

}  // namespace kaveld::ui
