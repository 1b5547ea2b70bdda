// Damaged tables and memo files: a small valid table with one named change each, and the
// message (file name and problem) or the warning the reader gives for it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/tables/table.h"
#include "platform/tables/table_builder.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::memo_pointer;
using kaveld::testing::ScratchDir;
using kaveld::testing::table_bytes;
using kaveld::testing::TestField;

// NAME C(5), QTY N(5,1), DAY D, OK L, NOTE M: two records, the second deleted, each with
// a memo; header 193 bytes, records 30 bytes.
struct Files {
  std::string dbf;
  std::string memo;
  // An empty name means that no memo file is written at all.
  std::string memo_name = "T.DBT";
  // What stands under the memo file's name.
  enum class Shape { file, folder, pipe };
  // For a folder or a pipe the bytes in `memo` are not used.
  Shape memo_shape = Shape::file;
};

Files good_files() {
  std::vector<std::uint32_t> blocks;
  Files f;
  // This call must come first: it fills `blocks`, from which the two records below take their memo
  // pointers.
  f.memo = kaveld::testing::dbt3_bytes({"first memo", "second memo"}, blocks);
  // Record one reads as flag, ABCDE, " 12.5", 20240131, T and a ten-character pointer:
  // 1+5+5+8+1+10 = 30 bytes. With the header and the end byte the file has 193+60+1 = 254 bytes,
  // the size quoted in a message below.
  f.dbf = table_bytes(
      {{"NAME", 'C', 5}, {"QTY", 'N', 5, 1}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}},
      {" ABCDE 12.520240131T" + memo_pointer(blocks[0]),
       "*XYZ   -3.019991231F" + memo_pointer(blocks[1])},
      0x83);
  return f;
}

// 32 + 5 * 32 + 1. The descriptors' terminator is the byte just before this offset, and the
// deletion flag of record 1 is the byte at it.
constexpr std::size_t header_end = 193;
constexpr std::size_t record_length = 30;
// The flag and the four fields before NOTE: 1+5+5+8+1.
constexpr std::size_t note_offset = 20;  // within a record

// Stores the low byte first: 60000 is 0xEA60 and becomes 0x60, 0xEA. Values above 65535 lose their
// upper bits, and both bytes must already exist in the string.
void set16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

struct Written {
  std::string dbf_path;
  std::string memo_path;
};

Written write(const ScratchDir& dir, const Files& f) {
  // With an empty memo_name, memo_path names only the folder, so callers must not use it as a file
  // name in that case.
  Written w{(dir / "T.DBF").string(), (dir / f.memo_name).string()};
  kaveld::testing::write_file(w.dbf_path, f.dbf);
  if (f.memo_name.empty()) return w;
  switch (f.memo_shape) {
    case Files::Shape::file:
      kaveld::testing::write_file(w.memo_path, f.memo);
      break;
    case Files::Shape::folder:
      std::filesystem::create_directory(w.memo_path);
      break;
    case Files::Shape::pipe:
      // Nothing ever writes to this pipe, so a reader that opened it in the ordinary blocking way
      // would hang the test.
      EXPECT_EQ(::mkfifo(w.memo_path.c_str(), 0600), 0);
      break;
  }
  return w;
}

using Damage = std::function<void(Files&)>;

