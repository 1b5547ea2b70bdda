#include "platform/index/key_sorter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/base/bytes.h"
#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

// Below this a budget could not hold a useful run or merge buffer.
constexpr std::size_t budget_floor = std::size_t{64} << 10;
// The smallest read buffer per run worth merging with; sets the merge fan-in.
constexpr std::size_t min_run_buffer = std::size_t{16} << 10;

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

namespace {

using Item = KeySorter::Item;

std::uint64_t key_word(const unsigned char* key, std::size_t kl, std::size_t from) {
  if (from + 8 <= kl) return bytes::get_be64(key + from);
  unsigned char b[8] = {};
  if (from < kl) std::memcpy(b, key + from, kl - from);
  return bytes::get_be64(b);
}

// The byte of the sixteen-byte prefix at `depth`.
inline unsigned digit(const Item& it, int depth) {
  return depth < 8 ? static_cast<unsigned>(it.hi >> (56 - 8 * depth)) & 0xFF
                   : static_cast<unsigned>(it.lo >> (56 - 8 * (depth - 8))) & 0xFF;
}

// Full order of two held pairs: the prefix, the key bytes past it, the record number.
struct ItemLess {
  const unsigned char* tails;
  std::size_t tail_length;
  bool operator()(const Item& a, const Item& b) const {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    if (tail_length > 0) {
      int c = std::memcmp(tails + a.tail * tail_length, tails + b.tail * tail_length, tail_length);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  }
};

void insertion_sort(Item* a, std::size_t n, const ItemLess& less) {
  for (std::size_t i = 1; i < n; ++i) {
    Item x = a[i];
    std::size_t j = i;
    for (; j > 0 && less(x, a[j - 1]); --j) a[j] = a[j - 1];
    a[j] = x;
  }
}

// Most-significant-byte radix sort over the prefix, each bucket sorted on its own (in
// cache once buckets are small); byte positions every item shares cost no pass. The
// scatter is stable, so equal keys stay in arrival order, which is record order.
void radix_sort(Item* a, Item* tmp, std::size_t n, int depth, int prefix_bytes,
                const ItemLess& less) {
  while (true) {
    if (n <= 32) {
      insertion_sort(a, n, less);
      return;
    }
    if (depth == prefix_bytes) {
      if (less.tail_length > 0) std::sort(a, a + n, less);
      return;
    }
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < n; ++i) ++counts[digit(a[i], depth)];
    if (std::find(counts, counts + 256, n) != counts + 256) {
      ++depth;
      continue;
    }
    std::size_t offsets[256];
    std::size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      offsets[v] = sum;
      sum += counts[v];
    }
    for (std::size_t i = 0; i < n; ++i) tmp[offsets[digit(a[i], depth)]++] = a[i];
    std::memcpy(a, tmp, n * sizeof(Item));
    std::size_t at = 0;
    for (int v = 0; v < 256; ++v) {
      if (counts[v] > 1) radix_sort(a + at, tmp + at, counts[v], depth + 1, prefix_bytes, less);
      at += counts[v];
    }
    return;
  }
}

// Gives the memory back (assigning {} would keep the capacity).
template <class T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

KeySorter::KeySorter(int key_length, std::size_t budget, std::filesystem::path spill_folder,
                     std::uint64_t expected)
    : key_length_(key_length),
      tail_length_(key_length > 16 ? static_cast<std::size_t>(key_length) - 16 : 0),
      budget_(std::max(budget, budget_floor)),
      spill_folder_(std::move(spill_folder)),
      expected_(expected) {
  if (spill_folder_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    spill_folder_ = tmp && *tmp ? tmp : "/tmp";
  }
  // Per held pair: its item, the scratch item the sort moves it through, its tail.
  std::size_t per_pair = 2 * sizeof(Item) + tail_length_;
  capacity_ = std::max<std::size_t>(2, budget_ / per_pair);
  key_.resize(static_cast<std::size_t>(key_length_));
}

KeySorter::~KeySorter() = default;

void KeySorter::reserve(std::size_t pairs) {
  items_.reserve(pairs);
  tails_.reserve(pairs * tail_length_);
}

void KeySorter::add(std::string_view key, std::uint32_t recno) {
  if (count_ > 0 && recno <= last_recno_)
    throw std::invalid_argument("index keys must arrive in record order");
  last_recno_ = recno;
  std::size_t held = items_.size();
  if (held == capacity_) {
    spill();
    held = 0;
  }
  if (held == items_.capacity()) {
    // Take what the expected count needs at once; otherwise grow by doubling. Never past
    // the capacity, so memory stays within the budget.
    std::size_t want = std::max<std::size_t>(4096, 2 * held);
    if (expected_ > count_) want = std::max<std::size_t>(want, expected_ - count_);
    reserve(std::min(capacity_, want));
  }
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t kl = static_cast<std::size_t>(key_length_);
  items_.push_back(
      Item{key_word(k, kl, 0), key_word(k, kl, 8), recno, static_cast<std::uint32_t>(held)});
  if (tail_length_ > 0) tails_.insert(tails_.end(), k + 16, k + kl);
  ++count_;
}

void KeySorter::sort_held() {
  scratch_.resize(items_.size());
  int prefix_bytes = std::min(key_length_, 16);
  radix_sort(items_.data(), scratch_.data(), items_.size(), 0, prefix_bytes,
             ItemLess{tails_.data(), tail_length_});
}

void KeySorter::put_key(const Item& item) {
  unsigned char words[16];
  bytes::put_be64(words, item.hi);
  bytes::put_be64(words + 8, item.lo);
  std::size_t kl = static_cast<std::size_t>(key_length_);
  std::memcpy(key_.data(), words, std::min<std::size_t>(kl, 16));
  if (tail_length_ > 0)
    std::memcpy(key_.data() + 16, tails_.data() + item.tail * tail_length_, tail_length_);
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
  for (const Item& it : items_) {
    if (out.size() + entry > out.capacity()) {
      run->write_all(out.data(), out.size());
      out.clear();
    }
    put_key(it);
    std::size_t at = out.size();
    out.resize(at + entry);
    std::memcpy(out.data() + at, key_.data(), kl);
    bytes::put_be32(out.data() + at + kl, it.recno);
  }
  run->write_all(out.data(), out.size());
  run->pairs = items_.size();
  runs_.push_back(std::move(run));
  ++runs_written_;
  items_.clear();
  tails_.clear();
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
    release(scratch_);
    return;
  }
  if (!items_.empty()) spill();
  release(items_);
  release(tails_);
  release(scratch_);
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
  if (position_ >= items_.size()) return false;
  // Items are in key order but tails lie in arrival order: fetch ahead.
  constexpr std::size_t ahead = 16;
  if (tail_length_ > 0 && position_ + ahead < items_.size())
    __builtin_prefetch(tails_.data() + items_[position_ + ahead].tail * tail_length_);
  const Item& it = items_[position_++];
  put_key(it);
  key = key_;
  recno = it.recno;
  return true;
}

}  // namespace kaveld::platform
