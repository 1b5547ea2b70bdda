// Creating and deleting tags of a table's own index: keys of each type over a table of
// 100,000 records read back with the project's reader and the Perl reader, the refusals,
// replacing a tag while keeping the others, and a failure at every step of the replace.
#include "platform/index/tag_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/area_index.h"
#include "platform/index/cdx_file.h"
#include "platform/index/cdx_writer.h"
#include "platform/index/writer_support.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using testing::Entries;
using testing::ScratchDir;

// A dBASE III table: NAME C(10), AMOUNT N(10,2), DAY D, PAID L.
struct Row {
  // The file gives a name exactly 10 bytes: a longer one is cut and a shorter one filled with
  // blanks.
  std::string name;
  double amount;
  std::int32_t day;  // 0: blank
  bool paid;
  bool deleted = false;
};

// Builds one 32-byte field descriptor: the name from byte 0 filled up with zeros, the type at 11,
// the width at 16 and the decimals at 17. A name longer than 10 bytes would run into the type
// byte.
std::string field(const std::string& name, char type, int width, int decimals) {
  std::string d(32, '\0');
  d.replace(0, name.size(), name);
  d[11] = type;
  d[16] = static_cast<char>(width);
  d[17] = static_cast<char>(decimals);
  return d;
}

// Writes the whole table by hand, so that the expected content does not come from the code under
// test. The same rows give the same bytes in each call, and tests use this to show that a table
// was not touched.
std::string dbf_bytes(const std::vector<Row>& rows) {
  // The leading 1 is the deletion mark, which makes a record 30 bytes. The header is 32 bytes,
  // four descriptors of 32 and the closing carriage return, 161 in all.
  // ATagThatCannotBeCopiedWholeStopsTheChange repeats both numbers when it shortens the file.
  const int record_length = 1 + 10 + 10 + 8 + 1;
  const int header_length = 32 + 4 * 32 + 1;
  std::string out(32, '\0');
  out[0] = 0x03;
  out[1] = 125;
  out[2] = 1;
  out[3] = 1;
  std::uint32_t count = static_cast<std::uint32_t>(rows.size());
  // The count is stored low byte first: 100000 is 0x0186A0 and becomes A0 86 01 00.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(count >> (8 * i));
  out[8] = static_cast<char>(header_length & 0xFF);
  out[9] = static_cast<char>(header_length >> 8);
  out[10] = static_cast<char>(record_length);
  out += field("NAME", 'C', 10, 0) + field("AMOUNT", 'N', 10, 2) + field("DAY", 'D', 8, 0) +
         field("PAID", 'L', 1, 0);
  out += '\r';
  for (const Row& r : rows) {
    char buf[64];
    out += r.deleted ? '*' : ' ';
    // The precision cuts the name and the width fills it, so the two fields take 20 bytes as long
    // as the amount fits in 10 characters. A wider amount would shift the rest of the file.
    std::snprintf(buf, sizeof buf, "%-10.10s%10.2f", r.name.c_str(), r.amount);
    out += buf;
    // A blank date is eight blanks; day 0 must not go through civil_date, which would turn it into
    // digits.
    if (r.day == 0) {
      out += std::string(8, ' ');
    } else {
      CivilDate c = civil_date(r.day);
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
      out += buf;
    }
    out += r.paid ? 'T' : 'F';
  }
  out += '\x1a';
  return out;
}

// Makes rows that depend on n alone, so that a test can repeat them. Names and amounts come out of
// key order, which gives the sort work to do.
std::vector<Row> many_rows(std::uint32_t n) {
  std::vector<Row> rows;
  for (std::uint32_t r = 1; r <= n; ++r) {
    char name[16];
    // 7919 and 50000 have no common factor, so the names repeat after 50000 rows: 100,000 rows
    // hold each name exactly twice, and up to 50000 rows they are distinct. Row 1 is N07919.
    std::snprintf(name, sizeof name, "N%05u", (r * 7919u) % 50000u);
    // Gives quarters from -250 to 250, which both two decimals and a double hold exactly, so keys
    // computed from the row equal keys read from the table. Row 1 gets (31 - 1000) / 4 = -242.25.
    double amount = (static_cast<double>((r * 31u) % 2001u) - 1000) / 4;
    // Each ninth row has a blank date, so date tags also hold keys for empty values.
    std::int32_t day = r % 9 ? julian_day(2000, 1, 1) + static_cast<std::int32_t>(r % 3000) : 0;
    rows.push_back(Row{name, amount, day, r % 2 == 0, r % 10 == 0});
  }
  return rows;
}

// A runtime with one table open in area 1.
struct Runtime {
  // The members are declared in the order they are needed, as context takes the other three. The
  // index layer is not installed here; a test that wants the area to follow its index installs it
  // before opening the table.
  Settings settings;
  WorkAreas areas{settings};
  MemoryVariables variables;
  ExprContext context{areas, variables, settings};

  // Opens exclusively and for writing unless told otherwise, which is what creating a tag
  // requires. A failure is recorded with its message here, and the result lets the caller stop the
  // test.
  bool open(const std::filesystem::path& path, bool shared = false, bool read_only = false) {
    std::string message;
    bool ok = areas.use(path.string(), false, "", shared ? 1 : 0, read_only, &message);
    EXPECT_TRUE(ok) << message;
    return ok;
  }
};

