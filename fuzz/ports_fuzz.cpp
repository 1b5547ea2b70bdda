// Ports settings reader: any bytes set up a port with a usable target, leave it unset, or
// give a problem naming the file; nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/output/port_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaveld::platform;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view port : {"LPT1", "LPT2", "LPT3", "COM1"}) {
    const PortTarget t = port_from_settings(text, "ports", port);
    if (t.port != port) __builtin_trap();
    if (!t.problem.empty() && (t.kind != TargetKind::none || !t.problem.starts_with("ports line ")))
      __builtin_trap();
    if (t.kind != TargetKind::none &&
        (t.value.empty() || t.value.find('\0') != std::string_view::npos))
      __builtin_trap();
  }
  return 0;
}
