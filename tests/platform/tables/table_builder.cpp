/*
 * Builds table and memo files as byte strings, so that tests can place exact bytes without going
 * through the table code they check. Each builder starts from a zero-filled header, fills in the
 * numbers at fixed offsets and then appends the contents. The memo builders report where each text
 * begins through `blocks`, and memo_pointer turns such a number into the field text that a record
 * passed to table_bytes must contain. Nothing checks that records match the field widths.
 */
#include "platform/tables/table_builder.h"

#include <cstdio>

namespace kaveld::testing {

namespace {

void put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put32be(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

std::string table_bytes(const std::vector<TestField>& fields,
                        const std::vector<std::string>& records, std::uint8_t version) {
  bool vfp = version == 0x30 || version == 0x31 || version == 0x32;
  std::size_t header = header_length(fields.size()) + (vfp ? 263 : 0);
  std::string s(header, '\0');
  s[0] = static_cast<char>(version);
  put32(s, 4, static_cast<std::uint32_t>(records.size()));
  put16(s, 8, static_cast<unsigned>(header));
  // Starts at 1 for the deletion flag. While the loop runs it is also the offset of the current
  // field in the record: widths 5 and 5 give offsets 1 and 6.
  unsigned record_length = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TestField& f = fields[i];
    std::size_t d = descriptor_offset(i);
    s.replace(d, f.name.size(), f.name);
    s[d + 11] = f.type;
    put32(s, d + 12, record_length);
    s[d + 16] = static_cast<char>(f.width & 0xFF);
    // A character field uses the decimals byte as the high byte of its width, so C(300) is stored
    // as 44 and 1.
    s[d + 17] = static_cast<char>(f.type == 'C' ? f.width >> 8 : f.decimals);
    record_length += static_cast<unsigned>(f.width);
  }
  put16(s, 10, record_length);
  // The terminator follows the last descriptor. For the versions with a backlink this is not the
  // end of the header; 263 zero bytes come after it.
  s[header_length(fields.size()) - 1] = 0x0D;
  for (const std::string& r : records) s += r;
  s += '\x1A';
  return s;
}

std::string dbt3_bytes(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks) {
  std::string s(512, '\0');
  for (const std::string& t : texts) {
    // Numbers are added to `blocks`, which is not cleared first. Block 0 is the header, so the
    // first text is in block 1.
    blocks.push_back(static_cast<std::uint32_t>(s.size() / 512));
    s += t + "\x1A\x1A";
    s.resize((s.size() + 511) / 512 * 512, '\0');
  }
  put32(s, 0, static_cast<std::uint32_t>(s.size() / 512));
  return s;
}

std::string dbt4_bytes(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks) {
  std::string s(512, '\0');
  put16(s, 20, 512);
  for (const std::string& t : texts) {
    blocks.push_back(static_cast<std::uint32_t>(s.size() / 512));
    // The length 8 is given because the string contains NUL bytes, which would end it early.
    std::string head("\xFF\xFF\x08\x00\0\0\0\0", 8);
    // The stored length includes these 8 bytes: a 10-byte text gives 18. In fpt_bytes it counts
    // the text alone.
    put32(head, 4, static_cast<std::uint32_t>(t.size() + 8));
    s += head + t;
    s.resize((s.size() + 511) / 512 * 512, '\0');
  }
  put32(s, 0, static_cast<std::uint32_t>(s.size() / 512));
  return s;
}

std::string fpt_bytes(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks,
                      std::uint16_t block_size) {
  std::string s(512, '\0');
  s[6] = static_cast<char>(block_size >> 8);
  s[7] = static_cast<char>(block_size & 0xFF);
  // The header is padded to whole blocks, so with 64-byte blocks the first text is in block 8. A
  // block size of 0 would divide by zero.
  s.resize((s.size() + block_size - 1) / block_size * block_size, '\0');
  for (const std::string& t : texts) {
    blocks.push_back(static_cast<std::uint32_t>(s.size() / block_size));
    std::string head(8, '\0');
    put32be(head, 0, 1);
    put32be(head, 4, static_cast<std::uint32_t>(t.size()));
    s += head + t;
    s.resize((s.size() + block_size - 1) / block_size * block_size, '\0');
  }
  put32be(s, 0, static_cast<std::uint32_t>(s.size() / block_size));
  return s;
}

std::string memo_pointer(std::uint32_t block) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10u", block);
  return buf;
}

}  // namespace kaveld::testing
