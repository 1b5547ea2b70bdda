// Table shapes other programs write that this program's own writer never makes: a table
// without fields (map tools write one beside their shapes), and field names that fill all
// eleven name bytes with no NUL after them. The real files are read where they lie, in the
// shared fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tables/table.h"
#include "platform/tables/table_builder.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::ScratchDir;
using kaveld::testing::shared_fixture;

std::unique_ptr<Table> open_foreign(const std::string& name) {
  OpenResult r = Table::open(shared_fixture("foreign-tables/" + name).string(), true, true);
  EXPECT_EQ(r.status, OpenStatus::ok) << r.message();
  return std::move(r.table);
}

TEST(ForeignShapes, ATableWithoutFieldsHoldsOnlyDeletionFlags) {
  // A 33-byte header (the terminator right after the table header), one record of one byte.
  auto t = open_foreign("infused-dbf/polygon.dbf");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->fields().empty());
  EXPECT_EQ(t->record_count(), 1u);
  EXPECT_TRUE(t->warnings().empty());
  ASSERT_TRUE(t->read(1));
  EXPECT_EQ(t->record(), " ");
  EXPECT_FALSE(t->deleted());
  EXPECT_FALSE(t->read(2));
  EXPECT_EQ(t->field_index("SHAPE"), -1);
}

// A dBASE IV table without fields: its header ends before where dBASE 7's language
// driver name would be looked for (it was read past the header's end).
TEST(ForeignShapes, ADbase4TableWithoutFieldsOpens) {
  ScratchDir dir;
  const std::string path = (dir / "EMPTY.DBF").string();
  kaveld::testing::write_file(path, kaveld::testing::table_bytes({}, {" "}, 0x04));
  OpenResult r = Table::open(path, true, true);
  ASSERT_TRUE(r.table) << r.message();
  EXPECT_TRUE(r.table->fields().empty());
  EXPECT_EQ(r.table->record_count(), 1u);
}

// With records of one byte the end-of-file byte is as long as a record: it is the end
// marker, not a record, unless the header counts it.
TEST(ForeignShapes, OneByteRecordsAndTheEndOfFileByte) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    int header_count;  // -1: as many as records
    bool end_byte;
    std::uint32_t read;
    std::string warning;  // after "FILE: "
  };
  const Case cases[] = {
      {"no records, end byte", {}, -1, true, 0, ""},
      {"two records, end byte", {" ", "*"}, -1, true, 2, ""},
      {"two records, no end byte", {" ", "*"}, -1, false, 2, ""},
      {"header counts more than there are",
       {" "},
       3,
       true,
       1,
       "the header counts 3 records but the file holds 1; reading 1"},
      {"an uncounted record before the end byte",
       {" ", " "},
       1,
       true,
       1,
       "the file holds 1 records past the 1 the header counts (an unfinished append); they are "
       "not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::string bytes = kaveld::testing::table_bytes({}, c.records);
    if (c.header_count >= 0) bytes[4] = static_cast<char>(c.header_count);
    if (!c.end_byte) bytes.pop_back();
    const std::string path = (dir / "EMPTY.DBF").string();
    kaveld::testing::write_file(path, bytes);
    OpenResult r = Table::open(path, true, true);
    ASSERT_TRUE(r.table) << r.message();
    EXPECT_EQ(r.table->record_count(), c.read);
    std::vector<std::string> want;
    if (!c.warning.empty()) want.push_back(path + ": " + c.warning);
    EXPECT_EQ(r.table->warnings(), want);
    for (std::uint32_t n = 1; n <= c.read; ++n) {
      ASSERT_TRUE(r.table->read(n));
      EXPECT_EQ(r.table->record(), c.records[n - 1]);
    }
  }
}

TEST(ForeignShapes, ElevenByteFieldNamesAreReadWhole) {
  auto t = open_foreign("tmontaigu-dbase-rs/contain_none_float.dbf");
  ASSERT_TRUE(t);
  std::vector<std::string> names;
  for (const FieldDesc& f : t->fields()) names.push_back(f.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"NAME", "VALUE_F", "VALUE_F_NON", "VALUE_N", "VALUE_N_NON"}));
  struct Lookup {
    const char* name;
    int index;
  };
  const Lookup lookups[] = {
      {"value_f_non", 2},
      {"VALUE_F", 1},
      // Longer than the full eleven: cut to the field's name, as a long name is cut to ten.
      {"value_f_nonzero", 2},
      {"VALUE_F_NO", -1},
      {"VALUE_FX", -1},
      {"NAMES", -1},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(t->field_index(l.name), l.index) << l.name;

  // A table of a database keeps its long names elsewhere and ten characters in the table:
  // its tags' keys name the long ones.
  auto vfp = open_foreign("go-dbase-database/expense reports.dbf");
  ASSERT_TRUE(vfp);
  EXPECT_EQ(vfp->field_index("datesubmitted"), 5);
  EXPECT_EQ(vfp->field_index("DATESUBMIT"), 5);
}

}  // namespace
}  // namespace kaveld::platform