// The files of one test and the rows they were made from, so that keys can be computed without
// reading the table back.
struct Built {
  ScratchDir dir;
  std::vector<Row> rows;
  std::filesystem::path table;
  std::filesystem::path cdx;
};

// Writes the table but no index and leaves cdx empty. The index name is taken from the file name,
// so INV.DBF leads to INV.CDX.
std::unique_ptr<Built> table_of(std::vector<Row> rows, const std::string& file = "INV.DBF") {
  auto b = std::make_unique<Built>();
  b->rows = std::move(rows);
  b->table = b->dir / file;
  testing::write_file(b->table, dbf_bytes(b->rows));
  return b;
}

// Creates a tag on the table in area 1. Passing a budget of 0 makes the sort go through files
// instead of memory.
TagResult create(Runtime& rt, const std::string& tag, const std::string& key,
                 const std::string& condition = "", std::size_t budget = default_sort_budget) {
  TagOptions options;
  options.for_text = condition;
  options.sort_budget = budget;
  return dbcreatein(rt.context, 1, tag, key, options);
}

TEST(TagBuilder, KeysOfEveryTypeOverManyRecords) {
  auto b = table_of(many_rows(100000));
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  struct Case {
    const char* tag;
    const char* key;
    const char* condition;
    KeyType type;
    const char* perl_type;
  };
  // The perl_type is how the Perl reader is asked to read the keys. It has no kind of its own for
  // dates here, so DAY is read as numbers.
  const Case cases[] = {
      {"NAME", "NAME", "", KeyType::character, "char"},
      {"AMOUNT", "AMOUNT", "", KeyType::numeric, "num"},
      {"DAY", "DAY", "", KeyType::date, "num"},
      {"PAIDNAME", "NAME", "PAID .AND. AMOUNT > 100", KeyType::character, "char"},
  };
  for (const auto& c : cases) {
    TagResult r = create(rt, c.tag, c.key, c.condition);
    ASSERT_TRUE(r.ok()) << r.message();
  }
  b->cdx = b->dir / "INV.CDX";
  // The four tags were added one by one, each by a change that had to keep the earlier ones, and
  // they are listed in the order of creation.
  EXPECT_EQ(testing::tag_names(b->cdx),
            (std::vector<std::string>{"NAME", "AMOUNT", "DAY", "PAIDNAME"}));
  for (const auto& c : cases) {
    // The keys computed here from the rows, deleted records included.
    Entries expected;
    for (std::uint32_t i = 0; i < b->rows.size(); ++i) {
      const Row& row = b->rows[i];
      // This repeats the FOR condition of PAIDNAME in C++ and applies it to any case with a
      // condition, so a further case with a different condition needs its own test here.
      if (std::string(c.condition).size() > 0 && !(row.paid && row.amount > 100)) continue;
      std::string key = c.type == KeyType::character ? testing::text_key(row.name, 10)
                        : c.type == KeyType::numeric ? testing::number_key(row.amount)
                                                     : testing::date_key(row.day);
      expected.emplace_back(key, i + 1);
    }
    // The entries were collected in record order; sorting puts them in index order, which the two
    // readers return.
    expected = testing::sorted(expected);
    EXPECT_EQ(testing::read_tag(b->cdx, c.tag, c.type, 100000), expected) << c.tag;

    bool available = false;
    auto perl = testing::perl_dump(b->cdx, c.tag, c.perl_type, &available);
    // Without the Perl reader this half of the comparison is passed over; the project's own reader
    // has already been checked above.
    if (!available) continue;
    std::vector<std::string> lines;
    for (const auto& e : expected) lines.push_back(testing::perl_line(e, c.type));
    EXPECT_EQ(perl, lines) << c.tag;
  }
  auto file = CdxFile::open(b->cdx.string());
  EXPECT_EQ(file->tags()[3].for_text, "PAID .AND. AMOUNT > 100");
  // The two values differ in the bit 0x08, which is set for the tag with a FOR condition.
  EXPECT_EQ(file->tags()[3].options, 0x68);
  EXPECT_EQ(file->tags()[0].options, 0x60);
  std::string header = testing::read_file(b->table).substr(0, 32);
  // The table was written with a zero at byte 28, so a set bit shows that creating the tag updated
  // the table's header too.
  EXPECT_EQ(header[28] & 1, 1) << "structural-index flag set";
}

TEST(TagBuilder, AnExternalSortWritesTheSameFile) {
  auto b = table_of(many_rows(30000));
  std::string in_memory;
  for (std::size_t budget : {default_sort_budget, std::size_t{0}}) {
    // Removes the index of the first round, so that both rounds build from nothing and the bytes
    // can be compared. In the first round there is no file, and remove then just returns false.
    std::filesystem::remove(b->dir / "INV.CDX");
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    // The key is text of 10 + 10 = 20 bytes, joined from a field and a formatted number. The 30000
    // names are distinct, so the name alone settles the order.
    TagResult r = create(rt, "MIX", "NAME+STR(AMOUNT,10,2)", "", budget);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.keys, 30000u);
    std::string bytes = testing::read_file(b->dir / "INV.CDX");
    // The first round keeps its bytes and the second compares with them. The comparison is made as
    // a plain condition, so a difference does not print two whole index files.
    if (in_memory.empty())
      in_memory = bytes;
    else
      EXPECT_TRUE(bytes == in_memory) << "tiny budget, same bytes";
  }
}

