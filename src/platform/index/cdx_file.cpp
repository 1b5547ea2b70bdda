/*
 * Opens compound index files for reading and turns their 512-byte blocks into nodes whose keys are
 * written out in full. open() tests the size and reads the directory, itself a tree of names,
 * which leads to the header of each tag. node() then serves nodes from a cache limited in bytes,
 * decoding and testing a block when it is not held in the form asked for. Decoding sees one block
 * at a time; check() walks a whole tag for faults between nodes. Faults end in fail(), which
 * throws IndexError with the file's path.
 */
#include "platform/index/cdx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/index/cdx_format.h"

namespace kaveld::platform {

namespace {

using bytes::get_be32;
using bytes::get_le16;
using bytes::get_le32;

std::string hex8(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

// An empty name marks the tag directory. The same convention decides in node() whether a cached
// block fits and in check_record() whether the record limit applies.
std::string where(const CdxTag& tag) {
  return tag.name.empty() ? std::string("tag directory") : "tag " + tag.name;
}

std::string node_at(std::uint32_t offset) {
  return "node at offset " + std::to_string(offset);
}

// Tag names in the directory are filled out with blanks or NULs.
constexpr std::string_view trailing_fill(" \0", 2);

// The text at `p` up to its NUL, at most `limit` bytes.
std::string pool_text(const unsigned char* p, std::size_t limit) {
  const void* nul = std::memchr(p, 0, limit);
  std::size_t n =
      nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : limit;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// node() adds this figure when it stores a node and subtracts it when the node is replaced, so it
// must not change in between; cached nodes are const, which keeps the capacity fixed.
std::size_t node_bytes(const CdxNode& node) {
  return sizeof(CdxNode) + node.entries.capacity() + 64;
}

}  // namespace

// Each entry is the full key, a 4-byte record number and, in interior nodes, a 4-byte child
// offset. Keys of 10 bytes give a stride of 14 in a leaf and 18 in an interior node. The buffer is
// sized once, so pointers to earlier keys stay valid while decode_leaf fills it.
void CdxNode::reserve_entries(int n, bool interior) {
  stride = key_length + (interior ? 8 : 4);
  entry_count = n;
  entries.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(stride) + key_slack);
}

bool CdxTag::unique() const {
  return options & cdx::option_unique;
}
// Either sign is enough: the option bit, or a FOR text found in the header's pool.
bool CdxTag::has_for() const {
  return (options & cdx::option_for) || !for_text.empty();
}
bool CdxTag::nullable() const {
  return options & cdx::option_nullable;
}
bool CdxTag::candidate() const {
  return options & cdx::option_candidate;
}

// Takes over `fd`, which the destructor closes. The block count can lose bits only for sizes that
// open() refuses straight afterwards.
CdxFile::CdxFile(std::string path, int fd, std::uint64_t size,
                 std::optional<std::uint32_t> record_limit, std::size_t cache_bytes)
    : path_(std::move(path)),
      fd_(fd),
      size_(size),
      block_count_(static_cast<std::uint32_t>(size / cdx::block_size)),
      record_limit_(record_limit),
      cache_limit_(cache_bytes) {}

CdxFile::~CdxFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Always throws. The tests in this code rely on that and go on without a return after a failed
// check.
void CdxFile::fail(const std::string& problem) const {
  throw IndexError(path_, problem);
}

std::unique_ptr<CdxFile> CdxFile::open(const std::string& path,
                                       std::optional<std::uint32_t> record_limit,
                                       std::size_t cache_bytes) {
  // Opened without waiting: a named pipe in the index's place is refused, not waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw IndexError(path, std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw IndexError(path, S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file");
  }
  // From here on the object owns the descriptor, so a fail() below closes it as the exception
  // leaves. Before this point it has to be closed by hand.
  std::unique_ptr<CdxFile> file(
      new CdxFile(path, fd, static_cast<std::uint64_t>(st.st_size), record_limit, cache_bytes));
  std::uint64_t size = file->size_;
  if (size < 2 * cdx::header_size)
    file->fail("file is " + std::to_string(size) +
               " bytes, too short for a compound index (truncated?)");
  if (size % cdx::block_size != 0)
    file->fail("file is " + std::to_string(size) +
               " bytes, not a whole number of 512-byte blocks (truncated?)");
  // Links are 32-bit offsets, so nothing beyond that could be reached. The limit also keeps later
  // sums such as header + block_size from wrapping once the header's first block has been checked.
  if (size > 0xFFFFFFFFull) file->fail("file is larger than any compound index can be");
  file->read_directory();
  return file;
}

// The sum is made in 64 bits: offset 0xFFFFFE00 plus 512 would wrap to 0 in 32 bits and seem to
// fit.
bool CdxFile::link_fits(std::uint32_t offset) const {
  return offset % cdx::block_size == 0 && offset >= cdx::header_size &&
         static_cast<std::uint64_t>(offset) + cdx::block_size <= size_;
}

// Finds the message for a link that link_fits refuses. The tests here must cover the same
// conditions, as a refusal that none of them matches would return as if the link were good.
void CdxFile::check_link(std::uint32_t offset, const std::string& what) const {
  if (link_fits(offset)) return;
  std::string at = what + ": offset " + std::to_string(offset);
  if (offset % cdx::block_size != 0) fail(at + " is not on a 512-byte boundary");
  if (offset < cdx::header_size) fail(at + " lies inside the directory header");
  if (static_cast<std::uint64_t>(offset) + cdx::block_size > size_)
    fail(at + " lies outside the file (" + std::to_string(size_) + " bytes)");
}

// Reads exactly one block, going on after short reads and interrupted calls. Links are checked
// against the size taken at opening, so an end of file here means that the file has shrunk since.
void CdxFile::read_block(std::uint32_t offset, unsigned char* out, const std::string& what) const {
  std::size_t done = 0;
  while (done < cdx::block_size) {
    ssize_t n = ::pread(fd_, out + done, cdx::block_size - done,
                        static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot read " + what + ": " + std::strerror(errno));
    if (n == 0) fail(what + " ends early: the file is shorter than it was (truncated?)");
    done += static_cast<std::size_t>(n);
  }
}

// Reads two blocks without checking the offset. The caller must have checked both, as
// read_directory does for tags; for the directory, open()'s size test does it.
CdxTag CdxFile::read_header(std::uint32_t offset, const std::string& name) {
  CdxTag tag;
  tag.name = name;
  tag.header = offset;
  std::string what =
      name.empty() ? std::string("the directory header") : "the header of tag " + name;
  unsigned char h[cdx::header_size];
  read_block(offset, h, what);
  read_block(offset + cdx::block_size, h + cdx::block_size, what);
  tag.root = get_le32(h + cdx::header_root);
  tag.key_length = get_le16(h + cdx::header_key_length);
  tag.options = h[cdx::header_options];
  tag.signature = h[cdx::header_signature];
  std::string label = where(tag);
  if (tag.key_length < 1 || tag.key_length > cdx::max_key_length)
    fail(label + ": key length " + std::to_string(tag.key_length) + " is impossible");
  if (!(tag.options & cdx::option_compact))
    fail(label + ": options " + hex8(tag.options) + " do not mark the compact format");
  // The collation bytes count only under this signature. A tag that gets a collation here can be
  // listed, but AreaIndex::set_order refuses to follow it.
  if (tag.signature == cdx::signature_collation)
    tag.collation = pool_text(h + cdx::header_collation, cdx::collation_size);
  std::uint16_t order = get_le16(h + cdx::header_order);
  if (order > 1) fail(label + ": order word " + std::to_string(order) + " is neither 0 nor 1");
  // A descending tag is exempt from the key order tests in decode_leaf, decode_interior and check.
  tag.descending = order == 1;
  unsigned key_expr = get_le16(h + cdx::header_key_expr_length);
  unsigned for_expr = get_le16(h + cdx::header_for_length);
  if (key_expr > cdx::pool_size || for_expr > cdx::pool_size ||
      key_expr + for_expr > cdx::pool_size)
    fail(label + ": expression lengths " + std::to_string(key_expr) + " and " +
         std::to_string(for_expr) + " do not fit the expression pool");
  const unsigned char* pool = h + cdx::header_pool;
  tag.key_text = pool_text(pool, cdx::pool_size);
  // A length of 1 is just the NUL of an empty text. With the key text NAME and a stored length of
  // 5, the FOR text starts at byte 5; if the stored length were 4, the larger value, 4 + 1, still
  // steps over the NUL.
  if (for_expr > 1) {
    // The FOR text follows the key text's NUL; the stored length says where that is.
    std::size_t start = std::max<std::size_t>(key_expr, tag.key_text.size() + 1);
    if (start < cdx::pool_size) tag.for_text = pool_text(pool + start, cdx::pool_size - start);
  }
  check_link(tag.root, label + " root");
  return tag;
}

void CdxFile::read_directory() {
  unsigned char first[cdx::block_size];
  read_block(0, first, "the directory header");
  std::uint8_t options = first[cdx::header_options];
  const std::uint8_t compound = cdx::option_compact | cdx::option_compound;
  // Tested before the rest of the header, so a file of another kind is named as such and not by
  // whichever field looks wrong first.
  if ((options & compound) != compound)
    fail("directory options " + hex8(options) + " do not mark a compound index");
  directory_ = read_header(0, "");
  if (directory_.key_length != cdx::directory_key_length)
    fail("directory key length " + std::to_string(directory_.key_length) + " is not 10");
  structural_ = directory_.options & cdx::option_structural;
  // Clearing this makes decoding test the order of the names whatever the directory header says.
  directory_.descending = false;
  directory_.collation.clear();

  // The directory is a tree like any tag: walk its leaves in order. Names are ascending,
  // so the walk ends; the step count guards runs of empty leaves.
  std::uint32_t offset = directory_.root;
  // Goes down by first children to the leftmost leaf. A path without a loop cannot have more nodes
  // than the file has blocks, so a greater depth proves a loop. Names are padded with blanks.
  for (std::uint32_t depth = 0;; ++depth) {
    if (depth > block_count_) fail("tag directory: node links loop");
    auto n = node(directory_, offset, ' ');
    if (n->leaf) break;
    offset = n->child(0);
  }
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  std::string previous;
  std::uint32_t previous_recno = 0;
  for (std::uint32_t steps = 0; offset != cdx::no_link; ++steps) {
    if (steps > block_count_) fail("tag directory: node links loop");
    auto n = node(directory_, offset, ' ');
    if (!n->leaf) fail("tag directory: " + node_at(offset) + " is linked among leaves");
    for (int i = 0; i < n->count(); ++i) {
      std::string key(n->key(i));
      // `previous` is kept from leaf to leaf, so the order is also tested across the border
      // between two leaves.
      if (!entries.empty() && compare_entry(previous, previous_recno, key, n->recno(i)) >= 0)
        fail("tag directory: names out of order at " + node_at(offset));
      previous = key;
      previous_recno = n->recno(i);
      // For a directory entry the record number is the offset of the tag's header.
      entries.emplace_back(std::string(trim_right(key, trailing_fill)), n->recno(i));
    }
    offset = n->right;
  }

  // The leaves give names in alphabetical order; sorting by header offset gives the tag numbers
  // callers use. With CITY at 4096 and ZIP at 1536, ZIP is tag 1 and CITY tag 2. Shared headers
  // also become neighbours, so the loop need only compare each entry with the one before.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, header] = entries[i];
    if (name.empty()) fail("tag directory: a tag without a name");
    if (i > 0 && entries[i - 1].second == header)
      fail("tags " + entries[i - 1].first + " and " + name + " share the header at offset " +
           std::to_string(header));
    check_link(header, "tag " + name + " header");
    check_link(header + cdx::block_size, "tag " + name + " header");
    tags_.push_back(read_header(header, name));
  }
}

int CdxFile::find_tag(std::string_view name) const {
  // Trimmed by the same set as the directory's names, so a name passed with its filling still
  // matches.
  const std::string_view wanted = trim_right(name, trailing_fill);
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (same_letters(tags_[i].name, wanted)) return static_cast<int>(i);
  return -1;
}

namespace {

// Offsets are multiples of the block size, so dividing first drops low bits that are always zero.
// The mask is the table size less one and works only for powers of two, which grow_table keeps to:
// 64, 128, 256 and so on.
std::size_t place_of(std::uint32_t offset, std::size_t mask) {
  return static_cast<std::size_t>((offset / cdx::block_size) * 2654435761u) & mask;
}

}  // namespace

// The table holds slot numbers plus one, leaving 0 for an empty place, and slots_.size() is the
// answer for "not cached". Probing ends at the first empty place, so the table must never be full.
std::size_t CdxFile::find_slot(std::uint32_t offset) const {
  if (table_.empty()) return slots_.size();
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = place_of(offset, mask);; at = (at + 1) & mask) {
    std::uint32_t s = table_[at];
    if (s == 0) return slots_.size();
    if (slots_[s - 1].offset == offset) return s - 1;
  }
}

