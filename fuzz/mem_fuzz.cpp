// Memory-variable file reader: any bytes give variables or a TableError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/file_error.h"
#include "platform/tables/mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto vars = kaveld::platform::parse_mem_file(bytes, "FUZZ.MEM");
    for (const auto& v : vars)
      if (v.name.empty() || v.name.size() > 10) __builtin_trap();
  } catch (const kaveld::platform::TableError&) {
  }
  return 0;
}
