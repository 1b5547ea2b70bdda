#include "app/app_context.h"

namespace kaveld::app {

// The subsystems that hand a dialogue to the main loop or the main menu set it here; the
// entries still empty make the main menu say that their choice is not available yet.
Dialogues available_dialogues() {
  Dialogues dialogues;
  add_printer_dialogues(dialogues);
  return dialogues;
}

}  // namespace kaveld::app