void CdxFile::index_slot(std::size_t slot) {
  const std::size_t mask = table_.size() - 1;
  std::size_t at = place_of(slots_[slot].offset, mask);
  while (table_[at] != 0) at = (at + 1) & mask;
  table_[at] = static_cast<std::uint32_t>(slot + 1);
}

// The place cannot simply be emptied, because find_slot stops at an empty one and would miss
// entries beyond it. The slot must still have its old offset here, since that is where the search
// starts.
void CdxFile::unindex_slot(std::size_t slot) {
  // Linear probing: close the gap by moving back the entries that probed past it.
  const std::size_t mask = table_.size() - 1;
  std::size_t hole = place_of(slots_[slot].offset, mask);
  while (table_[hole] != slot + 1) hole = (hole + 1) & mask;
  table_[hole] = 0;
  for (std::size_t at = (hole + 1) & mask; table_[at] != 0; at = (at + 1) & mask) {
    std::size_t home = place_of(slots_[table_[at] - 1].offset, mask);
    // An entry may move unless its home lies after the hole and up to its present place. With the
    // hole at 5 and an entry at 7, home 4 moves and home 6 stays. The second form is for a run
    // that wraps round: hole 62, entry at 1, home 63 stays.
    bool movable = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
    if (movable) {
      table_[hole] = table_[at];
      table_[at] = 0;
      hole = at;
    }
  }
}

