// Reading the interoperability fixtures: every table opens with its header and fields,
// and chosen values of each field type and memo family decode as the writers stored them.
//
// The tables are real files written by other xBase programs, read where they lie in the
// shared folder (../shared/fixtures/interop/, whose README gives each file's origin and
// licence); they are not part of this repository. What each set shows:
// - vfp-foxprodb: Visual FoxPro tables (0x30, flags CDX + memo) of a database container
//   (the 263-byte backlink names it); I and T fields carry field flag 0x04; FPT memos with
//   64-byte blocks. contacts.dbf has 29 fields in records of 1845 bytes.
// - fox-rooms/rooms.dbf: a dBASE III table (0x03) flagged with a structural CDX, 42 records;
//   two have a blank FACILITY, one a blank ROOMNAME. Its header terminator is 0x0A instead
//   of 0x0D and the file ends 0x1A 0x0A (a line-ending conversion); the data are intact.
// - vfp-xsource: Visual FoxPro tables with a hidden _NullFlags field; foxref_ref.dbf has
//   four memos (some texts start with tabs), I, L and T fields; payments.dbf has no memo.
// - dbase-memo: dbase_03.dbf has mixed-case names and the name Point_ID twice (C(12) and
//   N(9)); dbase_83.dbf a dBASE III memo (512-byte blocks, texts ended by 0x1A 0x1A) and
//   descriptors with displacement 0; dbase_8b.dbf a dBASE IV memo (FF FF 08 00 + length,
//   leftover bytes after the text), a '?' logical, a 1900-01-01 and a blank date, and
//   garbage in the descriptor displacements; test.dbf three records, the second deleted,
//   memory addresses in descriptor bytes 12-15, and a memo whose header block beyond its
//   first four bytes is garbage.
// - foxpro2-fpt: FoxPro 2.x tables (0xF5): pr90.dbf has a C(300) stored as length byte 44
//   plus decimals byte 1, and memo block numbers in ASCII with 512-byte FPT blocks; 91.dbf
//   has 0 records, 108 fields and a 3489-byte header; issue115.dbf has one record written
//   by Visual FoxPro and eight appended later by another library (their _NullFlags bytes
//   are blanks).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/tables/table.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::interop_fixture;

std::unique_ptr<Table> open_fixture(const std::string& name) {
  OpenResult r = Table::open(interop_fixture(name).string(), true, true);
  EXPECT_EQ(r.status, OpenStatus::ok) << r.message();
  return std::move(r.table);
}

// Day 0 means that no date is stored, so it is caught before the conversion to a calendar date.
std::string date_text(std::int32_t day) {
  if (day == 0) return "empty";
  CivilDate c = civil_date(day);
  char buf[16];
  // Zero padding keeps the text at eight digits: year 1996, month 8, day 13 gives 19960813.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
  return buf;
}

// A decoded value as one line: its type letter and what it holds.
std::string shown(const Value& v) {
  char buf[64];
  switch (v.type) {
    case ValueType::character:
      return "C:" + v.text;
    case ValueType::memo:
      return "M:" + v.text;
    case ValueType::number:
      // Ten significant digits without trailing zeros, then width and decimals: 1.23456789 in a
      // field of 20 and 18 gives N:1.23456789(20,18).
      std::snprintf(buf, sizeof buf, "N:%.10g(%d,%d)", v.number, v.width, v.decimals);
      return buf;
    case ValueType::date:
      return "D:" + date_text(v.day);
    case ValueType::datetime:
      // Day and time stay separate: 19941121+48939000 is 48,939 seconds into the day, or 13:35:39.
      std::snprintf(buf, sizeof buf, "T:%s+%d", date_text(v.day).c_str(), v.millis);
      return buf;
    case ValueType::logical:
      return v.logical ? "L:T" : "L:F";
    case ValueType::nil:
      return "nil";
  }
  // The switch has no default, so a compiler can warn about an enumerator without a case; this
  // return serves values outside the enumeration.
  return "?";
}