TEST(TagBuilder, ReplacingATagKeepsTheOthers) {
  auto b = table_of(many_rows(3000));
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  ASSERT_TRUE(create(rt, "A", "NAME").ok());
  ASSERT_TRUE(create(rt, "B", "AMOUNT", "PAID").ok());
  ASSERT_TRUE(create(rt, "C", "DAY").ok());
  auto cdx = b->dir / "INV.CDX";
  // Read before the replacement, as these are the keys the copied tags must still have afterwards.
  Entries b_before = testing::read_tag(cdx, "B", KeyType::numeric);
  Entries c_before = testing::read_tag(cdx, "C", KeyType::date);
  // The lower-case name must hit the existing tag A instead of adding a second one beside it.
  TagResult r = create(rt, "a", "DTOS(DAY)+NAME");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.tag_name, "A");
  EXPECT_EQ(testing::tag_names(cdx), (std::vector<std::string>{"B", "C", "A"}))
      << "the new tag comes last, as deleting and creating it makes it";
  EXPECT_EQ(testing::read_tag(cdx, "B", KeyType::numeric), b_before);
  EXPECT_EQ(testing::read_tag(cdx, "C", KeyType::date), c_before);
  auto file = CdxFile::open(cdx.string());
  // B has moved to the first place and must have kept its condition, not just its keys.
  EXPECT_EQ(file->tags()[0].for_text, "PAID");
  EXPECT_EQ(file->tags()[2].key_text, "DTOS(DAY)+NAME");
  // DTOS gives 8 characters and NAME 10, so the new length is 18 where the old tag A had 10.
  EXPECT_EQ(file->tags()[2].key_length, 18);
}

TEST(TagBuilder, RefusalsSayWhy) {
  auto b = table_of(many_rows(20));
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  struct Case {
    const char* tag;
    const char* key;
    const char* condition;
    TagStatus status;
    const char* message;
  };
  // The last IIF case passes on record 1, which is not paid and gives a number, and fails on
  // record 2, which is paid and gives text; the type must therefore be checked on each record.
  // REPLICATE makes 10 * 25 = 250 bytes, and TOOLONGNAME has 11 letters.
  const Case cases[] = {
      {"", "NAME", "", TagStatus::bad_name, "tag name \"\""},
      {"TOOLONGNAME", "NAME", "", TagStatus::bad_name, "1 to 10 letters"},
      {"1ST", "NAME", "", TagStatus::bad_name, "starts with a letter"},
      {"A-B", "NAME", "", TagStatus::bad_name, "tag name \"A-B\""},
      {"X", "NAME +", "", TagStatus::bad_key, "index key \"NAME +\""},
      {"X", "NOSUCHFIELD", "", TagStatus::bad_key, "NOSUCHFIELD"},
      {"X", "TRIM(\"\")", "", TagStatus::bad_key, "the key is an empty text"},
      {"X", "REPLICATE(NAME,25)", "", TagStatus::bad_key, "250 bytes long"},
      {"X", "IIF(PAID, NAME, AMOUNT)", "", TagStatus::bad_key, "record 2 gives a value of type C"},
      {"X", "NAME", "AMOUNT", TagStatus::bad_for, "not a logical value"},
      {"X", "NAME", "AMOUNT >", TagStatus::bad_for, "FOR condition \"AMOUNT >\""},
  };
  for (const auto& c : cases) {
    TagResult r = create(rt, c.tag, c.key, c.condition);
    EXPECT_EQ(r.status, c.status) << c.tag << " " << c.key << ": " << r.message();
    EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
  }
  // The first tag would have created this file, so its absence shows that all the refusals came
  // before anything was put in place.
  EXPECT_FALSE(std::filesystem::exists(b->dir / "INV.CDX")) << "nothing written";
  // The comparison covers the header as well, so the structural-index flag has not been set by a
  // refused change.
  EXPECT_EQ(testing::read_file(b->table), dbf_bytes(b->rows)) << "table untouched";
}

TEST(TagBuilder, TheTableMustBeOpenExclusivelyForWriting) {
  auto b = table_of(many_rows(5));
  // The two rounds are shared with writing allowed, then exclusive but read-only. Either one is
  // enough for a refusal, and both give the same status.
  for (bool shared : {true, false}) {
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table, shared, !shared));
    TagResult r = create(rt, "NAME", "NAME");
    EXPECT_EQ(r.status, TagStatus::not_exclusive);
    EXPECT_NE(r.message().find("INV.DBF"), std::string::npos) << r.message();
  }
  // No table was opened here, so area 1 is empty, and this has a status of its own.
  Runtime empty;
  EXPECT_EQ(create(empty, "NAME", "NAME").status, TagStatus::no_table);
}