void CdxFile::grow_table() {
  // The places depend on the mask, so a new size means entering every slot afresh.
  table_.assign(std::max<std::size_t>(64, table_.size() * 2), 0);
  for (std::size_t i = 0; i < slots_.size(); ++i) index_slot(i);
}

std::shared_ptr<const CdxNode> CdxFile::node(const CdxTag& tag, std::uint32_t offset, char pad) {
  std::size_t found = find_slot(offset);
  if (found < slots_.size()) {
    Slot& slot = slots_[found];
    // The same block decodes differently for another key length or pad, and the directory skips
    // the record limit, so a cached node serves only when all three agree.
    if (slot.node->key_length == tag.key_length && slot.node->pad == pad &&
        slot.directory == tag.name.empty()) {
      slot.referenced = true;
      return slot.node;
    }
  }
  // Decoding comes before any change to the cache, so a damaged block that throws leaves the cache
  // as it was.
  auto decoded = std::make_shared<const CdxNode>(decode(tag, offset, pad));
  std::size_t cost = node_bytes(*decoded);
  // The first node is kept whatever its size, so that the clock below has a slot to take. The
  // limit decides only whether a slot is added; replacing a node does not test it.
  if (found == slots_.size() && (slots_.empty() || cache_used_ + cost <= cache_limit_)) {
    found = slots_.size();
    slots_.push_back({offset, true, nullptr});
    if (slots_.size() * 2 > table_.size()) grow_table();
    index_slot(found);
  } else if (found == slots_.size()) {
    // Full: the clock hand finds a slot not used since it last came round.
    while (slots_[hand_].referenced) {
      // Clearing the mark while passing makes the hand stop after one round at the latest, even if
      // every slot was in use.
      slots_[hand_].referenced = false;
      hand_ = (hand_ + 1) % slots_.size();
    }
    found = hand_;
    hand_ = (hand_ + 1) % slots_.size();
    unindex_slot(found);
    slots_[found].offset = offset;
    index_slot(found);
  }
  // `found` is now this offset's slot (a block read again as part of another tag, with
  // another key length or pad, or for the directory, takes its old slot).
  Slot& slot = slots_[found];
  // A slot added just now has no node yet. A replaced node lives on for callers that still hold
  // its shared pointer.
  if (slot.node) cache_used_ -= node_bytes(*slot.node);
  slot.node = decoded;
  slot.referenced = true;
  slot.directory = tag.name.empty();
  cache_used_ += cost;
  return decoded;
}