TEST(FixtureTables, EveryOneOpens) {
  struct Case {
    const char* table;
    std::uint8_t version;
    std::uint32_t records;
    std::size_t fields;
    bool structural_index;
    std::vector<std::string> warnings;  // each the problem after "FILE: "
  };
  const Case cases[] = {
      {"dbase-memo/dbase_03.dbf",
       0x03,
       14,
       31,
       false,
       {"the field name POINT_ID appears twice (fields 1 and 31); the name finds the first"}},
      {"dbase-memo/dbase_83.dbf", 0x83, 67, 15, false, {}},
      {"dbase-memo/dbase_8b.dbf", 0x8B, 10, 6, false, {}},
      {"dbase-memo/test.dbf", 0x83, 3, 5, false, {}},
      {"fox-rooms/rooms.dbf",
       0x03,
       42,
       2,
       true,
       {"the field descriptors end with 0x0A instead of 0x0D (a line-ending conversion?)"}},
      {"foxpro2-fpt/91.dbf", 0xF5, 0, 108, false, {}},
      {"foxpro2-fpt/issue115.dbf", 0x30, 9, 10, true, {}},
      {"foxpro2-fpt/pr90.dbf", 0xF5, 5, 18, false, {}},
      {"vfp-foxprodb/calls.dbf", 0x30, 16, 6, true, {}},
      {"vfp-foxprodb/contacts.dbf", 0x30, 5, 29, true, {}},
      {"vfp-foxprodb/setup.dbf", 0x30, 3, 2, true, {}},
      {"vfp-foxprodb/types.dbf", 0x30, 2, 2, true, {}},
      {"vfp-xsource/employees.dbf", 0x30, 5, 16, true, {}},
      {"vfp-xsource/foxref_ref.dbf", 0x30, 79, 21, true, {}},
      {"vfp-xsource/payments.dbf", 0x30, 5, 10, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto table = open_fixture(c.table);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->version(), c.version);
    EXPECT_EQ(table->record_count(), c.records);
    EXPECT_EQ(table->fields().size(), c.fields);
    EXPECT_EQ(table->structural_index_flag(), c.structural_index);
    std::vector<std::string> expected;
    // The cases hold only the end of each warning, since the path in front depends on where the
    // fixtures are kept.
    for (const std::string& w : c.warnings) expected.push_back(table->path() + ": " + w);
    EXPECT_EQ(table->warnings(), expected);
    // Every field of every record decodes, memo fields included.
    Value v;
    // Record numbers start at 1. For a table with 0 records, such as 91.dbf, the loop does nothing
    // and the read of record 1 below has to fail.
    for (std::uint32_t recno = 1; recno <= table->record_count(); ++recno) {
      ASSERT_TRUE(table->read(recno));
      // The values are discarded here; an exception escaping from decode is what would fail the
      // test.
      for (std::size_t i = 0; i < table->fields().size(); ++i)
        table->decode(static_cast<int>(i), v);
    }
    EXPECT_FALSE(table->read(table->record_count() + 1));
  }
}

TEST(FixtureTables, FieldDescriptors) {
  struct Case {
    const char* table;
    const char* field;
    char type;
    int width;
    int decimals;
    // Counted from the start of the record, whose byte 0 is the deletion flag, so the first field
    // has offset 1.
    std::uint32_t offset;
  };
  // NOTE is 300 wide, which is 256 + 44: byte 16 holds 44 and byte 17 holds 1. Byte 17 is
  // elsewhere the decimals, so decimals must come out as 0 here. The name POINT_ID occurs twice in
  // dbase_03.dbf, and offset 1 shows that the first one is found.
  const Case cases[] = {
      {"foxpro2-fpt/pr90.dbf", "NOTE", 'C', 300, 0, 53},  // width's high byte in byte 17
      {"dbase-memo/dbase_8b.dbf", "FLOAT", 'F', 20, 18, 130},
      {"dbase-memo/dbase_83.dbf", "DESC", 'M', 10, 0, 780},
      {"vfp-foxprodb/calls.dbf", "NOTES", 'M', 4, 0, 279},
      {"vfp-xsource/payments.dbf", "PAYMENTAMO", 'Y', 8, 4, 9},
      {"dbase-memo/dbase_03.dbf", "point_id", 'C', 12, 0, 1},  // names found in any case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.field);
    auto table = open_fixture(c.table);
    // A negative index means there is no such field, so it is checked before it is used as a
    // subscript.
    int i = table->field_index(c.field);
    ASSERT_GE(i, 0);
    const FieldDesc& f = table->fields()[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.decimals, c.decimals);
    EXPECT_EQ(f.offset, c.offset);
  }
}

