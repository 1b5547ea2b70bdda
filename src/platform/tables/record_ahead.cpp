#include "platform/tables/record_ahead.h"

#include <cstring>

namespace kaveld::platform {

namespace {

constexpr std::size_t most_records = 1u << 18;

}  // namespace

RecordAhead::RecordAhead(std::uint32_t header_length, std::uint32_t record_length)
    : header_length_(header_length),
      length_(std::max<std::uint32_t>(record_length, 1)),
      capacity_(std::clamp<std::size_t>(budget / length_, 1, most_records)) {}

void RecordAhead::clear() {
  recnos_ = {};
  sorted_ = {};
  data_.reset();
  run_.reset();
  count_ = 0;
  at_ = SIZE_MAX;
}

void RecordAhead::fill(TableFile& file, std::size_t n, std::uint32_t count) {
  n = std::min(n, capacity_);
  count_ = 0;
  at_ = SIZE_MAX;
  if (recnos_.empty()) recnos_.resize(capacity_);
  if (!data_) {
    // Left uninitialised: only the places a batch fills are read.
    data_.reset(new char[capacity_ * length_ + number_slack]);
    run_.reset(new char[std::max<std::size_t>(run_bytes, length_)]);
  }
  // The records go into buckets of one run's span of the file each (a counting sort, as
  // a batch usually spreads over the whole file); a bucket its records fill densely is
  // one read, a sparse one is sorted and read in runs of near neighbours.
  const std::uint32_t span =
      static_cast<std::uint32_t>(std::max<std::size_t>(1, run_bytes / length_));
  std::uint32_t low = UINT32_MAX, high = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t r = recnos_[i];
    if (r == 0 || r > count) {
      recnos_[i] = 0;
      continue;
    }
    low = std::min(low, r);
    high = std::max(high, r);
  }
  if (high != 0) {
    const std::size_t buckets = (high - low) / span + 1;
    starts_.assign(buckets + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
      if (recnos_[i] != 0) ++starts_[(recnos_[i] - low) / span + 1];
    for (std::size_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
    sorted_.resize(starts_[buckets]);
    {
      std::vector<std::uint32_t> at(starts_.begin(), starts_.end() - 1);
      for (std::size_t i = 0; i < n; ++i)
        if (const std::uint32_t r = recnos_[i])
          sorted_[at[(r - low) / span]++] = std::uint64_t{r} << 32 | i;
    }
    for (std::size_t b = 0; b < buckets; ++b) read_bucket(file, starts_[b], starts_[b + 1]);
  }
  // The number reader may read a little past the last place filled.
  std::memset(data_.get() + n * length_, ' ', number_slack);
  count_ = n;
}

void RecordAhead::read_bucket(TableFile& file, std::size_t from, std::size_t to) {
  if (from == to) return;
  const auto recno_of = [&](std::size_t k) { return static_cast<std::uint32_t>(sorted_[k] >> 32); };
  const auto place_of = [&](std::size_t k) {
    return static_cast<std::size_t>(sorted_[k] & 0xffffffffu);
  };
  std::uint32_t low = UINT32_MAX, high = 0;
  for (std::size_t k = from; k < to; ++k) {
    low = std::min(low, recno_of(k));
    high = std::max(high, recno_of(k));
  }
  const std::uint64_t bytes = std::uint64_t{high - low + 1} * length_;
  if (bytes > std::uint64_t{to - from} * (gap_bytes + length_))
    std::sort(sorted_.begin() + static_cast<std::ptrdiff_t>(from),
              sorted_.begin() + static_cast<std::ptrdiff_t>(to));
  else
    high = low;  // dense: the whole bucket is one run
  std::size_t k = from;
  while (k < to) {
    // Sorted, a run takes the records that follow while the gap to each is small; dense,
    // it takes the bucket.
    const std::uint32_t first = high == low ? low : recno_of(k);
    std::uint32_t last = first;
    std::size_t end = k;
    for (; end < to; ++end) {
      const std::uint32_t r = recno_of(end);
      if (high != low && end > k && std::uint64_t{r - last} * length_ > gap_bytes + length_) break;
      last = std::max(last, r);
    }
    const std::size_t want = std::size_t{last - first + 1} * length_;
    const std::size_t got =
        file.read_at(header_length_ + std::uint64_t{first - 1} * length_, run_.get(), want);
    for (; k < end; ++k) {
      const std::size_t at = std::size_t{recno_of(k) - first} * length_;
      const std::size_t place = place_of(k);
      if (at + length_ <= got)
        std::memcpy(data_.get() + place * length_, run_.get() + at, length_);
      else
        recnos_[place] = 0;
    }
  }
}

}  // namespace kaveld::platform
