// Key-script parser: any bytes give a script or a KeyScriptError naming the problem, and a
// script runs through the headless backend to its end without hanging.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen/headless_backend.h"
#include "platform/screen/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaveld::platform;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  KeyScript script;
  try {
    script = parse_key_script(text, "fuzz.keys");
  } catch (const KeyScriptError& e) {
    if (e.problem().empty()) __builtin_trap();
    return 0;
  }
  for (const auto& e : script.entries)
    if (e.count < 1 || e.count > max_repeat || e.line < 1) __builtin_trap();
  // Repeats can be long: run a bounded number of reads, alternating polls and waits.
  HeadlessBackend backend(std::move(script), nullptr);
  try {
    for (int i = 0; i < 10000; ++i)
      backend.read_key(i % 3 == 0   ? KeyWait::poll
                       : i % 3 == 1 ? KeyWait::timed
                                    : KeyWait::forever,
                       1);
  } catch (const ScriptEnded&) {
  }
  return 0;
}