TEST(FixtureTables, DecodedValues) {
  struct Case {
    const char* table;
    std::uint32_t recno;
    const char* field;
    std::string want;  // as shown(); character values in full width
  };
  // Numbers carry a display width that can differ from the stored one: PAYMENTAMO takes 8 bytes in
  // its descriptor but decodes as (21,4). Character values keep their blanks, leading ones
  // included: " None     " is all ten bytes of ROOMNAME, and the SUBJECT text of 19 characters
  // plus 235 blanks fills 254.
  const Case cases[] = {
      {"dbase-memo/dbase_83.dbf", 1, "ID", "N:87(19,0)"},
      {"dbase-memo/dbase_83.dbf", 1, "PRICE", "N:0(13,2)"},
      {"dbase-memo/dbase_83.dbf", 1, "TAXABLE", "L:T"},
      {"dbase-memo/dbase_8b.dbf", 1, "DATE", "D:19700101"},
      {"dbase-memo/dbase_8b.dbf", 1, "LOGICAL", "L:T"},
      {"dbase-memo/dbase_8b.dbf", 3, "LOGICAL", "L:F"},  // '?': not set
      {"dbase-memo/dbase_8b.dbf", 4, "DATE", "D:19000101"},
      {"dbase-memo/dbase_8b.dbf", 1, "FLOAT", "N:1.23456789(20,18)"},
      {"dbase-memo/dbase_8b.dbf", 1, "MEMO", "M:First memo\r\n"},  // dBASE IV: by its length
      {"dbase-memo/test.dbf", 1, "NOTE",
       "M:This is a memo for record no one"},  // dBASE III: to 0x1A
      {"dbase-memo/test.dbf", 1, "DATES", "D:19960813"},
      {"foxpro2-fpt/pr90.dbf", 1, "NOTEMEMO", "M:He will call us on the 18th to settle - 123 xp"},
      {"foxpro2-fpt/pr90.dbf", 1, "N1", "N:0(9,2)"},  // blank
      {"vfp-foxprodb/calls.dbf", 1, "CALL_ID", "N:1(11,0)"},
      {"vfp-foxprodb/calls.dbf", 1, "CALL_DATE", "T:19941121+48939000"},
      {"vfp-foxprodb/calls.dbf", 2, "SUBJECT", "C:Buy espresso beans." + std::string(235, ' ')},
      {"vfp-foxprodb/calls.dbf", 2, "NOTES", "M:Usual monthly order."},
      {"vfp-xsource/payments.dbf", 2, "PAYMENTAMO", "N:497(21,4)"},
      {"vfp-xsource/payments.dbf", 1, "_NULLFLAGS", "nil"},
      {"vfp-xsource/employees.dbf", 1, "ADDRESS", "M:507 - 20th Ave. E.\r\nApt. 2A"},
      {"fox-rooms/rooms.dbf", 1, "ROOMNAME", "C: None     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " record " + std::to_string(c.recno) + " " + c.field);
    auto table = open_fixture(c.table);
    ASSERT_TRUE(table->read(c.recno));
    int i = table->field_index(c.field);
    ASSERT_GE(i, 0);
    Value v;
    table->decode(i, v);
    EXPECT_EQ(shown(v), c.want);
  }
}

TEST(FixtureTables, DeletedRecordsAreRead) {
  auto table = open_fixture("dbase-memo/test.dbf");
  std::vector<bool> deleted;
  // read returns false after the last record and ends the loop, so the three expected entries also
  // confirm the record count. The second record is marked deleted and is still returned.
  for (std::uint32_t recno = 1; table->read(recno); ++recno) deleted.push_back(table->deleted());
  EXPECT_EQ(deleted, (std::vector<bool>{false, true, false}));
}

TEST(FixtureTables, PastTheEndIsABlankRecord) {
  auto table = open_fixture("fox-rooms/rooms.dbf");
  // Loading a real record first means the buffer has contents that the failed read must replace
  // with blanks.
  ASSERT_TRUE(table->read(1));
  EXPECT_FALSE(table->read(43));
  // The table has 42 records, so 43 is the first number past the end. The 21 blanks are the
  // deletion flag and 20 bytes of fields, and a blank flag reads as not deleted.
  EXPECT_EQ(table->record(), std::string(21, ' '));
  EXPECT_FALSE(table->deleted());
  // Record 0 is refused in the same way, and decoding afterwards still gives a blank field of ten
  // characters.
  EXPECT_FALSE(table->read(0));
  Value v;
  table->decode(0, v);
  EXPECT_EQ(shown(v), "C:" + std::string(10, ' '));
}

// Walking backwards and jumping about reads the same records as a forward scan.
TEST(FixtureTables, ReadsInAnyOrder) {
  auto table = open_fixture("vfp-xsource/foxref_ref.dbf");
  std::vector<std::string> forward;
  // Each record is stored as a string of its own, because the next read replaces the table's
  // buffer.
  for (std::uint32_t recno = 1; table->read(recno); ++recno) forward.emplace_back(table->record());
  // recno is unsigned, so the test for >= 1 has to stop the loop at 0, before another decrement
  // could wrap it round to a huge number.
  for (std::uint32_t recno = table->record_count(); recno >= 1; --recno) {
    ASSERT_TRUE(table->read(recno));
    EXPECT_EQ(table->record(), forward[recno - 1]) << recno;
  }
  // The jumps include both ends of the table, 79 being the last record and 1 the first, and the
  // neighbours 40 and 41 reached from different places.
  for (std::uint32_t recno : {40u, 2u, 79u, 1u, 41u}) {
    ASSERT_TRUE(table->read(recno));
    EXPECT_EQ(table->record(), forward[recno - 1]) << recno;
  }
}

}  // namespace
}  // namespace kaveld::platform