TEST(TagBuilder, IndexNameFollowsTheTable) {
  for (const char* name : {"orders.dbf", "Orders.DBF"}) {
    auto b = table_of(many_rows(5), name);
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    TagResult r = create(rt, "NAME", "NAME");
    ASSERT_TRUE(r.ok()) << r.message();
    // The base name is kept as it is, and the extension follows the letter case of the table's
    // own: orders.dbf gives orders.cdx and Orders.DBF gives Orders.CDX.
    std::string expected = std::string(name).substr(0, 6) + (name[0] == 'o' ? ".cdx" : ".CDX");
    EXPECT_EQ(std::filesystem::path(r.index_path).filename().string(), expected);
  }
  // An index already there in another case is the one used.
  auto b = table_of(many_rows(5), "orders.dbf");
  {
    // The inner block closes the table and its index before the file is renamed.
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    ASSERT_TRUE(create(rt, "NAME", "NAME").ok());
  }
  std::filesystem::rename(b->dir / "orders.cdx", b->dir / "ORDERS.CDX");
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  TagResult r = create(rt, "DAY", "DAY");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(std::filesystem::path(r.index_path).filename().string(), "ORDERS.CDX");
  EXPECT_EQ(testing::tag_names(b->dir / "ORDERS.CDX"), (std::vector<std::string>{"NAME", "DAY"}));
  // A second index in the table's letter case must not appear beside the first. This check needs a
  // file system that tells the two names apart.
  EXPECT_FALSE(std::filesystem::exists(b->dir / "orders.cdx"));
}

// A failure at each write, the sync, the rename and the folder sync: before the rename the
// old index is untouched, byte for byte; after it the new one is complete. No temporary
// file stays either way.
TEST(TagBuilder, AFailureAtAnyStepLeavesAWholeIndex) {
  auto b = table_of(many_rows(20000));
  auto cdx = b->dir / "INV.CDX";
  {
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    ASSERT_TRUE(create(rt, "NAME", "NAME").ok());
    ASSERT_TRUE(create(rt, "AMOUNT", "AMOUNT").ok());
  }
  // Taken once, before the loop: the failures ahead of the rename must leave exactly these bytes.
  const std::string old_bytes = testing::read_file(cdx);
  const std::string old_table = testing::read_file(b->table);
  // Round n fails at step n. The number of steps is not fixed here; the loop has no limit and ends
  // with the first round in which fail_at lies past the last step and the change succeeds.
  for (int fail_at = 1;; ++fail_at) {
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    int step = 0;
    bool renamed = false;
    TagOptions options;
    // Called at each step of the replacement. The folder sync follows the rename, so reaching it
    // means that the new file is in place, and the flag is set before the throw so that a failure
    // at that very step counts as after the rename.
    options.fault_hook = [&](ReplaceStep s) {
      if (s == ReplaceStep::sync_folder) renamed = true;
      if (++step == fail_at) throw IndexError(cdx.string(), "simulated failure");
    };
    // NAME is replaced with a different key, so the new index differs from the old one in its
    // content and in its order: NAME, AMOUNT becomes AMOUNT, NAME.
    TagResult r = dbcreatein(rt.context, 1, "NAME", "DTOS(DAY)", options);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(b->dir.path()))
      files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    // Checked before the loop can end, so it holds for the successful round as well as for the
    // failed ones.
    EXPECT_EQ(files, (std::vector<std::string>{"INV.CDX", "INV.DBF"})) << "step " << fail_at;
    if (r.ok()) break;
    EXPECT_EQ(r.status, TagStatus::failed);
    EXPECT_NE(r.message().find("simulated failure"), std::string::npos) << r.message();
    // The call reports a failure although the new index is already in place, so a caller cannot
    // take a failed status to mean that the old index is still there.
    if (renamed) {
      EXPECT_EQ(testing::tag_names(cdx), (std::vector<std::string>{"AMOUNT", "NAME"}));
    } else {
      EXPECT_TRUE(testing::read_file(cdx) == old_bytes) << "old index kept, step " << fail_at;
      EXPECT_EQ(testing::read_file(b->table), old_table);
    }
    // AMOUNT is not the tag being replaced, so it is read from whichever index the round left
    // behind.
    testing::read_tag(cdx, "AMOUNT", KeyType::numeric);
  }
}

TEST(TagBuilder, DeletingTags) {
  auto b = table_of(many_rows(500));
  auto cdx = b->dir / "INV.CDX";
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  ASSERT_TRUE(create(rt, "A", "NAME").ok());
  ASSERT_TRUE(create(rt, "B", "AMOUNT").ok());
  Entries b_keys = testing::read_tag(cdx, "B", KeyType::numeric);
  // The index exists here but has no such tag. The last line of the test gets the same status when
  // there is no index at all.
  EXPECT_EQ(ix_killtag(rt.context, 1, "Z").status, TagStatus::no_such_tag);
  TagResult r = ix_killtag(rt.context, 1, "a");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(testing::tag_names(cdx), std::vector<std::string>{"B"});
  EXPECT_EQ(testing::read_tag(cdx, "B", KeyType::numeric), b_keys);
  // Removing the last tag does not write an empty index: the file goes, and the table's header
  // must stop announcing one, or opening the table would look for a file that is gone.
  r = ix_killtag(rt.context, 1, "B");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_FALSE(std::filesystem::exists(cdx)) << "no tag left: no index";
  EXPECT_EQ(testing::read_file(b->table)[28] & 1, 0) << "structural-index flag cleared";
  EXPECT_EQ(ix_killtag(rt.context, 1, "B").status, TagStatus::no_such_tag);
}

