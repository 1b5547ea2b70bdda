// kaveld dump: the CSV and structure listings of fixture tables against golden files (which
// python3-dbfread confirms independently), CSV quoting, options, and unreadable tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

using kaveld::testing::fixture;
using kaveld::testing::interop_fixture;
using kaveld::testing::read_file;
using kaveld::testing::ScratchDir;
using kaveld::testing::shared_fixture;
using kaveld::testing::write_file;

// Calls the dump command in process and checks its status, its output and its error text, which
// dump() captures in string streams and hands back together. Expected text comes from golden files
// or is built beside the test's own cases. Where a test needs particular contents, it writes a
// small table byte by byte into a scratch folder, so the header offsets and lengths must agree
// with the records that follow. One test leaves the command aside and holds the golden files
// against a Python reader, and the last one runs the built program.
struct Dumped {
  int status;
  std::string out;
  std::string err;
};

Dumped dump(const Args& args) {
  std::ostringstream out, err;
  int status = cmd_dump(args, out, err);
  return {status, out.str(), err.str()};
}

struct Golden {
  const char* table;
  const char* name;
  bool dbfread_agrees;  // dbfread reads dBASE IV memos past their stored length
};
// The name is the stem of two golden files, one ending in .csv and one in .structure.txt, so a new
// row needs both. Where dbfread_agrees is false, only our own reader is held to the CSV.
const Golden goldens[] = {
    {"dbase-memo/dbase_83.dbf", "dbase_83", true}, {"dbase-memo/dbase_8b.dbf", "dbase_8b", false},
    {"dbase-memo/test.dbf", "test", true},         {"foxpro2-fpt/pr90.dbf", "pr90", true},
    {"vfp-foxprodb/calls.dbf", "calls", true},     {"vfp-xsource/payments.dbf", "payments", true},
    {"fox-rooms/rooms.dbf", "rooms", true},
};

TEST(Dump, FixturesMatchTheirGoldenFiles) {
  for (const Golden& g : goldens) {
    SCOPED_TRACE(g.table);
    std::string table = interop_fixture(g.table).string();
    Dumped records = dump({table});
    EXPECT_EQ(records.status, 0) << records.err;
    EXPECT_EQ(records.out, read_file(fixture(std::string("tables/dump/") + g.name + ".csv")));
    Dumped structure = dump({"--structure", table});
    EXPECT_EQ(structure.status, 0);
    EXPECT_EQ(structure.out,
              read_file(fixture(std::string("tables/dump/") + g.name + ".structure.txt")));
  }
}

TEST(Dump, WarningsGoToTheErrorStream) {
  std::string table = interop_fixture("fox-rooms/rooms.dbf").string();
  Dumped d = dump({table});
  // A warning alone leaves the status at 0, unlike a missing memo file, which gives 1 because
  // values are lost.
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.err, "kaveld dump: warning: " + table +
                       ": the field descriptors end with 0x0A instead of 0x0D (a line-ending "
                       "conversion?)\n");
}

// The golden files as an independent reader sees the same tables.
TEST(Dump, GoldenFilesAgreeWithDbfread) {
  // The import is tried first, so a machine without the module skips this test instead of failing
  // it.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
    GTEST_SKIP() << "/usr/bin/python3 lacks dbfread (Debian python3-dbfread)";
  std::string script = std::string(KAVELD_SOURCE_DIR) + "/tests/platform/tables/dbfread_csv.py";
  for (const Golden& g : goldens) {
    if (!g.dbfread_agrees) continue;
    SCOPED_TRACE(g.table);
    // The single quotes keep a path with blanks as one shell argument; a path that itself holds a
    // single quote would break the command.
    std::string command =
        "/usr/bin/python3 '" + script + "' '" + interop_fixture(g.table).string() + "'";
    std::string got;
    FILE* pipe = ::popen(command.c_str(), "r");
    // Must stop the test here, since the reads below cannot work on a null pipe.
    ASSERT_TRUE(pipe);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) got.append(buf, n);
    // Closing waits for the script and gives its exit status, so a script that failed is reported
    // as such and not just as a difference in the text.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(got, read_file(fixture(std::string("tables/dump/") + g.name + ".csv")));
  }
}