CdxNode CdxFile::decode(const CdxTag& tag, std::uint32_t offset, char pad) const {
  // Sibling links are copied from a block untested, so an offset taken from one is checked here,
  // when it is followed.
  if (!link_fits(offset)) check_link(offset, where(tag) + ": node link");
  unsigned char block[cdx::block_size];
  read_block(offset, block, where(tag) + " " + node_at(offset));
  CdxNode node;
  node.offset = offset;
  node.key_length = tag.key_length;
  node.pad = pad;
  node.leaf = get_le16(block + cdx::node_attributes) & cdx::attribute_leaf;
  node.left = get_le32(block + cdx::node_left);
  node.right = get_le32(block + cdx::node_right);
  if (node.leaf)
    decode_leaf(tag, block, node);
  else
    decode_interior(tag, block, node);
  return node;
}

// The decoders call this only for record 0 or a number above the limit. A directory entry of 6144
// beside a table of 100 records comes here too and passes, because it is a header offset.
void CdxFile::check_record(const CdxTag& tag, const CdxNode& node, std::uint32_t recno) const {
  if (recno == 0) fail(where(tag) + ": " + node_at(node.offset) + " holds record number 0");
  // Directory "record numbers" are header offsets, checked when the tags are read.
  if (record_limit_ && recno > *record_limit_ && !tag.name.empty())
    fail(where(tag) + ": " + node_at(node.offset) + " names record " + std::to_string(recno) +
         (*record_limit_ == 0
              ? std::string(", but the table has no records")
              : ", past the table's last record " + std::to_string(*record_limit_)));
}

