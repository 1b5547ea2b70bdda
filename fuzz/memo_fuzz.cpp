// The memo readers on any bytes: the input read as a dBASE III .DBT, a dBASE IV .DBT and a
// FoxPro .FPT in turn. Every block is read (faults must be TableError), then a memo is
// appended and must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/file_error.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/memo_file.h"

using namespace kaveld::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (MemoKind kind : {MemoKind::dbase3, MemoKind::dbase4, MemoKind::foxpro}) {
    try {
      MemoFile memo(std::make_unique<BytesFile>("M", bytes), kind);
      std::string out;
      const std::uint64_t blocks = size / memo.block_size() + 2;
      for (std::uint64_t block = 0; block < blocks && block < 4096; ++block) {
        try {
          memo.read(static_cast<std::uint32_t>(block), out);
        } catch (const TableError&) {
        }
      }
      const std::string text = "appended memo";
      std::uint32_t block = memo.append(text);
      memo.read(block, out);
      if (out != text) std::abort();
    } catch (const TableError&) {
    }
  }
  return 0;
}
