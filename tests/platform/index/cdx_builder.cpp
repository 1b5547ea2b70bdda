/*
 * Encodes a compound index as one string in memory: a directory header and leaf, then for each tag
 * a 1024-byte header followed by its tree of 512-byte nodes. Trees are built from the leaves up,
 * since a parent entry needs its child's offset and last key. Nodes are addressed by offset, which
 * stays valid while the string grows, and siblings are linked once a level is complete because
 * writing a leaf replaces its whole block. A tag's header gets its space before the tree but its
 * contents after, when the root is known.
 */
#include "platform/index/cdx_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kaveld::testing {

namespace {

void le16(std::string& f, std::size_t at, unsigned v) {
  f[at] = static_cast<char>(v & 0xFF);
  f[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void le32(std::string& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void be32(std::string& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// Position of the highest set bit, counted from 1: 0 gives 0, 6 gives 3 and 40 gives 6.
unsigned bits_for(std::uint64_t v) {
  unsigned b = 0;
  while (b < 64 && (v >> b) != 0) ++b;
  return b;
}

// The append may move the string's storage, so callers keep offsets and not pointers.
std::uint32_t alloc(std::string& file) {
  std::uint32_t at = static_cast<std::uint32_t>(file.size());
  file.append(512, '\0');
  return at;
}

struct Packing {
  unsigned r, d, t, b;
};

// The duplicate and trailing counts each get enough bits for the full key length, and the record
// number takes what is left after rounding up to whole bytes. Key length 6 and highest record 40
// need 3 + 3 + 6 = 12 bits, so an entry is 2 bytes with 10 bits for the record.
Packing packing_for(int key_length, std::uint32_t max_recno) {
  unsigned dt = bits_for(static_cast<std::uint64_t>(key_length));
  unsigned need = dt * 2 + std::max(1u, bits_for(max_recno));
  unsigned b = (need + 7) / 8;
  return {8 * b - 2 * dt, dt, dt, b};
}

struct Piece {
  std::size_t dup, trail;
};

// Trailing pads are counted first and duplicates only in the rest, so the two cannot overlap.
// "C110  " after "C109  " gives trail 2 and dup 2, leaving "10" to store.
Piece compress(const std::string& key, const std::string* previous, char pad) {
  std::size_t trail = 0;
  while (trail < key.size() && key[key.size() - 1 - trail] == pad) ++trail;
  std::size_t dup = 0;
  if (previous)
    while (dup < key.size() - trail && (*previous)[dup] == key[dup]) ++dup;
  return {dup, trail};
}

// Writes one leaf holding entries [from, to); returns false if they do not fit.
bool write_leaf(std::string& file, std::uint32_t at, const BuiltTag& tag, std::size_t from,
                std::size_t to, bool root) {
  std::uint32_t max_recno = 0;
  for (std::size_t i = from; i < to; ++i) max_recno = std::max(max_recno, tag.entries[i].recno);
  Packing p = packing_for(tag.key_length, max_recno);
  std::size_t used = 0, piece_end = 512;
  std::string block(512, '\0');
  for (std::size_t i = from; i < to; ++i) {
    const std::string& key = tag.entries[i].key;
    Piece c = compress(key, i > from ? &tag.entries[i - 1].key : nullptr, tag.pad);
    std::size_t piece = key.size() - c.dup - c.trail;
    used += p.b + piece;
    // 488 is the block less its 24-byte head. Only the local block has been touched so far, so the
    // node in the file keeps the last version that fitted.
    if (used > 488) return false;
    // The record number is in the low bits, then dup, then trail: record 2 with dup 3 and trail 2
    // in 10 + 3 + 3 bits is 0x4C02, stored as 02 4C.
    std::uint64_t v = tag.entries[i].recno | (static_cast<std::uint64_t>(c.dup) << p.r) |
                      (static_cast<std::uint64_t>(c.trail) << (p.r + p.d));
    std::size_t e = 24 + (i - from) * p.b;
    for (unsigned k = 0; k < p.b; ++k) block[e + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    // Key bytes stack downward from the block's end while entries grow upward from byte 24.
    piece_end -= piece;
    std::memcpy(block.data() + piece_end, key.data() + c.dup, piece);
  }
  le16(block, 0, root ? 3 : 2);
  le16(block, 2, static_cast<unsigned>(to - from));
  le16(block, 12, static_cast<unsigned>(488 - used));
  // Shifting a 32-bit value by 32 is undefined, so a full-width mask is spelled out.
  le32(block, 14, p.r >= 32 ? 0xFFFFFFFFu : (1u << p.r) - 1);
  block[18] = static_cast<char>((1u << p.d) - 1);
  block[19] = static_cast<char>((1u << p.t) - 1);
  block[20] = static_cast<char>(p.r);
  block[21] = static_cast<char>(p.d);
  block[22] = static_cast<char>(p.t);
  block[23] = static_cast<char>(p.b);
  std::memcpy(file.data() + at, block.data(), 512);
  return true;
}

void link_level(std::string& file, const std::vector<std::uint32_t>& level) {
  for (std::size_t i = 0; i < level.size(); ++i) {
    le32(file, level[i] + 4, i == 0 ? 0xFFFFFFFFu : level[i - 1]);
    le32(file, level[i] + 8, i + 1 == level.size() ? 0xFFFFFFFFu : level[i + 1]);
  }
}

// The nodes of one tree; returns the root offset.
std::uint32_t write_tree(std::string& file, BuiltTag& tag) {
  struct Child {
    std::uint32_t offset;
    std::string key;
    std::uint32_t recno;
  };
  std::vector<Child> children;
  std::vector<std::uint32_t> leaves;
  std::size_t i = 0;
  // Runs at least once, so a tag without entries still gets one empty leaf as its root.
  do {
    std::size_t to = i;
    std::uint32_t at = alloc(file);
    // Grow the leaf while the next entry still fits.
    while (to < tag.entries.size() && static_cast<int>(to - i) < tag.leaf_capacity &&
           write_leaf(file, at, tag, i, to + 1, false))
      ++to;
    // Without this a leaf that takes no entry would leave i unchanged and the loop would never
    // end.
    if (to == i && !tag.entries.empty()) throw std::runtime_error("entry does not fit a leaf");
    write_leaf(file, at, tag, i, to, false);
    leaves.push_back(at);
    if (to > i) children.push_back({at, tag.entries[to - 1].key, tag.entries[to - 1].recno});
    i = to;
  } while (i < tag.entries.size());
  link_level(file, leaves);
  tag.levels.assign(1, leaves);
  // 500 bytes follow the 12-byte head, and an entry is the key plus 8 bytes. Levels shrink only if
  // a node can take at least two children.
  int per_node = std::min(tag.interior_capacity, 500 / (tag.key_length + 8));
  while (children.size() > 1) {
    std::vector<Child> above;
    std::vector<std::uint32_t> level;
    for (std::size_t c = 0; c < children.size(); c += static_cast<std::size_t>(per_node)) {
      std::size_t end = std::min(children.size(), c + static_cast<std::size_t>(per_node));
      std::uint32_t at = alloc(file);
      le16(file, at, 0);
      le16(file, at + 2, static_cast<unsigned>(end - c));
      for (std::size_t k = c; k < end; ++k) {
        std::size_t e = at + 12 + (k - c) * (static_cast<std::size_t>(tag.key_length) + 8);
        std::memcpy(file.data() + e, children[k].key.data(), children[k].key.size());
        be32(file, e + static_cast<std::size_t>(tag.key_length), children[k].recno);
        be32(file, e + static_cast<std::size_t>(tag.key_length) + 4, children[k].offset);
      }
      level.push_back(at);
      above.push_back({at, children[end - 1].key, children[end - 1].recno});
    }
    link_level(file, level);
    tag.levels.push_back(level);
    children = std::move(above);
  }
  std::uint32_t root = tag.levels.back().front();
  // Bit 0 marks the root, so a lone leaf goes from 2 to 3 and an interior node from 0 to 1.
  le16(file, root, static_cast<unsigned>(file[root] | 1));
  return root;
}

void write_header(std::string& file, std::uint32_t at, std::uint32_t root, int key_length,
                  std::uint8_t options, bool descending, const std::string& key_text,
                  const std::string& for_text) {
  le32(file, at, root);
  le16(file, at + 12, static_cast<unsigned>(key_length));
  file[at + 14] = static_cast<char>(options);
  file[at + 15] = 1;
  le16(file, at + 502, descending ? 1 : 0);
  // Lengths count a closing zero byte, which the zero-filled header already supplies: "code" gives
  // 5.
  le16(file, at + 504, static_cast<unsigned>(key_text.size() + 1));
  le16(file, at + 506, static_cast<unsigned>(for_text.size() + 1));
  le16(file, at + 510, static_cast<unsigned>(key_text.size() + 1));
  std::memcpy(file.data() + at + 512, key_text.data(), key_text.size());
  std::memcpy(file.data() + at + 512 + key_text.size() + 1, for_text.data(), for_text.size());
}

}  // namespace

std::vector<BuiltEntry> text_entries(const std::vector<std::string>& keys, int key_length,
                                     const std::vector<std::uint32_t>& recnos) {
  std::vector<BuiltEntry> out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string k = keys[i];
    k.resize(static_cast<std::size_t>(key_length), ' ');
    out.push_back({k, recnos.empty() ? static_cast<std::uint32_t>(i + 1) : recnos[i]});
  }
  return out;
}

std::string build_cdx(std::vector<BuiltTag>& tags, std::uint8_t directory_options) {
  std::string file(1024, '\0');
  alloc(file);  // the directory's root leaf, at 1024
  for (auto& tag : tags) {
    tag.header = static_cast<std::uint32_t>(file.size());
    file.append(1024, '\0');
    std::uint32_t root = write_tree(file, tag);
    write_header(file, tag.header, root, tag.key_length, tag.options, tag.descending, tag.key_text,
                 tag.for_text);
  }
  BuiltTag directory;
  directory.key_length = 10;
  // The directory is itself a tag whose keys are tag names and whose record numbers are header
  // offsets.
  for (const auto& tag : tags) directory.entries.push_back({tag.name, tag.header});
  for (auto& e : directory.entries) e.key.resize(10, ' ');
  std::sort(directory.entries.begin(), directory.entries.end(),
            [](const BuiltEntry& a, const BuiltEntry& b) { return a.key < b.key; });
  if (!write_leaf(file, 1024, directory, 0, directory.entries.size(), true))
    throw std::runtime_error("too many tags for one directory leaf");
  // Must follow write_leaf, which leaves both links zero.
  link_level(file, {1024});
  write_header(file, 0, 1024, 10, directory_options, false, "", "");
  return file;
}

}  // namespace kaveld::testing