TEST(TagBuilder, ADamagedOldIndexIsReportedAndLeftAlone) {
  auto b = table_of(many_rows(500));
  auto cdx = b->dir / "INV.CDX";
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  ASSERT_TRUE(create(rt, "A", "NAME").ok());
  std::string bytes = testing::read_file(cdx);
  // Cuts the last 512 bytes, so part of what the index refers to lies past the end of the file.
  bytes.resize(bytes.size() - 512);
  testing::write_file(cdx, bytes);
  // Adding B means copying A from the damaged file, which is where the damage comes to light.
  TagResult r = create(rt, "B", "AMOUNT");
  EXPECT_EQ(r.status, TagStatus::failed);
  EXPECT_NE(r.message().find("INV.CDX"), std::string::npos) << r.message();
  EXPECT_TRUE(testing::read_file(cdx) == bytes);
}

// A change copies every other tag key for key: a tag that cannot be copied whole (its tree
// and its leaves disagree, or it names records the table does not hold) stops the change,
// and the index stays as it was, byte for byte, with no temporary file beside it. A walk
// along the leaf links alone copied the first two as sound tags short of keys.
TEST(TagBuilder, ATagThatCannotBeCopiedWholeStopsTheChange) {
  // One way to spoil the files and the message it must lead to. The function edits the index bytes
  // in memory, which the loop writes back, or changes the table file directly.
  struct Damage {
    const char* what;
    // Changes the files of a table of 500 rows indexed on A (NAME) and B (AMOUNT).
    std::function<void(Built& b, const CdxTag& a, std::string& cdx)> apply;
    std::string problem;  // after "INV.CDX: tag A: "
  };
  // Reads a number stored high byte first. The cast to unsigned char matters: a plain char of 0x80
  // or more could be negative and would fill the upper bits with ones.
  auto be32 = [](const std::string& f, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(f[at + i]);
    return v;
  };
  auto put_be32 = [](std::string& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  // Root entries of A's 10-byte keys: key, record (big-endian), child (big-endian).
  auto child_at = [](const CdxTag& a, int i) { return a.root + 12 + i * 18 + 14; };
  // Keeps the 161 bytes of the header and the given number of 30-byte records: 100 records leave
  // 3161 bytes. The count in the header still says 500, so the header and the length of the file
  // now disagree.
  auto cut_table = [](Built& b, std::size_t records) {
    std::string t = testing::read_file(b.table);
    t.resize(32 + 4 * 32 + 1 + records * 30);
    testing::write_file(b.table, t);
  };
  const Damage damages[] = {
      {"two child links of the root swapped",
       [&](Built&, const CdxTag& a, std::string& cdx) {
         // Kept aside because the next line overwrites it. After the swap each of the two nodes is
         // still a sound leaf, but it ends with a different key from the one its root entry gives.
         const std::uint32_t first = be32(cdx, child_at(a, 0));
         put_be32(cdx, child_at(a, 0), be32(cdx, child_at(a, 1)));
         put_be32(cdx, child_at(a, 1), first);
       },
       "the node at offset @0 does not end with the key of the entry that leads to it"},
      {"a leaf linked past the leaf after it",
       [&](Built&, const CdxTag& a, std::string& cdx) {
         // This takes the first and third entries of the root, so the tag needs at least three
         // leaves; 500 keys of 10 bytes provide them.
         const std::uint32_t leaf = be32(cdx, child_at(a, 0));
         const std::uint32_t third = be32(cdx, child_at(a, 2));
         // The link to the next leaf lies at byte 8 of the node and is stored low byte first,
         // unlike the child numbers in the root. Pointing it at the third leaf makes a walk along
         // the links miss the second one.
         for (int i = 0; i < 4; ++i) cdx[leaf + 8 + i] = static_cast<char>(third >> (8 * i));
       },
       "the leaf at offset @0 does not link to the leaf after it in the tree"},
      {"a table shorter than its index says",
       [&](Built& b, const CdxTag&, std::string&) { cut_table(b, 100); }, "past the table's"},
      {"a table that reads no records",
       [&](Built& b, const CdxTag&, std::string&) { cut_table(b, 0); },
       "but the table has no records"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    auto b = table_of(many_rows(500));
    const auto cdx_path = b->dir / "INV.CDX";
    {
      // The index is built and closed before it is damaged, so no open table holds the earlier
      // content.
      Runtime rt;
      ASSERT_TRUE(rt.open(b->table));
      ASSERT_TRUE(create(rt, "A", "NAME").ok());
      ASSERT_TRUE(create(rt, "B", "AMOUNT").ok());
    }
    // A copy, not a reference: the opened CdxFile is a temporary that is gone at the end of this
    // statement, and its tags go with it.
    const CdxTag a = CdxFile::open(cdx_path.string())->tags()[0];
    std::string cdx = testing::read_file(cdx_path);
    d.apply(*b, a, cdx);
    testing::write_file(cdx_path, cdx);
    // The offset in the message is known only after the damage. With the links swapped, the first
    // root entry leads to what was the second leaf, so the number is read from the changed bytes.
    std::string problem = d.problem;
    // "@0": the node the root's first entry leads to in the damaged file.
    if (auto at = problem.find("@0"); at != std::string::npos)
      problem.replace(at, 2, std::to_string(be32(cdx, child_at(a, 0))));

    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    // The second attempt also shows that the first refusal left nothing behind that would change
    // the outcome.
    for (int attempt = 0; attempt < 2; ++attempt) {
      // Adding a tag, then deleting the other one: both copy A.
      TagResult r = attempt == 0 ? create(rt, "C", "DAY") : ix_killtag(rt.context, 1, "B");
      EXPECT_EQ(r.status, TagStatus::failed);
      // The message must start with the path and name A, the damaged tag, and not C or B, which
      // the call was about.
      const std::string head = cdx_path.string() + ": tag A: ";
      EXPECT_EQ(r.message().substr(0, head.size()), head) << r.message();
      EXPECT_NE(r.message().find(problem), std::string::npos) << r.message();
      EXPECT_NE(r.message().find("tag A cannot be copied whole, so the index is left as it was"),
                std::string::npos)
          << r.message();
      EXPECT_TRUE(testing::read_file(cdx_path) == cdx);
      std::vector<std::string> files;
      for (const auto& e : std::filesystem::directory_iterator(b->dir.path()))
        files.push_back(e.path().filename().string());
      std::sort(files.begin(), files.end());
      // The folder is listed after each attempt, so a temporary file from the refused copy would
      // show up as a third name.
      EXPECT_EQ(files, (std::vector<std::string>{"INV.CDX", "INV.DBF"}));
    }
  }
}

// An index reached through a symbolic link is replaced where the link leads, keeping its
// mode; the link stays a link. Temporary files a killed build left beside it go.
TEST(TagBuilder, AnIndexBehindALinkIsReplacedWhereItLies) {
  auto b = table_of(many_rows(50));
  {
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    ASSERT_TRUE(create(rt, "A", "NAME").ok());
  }
  const std::filesystem::path real = b->dir / "real";
  std::filesystem::create_directory(real);
  // The file gets another folder and another name, so a replacement written beside the link, or
  // named after it, would be noticed.
  std::filesystem::rename(b->dir / "INV.CDX", real / "KEPT.CDX");
  // A mode without rights for group and others, which a newly created file would not usually have,
  // so a lost mode shows up.
  ASSERT_EQ(::chmod((real / "KEPT.CDX").c_str(), 0600), 0);
  // A relative target is resolved from the folder that holds the link, not from the working folder
  // of the test.
  std::filesystem::create_symlink("real/KEPT.CDX", b->dir / "INV.CDX");
  // The name is that of the real file with a suffix, so leftovers are looked for where the link
  // leads.
  testing::write_file(real / "KEPT.CDX.tmp-dead01", "left by a killed build");

  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  TagResult r = create(rt, "B", "AMOUNT");
  ASSERT_TRUE(r.ok()) << r.message();
  // A rename onto the link's own path would have turned it into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(b->dir / "INV.CDX"));
  EXPECT_EQ(testing::tag_names(real / "KEPT.CDX"), (std::vector<std::string>{"A", "B"}));
  struct stat st {};
  ASSERT_EQ(::stat((real / "KEPT.CDX").c_str(), &st), 0);
  // The mask drops the bits for the file type and keeps the permissions with the set-id and sticky
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(real))
    left.push_back(e.path().filename().string());
  // Both the leftover and the temporary file of this change must be gone.
  EXPECT_EQ(left, std::vector<std::string>{"KEPT.CDX"});
}

// A folder or a named pipe where the index belongs is named for what it is, at once, and
// nothing is written beside it.
TEST(TagBuilder, AnIndexThatIsNotAFileIsRefusedByName) {
  struct Case {
    const char* shape;
    // Returns nothing, which the ASSERT in the named pipe case requires; a failure there leaves
    // this function but not the test.
    std::function<void(const std::filesystem::path&)> make;
    const char* problem;
  };
  // Opening a named pipe for reading normally waits until something opens it for writing, so its
  // kind has to be found out before it is opened, or the test would hang.
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "is a folder"},
      {"named pipe",
       [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    auto b = table_of(many_rows(5));
    c.make(b->dir / "INV.CDX");
    Runtime rt;
    ASSERT_TRUE(rt.open(b->table));
    TagResult r = create(rt, "A", "NAME");
    EXPECT_EQ(r.status, TagStatus::failed);
    // The whole message is compared, so the path and the reason must be all it says.
    EXPECT_EQ(r.message(), (b->dir / "INV.CDX").string() + ": " + c.problem);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(b->dir.path()))
      files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"INV.CDX", "INV.DBF"}));
  }
}