// Entries run forward from the front of the block while key bytes are stored backward from its
// end, each key without the bytes it shares with the one before and without its padding. For
// 10-byte keys SMITH and SMYTHE, the first stores 5 bytes at 507 with 5 trailing; the second has 2
// duplicate and 4 trailing bytes and stores YTHE at 503.
void CdxFile::decode_leaf(const CdxTag& tag, const unsigned char* block, CdxNode& node) const {
  // Every leaf of a walk is decoded: the message is made only for a fault.
  const auto label = [&] { return where(tag) + ": leaf " + node_at(node.offset); };
  int count = get_le16(block + cdx::node_count);
  std::uint32_t record_mask = get_le32(block + cdx::leaf_record_mask);
  unsigned dup_mask = block[cdx::leaf_dup_mask];
  unsigned trail_mask = block[cdx::leaf_trail_mask];
  unsigned r = block[cdx::leaf_record_bits];
  unsigned d = block[cdx::leaf_dup_bits];
  unsigned t = block[cdx::leaf_trail_bits];
  unsigned b = block[cdx::leaf_entry_bytes];
  // An empty leaf is accepted without looking at its bit widths, and walks pass over it by its
  // right link.
  if (count == 0) return;
  // Record numbers have 32 bits and counts never exceed the longest key (8 bits).
  if (b < 1 || b > 8 || r < 1 || r > 32 || d > 8 || t > 8 || r + d + t > 8 * b)
    fail(label() + " has impossible bit widths (record " + std::to_string(r) + ", duplicate " +
         std::to_string(d) + ", trailing " + std::to_string(t) + " bits in " + std::to_string(b) +
         " bytes)");
  // A mask wider than its field would take in bits of the next one: with 12 record bits, the mask
  // 0x1FFF would read the lowest duplicate bit as part of the record number.
  auto fits = [](std::uint64_t mask, unsigned bits) { return bits >= 64 || (mask >> bits) == 0; };
  if (!fits(record_mask, r) || !fits(dup_mask, d) || !fits(trail_mask, t))
    fail(label() + " has masks wider than their bit counts");
  if (count * static_cast<int>(b) > cdx::leaf_space)
    fail(label() + " holds " + std::to_string(count) + " keys of " + std::to_string(b) +
         " bytes each, more than a node has room for");

  const std::size_t length = static_cast<std::size_t>(tag.key_length);
  const std::uint32_t limit = record_limit_.value_or(0xFFFFFFFFu);
  node.reserve_entries(count, false);
  std::size_t entries_end = cdx::leaf_entries + static_cast<std::size_t>(count) * b;
  std::size_t piece_end = cdx::block_size;
  char* previous = nullptr;
  // Shifting a 64-bit value by 64 is undefined, so 8-byte entries get their mask separately. For 3
  // bytes it is 0xFFFFFF.
  const std::uint64_t entry_mask = b >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * b)) - 1;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = cdx::leaf_entries + static_cast<std::size_t>(i) * b;
    const unsigned char* e = block + at;
    std::uint64_t v = 0;
    // One 8-byte load replaces the byte loop where the byte order allows it and the load stays
    // inside the block. A 3-byte entry at 506 would read up to 514 and takes the loop.
    if (at + 8 <= cdx::block_size && std::endian::native == std::endian::little) {
      std::memcpy(&v, e, 8);
      v &= entry_mask;
    } else {
      for (unsigned k = 0; k < b; ++k) v |= static_cast<std::uint64_t>(e[k]) << (8 * k);
    }
    // The record number has the lowest bits, then the duplicate count, then the trailing count.
    // With widths 16, 4 and 4, the entry 0x520007 is record 7 with 2 duplicate and 5 trailing
    // bytes.
    std::uint32_t recno = static_cast<std::uint32_t>(v & record_mask);
    std::size_t dup = static_cast<std::size_t>((v >> r) & dup_mask);
    std::size_t trail = static_cast<std::size_t>((v >> (r + d)) & trail_mask);
    if (dup + trail > length)
      fail(label() + ": key " + std::to_string(i + 1) + " has " + std::to_string(dup) +
           " duplicate and " + std::to_string(trail) + " trailing bytes, more than its length " +
           std::to_string(length));
    // There is no previous key yet, and the copy below would read through a null pointer.
    if (i == 0 && dup > 0) fail(label() + ": its first key repeats bytes of a key before it");
    std::size_t piece = length - dup - trail;
    if (piece_end < entries_end + piece)
      fail(label() + ": key bytes overlap the entries (impossible key lengths)");
    piece_end -= piece;
    char* key = node.key_at(i);
    if (dup > 0) std::memcpy(key, previous, dup);
    std::memcpy(key + dup, block + piece_end, piece);
    std::memset(key + dup + piece, node.pad, trail);
    if (recno == 0 || recno > limit) check_record(tag, node, recno);
    node.set_recno(i, recno);
    // The first `dup` bytes are the previous key's: the order shows in the rest.
    if (!tag.descending && i > 0) {
      // Equal keys must have rising record numbers: 4 then 9 is in order, while 9 then 4, or 4
      // twice, is refused.
      int c = compare_bytes(previous + dup, key + dup, length - dup);
      if (c > 0 || (c == 0 && node.recno(i - 1) >= recno)) fail(label() + ": keys out of order");
    }
    previous = key;
  }
}