// A one-field C(6) table holding `values` (each padded to 6 bytes).
std::string text_table(const std::vector<std::string>& values) {
  // A 32-byte file header, one 32-byte field descriptor and the terminator byte; whatever is not
  // set below stays zero.
  std::string s(32 + 32 + 1, '\0');
  s[0] = 0x03;
  // Only the low byte of the record count is written, so this helper suits fewer than 256 values.
  s[4] = static_cast<char>(values.size());
  // The header length, 32 + 32 + 1 = 65, is where the first record starts. The record length set
  // next is 7: the deletion flag and the 6 bytes of the field.
  s[8] = 65;
  s[10] = 7;
  s.replace(32, 1, "T");
  // Within a descriptor the type stands at offset 11 and the length at 16, hence 32 + 11 = 43 here
  // and 32 + 16 = 48 below.
  s[43] = 'C';
  s[48] = 6;
  s[64] = 0x0D;
  for (std::string v : values) {
    // This also cuts a value longer than 6 bytes, so a case must fit the field to be stored whole.
    v.resize(6, ' ');
    s += " " + v;
  }
  return s + "\x1A";
}

TEST(Dump, QuotesOnlyWhereNeeded) {
  struct Case {
    std::string stored;
    std::string cell;
  };
  // A comma, a double quote, a line feed or a carriage return brings quotes, and an inner quote is
  // doubled: say "x becomes "say ""x". Apostrophes and leading blanks do not. Trailing blanks are
  // lost, as they cannot be told from the field's padding.
  const Case cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"x", "\"say \"\"x\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {"  lead", "  lead"},
      {"", ""},
      {"tail  ", "tail"},
      {"'q'", "'q'"},
  };
  ScratchDir dir;
  std::string path = (dir / "T.DBF").string();
  std::vector<std::string> stored;
  std::string want = "_deleted,T\n";
  for (const Case& c : cases) {
    stored.push_back(c.stored);
    // The row starts with a comma because the _deleted cell of a live record is empty.
    want += "," + c.cell + "\n";
  }
  write_file(path, text_table(stored));
  Dumped d = dump({path});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, want);
}

// Binary numbers of the later format: whole numbers print every digit, never an exponent.
TEST(Dump, VisualFoxProNumbersInFull) {
  struct Case {
    std::int32_t integer;
    double number;
    const char* cells;
  };
  // The whole number 1e20 comes out with all its 21 digits, while the fraction 1e-7 keeps its
  // exponent. The integers include both ends of the 32-bit range.
  const Case cases[] = {
      {100000, 1e20, "100000,100000000000000000000"},
      {-2000000, -5e6, "-2000000,-5000000"},
      {0, 0.5, "0,0.5"},
      {2147483647, 193786.25, "2147483647,193786.25"},
      {-2147483647 - 1, 1e-7, "-2147483648,1e-07"},
  };
  // I(4) and B(8) in a free table: header, two descriptors, terminator, backlink.
  const int header = 32 + 2 * 32 + 1 + 263;
  std::string t(header, '\0');
  t[0] = 0x30;
  t[4] = static_cast<char>(std::size(cases));
  // The header is 32 + 64 + 1 + 263 = 360 bytes, 0x0168, stored low byte first: 0x68 here and 0x01
  // in the next byte.
  t[8] = static_cast<char>(header & 0xFF);
  t[9] = static_cast<char>(header >> 8);
  t[10] = 1 + 4 + 8;
  t.replace(32, 3, "QTY");
  t[32 + 11] = 'I';
  t[32 + 16] = 4;
  t.replace(64, 5, "PRICE");
  t[64 + 11] = 'B';
  t[64 + 16] = 8;
  t[96] = 0x0D;
  std::string want = "_deleted,QTY,PRICE\n";
  for (const Case& c : cases) {
    // The blank is the deletion flag of a live record. The 13 bytes must match the record length
    // set in the header, 1 + 4 + 8.
    char record[13] = {' '};
    // Copies the bytes in the machine's own order, which fits the table's low-byte-first numbers
    // on a little-endian machine.
    std::memcpy(record + 1, &c.integer, 4);
    std::memcpy(record + 5, &c.number, 8);
    // The length is given because the numbers contain zero bytes, at which a plain C string would
    // end.
    t.append(record, sizeof record);
    want += std::string(",") + c.cells + "\n";
  }
  ScratchDir dir;
  write_file(dir / "N.DBF", t + "\x1A");
  Dumped d = dump({(dir / "N.DBF").string()});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, want);
}