// With the index layer installed the area's index is opened again from the new file, the
// area stays on its record, and the new tag can be followed at once.
TEST(TagBuilder, TheAreaFollowsTheNewIndex) {
  auto b = table_of(many_rows(50));
  Runtime rt;
  // Installed before the table is opened; without it the area would have no order to follow after
  // the tag is created.
  install_index_support(rt.areas, rt.context);
  ASSERT_TRUE(rt.open(b->table));
  WorkArea& area = rt.areas.area(1);
  area.go_to(7);
  // In the second round the index is replaced while the NAME order from the first is in force, so
  // reopening is tried both with and without an existing index.
  for (const char* tag : {"NAME", "AMOUNT"}) {
    TagResult r = create(rt, tag, tag);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(area.recno, 7u);
    Status order = dbsetorder(rt.areas, tag);
    ASSERT_TRUE(order.ok()) << order.message();
    std::vector<double> amounts;
    std::vector<std::string> names;
    for (area.go_top(); !area.eof; area.skip(1)) {
      // The walk gives record numbers, and the values are taken from the rows the table was made
      // of, at one less than the number.
      names.push_back(b->rows[area.recno - 1].name);
      amounts.push_back(b->rows[area.recno - 1].amount);
    }
    // The rows include five deleted ones, and the walk must pass over none of them.
    EXPECT_EQ(names.size(), 50u);
    if (std::string(tag) == "NAME")
      EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    else
      EXPECT_TRUE(std::is_sorted(amounts.begin(), amounts.end()));
    // The walk ended past the last record, so the area is put back for the check in the next
    // round.
    area.go_to(7);
  }
}

