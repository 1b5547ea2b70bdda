// The small tables the expression tests (and the expression fuzz target) evaluate
// against, written byte by byte as a dBASE III table with its .DBT memo file.
//
// PEOPLE.DBF (memo file PEOPLE.DBT):
//   NAME C(10)  CITY C(12)  AMOUNT N(8,2)  QTY N(4,0)  BORN D  PAID L  NOTES M
//   1  SMITH   NEW YORK    500.00   12  1990-01-15  T  "First note"
//   2  SMYTHE  BOSTON      -12.50    0  (empty)     F  (no memo)
//   3  (every field blank; the record is deleted)
// CUST.DBF:
//   CUSTNO C(6)  CNAME C(20)
//   1  050000  ACME
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kaveld::testing {

struct SmallField {
  const char* name;
  char type;
  int width;
  int decimals;
};

// A dBASE III table: `records` hold each record's field bytes already laid out, after
// the deletion flag given as their first byte.
inline std::string small_dbf(std::uint8_t version, const std::vector<SmallField>& fields,
                             const std::vector<std::string>& records) {
  auto put16 = [](std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  unsigned record_length = 1;
  for (const auto& f : fields) record_length += static_cast<unsigned>(f.width);
  unsigned header_length = 32 + 32 * static_cast<unsigned>(fields.size()) + 1;
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(version);
  bytes[1] = 124;  // last update 2024-01-01
  bytes[2] = 1;
  bytes[3] = 1;
  put16(bytes, 4, static_cast<unsigned>(records.size()));
  put16(bytes, 8, header_length);
  put16(bytes, 10, record_length);
  for (const auto& f : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, std::string(f.name).size(), f.name);
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.width);
    descriptor[17] = static_cast<char>(f.decimals);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const auto& r : records) bytes += r;
  bytes += '\x1A';
  return bytes;
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void write_small_tables(const std::filesystem::path& dir) {
  std::vector<SmallField> people = {
      {"NAME", 'C', 10, 0}, {"CITY", 'C', 12, 0}, {"AMOUNT", 'N', 8, 2}, {"QTY", 'N', 4, 0},
      {"BORN", 'D', 8, 0},  {"PAID", 'L', 1, 0},  {"NOTES", 'M', 10, 0}};
  write_bytes(dir / "PEOPLE.DBF",
              small_dbf(0x83, people,
                        {" SMITH     NEW YORK      500.00  1219900115T         1",
                         " SMYTHE    BOSTON        -12.50   0        F          ",
                         "*                                                     "}));
  std::string memo(1024, '\0');
  memo[0] = 2;  // next free block
  memo.replace(512, 12, "First note\x1A\x1A");
  write_bytes(dir / "PEOPLE.DBT", memo);
  write_bytes(dir / "CUST.DBF", small_dbf(0x03, {{"CUSTNO", 'C', 6, 0}, {"CNAME", 'C', 20, 0}},
                                          {" 050000ACME                "}));
}

}  // namespace kaveld::testing