// Entries have a fixed size and whole keys. The record number and the child offset are big-endian,
// unlike the node's own fields: with 10-byte keys an entry takes 18 bytes, the record number at 10
// and the child at 14.
void CdxFile::decode_interior(const CdxTag& tag, const unsigned char* block, CdxNode& node) const {
  // A walk of the whole tag decodes every interior node: the message is made only for a
  // fault.
  const auto label = [&] { return where(tag) + ": interior " + node_at(node.offset); };
  int count = get_le16(block + cdx::node_count);
  const std::size_t length = static_cast<std::size_t>(tag.key_length);
  const std::uint32_t limit = record_limit_.value_or(0xFFFFFFFFu);
  // Walks take child(0) without asking for the count, so an interior node must have at least one
  // entry.
  if (count == 0) fail(label() + " has no keys");
  if (count > cdx::interior_capacity(tag.key_length))
    fail(label() + " holds " + std::to_string(count) + " keys of " + std::to_string(length) +
         " bytes, more than a node has room for");
  node.reserve_entries(count, true);
  for (int i = 0; i < count; ++i) {
    const unsigned char* e =
        block + cdx::node_header_size + static_cast<std::size_t>(i) * (length + 8);
    std::memcpy(node.key_at(i), e, length);
    std::uint32_t recno = get_be32(e + length);
    std::uint32_t child = get_be32(e + length + 4);
    if (recno == 0 || recno > limit) check_record(tag, node, recno);
    if (child % cdx::block_size != 0 || child < cdx::header_size ||
        std::uint64_t{child} + cdx::block_size > size_)
      check_link(child, label() + ", entry " + std::to_string(i + 1));
    // Only a direct link to itself shows here; longer loops are caught by the step counts of the
    // walks.
    if (child == node.offset) fail(label() + " links to itself (node links loop)");
    node.set_recno(i, recno);
    node.set_child(i, child);
    if (!tag.descending && i > 0 &&
        compare_entry(node.key(i - 1), node.recno(i - 1), node.key(i), recno) >= 0)
      fail(label() + ": keys out of order");
  }
}