// A tag whose key text this system cannot evaluate cannot be copied with its keys padded
// right (the pad depends on the key's type): the change is refused, the index kept.
TEST(TagBuilder, ATagWhoseKeyDoesNotCompileHereIsNotDropped) {
  auto b = table_of(many_rows(10));
  auto cdx = b->dir / "INV.CDX";
  {
    // The index is written directly, because creating this tag through dbcreatein would be
    // refused: its key calls an unknown function. The order is fixed: the tag is added, the writer
    // finished, and the file then committed to its place.
    ReplacementFile out(cdx);
    CdxWriter writer(out, {"ODD"}, true);
    // The tag has no keys at all; its key text alone is enough to stop the change.
    Entries none;
    testing::ListKeys keys(none);
    TagDefinition odd;
    odd.name = "ODD";
    odd.key_text = "NOSUCHFN(NAME)";
    odd.key_length = 10;
    odd.max_recno = 10;
    writer.add_tag(odd, keys);
    writer.finish();
    out.commit();
  }
  const std::string before = testing::read_file(cdx);
  Runtime rt;
  ASSERT_TRUE(rt.open(b->table));
  // The tag asked for is valid. The refusal comes from ODD, which would have to be copied along
  // with it.
  TagResult r = create(rt, "NAME", "NAME");
  EXPECT_EQ(r.status, TagStatus::failed);
  EXPECT_NE(r.message().find("INV.CDX: tag ODD cannot be kept: its key \"NOSUCHFN(NAME)\""),
            std::string::npos)
      << r.message();
  EXPECT_TRUE(testing::read_file(cdx) == before);
}

