// Creating tables: create_table's checks, BLDDBF's structure text, and tables written here
// read back by two independent readers (python3-dbfread and python3-dbf).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/base/settings.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::read_file;
using kaveld::testing::ScratchDir;

// The casts narrow silently, so a width above 65535 or decimals above 255 would wrap before
// create_table could judge them. The refused widths used here, such as 255 and 21, still arrive
// unchanged.
FieldDesc field(const char* name, char type, int width, int decimals = 0) {
  FieldDesc f;
  f.name = name;
  f.type = type;
  f.width = static_cast<std::uint16_t>(width);
  f.decimals = static_cast<std::uint8_t>(decimals);
  return f;
}

// "NAME C 12 0, ..." for the fields of an opened table.
std::string structure_of(const std::string& path) {
  OpenResult r = Table::open(path, true, true);
  // A table that fails to open yields its error text in place of a structure, so the caller's
  // EXPECT_EQ prints the reason.
  if (!r.table) return r.message();
  std::string s;
  for (const FieldDesc& f : r.table->fields()) {
    if (!s.empty()) s += ", ";
    s += f.name + " " + f.type + " " + std::to_string(f.width) + " " + std::to_string(f.decimals);
  }
  return s;
}

TEST(CreateTable, EmptyTableBytes) {
  ScratchDir dir;
  std::string path = (dir / "Q.DBF").string();
  ASSERT_TRUE(create_table(path, {field("DBF", 'C', 12), field("AMT", 'N', 8, 2)}).ok());
  std::string bytes = read_file(path);
  // Table header, two 32-byte field descriptors, the 0x0D terminator and the 0x1A end-of-file
  // byte: 98 bytes.
  ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 1 + 1);
  EXPECT_EQ(bytes[0], '\x03');
  // Little-endian count, header length and record length. The header is 32 + 64 + 1 = 97 (0x61),
  // without the end-of-file byte; a record is 1 deletion flag + 12 + 8 = 21 (0x15). The explicit
  // length is needed because the literal would otherwise end at its first NUL.
  EXPECT_EQ(bytes.substr(4, 8), std::string("\0\0\0\0\x61\0\x15\0", 8));  // 0 records, 97, 21
  // The name is NUL-padded to eleven bytes, then come the type and the field's offset in the
  // record: 1, just past the deletion flag.
  EXPECT_EQ(bytes.substr(32, 16), std::string("DBF\0\0\0\0\0\0\0\0C\x01\0\0\0", 16));
  EXPECT_EQ(bytes.substr(48, 2), std::string("\x0C\0", 2));
  // The second descriptor starts at 64. AMT follows the flag and DBF's 12 bytes, so its offset is
  // 13 (0x0D); width 8 and 2 decimals close the slice.
  EXPECT_EQ(bytes.substr(64 + 11, 7), std::string("N\x0D\0\0\0\x08\x02", 7));
  EXPECT_EQ(bytes.substr(96), "\x0D\x1A");
  EXPECT_FALSE(std::filesystem::exists(dir / "Q.DBT"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file left behind";
}

TEST(CreateTable, MemoFieldsGetADbaseThreeMemoFile) {
  ScratchDir dir;
  for (const char* name : {"M.DBF", "m.dbf"}) {
    std::string path = (dir / name).string();
    ASSERT_TRUE(create_table(path, {field("NOTE", 'M', 10)}).ok());
    EXPECT_EQ(read_file(path)[0], '\x83');
    // The memo file's extension takes the letter case of the table's name, which matters where
    // file names are case-sensitive.
    std::string memo = read_file(dir / (name[0] == 'M' ? "M.DBT" : "m.dbt"));
    EXPECT_EQ(memo.size(), 512u);
    // A memo file without texts is just its 512-byte header block, whose first four bytes give the
    // next free block, 1, in little-endian order.
    EXPECT_EQ(memo.substr(0, 4), std::string("\x01\0\0\0", 4));
  }
}

TEST(CreateTable, Refusals) {
  ScratchDir dir;
  std::string path = (dir / "R.DBF").string();
  struct Case {
    std::vector<FieldDesc> fields;
    std::string problem;
  };
  // Limits are probed just outside their range: 0 and 255 for C, 21 for N. N 4,3 fails because
  // three decimals and the point leave no place for a digit. Names are compared without regard to
  // case, and the message quotes the later spelling.
  const Case cases[] = {
      {{}, "a table needs at least one field"},
      {{field("1ST", 'C', 5)},
       "the field name \"1ST\" is not 1 to 10 letters, digits or _ starting with a letter"},
      {{field("ELEVENCHARS", 'C', 5)},
       "the field name \"ELEVENCHARS\" is not 1 to 10 letters, digits or _ starting with a letter"},
      {{field("A", 'C', 0)}, "field A of type C must be 1 to 254 wide without decimals"},
      {{field("A", 'C', 255)}, "field A of type C must be 1 to 254 wide without decimals"},
      {{field("A", 'N', 21)}, "field A of type N must be 1 to 20 wide"},
      {{field("A", 'N', 4, 3)}, "field A has 3 decimals, too many for its width of 4"},
      {{field("A", 'D', 10)}, "field A of type D must be 8 wide without decimals"},
      {{field("A", 'X', 1)}, "field A has type X; only C N F D L M can be created"},
      {{field("A", 'C', 1), field("a", 'N', 1)}, "the field name a appears twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    Status r = create_table(path, c.fields);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), path + ": " + c.problem);
    // Every case reuses one path, so a file left by one refusal would make the next fail for the
    // wrong reason.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  ASSERT_TRUE(create_table(path, {field("A", 'C', 1)}).ok());
  std::string before = read_file(path);
  // The field itself is valid, so only the existing file can cause the refusal. Its memo type also
  // shows that no R.DBT is left behind.
  Status again = create_table(path, {field("B", 'M', 10)});
  EXPECT_EQ(again.message(), path + ": a file of that name exists");
  EXPECT_EQ(read_file(path), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "R.DBT")) << "the memo file of a refused table";
}

// Members are built in declaration order: settings must precede areas, which is constructed from
// it. Destruction runs in reverse, so the work areas go before the scratch folder.
class Blddbf : public ::testing::Test {
 protected:
  ScratchDir dir;
  Settings settings;
  WorkAreas areas{settings};
  std::string at(const std::string& name) { return (dir / name).string(); }
};

TEST_F(Blddbf, StructureTexts) {
  struct Case {
    const char* structure;
    const char* fields;  // as structure_of shows them
  };
  // Types with a fixed size override what the text says: L,5,2 becomes 1 wide, D gets 8 without
  // being given a width, M,3 becomes 10. C keeps its width but loses its decimals.
  const Case cases[] = {
      {"DBF,C,12:DES,C,30:FQUERY,C,220", "DBF C 12 0, DES C 30 0, FQUERY C 220 0"},
      {"A,L,5,2:B,D:C,M,3:D,N,8,2:E,C,10,3", "A L 1 0, B D 8 0, C M 10 0, D N 8 2, E C 10 0"},
      {" name , c , 10 ", "NAME C 10 0"},
      {",C,10:X,Q,5:Y,C,5:Z", "Y C 5 0"},        // no name, bad type, no type: skipped
      {"A,C,5::B,C,5", "A C 5 0"},               // up to the first empty description
      {"LONGERNAME11,C,4", "LONGERNAME C 4 0"},  // names keep ten characters
      {"AMOUNT,N,10.9,2.2", "AMOUNT N 10 2"},    // number values taken whole
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.structure);
    // Each case needs a fresh name, since blddbf refuses an existing file. The name has no
    // extension, so blddbf must add .dbf itself.
    std::string name = at("t" + std::to_string(n++));
    EXPECT_TRUE(blddbf(areas, name, c.structure));
    EXPECT_EQ(structure_of(name + ".dbf"), c.fields);
  }
  // The second case, t1, is the one with an M field.
  EXPECT_TRUE(std::filesystem::exists(at("t1.dbt")));
  EXPECT_TRUE(blddbf(areas, at("array.dbf"), std::vector<std::string>{"K,C,3", "V,N,4"}));
  EXPECT_EQ(structure_of(at("array.dbf")), "K C 3 0, V N 4 0");
}

TEST_F(Blddbf, ReturnsFalseAndCreatesNothing) {
  struct Case {
    const char* why;
    const char* name;
    const char* structure;
  };
  kaveld::testing::write_file(at("taken.dbf"), "x");
  kaveld::testing::write_file(at("OTHER.DBF"), "x");
  const Case cases[] = {
      {"the file exists", "taken.dbf", "A,C,5"},
      {"the file exists with .dbf added", "taken", "A,C,5"},
      {"the file exists in another letter case", "other.dbf", "A,C,5"},
      {"no valid description", "none.dbf", "X,Q,5:,C,5"},
      {"nothing before the first empty description", "empty.dbf", ":A,C,5"},
      {"a width create_table refuses", "zero.dbf", "A,C,0"},
      {"too many decimals", "dec.dbf", "A,N,3,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Counting folder entries also catches a stray memo or temporary file, and works for names
    // that were taken beforehand, where checking for existence would prove nothing.
    auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_FALSE(blddbf(areas, at(c.name), c.structure));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before);
  }
}

TEST_F(Blddbf, RefusedWhileATableIsOpenInTheCurrentArea) {
  ASSERT_TRUE(blddbf(areas, at("first.dbf"), "A,C,5"));
  ASSERT_TRUE(areas.use(at("first.dbf"), false, "", 1, true));
  EXPECT_FALSE(blddbf(areas, at("second.dbf"), "A,C,5"));
  EXPECT_FALSE(std::filesystem::exists(at("second.dbf")));
  areas.close(areas.selected());
  // The same call now succeeds, so the open table was the only obstacle.
  EXPECT_TRUE(blddbf(areas, at("second.dbf"), "A,C,5"));
}

// Tables written here (BLDDBF, then appends) read back the same through python3-dbfread
// and python3-dbf, record by record and value by value.
TEST_F(Blddbf, TablesWrittenHereReadBackThroughOtherReaders) {
  if (std::system("/usr/bin/python3 -c 'import dbfread, dbf' 2>/dev/null") != 0)
    GTEST_SKIP() << "/usr/bin/python3 lacks dbfread or dbf (Debian python3-dbfread, python3-dbf)";
  const std::string path = at("BACK.DBF");
  ASSERT_TRUE(blddbf(areas, path, "NAME,C,20:AMT,N,10,2:QTY,N,5:DAY,D:OK,L:NOTE,M"));
  struct Row {
    std::vector<Value> values;
    std::vector<std::string> shown;  // as readback.py prints them, before hex
  };
  // Longer than two 512-byte memo blocks, so the text has to run on across block boundaries.
  const std::string long_memo(1500, 'x');
  // Values go to fields by position. The last row gives only two, and the remaining four fields
  // must read back as empty. Its 0x82 bytes lie outside ASCII and must survive unchanged.
  const std::vector<Row> rows = {
      {{Value::of_text("Ann"), Value::of_number(12.5, 10, 2), Value::of_number(7, 5, 0),
        Value::of_date(julian_day(2024, 2, 29)), Value::of_logical(true),
        Value::of_text("two\r\nlines", ValueType::memo)},
       {"Ann", "12.50", "7", "20240229", "T", "two\r\nlines"}},
      {{Value::of_text("O'Brien, \"Jr\""), Value::of_number(-0.01, 10, 2),
        Value::of_number(-12, 5, 0), Value::of_date(julian_day(1900, 1, 1)),
        Value::of_logical(false), Value::of_text(long_memo, ValueType::memo)},
       {"O'Brien, \"Jr\"", "-0.01", "-12", "19000101", "F", long_memo}},
      {{Value::of_text("\x82t\x82"), Value::of_number(99999.99, 10, 2)},
       {"\x82t\x82", "99999.99", "", "", "", ""}},
  };
  {
    // The inner scope destroys the table before the script opens the file.
    OpenResult r = Table::open(path, true, false);
    ASSERT_TRUE(r.table) << r.message();
    for (const Row& row : rows) r.table->append(row.values);
  }
  auto hex = [](const std::string& s) {
    // An empty value becomes "-" so that it still fills its column in the space-separated line.
    if (s.empty()) return std::string("-");
    std::string h;
    char buf[3];
    // With a signed char, 0x82 would be sign-extended to ffffff82 and cut to "ff" by the
    // three-byte buffer.
    for (unsigned char c : s) {
      std::snprintf(buf, sizeof buf, "%02x", c);
      h += buf;
    }
    return h;
  };
  std::string want;
  // All of one reader's records come before the other's. The first line begins "dbfread 1 0 416e6e
  // 31322e3530 37", for Ann, 12.50 and 7.
  for (const char* reader : {"dbfread", "dbf"}) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      want += std::string(reader) + " " + std::to_string(i + 1) + " 0";
      for (const std::string& v : rows[i].shown) want += " " + hex(v);
      want += "\n";
    }
  }
  std::string script = std::string(KAVELD_SOURCE_DIR) + "/tests/platform/tables/readback.py";
  // Standard error is merged into the output so that a Python traceback appears in the failure
  // message.
  std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
  std::string got;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) got.append(buf, n);
  // The pipe is read to its end first, so the script cannot block on a full pipe while pclose
  // waits for it. The status is zero only if the script exited with 0.
  EXPECT_EQ(::pclose(pipe), 0) << got;
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace kaveld::platform
