#include "platform/screen/keyboard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace kaveld::platform {

Keyboard::Keyboard(Backend& backend, Screen& screen) : backend_(backend), screen_(screen) {}

// Queued keys come first. Polls do not present (output loops poll once per record);
// reads that wait do, so the operator sees what the program waits on. A type-ahead of 0
// suspends polling: a poll then sees only keys the program queued itself.
int Keyboard::take(KeyWait how, double seconds) {
  if (!queued_.empty()) {
    const int code = queued_.front();
    queued_.pop_front();
    return code;
  }
  if (how == KeyWait::poll && typeahead_ == 0) return 0;
  if (how != KeyWait::poll) backend_.present(screen_);
  int code = backend_.read_key(how, seconds);
  if (caps_lock_ && code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return code;
}

int Keyboard::inkey() {
  const int code = take(KeyWait::poll, 0);
  if (code != 0) lastkey_ = code;
  return code;
}

int Keyboard::inkey_wait() {
  int code = 0;
  while (code == 0) code = take(KeyWait::forever, 0);
  lastkey_ = code;
  return code;
}

// INKEY(n) counts in tenths of a second; anything above 0 waits at least one tenth.
int Keyboard::inkey(double seconds) {
  if (!(seconds > 0)) return inkey_wait();
  const double tenths = std::max(1.0, std::round(seconds * 10));
  const int code = take(KeyWait::timed, tenths / 10);
  if (code != 0) lastkey_ = code;
  return code;
}

// The key looked at stays in the buffer, in front of keys queued later.
int Keyboard::nextkey() {
  if (!queued_.empty()) return queued_.front();
  const int code = take(KeyWait::poll, 0);
  if (code != 0) queued_.push_front(code);
  return code;
}

int Keyboard::wait_key(std::string_view procedure, std::string_view variable) {
  for (;;) {
    const int code = inkey_wait();
    auto it = hotkeys_.find(code);
    if (it == hotkeys_.end()) return code;
    // A copy: the handler may rebind or unbind its own key.
    const HotKey handler = it->second;
    handler(procedure, 0, variable);
  }
}

void Keyboard::stuff(std::string_view text) {
  queued_.clear();
  for (char c : text) queued_.push_back(c == ';' ? keys::enter : static_cast<unsigned char>(c));
}

void Keyboard::type(std::string_view text) {
  queued_.clear();
  for (char c : text) queued_.push_back(static_cast<unsigned char>(c));
}

void Keyboard::push(int code) {
  queued_.push_back(code);
}

void Keyboard::set_typeahead(int size) {
  typeahead_ = std::clamp(size, 0, 4096);
  queued_.clear();
}

Keyboard::HotKey Keyboard::set_hotkey(int code, HotKey handler) {
  HotKey previous;
  auto it = hotkeys_.find(code);
  if (it != hotkeys_.end()) {
    previous = std::move(it->second);
    hotkeys_.erase(it);
  }
  if (handler) hotkeys_.emplace(code, std::move(handler));
  return previous;
}

const Keyboard::HotKey* Keyboard::hotkey(int code) const {
  auto it = hotkeys_.find(code);
  return it == hotkeys_.end() ? nullptr : &it->second;
}

}  // namespace kaveld::platform
