// The memo readers on any bytes: the input read as a dBASE III .DBT, a dBASE IV .DBT and a
// FoxPro .FPT in turn. Every block that can start a memo is read (faults must be
// TableError), then a memo is appended and must read back as written.
//
// Reading every block of every kind made the target slow: on most inputs nearly all
// blocks are refused the same way (no dBASE IV mark, a FoxPro length past the end), and
// thousands of identical refusals an input, each an exception with its message, held it
// near 200 inputs a second. Blocks whose first bytes cannot start a memo of the kind are
// left out, except the first and last few, so each refusal still happens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/file_error.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/memo_file.h"

using namespace kaveld::platform;

namespace {

// Whether the block at `at` can start a memo of the kind that ends inside the file: a
// dBASE III memo follows a block holding the end of the one before (a block inside a long
// text would only read the same text again), a dBASE IV one starts with its mark, a
// FoxPro one past the 512-byte header with a block type below 256 (every writer stores 0,
// 1 or 2).
bool may_start_memo(const std::uint8_t* data, std::size_t size, MemoKind kind, std::uint64_t at,
                    std::uint32_t block_size) {
  if (kind == MemoKind::foxpro && at < 512) return false;
  if (kind == MemoKind::dbase3)
    return at <= size && std::memchr(data + at - block_size, 0x1A, block_size) != nullptr;
  if (at + 8 > size) return false;
  const std::uint8_t* p = data + at;
  const std::uint64_t room = size - at;
  if (kind == MemoKind::dbase4)
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x08 && p[3] == 0 &&
           (p[4] | p[5] << 8 | p[6] << 16 | std::uint64_t{p[7]} << 24) <= room;
  return p[0] == 0 && p[1] == 0 && p[2] == 0 &&
         (std::uint64_t{p[4]} << 24 | p[5] << 16 | p[6] << 8 | p[7]) + 8 <= room;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (MemoKind kind : {MemoKind::dbase3, MemoKind::dbase4, MemoKind::foxpro}) {
    try {
      MemoFile memo(std::make_unique<BytesFile>("M", bytes), kind);
      std::string out;
      const std::uint64_t blocks = size / memo.block_size() + 2;
      for (std::uint64_t block = 0; block < blocks && block < 4096; ++block) {
        const bool edge = block < 2 || block + 1 == blocks;
        if (!edge &&
            !may_start_memo(data, size, kind, block * memo.block_size(), memo.block_size()))
          continue;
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
