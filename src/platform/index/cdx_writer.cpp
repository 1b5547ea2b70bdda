/*
 * Builds a compound index in one pass per tree. For each tag, add_tag() pulls keys from a
 * KeySource into a TreeBuilder, which packs them into leaves, hands each finished node's last key
 * to the level above and takes file offsets from a Blocks region as it goes. The tag's header is
 * written after its tree, once the root is known, and next_block_ carries the end of that region
 * to the next tag. The directory comes first in the file but needs the tags' header offsets, so
 * the constructor reserves its room and finish() fills it after the last add_tag().
 */
#include "platform/index/cdx_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/base/bytes.h"
#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

using namespace cdx;

constexpr std::uint32_t block = block_size;
constexpr std::uint32_t no_node = no_link;
constexpr std::uint16_t attr_root = attribute_root;
constexpr std::uint16_t attr_leaf = attribute_leaf;
constexpr std::size_t leaf_entries_at = leaf_entries;
constexpr std::size_t interior_entries_at = node_header_size;
constexpr std::size_t interior_room = interior_space;

// Hands out the blocks of one region of the file in order.
class Blocks {
 public:
  // Keeps a reference to `file`, so the string must outlive this object; both callers hold it in a
  // local declared just before.
  Blocks(const std::string& file, std::uint64_t first, std::uint64_t limit)
      : file_(file), next_(first), limit_(limit) {}
  // Returns the offset of `count` adjacent blocks. The sum is kept in 64 bits so that it can reach
  // the limit without wrapping; with a limit of 2^32 the last block starts at 2^32 - 512, which
  // still fits the 32-bit result.
  std::uint32_t take(std::uint32_t count = 1) {
    std::uint64_t at = next_;
    next_ += std::uint64_t{count} * block;
    if (next_ > limit_) throw IndexError(file_, "the index would grow past 4 GiB");
    return static_cast<std::uint32_t>(at);
  }
  std::uint64_t next() const { return next_; }

 private:
  const std::string& file_;
  std::uint64_t next_;
  std::uint64_t limit_;
};

// The widths of a leaf's packed entries, fixed for a whole tree.
struct Packing {
  int r = 0, d = 0, t = 0, b = 0;

  // Key length 10 and records up to 1000 need 4 + 4 + 10 bits, so b = 3 bytes and r takes the
  // slack: 24 - 8 = 16. With key length 1 and 32-bit record numbers, b = 5 leaves r = 38, and the
  // loop moves six bits over until d = t = 4 and r = 32.
  Packing(int key_length, std::uint32_t max_recno) {
    d = t = std::bit_width(static_cast<unsigned>(key_length));
    int rec_bits = std::max(1, static_cast<int>(std::bit_width(max_recno)));
    b = (d + t + rec_bits + 7) / 8;
    r = 8 * b - d - t;
    // The record mask is four bytes: leftover bits go to the counts instead.
    while (r > 32) {
      (d <= t ? d : t) += 1;
      --r;
    }
  }
  std::uint32_t record_mask() const {
    return r >= 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>((std::uint64_t{1} << r) - 1);
  }
  // `bits` is at most 8 here: key lengths end at 240, and the widening in the constructor stops at
  // 8 as well, so the mask fits its one byte.
  unsigned char count_mask(int bits) const { return static_cast<unsigned char>((1u << bits) - 1); }
};

void put_node_header(unsigned char* node, std::uint16_t attributes, std::uint16_t count,
                     std::uint32_t left, std::uint32_t right) {
  bytes::put_le16(node + node_attributes, attributes);
  bytes::put_le16(node + node_count, count);
  bytes::put_le32(node + node_left, left);
  bytes::put_le32(node + node_right, right);
}

