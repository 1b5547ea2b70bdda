#include "app/app_context.h"
#include "labels/clabel.h"

namespace kaveld::app {

// The subsystems that hand a dialogue to the main loop or the main menu set it here; the
// entries still empty make the main menu say that their choice is not available yet.
Dialogues available_dialogues() {
  Dialogues d;
  d.clabel = [](AppContext& c) { labels::clabel(c); };
  return d;
}

}  // namespace kaveld::app
