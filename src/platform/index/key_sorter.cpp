#include "platform/index/key_sorter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

// Below this a budget could not hold a useful run or merge buffer.
constexpr std::size_t budget_floor = std::size_t{64} << 10;
// The smallest read buffer per run worth merging with; sets the merge fan-in.
constexpr std::size_t min_run_buffer = std::size_t{16} << 10;

std::uint64_t prefix_of(const unsigned char* key, int key_length) {
  unsigned char b[8] = {};
  std::memcpy(b, key, static_cast<std::size_t>(std::min(key_length, 8)));
  return bytes::get_be64(b);
}

}  // namespace

// A sorted run on disk: pairs stored as key bytes then the record number big-endian, so
// that comparing whole entries as bytes gives the sort order.
class SortRun {
 public:
  int fd = -1;
  std::string name;  // for messages; the file itself is already unlinked
  std::uint64_t pairs = 0;
  ~SortRun() {
    if (fd >= 0) ::close(fd);
  }

  [[noreturn]] void fail(const char* what, int error) const {
    throw IndexError(name, std::string(what) + " (sorting index keys): " + std::strerror(error));
  }
  void write_all(const unsigned char* p, std::size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) fail("cannot write", w < 0 ? errno : ENOSPC);
      p += w;
      n -= static_cast<std::size_t>(w);
    }
  }
};

namespace {

// Reads a run from its start through a buffer of whole entries.
class RunReader {
 public:
  RunReader(SortRun* run, std::size_t entry_size, std::size_t buffer_bytes)
      : run_(run), entry_(entry_size), left_(run->pairs) {
    std::size_t entries = std::max<std::size_t>(1, buffer_bytes / entry_size);
    buffer_.resize(entries * entry_size);
    if (::lseek(run_->fd, 0, SEEK_SET) < 0) run_->fail("cannot rewind", errno);
  }
  // The current entry, or null at the end.
  const unsigned char* current() const { return at_ < filled_ ? buffer_.data() + at_ : nullptr; }
  void advance() {
    at_ += entry_;
    if (at_ >= filled_) refill();
  }
  void refill() {
    at_ = filled_ = 0;
    if (left_ == 0) return;
    std::uint64_t want = std::min<std::uint64_t>(left_, buffer_.size() / entry_);
    std::size_t bytes = static_cast<std::size_t>(want) * entry_;
    while (filled_ < bytes) {
      ssize_t r = ::read(run_->fd, buffer_.data() + filled_, bytes - filled_);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) run_->fail("cannot read back", r < 0 ? errno : EIO);
      filled_ += static_cast<std::size_t>(r);
    }
    left_ -= want;
  }

 private:
  SortRun* run_;
  std::size_t entry_;
  std::uint64_t left_;
  std::vector<unsigned char> buffer_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

// Merges runs with a binary heap of their current entries.
class RunMerger {
 public:
  RunMerger(std::vector<SortRun*> runs, std::size_t entry_size, std::size_t buffer_bytes)
      : entry_(entry_size) {
    readers_.reserve(runs.size());
    for (SortRun* r : runs) {
      readers_.emplace_back(r, entry_size, buffer_bytes / runs.size());
      readers_.back().refill();
      if (readers_.back().current()) heap_.push_back(readers_.size() - 1);
    }
    std::make_heap(heap_.begin(), heap_.end(), greater());
  }
  // The smallest entry left, or null; valid until the next call.
  const unsigned char* next() {
    if (pending_ != none) {
      readers_[pending_].advance();
      if (readers_[pending_].current()) {
        heap_.push_back(pending_);
        std::push_heap(heap_.begin(), heap_.end(), greater());
      }
      pending_ = none;
    }
    if (heap_.empty()) return nullptr;
    std::pop_heap(heap_.begin(), heap_.end(), greater());
    pending_ = heap_.back();
    heap_.pop_back();
    return readers_[pending_].current();
  }