// Builds one B+-tree bottom-up from keys in stored order, one open node per level. A
// node is written when the next key does not fit (its right sibling is then allocated,
// so the link is known) or at the end; the node left open on the top level is the root.
class TreeBuilder {
 public:
  // `key_length` must be within 1..240, since last_key and the node buffers are sized for that.
  // Even at 240 an interior node holds 500 / 248 = 2 entries, so each level is smaller than the
  // one below and the tree comes to an end. kl_ has to stay declared before interior_capacity_,
  // which is computed from it.
  TreeBuilder(ReplacementFile& out, Blocks& blocks, int key_length, unsigned char pad,
              std::uint32_t max_recno)
      : out_(out),
        blocks_(blocks),
        kl_(static_cast<std::size_t>(key_length)),
        pad_(pad),
        max_recno_(max_recno),
        packing_(key_length, max_recno),
        interior_capacity_(interior_room / (kl_ + 8)) {}

  // Takes the order of the keys as given and does not check it. For length 10 and blank pad,
  // "ABCD" after "ABC" has trail 6 and the previous trail is 7, so dup is limited to min(4, 3) = 3
  // and the single byte "D" is stored.
  void add(std::string_view key, std::uint32_t recno) {
    if (key.size() != kl_) throw std::invalid_argument("index key of the wrong length");
    // A larger number could spill out of the low r bits into the duplicate count of the packed
    // entry.
    if (recno > max_recno_) throw std::invalid_argument("index key for a record past the end");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    std::size_t trail = 0;
    while (trail < kl_ && k[kl_ - 1 - trail] == pad_) ++trail;
    if (!leaf_.open) open_leaf(no_node);
    // Shared bytes never reach into this key's trailing pad, nor into the previous key's:
    // readers rebuild a key from the bytes the previous one stored.
    std::size_t dup =
        leaf_.count == 0 ? 0 : shared_prefix(k, std::min(kl_ - trail, kl_ - leaf_.last_trail));
    if (!fits(kl_ - dup - trail)) {
      // The sibling's block is taken before the full leaf is written, because that leaf's right
      // link must already name it.
      std::uint32_t next = blocks_.take();
      close_leaf(next, 0);
      // The leaf is still marked open, so this call allocates nothing and only resets it, with the
      // old offset as left link. The offset must change after the call, not before.
      open_leaf(leaf_.offset);
      leaf_.offset = next;
      // The first key of a leaf has no predecessor to share with and is stored without a duplicate
      // count. It fits in an empty leaf: 24 + 6 + 240 bytes at most.
      dup = 0;
    }
    append(k, recno, dup, trail);
  }