void CdxFile::check(const CdxTag& tag, char pad) {
  std::string label = where(tag);
  // Level by level from the root: every node of a level is reached from the level above
  // in order, and must be exactly the sibling chain of that level.
  std::vector<std::uint32_t> level{tag.root};
  std::vector<std::pair<std::string, std::uint32_t>> bounds;  // separator of each node
  std::uint32_t visited = 0;
  for (int depth = 0;; ++depth) {
    std::vector<std::uint32_t> below;
    std::vector<std::pair<std::string, std::uint32_t>> below_bounds;
    bool leaves = false;
    for (std::size_t i = 0; i < level.size(); ++i) {
      // In a sound tree each block is visited once at most, so more visits than blocks mean a
      // loop.
      if (++visited > block_count_) fail(label + ": node links loop");
      auto n = node(tag, level[i], pad);
      std::string at = label + ": " + node_at(n->offset);
      if (i == 0) leaves = n->leaf;
      if (n->leaf != leaves) fail(at + ": leaves at different depths");
      std::uint32_t want_left = i == 0 ? cdx::no_link : level[i - 1];
      std::uint32_t want_right = i + 1 == level.size() ? cdx::no_link : level[i + 1];
      if (n->left != want_left || n->right != want_right)
        fail(at + ": sibling links do not match the level");
      unsigned char raw[cdx::block_size];
      // The block is read again because a decoded node does not keep the root flag, masks, bit
      // counts and free-space count compared below.
      read_block(n->offset, raw, at);
      std::uint16_t attributes = get_le16(raw + cdx::node_attributes);
      if (((attributes & cdx::attribute_root) != 0) != (depth == 0)) fail(at + ": root flag wrong");
      // Only a root that is itself a leaf may be empty, which is a tag without entries.
      if (n->count() == 0 && !(depth == 0 && n->leaf)) fail(at + ": node without keys");
      if (!bounds.empty() && n->count() > 0) {
        int last = n->count() - 1;
        // A parent's entry repeats the last key and record number of the child it points to: under
        // an entry MILLER, record 12, the child must end with exactly that pair. The root has
        // nothing above it, so `bounds` is empty there.
        if (compare_entry(n->key(last), n->recno(last), bounds[i].first, bounds[i].second) != 0)
          fail(at + ": its last key is not the separator above it");
      }
      if (n->leaf) {
        unsigned r = raw[cdx::leaf_record_bits], d = raw[cdx::leaf_dup_bits],
                 t = raw[cdx::leaf_trail_bits], b = raw[cdx::leaf_entry_bytes];
        if (n->count() > 0) {
          // Stricter than decoding, which lets a mask be narrower than its field: 12 record bits
          // must come with 0xFFF. A width of 32 is set apart because a 32-bit shift by 32 is
          // undefined.
          if (get_le32(raw + cdx::leaf_record_mask) != (r >= 32 ? 0xFFFFFFFFu : (1u << r) - 1) ||
              raw[cdx::leaf_dup_mask] != (1u << d) - 1 ||
              raw[cdx::leaf_trail_mask] != (1u << t) - 1)
            fail(at + ": masks do not match the bit counts");
          if (r + d + t != 8 * b) fail(at + ": bit counts do not fill the entry");
        }
        // Adds the entries and the key bytes really stored. Two 3-byte entries with key pieces of
        // 5 and 4 bytes use 15, and the free count must be leaf_space less 15.
        std::size_t used = static_cast<std::size_t>(n->count()) * b;
        for (int k = 0; k < n->count(); ++k) {
          const unsigned char* e = raw + cdx::leaf_entries + static_cast<std::size_t>(k) * b;
          std::uint64_t v = 0;
          for (unsigned j = 0; j < b; ++j) v |= static_cast<std::uint64_t>(e[j]) << (8 * j);
          std::size_t dup = (v >> r) & ((1u << d) - 1);
          std::size_t trail = (v >> (r + d)) & ((1u << t) - 1);
          used += static_cast<std::size_t>(tag.key_length) - dup - trail;
        }
        if (get_le16(raw + cdx::leaf_free) != cdx::leaf_space - used)
          fail(at + ": free-space count is not the space left");
      } else {
        for (int k = 0; k < n->count(); ++k) {
          below.push_back(n->child(k));
          below_bounds.emplace_back(std::string(n->key(k)), n->recno(k));
        }
      }
    }
    // Keys increase across the whole level, not only within each node.
    std::string previous;
    std::uint32_t previous_recno = 0;
    bool any = false;
    for (auto offset : level) {
      auto n = node(tag, offset, pad);
      for (int k = 0; k < n->count(); ++k) {
        if (any && !tag.descending &&
            compare_entry(previous, previous_recno, n->key(k), n->recno(k)) >= 0)
          fail(label + ": keys out of order between nodes at " + node_at(offset));
        // Copied, because the node may be dropped from the cache before its last key is compared
        // with the next node's first.
        previous.assign(n->key(k));
        previous_recno = n->recno(k);
        any = true;
      }
    }
    if (leaves) return;
    // `below` and `below_bounds` were filled side by side, so bounds[i] remains the separator of
    // level[i] on the next round.
    level = std::move(below);
    bounds = std::move(below_bounds);
  }
}

}  // namespace kaveld::platform
