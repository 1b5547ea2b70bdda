// Memo files of each kind: texts stored by append read back from the blocks it returns,
// the header's next free block advanced, and the fixture memo files of each family read.
#include "platform/tables/memo_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/table_builder.h"

namespace kaveld::platform {
namespace {

// The block number sits in the first four bytes of the header, highest byte first for FoxPro and
// lowest first for the dBASE kinds. The cast through unsigned char matters where char is signed:
// 0x80 would otherwise widen to 0xFFFFFF80 and spoil the other bytes.
std::uint32_t next_free(const std::string& bytes, MemoKind kind) {
  auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  if (kind == MemoKind::foxpro) return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

TEST(MemoFile, AppendThenRead) {
  struct Case {
    MemoKind kind;
    const char* name;
    std::uint32_t block_size;
    std::uint32_t first_block;
  };
  const Case cases[] = {
      {MemoKind::dbase3, "dBASE III", 512, 1},
      {MemoKind::dbase4, "dBASE IV", 512, 1},
      {MemoKind::foxpro, "FoxPro", 64, 8},
  };
  // 1000 bytes need more than one block in each kind, and the empty text must still get a block of
  // its own. The last text has 56 bytes, which with the 8-byte FoxPro memo header fills a 64-byte
  // block exactly.
  const std::vector<std::string> texts = {"short", std::string(1000, 'y'), "", "line\r\nline",
                                          std::string(64 - 8, 'z')};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<BytesFile>("M", MemoFile::empty_file(c.kind));
    // The plain pointer is taken before ownership moves to the memo file, and is valid as long as
    // memo lives.
    BytesFile* bytes = owned.get();
    MemoFile memo(std::move(owned), c.kind);
    EXPECT_EQ(memo.block_size(), c.block_size);
    std::vector<std::uint32_t> blocks;
    for (const std::string& t : texts) blocks.push_back(memo.append(t));
    EXPECT_EQ(blocks.front(), c.first_block);
    // The file always ends on a block boundary, exactly where the header says the next memo goes.
    EXPECT_EQ(next_free(bytes->bytes(), c.kind) * c.block_size, bytes->bytes().size());
    std::string out = "old contents";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      memo.read(blocks[i], out);
      EXPECT_EQ(out, texts[i]) << "memo " << i;
      if (i > 0) {
        EXPECT_GT(blocks[i], blocks[i - 1]);
      }
    }
    // Block 0 means no memo: it reads as empty text and replaces what out held.
    memo.read(0, out);
    EXPECT_EQ(out, "");
  }
}

// An append never overwrites data, even when the header's next free block lies.
TEST(MemoFile, AppendTrustsTheFileSizeOverTheHeader) {
  std::vector<std::uint32_t> blocks;
  std::string file = kaveld::testing::dbt3_bytes({"keep me"}, blocks);
  // Sets the low byte of the number. Block 1 holds the stored text, so the new one has to go to
  // block 2.
  file[0] = 1;  // claims block 1 is free
  auto owned = std::make_unique<BytesFile>("M.DBT", file);
  MemoFile memo(std::move(owned), MemoKind::dbase3);
  std::uint32_t block = memo.append("new");
  EXPECT_EQ(block, 2u);
  std::string out;
  memo.read(blocks[0], out);
  EXPECT_EQ(out, "keep me");
  memo.read(block, out);
  EXPECT_EQ(out, "new");
}

TEST(MemoFile, FoxProBlockSizes) {
  for (std::uint16_t size : {1, 32, 64, 512, 1024}) {
    SCOPED_TRACE(size);
    std::vector<std::uint32_t> blocks;
    std::string file = kaveld::testing::fpt_bytes({"alpha", "beta"}, blocks, size);
    MemoFile memo(std::make_unique<BytesFile>("M.FPT", file), MemoKind::foxpro);
    std::string out;
    memo.read(blocks[0], out);
    EXPECT_EQ(out, "alpha");
    memo.read(blocks[1], out);
    EXPECT_EQ(out, "beta");
    // A block beyond the end is an error, unlike block 0.
    EXPECT_THROW(memo.read(blocks[1] + 100, out), TableError);
  }
}

}  // namespace
}  // namespace kaveld::platform