  // Writes what is still open; returns the root's offset.
  std::uint32_t finish() {
    // A tree without keys still gets a root: one empty leaf.
    if (!leaf_.open) open_leaf(no_node);
    // Read before close_leaf(), which adds a level when the leaf is not the root. No levels at
    // this point means no leaf was closed earlier.
    bool alone = levels_.empty();
    close_leaf(no_node, alone ? attr_root : 0);
    if (alone) return leaf_.offset;
    // Closing a level pushes its separator one level up, which can fill that node and even create
    // a new top level. The size is therefore read again on each pass, and `top` is decided just
    // before the close.
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      bool top = i + 1 == levels_.size();
      close_interior(i, no_node, top ? attr_root : 0);
      if (top) return levels_[i].offset;
    }
    return no_node;  // not reached: the loop ends at the top level
  }

 private:
  struct Leaf {
    bool open = false;
    unsigned char node[block];
    std::uint32_t offset = 0;
    std::uint32_t left = no_node;
    std::uint16_t count = 0;
    std::size_t pieces_at = block;  // the lowest byte of the key pieces
    // Meaningful only while count is above 0; add() tests that before comparing against it.
    unsigned char last_key[max_key_length];
    std::uint32_t last_recno = 0;
    std::size_t last_trail = 0;
  };
  struct Interior {
    unsigned char node[block];
    std::uint32_t offset = 0;
    std::uint32_t left = no_node;
    std::uint16_t count = 0;
  };

  std::size_t shared_prefix(const unsigned char* k, std::size_t limit) const {
    std::size_t n = 0;
    while (n < limit && k[n] == leaf_.last_key[n]) ++n;
    return n;
  }

  // Tests whether one more packed entry, growing forwards, and a piece of `piece` bytes, growing
  // backwards, can meet without overlapping. Equality is allowed and leaves 0 free bytes.
  bool fits(std::size_t piece) const {
    std::size_t entries_end =
        leaf_entries_at + (std::size_t{leaf_.count} + 1) * static_cast<std::size_t>(packing_.b);
    return entries_end + piece <= leaf_.pieces_at;
  }

  void open_leaf(std::uint32_t left) {
    // Only the first leaf gets its block here; later ones receive theirs from add().
    if (!leaf_.open) leaf_.offset = blocks_.take();
    leaf_.open = true;
    leaf_.left = left;
    leaf_.count = 0;
    leaf_.pieces_at = block;
    std::memset(leaf_.node, 0, block);
  }

  // Expects that fits() has accepted the piece. With r = 16 and d = 4, record 5, dup 3 and trail 6
  // give V = 0x630005, stored as the bytes 05 00 63.
  void append(const unsigned char* k, std::uint32_t recno, std::size_t dup, std::size_t trail) {
    std::size_t piece = kl_ - dup - trail;
    leaf_.pieces_at -= piece;
    std::memcpy(leaf_.node + leaf_.pieces_at, k + dup, piece);
    std::uint64_t v = std::uint64_t{recno} | (std::uint64_t{dup} << packing_.r) |
                      (std::uint64_t{trail} << (packing_.r + packing_.d));
    unsigned char* e = leaf_.node + leaf_entries_at + std::size_t{leaf_.count} * packing_.b;
    for (int i = 0; i < packing_.b; ++i) e[i] = static_cast<unsigned char>(v >> (8 * i));
    ++leaf_.count;
    std::memcpy(leaf_.last_key, k, kl_);
    leaf_.last_recno = recno;
    leaf_.last_trail = trail;
  }

  // Fills in the header, writes the leaf and, unless it is the root, passes its last key upwards.
  // The buffer and offset stay as they are, so add() can still use the offset as the next leaf's
  // left link.
  void close_leaf(std::uint32_t right, std::uint16_t root) {
    unsigned char* n = leaf_.node;
    put_node_header(n, attr_leaf | root, leaf_.count, leaf_.left, right);
    std::size_t entries_end =
        leaf_entries_at + std::size_t{leaf_.count} * static_cast<std::size_t>(packing_.b);
    bytes::put_le16(n + leaf_free, static_cast<std::uint16_t>(leaf_.pieces_at - entries_end));
    bytes::put_le32(n + leaf_record_mask, packing_.record_mask());
    n[leaf_dup_mask] = packing_.count_mask(packing_.d);
    n[leaf_trail_mask] = packing_.count_mask(packing_.t);
    n[leaf_record_bits] = static_cast<unsigned char>(packing_.r);
    n[leaf_dup_bits] = static_cast<unsigned char>(packing_.d);
    n[leaf_trail_bits] = static_cast<unsigned char>(packing_.t);
    n[leaf_entry_bytes] = static_cast<unsigned char>(packing_.b);
    out_.write(leaf_.offset, n, block);
    if (root == 0 && leaf_.count > 0) push(0, leaf_.last_key, leaf_.last_recno, leaf_.offset);
  }

  // Adds the separator of a finished child to interior level `level` (0 = just above the
  // leaves), closing that level's node first when it is full.
  void push(std::size_t level, const unsigned char* key, std::uint32_t recno, std::uint32_t child) {
    // Levels are created on demand, one at a time, when the level below closes its first node that
    // is not the root.
    if (level == levels_.size()) {
      levels_.emplace_back();
      levels_.back().offset = blocks_.take();
    }
    if (levels_[level].count == interior_capacity_) {
      std::uint32_t next = blocks_.take();
      close_interior(level, next, 0);
      // Looked up again by index: close_interior() may have appended a level, and the vector's
      // growth would invalidate an earlier reference.
      Interior& node = levels_[level];
      node.left = node.offset;
      node.offset = next;
      node.count = 0;
    }
    Interior& node = levels_[level];
    // The buffer is reused from node to node, so the previous node's entries are cleared before
    // the first new one.
    if (node.count == 0) std::memset(node.node, 0, block);
    unsigned char* e = node.node + interior_entries_at + std::size_t{node.count} * (kl_ + 8);
    std::memcpy(e, key, kl_);
    bytes::put_be32(e + kl_, recno);
    bytes::put_be32(e + kl_ + 4, child);
    ++node.count;
  }

  void close_interior(std::size_t level, std::uint32_t right, std::uint16_t root) {
    Interior& node = levels_[level];
    put_node_header(node.node, root, node.count, node.left, right);
    out_.write(node.offset, node.node, block);
    if (root != 0) return;
    // The separator of an interior node is its last entry's key and record number.
    const unsigned char* last = node.node + interior_entries_at + (node.count - 1) * (kl_ + 8);
    // Copied out of the node because push() may grow levels_ and move the buffer that `last`
    // points into.
    unsigned char key[max_key_length];
    std::memcpy(key, last, kl_);
    std::uint32_t recno = bytes::get_be32(last + kl_);
    std::uint32_t offset = node.offset;
    push(level + 1, key, recno, offset);
  }

  ReplacementFile& out_;
  Blocks& blocks_;
  std::size_t kl_;
  unsigned char pad_;
  std::uint32_t max_recno_;
  Packing packing_;
  std::size_t interior_capacity_;
  Leaf leaf_;
  std::vector<Interior> levels_;
};

