// Writes a whole compound index file (.CDX) from the keys of its tags, each tag's keys
// arriving in the order they are to be stored. Files are always written new (never
// updated in place), so the writer needs no free list and never splits a node.
//
// Layout written (every offset a multiple of 512; all trees as FoxPro lays them out):
//
//   0              directory header (1024 bytes: 512 of fields, 512 of expression pool)
//   1024           directory nodes: room for the worst case of the tag count (one leaf
//                  for up to 32 tags; beyond that a few blocks may stay unused)
//   then per tag   the tag's 1024-byte header, then its nodes, leaves in key order with
//                  the interior nodes interleaved, the root last of its tree
//
// Header (directory and tags):
//   OFFSET SIZE MEANING
//   0      4    root node offset (LE)
//   4      4    free-node list: 0 (none)
//   8      4    change counter: 0
//   12     2    key length (LE): 10 in the directory, 1..240 in tags
//   14     1    options: 0x60 compact + compound, +0x80 structural (directory only),
//                +0x08 FOR condition, +0x01 unique; other bits only when copied
//   15     1    signature: 1, or 2 with a collation name (copied tags only)
//   16     478  zeros (FoxPro keeps statistics here; readers ignore them)
//   494    8    collation name, NUL-padded (copied tags only)
//   502    2    order: 0 ascending, 1 descending (copied tags only)
//   504    2    key expression length with its NUL (the same as 510)
//   506    2    FOR expression length with its NUL (1 without a condition)
//   510    2    key expression length with its NUL
//   512    512  key expression, NUL, FOR expression, NUL, zeros
//
// Node header: attributes (LE16: 0x01 root, 0x02 leaf), key count (LE16), left and right
// sibling offsets (LE32, 0xFFFFFFFF for none), siblings linked on every level.
// Interior entries from offset 12: key (full length), record number (BE32), child (BE32),
// one per child holding the child's last key and record number, floor(500/(len+8)) at most.
// Leaf: free bytes (LE16 at 12), record/duplicate/trail masks (LE32, 8, 8 at 14..19), their
// bit widths R, D, T and the entry size B (20..23), packed entries from 24 forwards
// (record number in the low R bits, then D bits of bytes shared with the previous key,
// then T bits of trailing pad bytes), the key bytes not so shared or padded from 512
// backwards. The shared bytes never reach into the trailing pad of the key or of the
// previous key (some readers rebuild a key only from the bytes its predecessor stored).
// D = T = the fewest bits that count to the key length; B the fewest bytes that hold
// D + T + the bits of the largest record number of the tag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/index/cdx_format.h"
#include "platform/index/replacement_file.h"

namespace kaveld::platform {

// What the writer needs of one tag besides its keys.
struct TagDefinition {
  std::string name;      // upper case, 1..10 characters
  std::string key_text;  // as typed
  std::string for_text;  // empty: no condition
  int key_length = 0;    // 1..240
  // The byte trailing pad is made of, which the leaves do not store: a blank for
  // character keys, 0x00 for numeric and date keys.
  unsigned char pad = ' ';
  // Unique and the later format's extra bits, kept when a tag is copied; the writer adds
  // compact, compound and the FOR bit.
  std::uint8_t options = 0;
  bool descending = false;  // copied tags only: the keys arrive in stored order
  std::uint8_t signature = 1;
  std::string collation;        // at most 8 bytes; empty for machine order
  std::uint32_t max_recno = 0;  // no key has a larger record number
};

// The keys of one tag in stored order (key_length bytes each); the key is valid until
// the next call.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual bool next(std::string_view& key, std::uint32_t& recno) = 0;
};

class CdxWriter {
 public:
  // `tag_names`: every tag the file will hold, in the order add_tag() will be given
  // them (creation order, which the header offsets keep).
  CdxWriter(ReplacementFile& out, const std::vector<std::string>& tag_names, bool structural);

  // Writes one tag: its header and its tree. Returns the number of keys. Throws
  // std::invalid_argument for a definition the format cannot hold (the caller checks
  // names, lengths and texts first) and IndexError when the file cannot be written.
  std::uint64_t add_tag(const TagDefinition& tag, KeySource& keys);
  // Writes the directory and the file header; the caller then commits the file.
  void finish();

 private:
  ReplacementFile& out_;
  std::vector<std::string> names_;
  bool structural_;
  std::uint32_t directory_blocks_;
  std::uint64_t next_block_;
  std::vector<std::uint32_t> header_offsets_;
};

}  // namespace kaveld::platform
