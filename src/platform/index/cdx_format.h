// The layout of a compound index (.CDX): the constants the reader and the writer share.
//
// The file is a sequence of 512-byte blocks; every link is a byte offset from the start of
// the file and a multiple of 512. It holds one B+-tree per tag and one more, the tag
// directory (at offset 0), whose keys are the tag names (upper case, blank-padded to 10)
// and whose record numbers are the offsets of the tags' headers. Every tree starts with a
// 1024-byte header. Headers and node headers are little-endian; the record numbers and
// child links of interior nodes are big-endian; leaf entries are little-endian bit fields.
//
// Header (directory and tags alike), 1024 bytes:
//   OFFSET SIZE MEANING
//   0      4    root node offset
//   4      4    free-node list (0 or 0xFFFFFFFF: none) - ignored
//   8      4    change counter (big-endian) - ignored
//   12     2    key length: 10 in the directory, 1..240 in tags
//   14     1    index options (option_* below)
//   15     1    signature: 1 machine collation, 2 a collation named at 494
//   16     20   statistics - ignored
//   494    8    collation name, NUL-padded
//   502    2    order: 0 ascending, 1 descending
//   504    2    total expression length - ignored (equals the key length at 510)
//   506    2    FOR-expression length including its NUL (1: none)
//   510    2    key-expression length including its NUL
//   512    512  key expression, NUL, FOR expression, NUL
//
// Node header (every node, 512 bytes):
//   0      2    attributes: bit 0x01 root, 0x02 leaf (0x04 also occurs; ignored)
//   2      2    number of keys
//   4      4    left sibling (0xFFFFFFFF: none)
//   8      4    right sibling (0xFFFFFFFF: none)
// Interior node, from 12: `count` entries of key_length + 8 bytes: the key (full
//   length, no compression), record number (BE), child offset (BE). Each entry is the last
//   (greatest) key and record number of its child's subtree.
// Leaf node:
//   12     2    free bytes - ignored (recomputed)
//   14     4    record-number mask
//   18     1    duplicate-count mask
//   19     1    trailing-count mask
//   20     1    R: bits of the record number
//   21     1    D: bits of the duplicate count
//   22     1    T: bits of the trailing count
//   23     1    B: bytes per packed entry
//   24     488  packed entries from the front, key pieces from the back: entry i is a
//                B-byte little-endian V; record = V & mask, dup = (V >> R) & dup_mask,
//                trail = (V >> (R + D)) & trail_mask. The key is dup bytes of the previous
//                key, the stored piece, then trail pad bytes (blank for character keys,
//                zero otherwise).
#pragma once

#include <cstdint>

namespace kaveld::platform::cdx {

constexpr std::uint32_t block_size = 512;
constexpr std::uint32_t header_size = 1024;
constexpr std::uint32_t no_link = 0xFFFFFFFFu;
constexpr int max_key_length = 240;
constexpr int directory_key_length = 10;
constexpr int max_tag_name = 10;

// Header fields.
constexpr int header_root = 0;
constexpr int header_free_list = 4;
constexpr int header_counter = 8;
constexpr int header_key_length = 12;
constexpr int header_options = 14;
constexpr int header_signature = 15;
constexpr int header_collation = 494;
constexpr int collation_size = 8;
constexpr int header_order = 502;
constexpr int header_total_expr_length = 504;
constexpr int header_for_length = 506;
constexpr int header_key_expr_length = 510;
constexpr int header_pool = 512;
constexpr int pool_size = 512;

// Index options (header byte 14).
constexpr std::uint8_t option_unique = 0x01;
constexpr std::uint8_t option_nullable = 0x02;
constexpr std::uint8_t option_candidate = 0x04;
constexpr std::uint8_t option_for = 0x08;
constexpr std::uint8_t option_bit_vector = 0x10;
constexpr std::uint8_t option_compact = 0x20;
constexpr std::uint8_t option_compound = 0x40;
constexpr std::uint8_t option_structural = 0x80;

constexpr std::uint8_t signature_machine = 1;
constexpr std::uint8_t signature_collation = 2;

// Node header fields.
constexpr int node_attributes = 0;
constexpr int node_count = 2;
constexpr int node_left = 4;
constexpr int node_right = 8;
constexpr int node_header_size = 12;
constexpr std::uint16_t attribute_root = 0x01;
constexpr std::uint16_t attribute_leaf = 0x02;

// Interior nodes.
constexpr int interior_space = 500;  // block_size - node_header_size
inline int interior_capacity(int key_length) {
  return interior_space / (key_length + 8);
}

// Leaf nodes.
constexpr int leaf_free = 12;
constexpr int leaf_record_mask = 14;
constexpr int leaf_dup_mask = 18;
constexpr int leaf_trail_mask = 19;
constexpr int leaf_record_bits = 20;
constexpr int leaf_dup_bits = 21;
constexpr int leaf_trail_bits = 22;
constexpr int leaf_entry_bytes = 23;
constexpr int leaf_entries = 24;
constexpr int leaf_space = 488;  // block_size - leaf_entries

}  // namespace kaveld::platform::cdx