// `tag` is null for the directory, which then gets the machine signature and two empty
// expressions. The zeroed buffer supplies the NULs: key text "NAME" puts the FOR text at 512 + 4 +
// 1 = 517, and the stored key length is 5. The caller must have checked that both texts and their
// NULs fit the pool.
void write_header(ReplacementFile& out, std::uint32_t at, std::uint32_t root, int key_length,
                  std::uint8_t options, const TagDefinition* tag) {
  unsigned char h[header_size] = {};
  bytes::put_le32(h + header_root, root);
  bytes::put_le16(h + header_key_length, static_cast<std::uint16_t>(key_length));
  h[header_options] = options;
  h[header_signature] = tag ? tag->signature : signature_machine;
  std::size_t key_len = tag ? tag->key_text.size() : 0;
  std::size_t for_len = tag ? tag->for_text.size() : 0;
  if (tag) {
    std::memcpy(h + header_collation, tag->collation.data(), tag->collation.size());
    bytes::put_le16(h + header_order, tag->descending ? 1 : 0);
    std::memcpy(h + header_pool, tag->key_text.data(), key_len);
    std::memcpy(h + header_pool + key_len + 1, tag->for_text.data(), for_len);
  }
  bytes::put_le16(h + header_total_expr_length, static_cast<std::uint16_t>(key_len + 1));
  bytes::put_le16(h + header_for_length, static_cast<std::uint16_t>(for_len + 1));
  bytes::put_le16(h + header_key_expr_length, static_cast<std::uint16_t>(key_len + 1));
  out.write(at, h, header_size);
}

// The directory nodes a tree of `tags` names can need at most: leaf entries of at most
// 5 + 10 bytes (a 32-bit offset and two 4-bit counts, an uncompressed name).
std::uint32_t directory_room(std::size_t tags) {
  // 488 / 15 gives 32 names per leaf and 500 / 18 gives 27 children per interior node. 33 tags
  // thus need 2 leaves and 1 root, 3 blocks; no tags still need 1 for the empty leaf.
  const std::size_t per_leaf = (block - leaf_entries_at) / (5 + directory_key_length);
  const std::size_t per_interior = interior_room / (directory_key_length + 8);
  std::size_t level = std::max<std::size_t>(1, (tags + per_leaf - 1) / per_leaf);
  std::size_t total = level;
  while (level > 1) {
    level = (level + per_interior - 1) / per_interior;
    total += level;
  }
  return static_cast<std::uint32_t>(total);
}

// Keys from a list of (name, header offset) already in order.
class DirectoryKeys : public KeySource {
 public:
  explicit DirectoryKeys(std::vector<std::pair<std::string, std::uint32_t>> entries)
      : entries_(std::move(entries)) {}
  bool next(std::string_view& key, std::uint32_t& recno) override {
    if (at_ == entries_.size()) return false;
    // The view points into entries_, so it stays valid while this object lives.
    key = entries_[at_].first;
    recno = entries_[at_].second;
    ++at_;
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::uint32_t>> entries_;
  std::size_t at_ = 0;
};

// Links are 32-bit offsets, so no block may start at or beyond this value.
constexpr std::uint64_t file_limit = std::uint64_t{1} << 32;

}  // namespace

