// Builds compound-index bytes for reader tests: tags given as sorted (key, record) lists,
// with node capacities small enough to force trees of several levels from a few keys.
// Written from the format notes independently of the project's own writer, so the reader
// is tested against a second, separate encoder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kaveld::testing {

struct BuiltEntry {
  std::string key;  // full key_length bytes
  std::uint32_t recno;
};

struct BuiltTag {
  std::string name;
  std::string key_text;
  std::string for_text;
  int key_length = 0;
  char pad = ' ';
  std::uint8_t options = 0x60;
  bool descending = false;
  std::vector<BuiltEntry> entries;  // in stored order
  int leaf_capacity = 1000;         // at most this many keys per leaf
  int interior_capacity = 1000;     // at most this many entries per interior node
  // Filled by build_cdx: where things went.
  std::uint32_t header = 0;
  std::vector<std::vector<std::uint32_t>> levels;  // node offsets, leaves first
};

// The whole file: directory at 0, then each tag's header and nodes in the order given.
std::string build_cdx(std::vector<BuiltTag>& tags, std::uint8_t directory_options = 0xE0);

// Character entries from plain texts (blank-padded), records numbered 1, 2, ... unless
// given.
std::vector<BuiltEntry> text_entries(const std::vector<std::string>& keys, int key_length,
                                     const std::vector<std::uint32_t>& recnos = {});

}  // namespace kaveld::testing