 private:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  struct Greater {
    const RunMerger* m;
    bool operator()(std::size_t a, std::size_t b) const {
      return std::memcmp(m->readers_[a].current(), m->readers_[b].current(), m->entry_) > 0;
    }
  };
  Greater greater() const { return Greater{this}; }
  std::size_t entry_;
  std::vector<RunReader> readers_;
  std::vector<std::size_t> heap_;
  std::size_t pending_ = none;
};

KeySorter::KeySorter(int key_length, std::size_t budget, std::filesystem::path spill_folder)
    : key_length_(key_length),
      budget_(std::max(budget, budget_floor)),
      spill_folder_(std::move(spill_folder)) {
  if (spill_folder_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    spill_folder_ = tmp && *tmp ? tmp : "/tmp";
  }
  // Per held pair: its key, its record number, and two radix items.
  std::size_t per_pair = static_cast<std::size_t>(key_length_) + 4 + 2 * sizeof(Item);
  capacity_ = std::max<std::size_t>(2, budget_ / per_pair);
}

KeySorter::~KeySorter() = default;

void KeySorter::add(std::string_view key, std::uint32_t recno) {
  if (held_ == capacity_) spill();
  if (held_ == recnos_.capacity()) {
    // Grow by doubling up to the capacity, never past it: small tags take little memory
    // and large ones stay within the budget.
    std::size_t room = std::min(capacity_, std::max<std::size_t>(4096, 2 * held_));
    keys_.reserve(room * static_cast<std::size_t>(key_length_));
    recnos_.reserve(room);
  }
  keys_.insert(keys_.end(), key.begin(), key.end());
  recnos_.push_back(recno);
  ++held_;
  ++count_;
}

void KeySorter::sort_held() {
  const auto* keys = keys_.data();
  const std::size_t kl = static_cast<std::size_t>(key_length_);
  items_.resize(held_);
  for (std::size_t i = 0; i < held_; ++i)
    items_[i] = Item{prefix_of(keys + i * kl, key_length_), static_cast<std::uint32_t>(i), 0};

  // LSD radix over the eight prefix bytes, least significant first; a byte position where
  // every item has the same value needs no pass. Each pass is stable, so items with equal
  // prefixes stay in the order they were added.
  std::uint32_t counts[8][256] = {};
  for (const Item& it : items_)
    for (int b = 0; b < 8; ++b) ++counts[b][(it.prefix >> (8 * b)) & 0xFF];
  scratch_.resize(held_);
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[b];
    if (std::any_of(c, c + 256, [&](std::uint32_t n) { return n == held_; })) continue;
    std::uint32_t offsets[256];
    std::uint32_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      offsets[v] = sum;
      sum += c[v];
    }
    for (const Item& it : items_) scratch_[offsets[(it.prefix >> (8 * b)) & 0xFF]++] = it;
    items_.swap(scratch_);
  }

  // Equal prefixes: order by the rest of the key, then the record number.
  const auto* recnos = recnos_.data();
  auto less = [&](const Item& a, const Item& b) {
    if (kl > 8) {
      int c = std::memcmp(keys + a.index * kl + 8, keys + b.index * kl + 8, kl - 8);
      if (c != 0) return c < 0;
    }
    return recnos[a.index] < recnos[b.index];
  };
  for (std::size_t i = 0; i < held_;) {
    std::size_t j = i + 1;
    while (j < held_ && items_[j].prefix == items_[i].prefix) ++j;
    if (j - i > 1 && !std::is_sorted(items_.begin() + i, items_.begin() + j, less))
      std::sort(items_.begin() + i, items_.begin() + j, less);
    i = j;
  }
}

std::unique_ptr<SortRun> KeySorter::new_run() {
  auto run = std::make_unique<SortRun>();
  std::string pattern = (spill_folder_ / "kaveld-sort-XXXXXX").string();
  run->name = pattern;
  run->fd = ::mkstemp(pattern.data());
  if (run->fd < 0) run->fail("cannot create a sort file in its folder", errno);
  run->name = pattern;
  ::unlink(pattern.c_str());
  return run;
}

void KeySorter::spill() {
  sort_held();
  auto run = new_run();
  const std::size_t kl = static_cast<std::size_t>(key_length_);
  const std::size_t entry = kl + 4;
  std::vector<unsigned char> out;
  std::size_t buffer = std::min(std::size_t{256} << 10, budget_ / 4);
  out.reserve(std::max(entry, buffer / entry * entry));
  for (std::size_t i = 0; i < held_; ++i) {
    if (out.size() + entry > out.capacity()) {
      run->write_all(out.data(), out.size());
      out.clear();
    }
    const Item& it = items_[i];
    std::size_t at = out.size();
    out.resize(at + entry);
    std::memcpy(out.data() + at, keys_.data() + it.index * kl, kl);
    bytes::put_be32(out.data() + at + kl, recnos_[it.index]);
  }
  run->write_all(out.data(), out.size());
  run->pairs = held_;
  runs_.push_back(std::move(run));
  ++runs_written_;
  keys_.clear();
  recnos_.clear();
  held_ = 0;
}

void KeySorter::merge_down(std::size_t fan_in) {
  const std::size_t entry = static_cast<std::size_t>(key_length_) + 4;
  while (runs_.size() > fan_in) {
    std::vector<SortRun*> group;
    for (std::size_t i = 0; i < fan_in; ++i) group.push_back(runs_[i].get());
    auto merged = new_run();
    // One share of the budget for the output buffer, the rest for the inputs.
    std::size_t share = budget_ / (fan_in + 1);
    RunMerger merger(group, entry, budget_ - share);
    std::vector<unsigned char> out;
    out.reserve(std::max(entry, share / entry * entry));
    while (const unsigned char* e = merger.next()) {
      if (out.size() + entry > out.capacity()) {
        merged->write_all(out.data(), out.size());
        out.clear();
      }
      out.insert(out.end(), e, e + entry);
      ++merged->pairs;
    }
    merged->write_all(out.data(), out.size());
    runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(fan_in));
    runs_.push_back(std::move(merged));
  }
}

void KeySorter::finish() {
  if (runs_.empty()) {
    sort_held();
    scratch_.clear();
    scratch_.shrink_to_fit();
    return;
  }
  if (held_ > 0) spill();
  keys_ = {};
  recnos_ = {};
  items_ = {};
  scratch_ = {};
  std::size_t fan_in = std::max<std::size_t>(2, budget_ / min_run_buffer);
  merge_down(fan_in);
  std::vector<SortRun*> all;
  for (auto& r : runs_) all.push_back(r.get());
  merger_ = std::make_unique<RunMerger>(all, static_cast<std::size_t>(key_length_) + 4, budget_);
}

bool KeySorter::next(std::string_view& key, std::uint32_t& recno) {
  const std::size_t kl = static_cast<std::size_t>(key_length_);
  if (merger_) {
    const unsigned char* e = merger_->next();
    if (!e) return false;
    key = std::string_view(reinterpret_cast<const char*>(e), kl);
    recno = bytes::get_be32(e + kl);
    return true;
  }
  if (position_ >= held_) return false;
  const Item& it = items_[position_++];
  key = std::string_view(reinterpret_cast<const char*>(keys_.data()) + it.index * kl, kl);
  recno = recnos_[it.index];
  return true;
}

}  // namespace kaveld::platform