// The number of names fixes where the first tag starts: 1024 + 512 = 1536 for up to 32 tags, 1024
// + 3 * 512 = 2560 for 33. directory_blocks_ must be initialised before next_block_, as the member
// order ensures.
CdxWriter::CdxWriter(ReplacementFile& out, const std::vector<std::string>& tag_names,
                     bool structural)
    : out_(out),
      names_(tag_names),
      structural_(structural),
      directory_blocks_(directory_room(tag_names.size())),
      next_block_(header_size + std::uint64_t{directory_blocks_} * block) {}

std::uint64_t CdxWriter::add_tag(const TagDefinition& tag, KeySource& keys) {
  std::size_t i = header_offsets_.size();
  if (i >= names_.size() || tag.name != names_[i])
    throw std::invalid_argument("tag " + tag.name + " was not announced in this order");
  if (tag.name.empty() || tag.name.size() > max_tag_name)
    throw std::invalid_argument("tag name must have 1 to 10 characters");
  if (tag.key_length < 1 || tag.key_length > max_key_length)
    throw std::invalid_argument("index key length must be 1 to 240");
  if (tag.key_text.size() + tag.for_text.size() + 2 > pool_size)
    throw std::invalid_argument("key and FOR texts too long for the index header");
  if (tag.collation.size() > static_cast<std::size_t>(collation_size))
    throw std::invalid_argument("collation name too long");

  const std::string file = out_.target().string();
  Blocks blocks(file, next_block_, file_limit);
  // The header's two blocks are claimed ahead of the nodes, though their content is written only
  // after the tree.
  std::uint32_t header = blocks.take(header_size / block);
  TreeBuilder tree(out_, blocks, tag.key_length, tag.pad, tag.max_recno);
  std::uint64_t count = 0;
  std::string_view key;
  std::uint32_t recno = 0;
  while (keys.next(key, recno)) {
    tree.add(key, recno);
    ++count;
  }
  std::uint32_t root = tree.finish();
  std::uint8_t options = tag.options | option_compact | option_compound;
  if (!tag.for_text.empty()) options |= option_for;
  write_header(out_, header, root, tag.key_length, options, &tag);
  // Recorded only after everything was written, so a throw above leaves the writer's position and
  // its list of tags unchanged.
  next_block_ = blocks.next();
  header_offsets_.push_back(header);
  return count;
}

// Builds the directory as an ordinary tree whose record numbers are the header offsets.
void CdxWriter::finish() {
  if (header_offsets_.size() != names_.size())
    throw std::invalid_argument("not every announced tag was written");
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  std::uint32_t max_offset = 0;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    std::string key = names_[i];
    // add_tag() has limited names to 10 bytes, so this only pads and cannot cut.
    key.resize(directory_key_length, ' ');
    entries.emplace_back(std::move(key), header_offsets_[i]);
    // The largest offset sets the width of the record field for the directory's leaves.
    max_offset = std::max(max_offset, header_offsets_[i]);
  }
  // Tags arrive in creation order, while the tree builder needs its keys ascending.
  std::sort(entries.begin(), entries.end());
  const std::string file = out_.target().string();
  Blocks blocks(file, header_size, header_size + std::uint64_t{directory_blocks_} * block);
  TreeBuilder tree(out_, blocks, directory_key_length, ' ', max_offset);
  DirectoryKeys keys(std::move(entries));
  std::string_view key;
  std::uint32_t offset = 0;
  while (keys.next(key, offset)) tree.add(key, offset);
  std::uint32_t root = tree.finish();
  // Unused directory room (only with very many tags) is written as zeros so the file has
  // no holes.
  static const unsigned char zeros[block] = {};
  for (std::uint64_t at = blocks.next();
       at < header_size + std::uint64_t{directory_blocks_} * block; at += block)
    out_.write(at, zeros, block);
  std::uint8_t options = option_compact | option_compound;
  if (structural_) options |= option_structural;
  write_header(out_, 0, root, directory_key_length, options, nullptr);
}

}  // namespace kaveld::platform