namespace other_tools {

// The folder of a set and the names of a table and its index in it, in the letter case they have
// on disk.
struct Fixture {
  const char* set;
  const char* table;
  const char* index;
};

// Letters other than C and L count as integer. The same type is used for reading a tag before and
// after the change, so the two readings can be compared.
KeyType type_of_letter(char letter) {
  return letter == 'C' ? KeyType::character : letter == 'L' ? KeyType::logical : KeyType::integer;
}

// index_dump's lines with the blanks at the end of each key dropped: FoxPro stores the
// trailing blanks of some keys as key bytes where this writer counts them as padding; the
// keys are the same.
std::vector<std::string> trimmed_keys(std::vector<std::string> lines) {
  // A line ends with a blank and the record number, and the last blank divides them: AB, three
  // blanks and 12 becomes AB, one blank and 12. A key of nothing but blanks leaves the blank and
  // the number, and a line without a blank stays as it is.
  for (auto& line : lines) {
    std::size_t last = line.rfind(' ');
    if (last == std::string::npos) continue;
    std::size_t end = line.find_last_not_of(' ', last);
    line = line.substr(0, end == std::string::npos ? 0 : end + 1) + line.substr(last);
  }
  return lines;
}

// Adding a tag to an index another tool made keeps each of its tags as it was: the same
// definition, options and keys, read by this reader and by the Perl reader.
TEST(TagBuilder, KeepsTheTagsOfIndexesOtherToolsMade) {
  const Fixture fixtures[] = {
      {"fox-rooms", "rooms.dbf", "rooms.cdx"},
      {"foxpro2-fpt", "issue115.dbf", "issue115.cdx"},
      {"vfp-foxprodb", "calls.dbf", "calls.CDX"},
      {"vfp-foxprodb", "contacts.dbf", "contacts.CDX"},
      {"vfp-foxprodb", "setup.dbf", "setup.CDX"},
      {"vfp-xsource", "employees.dbf", "employees.cdx"},
      {"vfp-xsource", "foxref_ref.dbf", "foxref_ref.cdx"},
      {"vfp-xsource", "payments.dbf", "payments.cdx"},
  };
  for (const auto& f : fixtures) {
    // The change is made on a copy, since the shared fixtures are read by other tests too. The
    // whole folder level is copied, which brings along the other files a table may need; the
    // expected subfolder is not a regular file and is left out.
    ScratchDir dir;
    for (const auto& e : std::filesystem::directory_iterator(testing::interop_fixture(f.set)))
      if (e.is_regular_file())
        std::filesystem::copy_file(e.path(), dir / e.path().filename().string());
    const auto cdx = dir / f.index;
    // Stays in use after the index has been replaced, as the definitions to compare with come from
    // it.
    auto before = CdxFile::open(cdx.string());
    std::vector<std::string> types;
    {
      std::string listing = testing::read_file(
          testing::interop_fixture(std::string(f.set) + "/expected/" +
                                   std::filesystem::path(f.index).stem().string() + ".tags.txt"));
      // Collects the letter after each type= in the listing, whose lines are in the order of the
      // tags. The comparison of counts below catches a listing that does not fit the index.
      for (std::size_t at = listing.find("type="); at != std::string::npos;
           at = listing.find("type=", at + 1))
        types.push_back(listing.substr(at + 5, 1));
    }
    ASSERT_EQ(types.size(), before->tags().size()) << f.index;
    std::vector<Entries> keys;
    std::vector<std::vector<std::string>> perl;
    for (std::size_t i = 0; i < before->tags().size(); ++i) {
      // Both readings are taken before the change, because the same path holds the new index
      // afterwards.
      keys.push_back(testing::read_tag(cdx, before->tags()[i].name, type_of_letter(types[i][0])));
      // Every tag is dumped as char, whatever its type, since the output is compared just with a
      // later dump of the same tag.
      perl.push_back(trimmed_keys(testing::perl_dump(cdx, before->tags()[i].name, "char")));
    }

    Runtime rt;
    ASSERT_TRUE(rt.open(dir / f.table));
    // RECNO() needs no field, so the same key works for all the tables in the list.
    TagResult r = create(rt, "NEWTAG", "RECNO()");
    ASSERT_TRUE(r.ok()) << r.message();

    auto after = CdxFile::open(cdx.string());
    ASSERT_EQ(after->tags().size(), before->tags().size() + 1) << f.index;
    // The kept tags must stand at the same positions as before, with the new one after them.
    for (std::size_t i = 0; i < before->tags().size(); ++i) {
      const CdxTag& a = before->tags()[i];
      const CdxTag& b = after->tags()[i];
      EXPECT_EQ(b.name, a.name);
      EXPECT_EQ(b.key_text, a.key_text);
      EXPECT_EQ(b.for_text, a.for_text);
      EXPECT_EQ(b.key_length, a.key_length);
      EXPECT_EQ(b.options, a.options) << a.name;
      EXPECT_EQ(testing::read_tag(cdx, a.name, type_of_letter(types[i][0])), keys[i])
          << f.index << " " << a.name;
      EXPECT_EQ(trimmed_keys(testing::perl_dump(cdx, a.name, "char")), perl[i])
          << f.index << " " << a.name;
    }
  }
}

// A database program's index with a tag on a date-time field: the tag is kept key for key
// when another is added, and a new tag on the same field holds the same keys.
TEST(TagBuilder, DateTimeTagsAreKeptAndMade) {
  // The three files are copied under their own names, including the memo file that belongs to the
  // table.
  ScratchDir dir;
  const auto set = testing::shared_fixture("foreign-tables/go-dbase-database");
  for (const char* name : {"expense reports.dbf", "expense reports.FPT", "expense reports.CDX"})
    std::filesystem::copy_file(set / name, dir / name);
  const auto cdx = dir / "expense reports.CDX";
  const std::pair<const char*, KeyType> tags[] = {{"PRIMARYKEY", KeyType::integer},
                                                  {"DATESUBMIT", KeyType::datetime},
                                                  {"EMPLOYEEID", KeyType::integer}};
  std::vector<Entries> before;
  // Read in the order of tags, so before[1] is DATESUBMIT, which is used again at the end.
  for (const auto& [tag, type] : tags) before.push_back(testing::read_tag(cdx, tag, type));
  ASSERT_EQ(before[1].size(), 3u);

  Runtime rt;
  ASSERT_TRUE(rt.open(dir / "expense reports.dbf"));
  // The new tag has the field itself as its key, the same content the existing DATESUBMIT tag
  // holds.
  TagResult r = create(rt, "SUBMITTED", "datesubmitted");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.keys, 3u);
  for (std::size_t i = 0; i < std::size(tags); ++i)
    EXPECT_EQ(testing::read_tag(cdx, tags[i].first, tags[i].second), before[i]) << tags[i].first;
  // Keys written here must equal those of the other program in their bytes and record numbers, so
  // its index also serves as the expected result.
  EXPECT_EQ(testing::read_tag(cdx, "SUBMITTED", KeyType::datetime), before[1]);
}

}  // namespace other_tools

}  // namespace
}  // namespace kaveld::platform
