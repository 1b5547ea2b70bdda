// Records a table reads out of natural order (a seek, GOTO, a walk in index order), kept
// in blocks so that the next read of a nearby or the same record costs no system call.
//
// A block is a run of whole records (about 4 KiB: one read of it costs little more than
// a read of one record, so a miss is hardly dearer than no cache at all). Blocks sit in
// a direct-mapped set of slots: block b in slot b mod slots, no bookkeeping per hit, and
// a table smaller than the budget has a slot for each of its blocks. The slots take at
// most `cache_budget` bytes, fewer for a smaller table, and memory only as they fill.
//
// A block read at the end of the file holds the records there were; a record past them
// is read again. The table empties the cache when its record count changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tables/dbf_number.h"
#include "platform/tables/table_file.h"

namespace kaveld::platform {

class RecordCache {
 public:
  static constexpr std::size_t cache_budget = 16 * 1024 * 1024;
  static constexpr std::size_t block_target = 4096;

  // Records of `record_length` bytes (at least 1) after a header of `header_length`, in
  // slots of at most `budget` bytes (one block at least).
  RecordCache(std::uint32_t header_length, std::uint32_t record_length,
              std::size_t budget = cache_budget);

  // The record's bytes when its block is held, else null. `recno` is 1-based.
  const char* find(std::uint32_t recno) const {
    if (slots_.empty()) return nullptr;
    const std::uint32_t block = (recno - 1) / per_block_;
    const Slot& s = slots_[block & mask_];
    const std::uint32_t at = recno - 1 - block * per_block_;
    if (s.block != block || at >= s.records) return nullptr;
    return data_.get() + std::size_t{block & mask_} * stride() + std::size_t{at} * length_;
  }
  // Reads the block holding `recno` (of a table of `count` records, recno <= count) from
  // `file` and returns the record's bytes; null when the file holds no longer that record.
  // The bytes stay readable past the record for the number reader.
  const char* load(TableFile& file, std::uint32_t recno, std::uint32_t count);
  // Forgets every block, and gives back the memory.
  void clear();

 private:
  // A slot holds a block and the bytes the number reader may read past its last record.
  std::size_t stride() const { return block_bytes_ + number_slack; }

  struct Slot {
    std::uint32_t block = UINT32_MAX;
    std::uint32_t records = 0;
  };

  std::uint32_t header_length_;
  std::uint32_t length_;
  std::uint32_t per_block_;
  std::size_t block_bytes_;
  std::size_t budget_;
  std::uint32_t mask_ = 0;
  std::vector<Slot> slots_;
  std::unique_ptr<char[]> data_;
};

}  // namespace kaveld::platform
