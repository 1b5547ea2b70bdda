// Memo files: the text of a table's memo fields, kept in numbered blocks of a file beside
// the table. The record holds the block number of its memo; 0 means no memo.
//
// dBASE III .DBT (tables 0x83), blocks of 512 bytes, little-endian:
//   OFFSET SIZE MEANING
//   0      4    next free block (the rest of block 0 is unused and often garbage)
//   block*512   memo text up to the first 0x1A (two are written; the end of file also ends it)
// dBASE IV .DBT (tables 0x8B), little-endian:
//   0      4    next free block
//   20     2    block size (0 read as 512)
//   block*size  FF FF 08 00, then a 4-byte length counting these 8 bytes, then the text
// FoxPro .FPT (tables 0xF5, Visual FoxPro), big-endian:
//   0      4    next free block
//   6      2    block size (the first usable block is the one after the 512-byte header)
//   block*size  4-byte block type (1 text), 4-byte text length, the text
//
// Distrusted: every block number (it must lie past the header and inside the file) and
// every length (it must end inside the file). A memo that breaks either raises
// TableError naming the memo file; the table itself stays readable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/tables/table_file.h"

namespace kaveld::platform {

enum class MemoKind { dbase3, dbase4, foxpro };

class MemoFile {
 public:
  // Reads the memo file's header; throws TableError when it is too short or names an
  // impossible block size.
  MemoFile(std::unique_ptr<TableFile> file, MemoKind kind);

  MemoKind kind() const { return kind_; }
  const std::string& path() const { return file_->path(); }
  TableFile& file() { return *file_; }
  std::uint32_t block_size() const { return block_size_; }

  // The memo starting at `block` into `out` (its old contents replaced, its buffer
  // reused); block 0 gives the empty text. Throws TableError for a block into the header
  // or past the end, or a memo running past the end.
  void read(std::uint32_t block, std::string& out);
  // Stores `text` as a new memo at the file's next free block, advances the header, and
  // returns the block number. The caller holds the table's append lock.
  std::uint32_t append(std::string_view text);

  // A new, empty memo file of the kind, as `create_table` writes it.
  static std::string empty_file(MemoKind kind);

 private:
  void read_dbase3(std::uint64_t at, std::string& out);
  void read_counted(std::uint64_t at, std::uint64_t length, std::uint32_t block, std::string& out);
  std::uint64_t current_size(std::uint64_t needed);
  std::uint32_t first_block() const;

  std::unique_ptr<TableFile> file_;
  MemoKind kind_;
  std::uint32_t block_size_ = 512;
  std::uint64_t size_ = 0;
};

}  // namespace kaveld::platform