TEST(DamagedTable, RefusedOnOpen) {
  struct Case {
    const char* damage;
    Damage apply;
    std::string problem;
  };
  // Offsets count from the 32-byte header with 32 bytes per descriptor, where byte 16 is the
  // width; QTY's width is thus at 32+32+16 = 80. A header length of 180 ends inside the fifth
  // descriptor and puts the terminator at 192 out of reach. The width 200 must be read as
  // unsigned: 1+200+5+8+1+10 = 225.
  const Case cases[] = {
      {"file cut inside the header", [](Files& f) { f.dbf.resize(10); },
       "the file is too short for a table header (10 bytes)"},
      {"dBASE 7 version byte", [](Files& f) { f.dbf[0] = '\x8C'; },
       "dBASE 7 tables (version byte 0x8C) are not supported"},
      {"dBASE 7 under version 0x04",
       [](Files& f) {
         f.dbf[0] = '\x04';
         // The explicit length 12 keeps the four NUL bytes, which a plain C string would drop.
         f.dbf.replace(32, 12, std::string("DBWINUS0\0\0\0\0", 12));
       },
       "dBASE 7 tables (version byte 0x04 with 48-byte field descriptors) are not supported"},
      {"SQL table version byte", [](Files& f) { f.dbf[0] = '\x43'; },
       "dBASE IV SQL tables (version byte 0x43) are not supported"},
      {"unknown version byte", [](Files& f) { f.dbf[0] = '\x99'; },
       "not a dBASE table (unknown version byte 0x99)"},
      {"header length past the end", [](Files& f) { set16(f.dbf, 8, 60000); },
       "the header length of 60000 bytes is larger than the file (254 bytes)"},
      {"header length too small", [](Files& f) { set16(f.dbf, 8, 32); },
       "the header length of 32 bytes cannot hold the field descriptors' terminator"},
      {"header length inside the first descriptor", [](Files& f) { set16(f.dbf, 8, 40); },
       "the field descriptors have no terminator (0x0D) within the 40-byte header"},
      {"no descriptor terminator", [](Files& f) { f.dbf[header_end - 1] = 'X'; },
       "the field descriptors have no terminator (0x0D) within the 193-byte header"},
      {"a descriptor cut by the header length", [](Files& f) { set16(f.dbf, 8, 180); },
       "the field descriptors have no terminator (0x0D) within the 180-byte header"},
      {"zero width", [](Files& f) { f.dbf[32 + 32 + 16] = 0; }, "field QTY has width 0"},
      {"record length disagrees", [](Files& f) { set16(f.dbf, 10, 31); },
       "the record length of 31 bytes does not match its fields (1 + widths = 30)"},
      {"record length of one byte", [](Files& f) { set16(f.dbf, 10, 1); },
       "the record length of 1 bytes does not match its fields (1 + widths = 30)"},
      {"record length of zero", [](Files& f) { set16(f.dbf, 10, 0); },
       "the record length of 0 leaves no room for the deletion flag"},
      {"date of 7 bytes",
       [](Files& f) {
         f.dbf[32 + 64 + 16] = 7;
         // DAY is one byte narrower, so the record length goes down from 30 to 29 with it; the sum
         // still agrees and the width alone is at fault.
         set16(f.dbf, 10, 29);
       },
       "field DAY of type D has width 7 instead of 8"},
      {"memo of 9 bytes",
       [](Files& f) {
         f.dbf[32 + 128 + 16] = 9;
         // Lowered for the same reason as for DAY above, this time for the descriptor of NOTE at
         // 32+128.
         set16(f.dbf, 10, 29);
       },
       "field NOTE of type M has width 9 instead of 10 (or 4)"},
      {"nameless field", [](Files& f) { f.dbf[32] = '\0'; }, "field 1 has no name"},
      {"absurd width beyond the record", [](Files& f) { f.dbf[32 + 16] = static_cast<char>(200); },
       "the record length of 30 bytes does not match its fields (1 + widths = 225)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    // A new folder for each case, so that no memo file from an earlier case is found beside the
    // table.
    ScratchDir dir;
    Files f = good_files();
    c.apply(f);
    Written w = write(dir, f);
    OpenResult r = Table::open(w.dbf_path, true, true);
    EXPECT_EQ(r.status, OpenStatus::bad_file);
    EXPECT_FALSE(r.table);
    // The full text is compared, so the numbers in each message are checked as well as its
    // wording.
    EXPECT_EQ(r.message(), w.dbf_path + ": " + c.problem);
    EXPECT_EQ(kaveld::testing::read_file(w.dbf_path), f.dbf) << "the file was changed";
  }
}

TEST(DamagedTable, ToleratedWithAWarning) {
  struct Case {
    const char* damage;
    Damage apply;
    std::uint32_t records;  // what the reader then offers
    std::string warning;    // after "FILE: "
  };
  // The file has room for (254-193)/30 = 2 whole records, so a count of 5 is lowered to 2. Cut to
  // 20 bytes of the second record, it offers only one. The smaller of count and contents wins, and
  // a lost end byte alone gives no warning. The junk begins after the NUL that ends NAME, so the
  // name is unaffected.
  const Case cases[] = {
      {"record count larger than the file", [](Files& f) { f.dbf[4] = 5; }, 2,
       "the header counts 5 records but the file holds 2; reading 2"},
      {"last record cut short", [](Files& f) { f.dbf.resize(header_end + record_length + 20); }, 1,
       "the header counts 2 records but the file holds 1; reading 1"},
      {"no end-of-file byte", [](Files& f) { f.dbf.pop_back(); }, 2, ""},
      {"a record the header does not count", [](Files& f) { f.dbf[4] = 1; }, 1,
       "the file holds 1 records past the 1 the header counts (an unfinished append); they are "
       "not read"},
      {"converted terminator", [](Files& f) { f.dbf[header_end - 1] = '\x0A'; }, 2,
       "the field descriptors end with 0x0A instead of 0x0D (a line-ending conversion?)"},
      {"duplicate field name", [](Files& f) { f.dbf.replace(32 + 32, 4, "NAME"); }, 2,
       "the field name NAME appears twice (fields 1 and 2); the name finds the first"},
      {"garbage after the name's NUL",
       [](Files& f) { f.dbf.replace(32 + 5, 6, std::string("\0JUNK!", 6)); }, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ScratchDir dir;
    Files f = good_files();
    c.apply(f);
    Written w = write(dir, f);
    OpenResult r = Table::open(w.dbf_path, true, true);
    ASSERT_EQ(r.status, OpenStatus::ok) << r.message();
    EXPECT_EQ(r.table->record_count(), c.records);
    std::vector<std::string> want;
    if (!c.warning.empty()) want.push_back(w.dbf_path + ": " + c.warning);
    // The whole list is compared, so an extra warning fails as surely as an absent one.
    EXPECT_EQ(r.table->warnings(), want);
    Value v;
    for (std::uint32_t recno = 1; recno <= c.records; ++recno) {
      ASSERT_TRUE(r.table->read(recno));
      // Every field of every offered record, memos included, must decode without throwing.
      for (int i = 0; i < 5; ++i) r.table->decode(i, v);
    }
    // This also holds where the file has a second record that the header does not count.
    EXPECT_FALSE(r.table->read(c.records + 1));
    // With two fields called NAME the first one must be found.
    EXPECT_EQ(r.table->field_index("NAME"), 0);
    EXPECT_EQ(kaveld::testing::read_file(w.dbf_path), f.dbf) << "the file was changed";
  }
}

TEST(DamagedTable, DamagedDeletionFlagReadsAsLive) {
  ScratchDir dir;
  Files f = good_files();
  // Replaces the blank flag of record 1 with 0x23, the value quoted in the warning. Record 2 keeps
  // its '*' and must still read as deleted.
  f.dbf[header_end] = '#';
  Written w = write(dir, f);
  OpenResult r = Table::open(w.dbf_path, true, true);
  ASSERT_TRUE(r.table) << r.message();
  ASSERT_TRUE(r.table->read(1));
  EXPECT_FALSE(r.table->deleted());
  ASSERT_TRUE(r.table->read(2));
  EXPECT_TRUE(r.table->deleted());
  EXPECT_EQ(r.table->warnings(),
            std::vector<std::string>{w.dbf_path +
                                     ": record 1 has a damaged deletion flag (0x23); such records "
                                     "are read as not deleted"});
}

// Memo faults stop the decode of that field with the memo file's name; the table stays
// open and its other fields readable.
TEST(DamagedMemo, FaultOnDecode) {
  struct Case {
    const char* damage;
    Damage apply;
    std::string file;     // "dbf" or "memo": which file the message names
    std::string problem;  // of the first record's NOTE
    std::string warning;  // at open, after the memo file's name
  };
  // FPT blocks are 64 bytes here, so block 3 starts at 192, while the first memo starts at block
  // 8, byte 512. Cases that change the memo format also change the version byte, and for FPT the
  // file name, so that the reader looks for the right kind of file.
  const Case cases[] = {
      {"memo block past the end",
       [](Files& f) { f.dbf.replace(header_end + note_offset, 10, memo_pointer(99)); }, "memo",
       "memo block 99 is past the end of the memo file", ""},
      {"memo block into the header",
       [](Files& f) {
         f.memo_name = "T.FPT";
         std::vector<std::uint32_t> blocks;
         f.memo = kaveld::testing::fpt_bytes({"first memo"}, blocks);
         f.dbf[0] = '\xF5';
         f.dbf.replace(header_end + note_offset, 10, memo_pointer(3));
       },
       "memo", "memo block 3 lies inside the memo file's header", ""},
      {"FoxPro memo longer than its file",
       [](Files& f) {
         f.memo_name = "T.FPT";
         std::vector<std::uint32_t> blocks;
         f.memo = kaveld::testing::fpt_bytes({"first memo"}, blocks);
         // The length is stored high byte first, so byte 7 of the block holds its lowest eight
         // bits.
         f.memo[8 * 64 + 7] = 100;  // length 100 in a file ending 64 bytes after its block
         f.dbf[0] = '\xF5';
         f.dbf.replace(header_end + note_offset, 10, memo_pointer(blocks[0]));
       },
       "memo", "the memo at memo block 8 (100 bytes) runs past the end of the memo file", ""},
      {"dBASE IV memo without its mark",
       [](Files& f) {
         std::vector<std::uint32_t> blocks;
         f.memo = kaveld::testing::dbt4_bytes({"first memo"}, blocks);
         // Block 1 starts at byte 512, and the damaged byte is the first of the mark that opens
         // the memo.
         f.memo[512] = 'x';
         f.dbf[0] = '\x8B';
       },
       "memo", "memo block 1 does not start a memo", ""},
      {"dBASE IV memo with a length below its header",
       [](Files& f) {
         std::vector<std::uint32_t> blocks;
         f.memo = kaveld::testing::dbt4_bytes({"first memo"}, blocks);
         // The length follows the four mark bytes, low byte first. It counts the memo's own 8-byte
         // header too, so 3 is impossible.
         f.memo[516] = 3;
         f.dbf[0] = '\x8B';
       },
       "memo", "memo block 1 gives an impossible memo length of 3", ""},
      {"memo field holding letters",
       [](Files& f) { f.dbf.replace(header_end + note_offset, 10, "    12AB  "); }, "dbf",
       "memo field NOTE holds no block number", ""},
      {"memo file missing", [](Files& f) { f.memo_name.clear(); }, "T.DBT", "memo file not found",
       "memo file not found; memo fields cannot be read"},
      {"folder in the memo file's place", [](Files& f) { f.memo_shape = Files::Shape::folder; },
       "memo", "the memo file is a folder",
       "the memo file is a folder; memo fields cannot be read"},
      {"named pipe in the memo file's place", [](Files& f) { f.memo_shape = Files::Shape::pipe; },
       "memo", "the memo file is not a regular file",
       "the memo file is not a regular file; memo fields cannot be read"},
      {"FoxPro memo file with block size 0",
       [](Files& f) {
         f.memo_name = "T.FPT";
         std::vector<std::uint32_t> blocks;
         f.memo = kaveld::testing::fpt_bytes({"first memo"}, blocks);
         // Bytes 6 and 7 hold the block size. Without one no block number can be turned into an
         // offset, so the fault is already reported at open.
         f.memo[6] = f.memo[7] = 0;
         f.dbf[0] = '\xF5';
       },
       "memo", "memo file names an impossible block size of 0 bytes",
       "memo file names an impossible block size of 0 bytes; memo fields cannot be read"},
      {"memo file shorter than its header", [](Files& f) { f.memo.resize(2); }, "memo",
       "memo file is shorter than its header",
       "memo file is shorter than its header; memo fields cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ScratchDir dir;
    Files f = good_files();
    c.apply(f);
    Written w = write(dir, f);
    OpenResult r = Table::open(w.dbf_path, true, true);
    // A damaged or absent memo file never refuses the table itself; the fault comes as a warning
    // or waits for the decode.
    ASSERT_EQ(r.status, OpenStatus::ok) << r.message();
    // When no memo file was written, w.memo_path has no file name, so that case gives the expected
    // name T.DBT directly.
    std::string named = c.file == "dbf"    ? w.dbf_path
                        : c.file == "memo" ? w.memo_path
                                           : (dir / c.file).string();
    std::vector<std::string> want;
    if (!c.warning.empty()) want.push_back(named + ": " + c.warning);
    EXPECT_EQ(r.table->warnings(), want);
    ASSERT_TRUE(r.table->read(1));
    Value v;
    try {
      r.table->decode(4, v);
      ADD_FAILURE() << "no TableError";
    } catch (const TableError& e) {
      EXPECT_EQ(e.file(), named);
      EXPECT_EQ(e.problem(), c.problem);
    }
    // The same Value is used again after the exception, and the record read before it is still
    // current.
    r.table->decode(0, v);
    EXPECT_EQ(v.text, "ABCDE");
  }
}

TEST(DamagedMemo, EmptyPointerNeedsNoMemoFile) {
  ScratchDir dir;
  Files f = good_files();
  f.memo_name.clear();
  // A blank pointer means an empty memo, so the decode has no need of the absent file and must not
  // throw, unlike the case above where the pointer names a block.
  f.dbf.replace(header_end + note_offset, 10, std::string(10, ' '));
  Written w = write(dir, f);
  OpenResult r = Table::open(w.dbf_path, true, true);
  ASSERT_TRUE(r.table);
  ASSERT_TRUE(r.table->read(1));
  Value v;
  r.table->decode(4, v);
  EXPECT_EQ(v.type, ValueType::memo);
  EXPECT_EQ(v.text, "");
}

// A dBASE III memo runs to its 0x1A, or to the end of the file when it has none.
TEST(DamagedMemo, DbaseThreeMemoWithoutTerminator) {
  ScratchDir dir;
  Files f = good_files();
  f.memo.resize(512 + 5);  // "first" and then the end of the file
  // The second memo lies beyond the cut, so its record goes too. Count and file length change
  // together, which keeps the table itself consistent.
  f.dbf[4] = 1;
  f.dbf.resize(header_end + record_length);
  Written w = write(dir, f);
  OpenResult r = Table::open(w.dbf_path, true, true);
  ASSERT_TRUE(r.table);
  ASSERT_TRUE(r.table->read(1));
  Value v;
  r.table->decode(4, v);
  EXPECT_EQ(v.text, "first");
}

TEST(OpenRefusal, NotATableFile) {
  ScratchDir dir;
  struct Case {
    std::string path;
    OpenStatus status;
    std::string problem;
  };
  std::filesystem::create_directory(dir / "FOLDER.DBF");
  // Opening a named pipe must not wait for a writer that never comes.
  ASSERT_EQ(::mkfifo((dir / "PIPE.DBF").c_str(), 0600), 0);
  const Case cases[] = {
      {(dir / "NONE.DBF").string(), OpenStatus::not_found, "no such file"},
      {(dir / "FOLDER.DBF").string(), OpenStatus::bad_file, "is a folder, not a table"},
      {(dir / "PIPE.DBF").string(), OpenStatus::bad_file, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The status must be the same in both modes, so a folder or a pipe is never taken for a table
    // just because writing was asked for.
    for (bool read_only : {true, false}) {
      OpenResult r = Table::open(c.path, true, read_only);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.message().substr(0, c.path.size() + 2), c.path + ": ");
      // A folder or pipe opened for writing may give a different reason, so there only the path in
      // front of the message is fixed.
      if (read_only || c.status == OpenStatus::not_found) {
        EXPECT_EQ(r.message(), c.path + ": " + c.problem);
      }
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
