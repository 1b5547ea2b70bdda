// Reading a compound index (.CDX): the tag directory, each tag's header, and the nodes of
// each tag's tree, decoded and checked. The layout is in cdx_format.h.
//
// What the reader distrusts, and checks before using it (a failed check raises IndexError
// naming the file and the problem; nothing here crashes, hangs or reads outside the file):
//   - the file size (a whole number of 512-byte blocks, at least the directory header);
//   - every link (root, child, sibling, tag header): on a block boundary, inside the file,
//     past the directory header;
//   - key lengths (1..240, 10 in the directory), expression lengths (inside the pool);
//   - node key counts against the room in a node, leaf bit widths and masks (the fields
//     must fit their entry), duplicate and trailing counts against the key length, key
//     pieces that would overlap the entries;
//   - record numbers (never 0, never past the table's last record when that is known);
//   - key order: within a node, from one leaf to the next, and between an interior entry
//     and its child. Keys and record numbers strictly increase along an ascending tag, so
//     an order check is also what stops a walk whose links loop; descending tags (whose
//     storage is not established) and runs of empty leaves are bounded by a step limit
//     of one step per block of the file.
// Ignored: the free-node list, the change counter, the statistics, the stored free-space
// count of leaves, the total expression length, node attribute bits other than leaf.
//
// Nodes are read with pread one block at a time and kept decoded in a cache of fixed size,
// so memory stays flat whatever the size of the index.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/index/key_encoding.h"

namespace kaveld::platform {

struct CdxTag {
  std::string name;      // upper case, as the directory holds it
  std::string key_text;  // as typed when the tag was made
  std::string for_text;  // empty when the tag has no FOR condition
  std::uint32_t header = 0;
  std::uint32_t root = 0;
  int key_length = 0;  // as stored (nullable tags: one more than the value's width)
  std::uint8_t options = 0;
  std::uint8_t signature = 0;
  std::string collation;  // empty for machine collation
  bool descending = false;

  bool unique() const;
  bool has_for() const;
  bool nullable() const;
  bool candidate() const;
  // The text the tag's keys are padded with: blanks for character keys, zeros otherwise.
  static char pad_for(KeyType type) { return type == KeyType::character ? ' ' : '\0'; }
};

// One node of a tree, decoded: all keys at full length, record numbers, and for interior
// nodes the child links. The entries lie one after another, each its key, its record
// number and its child link, so a search touches one place per entry; `key_slack` bytes
// follow the last, so that any key can be read eight bytes at a time.
struct CdxNode {
  static constexpr std::size_t key_slack = 8;

  std::uint32_t offset = 0;
  bool leaf = false;
  std::uint32_t left = 0;   // cdx::no_link when none
  std::uint32_t right = 0;  // cdx::no_link when none
  int key_length = 0;
  char pad = ' ';
  std::vector<char> entries;
  int stride = 0;  // bytes per entry: key_length + 4, + 4 more in interior nodes
  int entry_count = 0;

  int count() const { return entry_count; }
  std::string_view key(int i) const {
    return std::string_view(at(i), static_cast<std::size_t>(key_length));
  }
  std::uint32_t recno(int i) const { return number(i, 0); }
  std::uint32_t child(int i) const { return number(i, 4); }

  // For the decoder: room for `n` entries, and the parts of entry i.
  void reserve_entries(int n, bool interior);
  char* key_at(int i) { return entries.data() + static_cast<std::size_t>(i) * stride; }
  void set_recno(int i, std::uint32_t v) { std::memcpy(key_at(i) + key_length, &v, 4); }
  void set_child(int i, std::uint32_t v) { std::memcpy(key_at(i) + key_length + 4, &v, 4); }

 private:
  const char* at(int i) const { return entries.data() + static_cast<std::size_t>(i) * stride; }
  std::uint32_t number(int i, int past_key) const {
    std::uint32_t v;
    std::memcpy(&v, at(i) + key_length + past_key, 4);
    return v;
  }
};

class CdxFile {
 public:
  // Opens and checks the directory and the tag headers. `record_limit` is the table's
  // record count, when known; a key naming a record past it is a fault of the index (a
  // table of no records has no keys).
  // Throws IndexError when the file cannot be read or is not a sound compound index.
  static std::unique_ptr<CdxFile> open(const std::string& path,
                                       std::optional<std::uint32_t> record_limit = std::nullopt,
                                       std::size_t cache_bytes = default_cache_bytes);
  ~CdxFile();
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  static constexpr std::size_t default_cache_bytes = 8u << 20;

