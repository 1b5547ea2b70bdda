// The cursor hidden for the length of a dialogue: hidden when the guard is made, shown
// again on every way out of the dialogue, as the toolkit's dialogues leave it.
#pragma once

#include "platform/screen/console.h"

namespace kaveld::ui {

class HiddenCursor {
 public:
  explicit HiddenCursor(platform::Console& console) : console_(console) {
    console_.setcursor(false);
  }
  ~HiddenCursor() { console_.setcursor(true); }
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;

 private:
  platform::Console& console_;
};

}  // namespace kaveld::ui
