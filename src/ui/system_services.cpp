/*
 * Passes the dialogues' small machine requests on to the platform layer; the functions share no
 * state and need no order of calls.
 */
#include "ui/system_services.h"

#include "platform/files/files.h"
#include "platform/output/port_status.h"
#include "platform/screen/keys.h"

namespace kaveld::ui {

void capslock(platform::Keyboard& keyboard) {
  keyboard.set_caps_lock(true);
}

bool cdir(std::string_view path) {
  // Without a blank, find gives npos and substr keeps the whole path.
  return platform::change_directory(path.substr(0, path.find(' '))).ok();
}

bool isprn(int n) {
  static constexpr std::string_view parallel_ports[] = {"LPT1", "LPT2", "LPT3"};
  if (n < 0 || n >= static_cast<int>(std::size(parallel_ports))) return false;
  const platform::PortStatus status = platform::port_status(parallel_ports[n]);
  return status.installed && status.ready;
}

void kbd_escape(platform::Keyboard& keyboard) {
  keyboard.push(platform::keys::escape);
}

}  // namespace kaveld::ui