  const std::string& path() const { return path_; }
  // The tags in creation order (ascending header offset): tag 1 is tags()[0].
  const std::vector<CdxTag>& tags() const { return tags_; }
  // The tag's position in tags() by name (any letter case, blanks ignored), or -1.
  int find_tag(std::string_view name) const;
  // The directory carries the structural flag.
  bool structural() const { return structural_; }
  std::optional<std::uint32_t> record_limit() const { return record_limit_; }
  // Blocks in the file: no walk takes more steps than this.
  std::uint32_t block_count() const { return block_count_; }

  // The node at `offset` of `tag`, its trailing bytes filled with `pad`; checked and
  // cached. Valid as long as the returned pointer is held.
  std::shared_ptr<const CdxNode> node(const CdxTag& tag, std::uint32_t offset, char pad);

  // Checks every node of the tag against every rule its writer must keep (separators equal
  // to the last key below them, sibling links on every level, leaves at one depth, exact
  // free-space counts, masks and widths); throws IndexError at the first fault. For tests
  // and for a writer proving what it wrote.
  void check(const CdxTag& tag, char pad);

  [[noreturn]] void fail(const std::string& problem) const;
  // Whether `offset` can be a node: on a block boundary, past the directory header,
  // inside the file. A walk asks at every node, so it makes the name of a link for
  // check_link only when this says no.
  bool link_fits(std::uint32_t offset) const;
  // Fails unless link_fits(offset). `what` names the link for the message.
  void check_link(std::uint32_t offset, const std::string& what) const;

 private:
  CdxFile(std::string path, int fd, std::uint64_t size, std::optional<std::uint32_t> record_limit,
          std::size_t cache_bytes);
  void read_block(std::uint32_t offset, unsigned char* out, const std::string& what) const;
  void read_directory();
  CdxTag read_header(std::uint32_t offset, const std::string& name);
  CdxNode decode(const CdxTag& tag, std::uint32_t offset, char pad) const;
  void decode_leaf(const CdxTag& tag, const unsigned char* block, CdxNode& node) const;
  void decode_interior(const CdxTag& tag, const unsigned char* block, CdxNode& node) const;
  void check_record(const CdxTag& tag, const CdxNode& node, std::uint32_t recno) const;

  // The cache: decoded nodes in slots, found through an open-addressing table of slot
  // numbers, evicted by the clock (a slot used since the hand last passed is spared once).
  struct Slot {
    std::uint32_t offset = 0;
    bool referenced = false;
    std::shared_ptr<const CdxNode> node;
    // Read for the directory, whose record numbers are tag-header offsets and go
    // unchecked: such a node is never a tag's, nor a tag's the directory's.
    bool directory = false;
  };
  std::size_t find_slot(std::uint32_t offset) const;  // slots_.size() when absent
  void index_slot(std::size_t slot);
  void unindex_slot(std::size_t slot);
  void grow_table();

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint32_t block_count_ = 0;
  std::optional<std::uint32_t> record_limit_;
  bool structural_ = false;
  CdxTag directory_;
  std::vector<CdxTag> tags_;
  std::size_t cache_limit_ = 0;
  std::size_t cache_used_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> table_;  // slot number + 1, 0 for an empty place
  std::size_t hand_ = 0;
};

// Orders `n` bytes as unsigned bytes, as memcmp does, without a call for the short keys
// every seek compares many times.
inline int compare_bytes(const char* a, const char* b, std::size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; n > 0; ++a, ++b, --n) {
    unsigned char p = static_cast<unsigned char>(*a), q = static_cast<unsigned char>(*b);
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}

// Orders two entries (key, then record number): negative, zero or positive. Keys of one
// tag have one length; a shorter key that is a prefix of a longer one comes first.
inline int compare_entry(std::string_view a_key, std::uint32_t a_recno, std::string_view b_key,
                         std::uint32_t b_recno) {
  int c = compare_bytes(a_key.data(), b_key.data(), std::min(a_key.size(), b_key.size()));
  if (c == 0 && a_key.size() != b_key.size()) c = a_key.size() < b_key.size() ? -1 : 1;
  if (c != 0) return c;
  return a_recno < b_recno ? -1 : a_recno > b_recno ? 1 : 0;
}

}  // namespace kaveld::platform
