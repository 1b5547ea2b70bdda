// Small tables built byte by byte for the tests: a valid header, descriptors and records
// that a test then damages in one named way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaveld::testing {

struct TestField {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

// A table: header (0 as the last-update date), descriptors, 0x0D, for Visual FoxPro
// versions the 263-byte backlink, the records (each the whole record, deletion flag
// first) and 0x1A.
std::string table_bytes(const std::vector<TestField>& fields,
                        const std::vector<std::string>& records, std::uint8_t version = 0x03);

// Offsets into such a table.
constexpr std::size_t descriptor_offset(std::size_t field) {
  return 32 + 32 * field;
}
inline std::size_t header_length(std::size_t fields) {
  return 32 + 32 * fields + 1;
}

// A memo file of one kind holding `texts` from its first block on; block numbers of the
// texts are returned through `blocks`.
std::string dbt3_bytes(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks);
std::string dbt4_bytes(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks);
std::string fpt_bytes(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks,
                      std::uint16_t block_size = 64);

// A right-aligned memo block number for a 10-byte memo field.
std::string memo_pointer(std::uint32_t block);

}  // namespace kaveld::testing
