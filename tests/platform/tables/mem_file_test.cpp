/*
 * Assembles memory-variable files byte by byte and checks what the parser makes of them. entry
 * lays out one variable, le_double and text_entry prepare its value bytes, and a test joins
 * entries and closes them with the end mark 0x1A. Sound input comes back as a list in file order,
 * each item with a name and a typed value. Damaged input must throw a TableError whose file name
 * and problem text are compared word for word. The last test goes through the disk to cover name
 * lookup and a missing file.
 */
#include "platform/tables/mem_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

// One entry of a memory-variable file, byte by byte: the 32-byte header and the value.
std::string entry(const std::string& name, char type, unsigned length, unsigned extra,
                  const std::string& value) {
  // The zero fill supplies the NUL after the name. Ten characters use bytes 0 to 9 and leave byte
  // 10 for it; eleven, as in ELEVENCHARS below, run right up to the type byte at 11 with no NUL.
  std::string header(32, '\0');
  header.replace(0, name.size(), name);
  // The type letter is stored with its high bit set: 'C' is 0x43 and becomes 0xC3.
  header[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
  // These two bytes depend on the type: width and decimals for a number, low and high byte of the
  // length for a text.
  header[16] = static_cast<char>(length);
  header[17] = static_cast<char>(extra);
  return header + value;
}

std::string le_double(double d) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  std::string out(8, '\0');
  // Shifting the value puts the lowest byte first whatever the byte order of the machine running
  // the test.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(bits >> (8 * i));
  return out;
}

std::string text_entry(const std::string& name, const std::string& text) {
  // The stored length counts the closing NUL. A text of 300 letters gives 301, or 0x12D, stored as
  // 0x2D and then 0x01.
  std::size_t length = text.size() + 1;
  return entry(name, 'C', length & 0xFF, length >> 8, text + std::string(1, '\0'));
}

TEST(MemFile, ReadsEachTypeInFileOrder) {
  // Values holding a zero byte are built with a count, because the literal "\0" converted to a
  // string would be empty and the entry would lack its value.
  std::string bytes =
      text_entry("C_FRAME", "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3") +
      entry("C_SHADATT", 'N', 3, 0, le_double(7)) + entry("c_rate", 'N', 6, 2, le_double(-12.5)) +
      entry("C_XPLODE", 'L', 1, 0, std::string(1, '\1')) +
      entry("C_OFF", 'L', 1, 0, std::string(1, '\0')) +
      entry("C_SINCE", 'D', 8, 0, le_double(julian_day(1991, 3, 14))) +
      entry("C_NODATE", 'D', 8, 0, le_double(0)) + text_entry("C_EMPTY", "") + "\x1a";
  auto vars = parse_mem_file(bytes, "COLORS.MEM");
  ASSERT_EQ(vars.size(), 8u);

  EXPECT_EQ(vars[0].name, "C_FRAME");
  EXPECT_EQ(vars[0].value.type, ValueType::character);
  EXPECT_EQ(vars[0].value.text, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");

  EXPECT_EQ(vars[1].value.type, ValueType::number);
  EXPECT_EQ(vars[1].value.number, 7);
  EXPECT_EQ(vars[1].value.width, 3);
  EXPECT_EQ(vars[1].value.decimals, 0);

  EXPECT_EQ(vars[2].name, "C_RATE");  // names come back upper case
  EXPECT_EQ(vars[2].value.number, -12.5);
  EXPECT_EQ(vars[2].value.width, 6);
  EXPECT_EQ(vars[2].value.decimals, 2);

  EXPECT_EQ(vars[3].value.type, ValueType::logical);
  EXPECT_TRUE(vars[3].value.logical);
  EXPECT_FALSE(vars[4].value.logical);

  EXPECT_EQ(vars[5].value.type, ValueType::date);
  EXPECT_EQ(vars[5].value.day, julian_day(1991, 3, 14));
  // Day 0 is accepted as a date value, while -1 is refused in the damage test.
  EXPECT_EQ(vars[6].value.day, 0);

  EXPECT_EQ(vars[7].value.type, ValueType::character);
  EXPECT_EQ(vars[7].value.text, "");
}

TEST(MemFile, LongTextTakesItsLengthFromTwoBytes) {
  std::string text(300, 'x');
  // A reader that took only the first length byte would see 45 and return 44 letters; the
  // different last letter shows that the text is read to its very end.
  text[299] = 'y';
  auto vars = parse_mem_file(text_entry("NOTE", text) + "\x1a", "A.MEM");
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].value.text, text);
}

