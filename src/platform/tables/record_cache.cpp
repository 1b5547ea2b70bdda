#include "platform/tables/record_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kaveld::platform {

RecordCache::RecordCache(std::uint32_t header_length, std::uint32_t record_length,
                         std::size_t budget)
    : header_length_(header_length),
      length_(std::max<std::uint32_t>(record_length, 1)),
      per_block_(std::max<std::uint32_t>(1, static_cast<std::uint32_t>(block_target / length_))),
      block_bytes_(std::size_t{per_block_} * length_),
      budget_(budget) {}

void RecordCache::clear() {
  slots_.clear();
  data_.reset();
  mask_ = 0;
}

const char* RecordCache::load(TableFile& file, std::uint32_t recno, std::uint32_t count) {
  if (slots_.empty()) {
    // Sized for the table as it is now; one that grows later shares slots between blocks.
    const std::uint64_t blocks = (std::uint64_t{count} + per_block_ - 1) / per_block_;
    const std::uint64_t most = std::bit_floor(std::max<std::size_t>(1, budget_ / block_bytes_));
    const std::uint64_t n = std::min(most, std::bit_ceil(std::max<std::uint64_t>(blocks, 1)));
    // Left uninitialised, so that pages no block has used take no memory.
    data_.reset(new char[static_cast<std::size_t>(n) * stride()]);
    slots_.assign(static_cast<std::size_t>(n), Slot{});
    mask_ = static_cast<std::uint32_t>(n - 1);
  }
  const std::uint32_t block = (recno - 1) / per_block_;
  const std::uint32_t first = block * per_block_;  // records before the block
  const std::uint32_t want = std::min(per_block_, count - first);
  Slot& s = slots_[block & mask_];
  char* to = data_.get() + std::size_t{block & mask_} * stride();
  s = Slot{};  // a failed read leaves the slot empty
  const std::size_t got = file.read_at(header_length_ + std::uint64_t{first} * length_, to,
                                       std::size_t{want} * length_);
  const std::uint32_t whole = static_cast<std::uint32_t>(got / length_);
  std::memset(to + std::size_t{whole} * length_, ' ', number_slack);
  const std::uint32_t at = recno - 1 - first;
  if (at >= whole) return nullptr;
  s = Slot{block, whole};
  return to + std::size_t{at} * length_;
}

}  // namespace kaveld::platform
