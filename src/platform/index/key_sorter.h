// Sorts the (key, record number) pairs of a tag being built, in memory bounded by a
// budget whatever the number of pairs.
//
// Order: key bytes as unsigned bytes, then record number ascending (equal keys keep
// record order, as compound indexes store them). All keys have the tag's key length.
// Pairs are held in memory until the budget is used; then the held pairs are sorted and
// written as a run to a temporary file, and at the end the runs are merged (in several
// passes when there are more runs than the budget can buffer at once). Run files are
// unlinked as soon as they are created, so nothing is left behind by a crash.
//
// Use: add() every pair, then finish(), then next() until it returns false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaveld::platform {

class SortRun;
class RunMerger;

constexpr std::size_t default_sort_budget = std::size_t{256} << 20;

class KeySorter {
 public:
  // `spill_folder`: where run files go (empty: $TMPDIR, else /tmp). `budget` in bytes;
  // budgets below a small floor are raised to it. `expected`: how many pairs are likely
  // to come (the table's record count), so memory is taken once.
  KeySorter(int key_length, std::size_t budget, std::filesystem::path spill_folder,
            std::uint64_t expected = 0);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // `key` has exactly the key length; record numbers ascend from call to call (a scan in
  // natural order), which is what orders equal keys. Throws IndexError when a run cannot
  // be written.
  void add(std::string_view key, std::uint32_t recno);
  void finish();
  // The next pair in order; the key is valid until the next call.
  bool next(std::string_view& key, std::uint32_t& recno);

  std::uint64_t count() const { return count_; }
  // Runs written to disk so far (0 when everything fitted in memory).
  std::size_t spilled_runs() const { return runs_written_; }

  // A held pair: the first sixteen key bytes as two big-endian words (zero past the
  // key's end), the record number, and where the rest of a longer key is held.
  struct Item {
    std::uint64_t hi;
    std::uint64_t lo;
    std::uint32_t recno;
    std::uint32_t tail;
  };

 private:
  void reserve(std::size_t pairs);
  void sort_held();
  void spill();
  std::unique_ptr<SortRun> new_run();
  void merge_down(std::size_t fan_in);
  void put_key(const Item& item);

  int key_length_;
  std::size_t tail_length_;  // key bytes past the sixteen an item holds
  std::size_t budget_;
  std::filesystem::path spill_folder_;
  std::size_t capacity_;  // pairs held in memory before a spill
  std::uint64_t expected_;

  std::vector<Item> items_;
  // tail_length_ bytes per held pair, in arrival order
  std::vector<unsigned char> tails_;
  std::vector<Item> scratch_;

  std::vector<std::unique_ptr<SortRun>> runs_;
  std::unique_ptr<RunMerger> merger_;
  std::size_t position_ = 0;  // next() over held pairs when nothing spilled
  std::uint64_t count_ = 0;
  std::uint32_t last_recno_ = 0;
  std::size_t runs_written_ = 0;
  std::string key_;  // the key next() returned last
};

}  // namespace kaveld::platform
