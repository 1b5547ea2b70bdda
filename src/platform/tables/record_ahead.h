// Records a walk in index order is about to read, read ahead of it in file order.
//
// A walk through a tag reads records all over the file. When the table is larger than
// the record cache, most of those reads miss it and each costs a system call and a block
// copied for one record. The walk knows what comes next, so it hands over a batch of the
// record numbers ahead of it; the batch is sorted by position, neighbouring records are
// read in runs of at most `run_bytes` (two records not far apart are one read), and each
// record lands in the batch's slot for its place in the walk. The walk then takes the
// records in its own order, each in one comparison.
//
// The batch holds copies: like the record cache, it can serve a record changed in place
// by another program since it was read, until the table empties it (its record count
// changed, or it appended).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tables/dbf_number.h"
#include "platform/tables/table_file.h"

namespace kaveld::platform {

class RecordAhead {
 public:
  static constexpr std::size_t budget = 8 * 1024 * 1024;
  static constexpr std::size_t run_bytes = 1024 * 1024;
  static constexpr std::size_t gap_bytes = 16 * 1024;

  // Records of `record_length` bytes (at least 1) after a header of `header_length`.
  RecordAhead(std::uint32_t header_length, std::uint32_t record_length);

  // How many record numbers a batch takes at most.
  std::size_t capacity() const { return capacity_; }

  // Where the next batch's record numbers go, in the walk's order: capacity() of them.
  // Writing there forgets the batch before.
  std::uint32_t* plan() {
    count_ = 0;
    at_ = SIZE_MAX;
    if (recnos_.empty()) recnos_.resize(capacity_);
    return recnos_.data();
  }
  // Reads the first `n` records of the plan (n at most capacity(); a number outside
  // 1..count, the table's record count, is skipped). A record the file no longer holds
  // is left out: find() misses it and the table reads it as usual.
  void fill(TableFile& file, std::size_t n, std::uint32_t count);

  // The record's bytes when it is the batch's current record or one of the few after it
  // (which then becomes current), else null. A fresh batch has no current record: its
  // first record counts as one after. The bytes stay readable past the record for the
  // number reader.
  const char* find(std::uint32_t recno) {
    const std::size_t i = place(recno);
    if (i == SIZE_MAX) return nullptr;
    at_ = i;
    return data_.get() + i * length_;
  }
  // Whether find(recno) would find it, without moving on.
  bool holds(std::uint32_t recno) const { return place(recno) != SIZE_MAX; }
  // Forgets the batch, and gives back the memory.
  void clear();

 private:
  // Reads the records of sorted_[from, to), which lie within one run's span.
  void read_bucket(TableFile& file, std::size_t from, std::size_t to);

  // A walk that skips a few entries at a time still finds them.
  static constexpr std::size_t window = 8;

  std::size_t place(std::uint32_t recno) const {
    // A fresh batch's at_ is SIZE_MAX: the search starts at its first record.
    const std::size_t from = at_ < count_ ? at_ : 0;
    const std::size_t to = std::min(count_, (at_ < count_ ? at_ + 1 : 0) + window);
    for (std::size_t i = from; i < to; ++i)
      if (recnos_[i] == recno) return i;
    return SIZE_MAX;
  }

  std::uint32_t header_length_;
  std::uint32_t length_;
  std::size_t capacity_;
  std::vector<std::uint32_t> recnos_;  // the walk's order; 0 for a record not read
  std::vector<std::uint64_t> sorted_;  // record number << 32 | place in the walk
  std::vector<std::uint32_t> starts_;  // where each bucket starts in sorted_
  std::unique_ptr<char[]> data_;       // capacity_ records and the number reader's slack
  std::unique_ptr<char[]> run_;        // one run as read
  std::size_t count_ = 0;
  std::size_t at_ = SIZE_MAX;
};

}  // namespace kaveld::platform