// Without its memo file a table is still dumped whole, its memo fields empty; one warning
// says why and the status tells a script that values are missing.
TEST(Dump, AMissingMemoFileEmptiesTheMemoFields) {
  ScratchDir dir;
  const auto table = dir / "memotest.dbf";
  // Only the table is copied, so its memo file is absent from the scratch folder.
  write_file(table, read_file(shared_fixture("foreign-tables/olemb-dbfread/memotest.dbf")));
  Dumped d = dump({table.string()});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.out,
            "_deleted,NAME,BIRTHDATE,MEMO\n"
            ",Alice,19870301,\n"
            ",Bob,19801112,\n"
            "*,Deleted Guy,19791222,\n");
  EXPECT_EQ(d.err, "kaveld dump: warning: " + (dir / "memotest.fpt").string() +
                       ": memo file not found; memo fields cannot be read\n");
  // The structure needs no memo file.
  EXPECT_EQ(dump({table.string(), "--structure"}).status, 0);
}

TEST(Dump, Options) {
  // The usage line grows with the options; its start is fixed.
  const std::string usage = "usage: kaveld dump TABLE [--structure";
  std::string table = interop_fixture("dbase-memo/test.dbf").string();
  struct Case {
    Args args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "kaveld dump: no table given\n" + usage},
      {{table, "--structur"}, "kaveld dump: unknown option '--structur'\n" + usage},
      {{table, "-s"}, "kaveld dump: unknown option '-s'\n" + usage},
      {{table, table}, "kaveld dump: more than one table given\n" + usage},
  };
  for (const Case& c : cases) {
    Dumped d = dump(c.args);
    // Status 2 marks a wrong command line, apart from the 1 given for a table that cannot be read.
    EXPECT_EQ(d.status, 2);
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(d.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(d.err.back(), '\n');
  }
}

TEST(Dump, UnreadableTables) {
  ScratchDir dir;
  std::string missing = (dir / "NONE.DBF").string();
  std::string bad = (dir / "BAD.DBF").string();
  // The first byte is taken as the version, and the letter n is 0x6E, the value the message names.
  write_file(bad, "not a table at all, but long enough for a header");
  // A memo field pointing past the end of its memo file, in the second record.
  std::string memo = (dir / "M.DBF").string();
  std::string m(32 + 32 + 1, '\0');
  m[0] = '\x83';
  m[4] = 2;
  m[8] = 65;
  m[10] = 11;
  m.replace(32, 4, "NOTE");
  m[43] = 'M';
  m[48] = 10;
  m[64] = 0x0D;
  // The first record is all blanks, so its memo is empty. The second is a blank flag and the block
  // number 99, right-aligned in 10 bytes.
  m += std::string(11, ' ') + "         99" + "\x1A";
  write_file(memo, m);
  // The memo file is one block of 4 + 508 = 512 bytes, while block 99 would start at byte 99 * 512
  // = 50688.
  write_file(dir / "M.DBT", std::string("\x01\0\0\0", 4) + std::string(508, '\0'));
  struct Case {
    std::string table;
    std::string out;
    std::string err;
  };
  // The memo case fails only at its second record, so the heading and the first row are already in
  // the output.
  const Case cases[] = {
      {missing, "", "kaveld dump: " + missing + ": no such file\n"},
      {bad, "", "kaveld dump: " + bad + ": not a dBASE table (unknown version byte 0x6E)\n"},
      {memo, "_deleted,NOTE\n,\n",
       "kaveld dump: " + (dir / "M.DBT").string() +
           ": memo block 99 is past the end of the memo file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Dumped d = dump({c.table});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out, c.out);
    EXPECT_EQ(d.err, c.err);
  }
}

TEST(Dump, ThroughTheProgram) {
  std::string out;
  std::string table = interop_fixture("dbase-memo/test.dbf").string();
  EXPECT_EQ(kaveld::testing::run_kaveld("dump '" + table + "'", out), 0);
  EXPECT_EQ(out, read_file(fixture("tables/dump/test.csv")));
  EXPECT_EQ(kaveld::testing::run_kaveld("dump /nonexistent.dbf 2>/dev/null", out), 1);
}

}  // namespace
}  // namespace kaveld::app
