// The part of a pick-list key handler that the system's lists share: idle goes on, and an
// attempt to move above the first entry or below the last wraps round, by queueing
// Ctrl+PgDn (to the last) or Ctrl+PgUp (to the first) for the pick list to take next.
#pragma once

#include <optional>
#include <string>

#include "platform/screen/achoice.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/keys.h"

namespace kaveld::ui {

// The answer for the idle, top and bottom modes; nothing for a key the caller handles.
inline std::optional<platform::AchoiceAnswer> wrap_at_ends(platform::Keyboard& keyboard,
                                                           platform::AchoiceMode mode) {
  using platform::AchoiceMode;
  switch (mode) {
    case AchoiceMode::idle:
      return platform::AchoiceAnswer::go_on;
    case AchoiceMode::top:
      keyboard.stuff(std::string(1, static_cast<char>(platform::keys::ctrl_pgdn)));
      return platform::AchoiceAnswer::go_on;
    case AchoiceMode::bottom:
      keyboard.stuff(std::string(1, static_cast<char>(platform::keys::ctrl_pgup)));
      return platform::AchoiceAnswer::go_on;
    case AchoiceMode::exception:
    case AchoiceMode::no_item:
      break;
  }
  return std::nullopt;
}

}  // namespace kaveld::ui