TEST(MemFile, TakesWhatTheClassicWritersVaryIn) {
  // Only the end mark: no variables. Bytes after the end mark are not read.
  EXPECT_TRUE(parse_mem_file("\x1a", "A.MEM").empty());
  EXPECT_EQ(parse_mem_file(entry("A", 'L', 1, 0, "T") + "\x1a garbage", "A.MEM").size(), 1u);
  // A text without its NUL, garbage after the name's NUL, logical letters, and a
  // number whose width is nonsense (shown with the default width).
  auto vars = parse_mem_file(entry("T", 'C', 2, 0, "ab") +
                                 entry(std::string("N\0junk", 6), 'L', 1, 0, "f") +
                                 entry("W", 'N', 0, 9, le_double(1.5)) + "\x1a",
                             "A.MEM");
  ASSERT_EQ(vars.size(), 3u);
  // The length of 2 is all text here, so the last character must not be dropped as if it were the
  // NUL.
  EXPECT_EQ(vars[0].value.text, "ab");
  EXPECT_EQ(vars[1].name, "N");
  EXPECT_FALSE(vars[1].value.logical);
  // Width 0 is replaced by 10, but the 9 decimals are kept as stored.
  EXPECT_EQ(vars[2].value.width, 10);
  EXPECT_EQ(vars[2].value.decimals, 9);
}

TEST(MemFile, DamageIsATableErrorNamingTheFile) {
  std::string good = entry("C_SHADATT", 'N', 3, 0, le_double(7));
  std::string named_x = entry("X", 'C', 0, 0, "");
  // Overwrites byte 11 as a whole, which allows a type without the high bit that entry would set.
  // The plain letter 'C' (0x43) is refused for that reason, and 0xC1 because its letter is not a
  // known type.
  auto with_type = [&](unsigned char type) {
    std::string e = named_x;
    e[11] = static_cast<char>(type);
    return e + "\x1a";
  };
  // The cuts follow from the layout: a number entry has 32 + 8 = 40 bytes, so 20 ends inside the
  // header, before a name can be reported, and 36 leaves half the value. In the text case the
  // length bytes 44 and 1 promise 44 + 256 = 300 bytes where only a few follow.
  struct Case {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {"", "is empty, not a memory-variable file"},
      {good, "ends without its end mark (0x1A) after entry 1: the file is cut short"},
      {good.substr(0, 20), "entry 1 is cut short in its header"},
      {good.substr(0, 36), "entry 1 (C_SHADATT) is cut short in its value"},
      {entry("T", 'C', 44, 1, "short") + "\x1a", "entry 1 (T) is cut short in its value"},
      {with_type('C'), "entry 1 (X) has the unknown type byte 0x43"},
      {with_type('A' | 0x80), "entry 1 (X) has the unknown type byte 0xC1"},
      {good + entry("ELEVENCHARS", 'L', 1, 0, "T") + "\x1a",
       "entry 2 has a name without its terminating NUL"},
      {entry("", 'L', 1, 0, "T") + "\x1a", "entry 1 has no valid variable name"},
      {entry("1ST", 'L', 1, 0, "T") + "\x1a", "entry 1 has no valid variable name"},
      {entry("A B", 'L', 1, 0, "T") + "\x1a", "entry 1 has no valid variable name"},
      {entry("N", 'N', 8, 0, le_double(std::nan(""))) + "\x1a",
       "entry 1 (N) holds a number that is not finite"},
      {entry("N", 'N', 8, 0, le_double(std::numeric_limits<double>::infinity())) + "\x1a",
       "entry 1 (N) holds a number that is not finite"},
      {entry("D", 'D', 8, 0, le_double(2448330.5)) + "\x1a",
       "entry 1 (D) holds a date that is not a day number"},
      {entry("D", 'D', 8, 0, le_double(-1)) + "\x1a",
       "entry 1 (D) holds a date that is not a day number"},
      {entry("D", 'D', 8, 0, le_double(1e12)) + "\x1a",
       "entry 1 (D) holds a date that is not a day number"},
      {entry("L", 'L', 1, 0, "\x07") + "\x1a",
       "entry 1 (L) holds a logical that is neither true nor false"},
  };
  for (const auto& c : cases) {
    try {
      parse_mem_file(c.bytes, "COLORS.MEM");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error for: " << c.problem;
    } catch (const TableError& e) {
      // The name is just the label passed in; no such file exists on disk.
      EXPECT_EQ(e.file(), "COLORS.MEM");
      EXPECT_EQ(e.problem(), c.problem);
    }
  }
}

TEST(MemFile, ReadsFromDiskInAnyLetterCase) {
  ScratchDir dir;
  write_file(dir / "colors.mem", entry("C_SHADPOS", 'N', 1, 0, le_double(1)) + "\x1a");
  auto vars = read_mem_file((dir.path() / "COLORS.MEM").string());
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].name, "C_SHADPOS");
  EXPECT_EQ(vars[0].value.number, 1);

  std::string missing = (dir.path() / "NONE.MEM").string();
  try {
    read_mem_file(missing);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const TableError& e) {
    // The error carries the path as the caller gave it.
    EXPECT_EQ(e.file(), missing);
    EXPECT_EQ(e.problem(), "cannot be read: no such file");
  }
}

}  // namespace
}  // namespace kaveld::platform
