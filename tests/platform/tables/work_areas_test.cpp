/*
 * Exercises work areas against small tables whose bytes are built in memory and written to a
 * scratch directory. Most movement tests hand a list of steps to one runner, which compares record
 * number, end and beginning flags and the NAME field after each step, so a step starts where the
 * previous one left the area. Index orders are played by a list of record numbers attached through
 * the index opener, which also counts how often it is asked to find its place. Other tests cover
 * locating, aliases and selection, failed opens, field lookup and references between areas.
 */
#include "platform/tables/work_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

// ---- small tables, byte by byte ----

struct TestField {
  // Must stay within 11 bytes, because the type is written at byte 11 of the descriptor.
  std::string name;
  char type;
  // Written to a single byte, so at most 255.
  int width;
  int decimals = 0;
  std::uint8_t flags = 0;
};

struct TestRecord {
  bool deleted;
  // Its length must equal the sum of the field widths; dbf_bytes checks this for each record.
  std::string data;  // the fields' bytes, packed
};

// Builds a whole table image: a 32-byte header, 32 bytes per field, a terminator, the records and
// an end mark. The multi-byte numbers in it are little-endian.
std::string dbf_bytes(std::uint8_t version, const std::vector<TestField>& fields,
                      const std::vector<TestRecord>& records) {
  // These versions reserve 263 more bytes between the terminator and the first record, and the
  // header length has to include them.
  bool vfp = version >= 0x30 && version <= 0x32;
  // Starts at 1 for the deletion flag in front of the fields: NAME 5 and QTY 3 make records of 9
  // bytes.
  int record_length = 1;
  for (const auto& f : fields) record_length += f.width;
  // Two fields in version 0x03 give 32 + 64 + 1 = 97. Ten fields in version 0x30 give 32 + 320 + 1
  // + 263 = 616, stored as 0x68 then 0x02.
  int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1 + (vfp ? 263 : 0);
  std::string out(32, '\0');
  out[0] = static_cast<char>(version);
  // The date of last update, with the year counted from 1900: 1 January 2024.
  out[1] = 124;
  out[2] = 1;
  out[3] = 1;
  std::uint32_t count = static_cast<std::uint32_t>(records.size());
  // Lowest byte first, so 3 records are stored as 03 00 00 00.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(count >> (8 * i));
  out[8] = static_cast<char>(header_length & 0xFF);
  out[9] = static_cast<char>(header_length >> 8);
  out[10] = static_cast<char>(record_length & 0xFF);
  out[11] = static_cast<char>(record_length >> 8);
  int offset = 1;
  for (const auto& f : fields) {
    std::string d(32, '\0');
    // Replacing as many bytes as the name has keeps the descriptor 32 long, and the zeros after
    // the name end it.
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    // Only the low byte of the offset is written, so a field has to start before byte 256. In the
    // people table NAME starts at 1 and QTY at 6.
    d[12] = static_cast<char>(offset);
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    d[18] = static_cast<char>(f.flags);
    out += d;
    offset += f.width;
  }
  out += '\r';
  if (vfp) out += std::string(263, '\0');
  for (const auto& r : records) {
    EXPECT_EQ(static_cast<int>(r.data.size()) + 1, record_length);
    out += r.deleted ? '*' : ' ';
    out += r.data;
  }
  out += '\x1a';
  return out;
}

// NAME C(5), QTY N(3): ann 5, bob 20 (deleted), cy 30.
const std::vector<TestField> people_fields = {{"NAME", 'C', 5}, {"QTY", 'N', 3}};
// Each data string is eight bytes, the name padded to five and the quantity right-aligned in
// three.
std::string people() {
  return dbf_bytes(0x03, people_fields,
                   {{false, "ann    5"}, {true, "bob   20"}, {false, "cy    30"}});
}

// An order of the table's records given by a list of record numbers, as a tag would.
class VectorOrder : public RecordOrder {
 public:
  explicit VectorOrder(std::vector<std::uint32_t> records) : records_(std::move(records)) {}
  std::uint32_t first() override { return at(0); }
  // For an empty list size() - 1 wraps to the largest value, which at() turns into "no record".
  std::uint32_t last() override { return at(records_.size() - 1); }
  // Without the check for off, pos_ + 1 would wrap to 0 and restart at the first record.
  std::uint32_t next() override { return pos_ == off ? 0 : at(pos_ + 1); }
  // Stepping back from the first entry also leaves the order without a position, so a further
  // prior() returns 0 as well.
  std::uint32_t prior() override { return pos_ == off || pos_ == 0 ? at(off) : at(pos_ - 1); }
  void position_at(std::uint32_t recno) override {
    ++positionings;
    auto it = std::find(records_.begin(), records_.end(), recno);
    // A record that is not in the list leaves the order without a position.
    pos_ = it == records_.end() ? off : static_cast<std::size_t>(it - records_.begin());
  }
  // Counts the calls of position_at, so a test can tell whether a move continued from the order's
  // own place or had to look it up.
  int positionings = 0;

 private:
  // The largest size_t is never below records_.size(), so at(off) clears the position and returns
  // 0.
  static constexpr std::size_t off = static_cast<std::size_t>(-1);
  std::uint32_t at(std::size_t pos) {
    pos_ = pos < records_.size() ? pos : off;
    return pos_ == off ? 0 : records_[pos_];
  }
  std::vector<std::uint32_t> records_;
  std::size_t pos_ = off;
};

class TestIndex : public AttachedIndex {
 public:
  explicit TestIndex(std::vector<std::uint32_t> records) : order(std::move(records)) {}
  // Clearing on makes the area fall back to natural order while the index stays attached.
  RecordOrder* controlling() override { return on ? &order : nullptr; }
  VectorOrder order;
  bool on = true;
};

class WorkAreasTest : public ::testing::Test {
 protected:
  std::string table(const std::string& name, const std::string& bytes) {
    write_file(dir / name, bytes);
    return (dir.path() / name).string();
  }
  // Opens the people table in area 1 with an order over the record numbers given.
  TestIndex* open_people_ordered(std::vector<std::uint32_t> order) {
    TestIndex* index = nullptr;
    areas.set_index_opener([&](Table&) {
      auto made = std::make_unique<TestIndex>(order);
      // Ownership leaves with the return value; this plain pointer lasts only as long as the area
      // keeps the index, so it must not be used after the area closes.
      index = made.get();
      return made;
    });
    std::string why;
    EXPECT_TRUE(areas.use(table("people.dbf", people()), false, "", 1, true, &why)) << why;
    // The opener refers to index and order, which end with this call, so it is removed before they
    // go out of scope.
    areas.set_index_opener(nullptr);
    return index;
  }

  ScratchDir dir;
  // Declared before areas, which is built from it. Tests change settings afterwards and expect
  // later opens to follow. Members are destroyed in reverse, so the areas go before the scratch
  // directory.
  Settings settings;
  WorkAreas areas{settings};
};

enum class Op { top, bottom, go, skip };

struct Step {
  Op op;
  // The record number for go and the signed distance for skip; top and bottom ignore it.
  std::int64_t arg;
  std::uint32_t recno;
  bool eof;
  bool bof;
  const char* name;  // NAME of the record buffer afterwards
};

// Steps are numbered from 0 in failure messages. A failing ASSERT leaves only this function, and
// the calling test carries on.
void run_steps(WorkArea& a, const std::vector<Step>& steps) {
  int i = 0;
  for (const auto& s : steps) {
    switch (s.op) {
      case Op::top:
        a.go_top();
        break;
      case Op::bottom:
        a.go_bottom();
        break;
      case Op::go:
        a.go_to(static_cast<std::uint32_t>(s.arg));
        break;
      case Op::skip:
        a.skip(s.arg);
        break;
    }
    Value v;
    ASSERT_TRUE(a.value("NAME", v));
    EXPECT_EQ(a.recno, s.recno) << "step " << i;
    EXPECT_EQ(a.eof, s.eof) << "step " << i;
    EXPECT_EQ(a.bof, s.bof) << "step " << i;
    EXPECT_EQ(v.text, s.name) << "step " << i;
    ++i;
  }
}

TEST_F(WorkAreasTest, NaturalOrderMovement) {
  ASSERT_TRUE(areas.use(table("people.dbf", people()), false, "", 1, true));
  WorkArea& a = areas.current();
  EXPECT_EQ(a.recno, 1u);
  EXPECT_EQ(a.lastrec(), 3u);
  // With three records, end of file is record 4, one past the last. Going back 3 from there visits
  // 3, 2 and 1 and leaves bof clear, while going back 5 from record 3 runs out of records, stays
  // on 1 and sets bof.
  run_steps(a, {
                   {Op::skip, 1, 2, false, false, "bob  "},  // deleted, not skipped
                   {Op::skip, 1, 3, false, false, "cy   "},
                   {Op::skip, 1, 4, true, false, "     "},  // phantom record, blank
                   {Op::skip, 1, 4, true, false, "     "},  // stays at end
                   {Op::skip, -1, 3, false, false, "cy   "},
                   {Op::skip, -5, 1, false, true, "ann  "},  // before the first
                   {Op::skip, -1, 1, false, true, "ann  "},
                   {Op::skip, 0, 1, false, true, "ann  "},
                   {Op::skip, 1, 2, false, false, "bob  "},
                   {Op::skip, 5, 4, true, false, "     "},
                   {Op::skip, -3, 1, false, false, "ann  "},  // first step back lands on 3
                   {Op::bottom, 0, 3, false, false, "cy   "},
                   {Op::top, 0, 1, false, false, "ann  "},
                   {Op::go, 2, 2, false, false, "bob  "},
                   {Op::go, 4, 4, true, false, "     "},
                   {Op::go, 0, 4, true, false, "     "},
                   {Op::skip, -1, 3, false, false, "cy   "},
                   {Op::go, 3, 3, false, false, "cy   "},
                   {Op::skip, 0, 3, false, false, "cy   "},
               });
  a.go_to(2);
  EXPECT_TRUE(a.deleted());
  a.go_to(1);
  EXPECT_FALSE(a.deleted());
  a.go_to(9);
  EXPECT_FALSE(a.deleted());  // the phantom record is not deleted
}

TEST_F(WorkAreasTest, MovementThroughTheControllingOrder) {
  // The walk order is cy, ann, bob, so neighbours here differ from neighbours in the file.
  TestIndex* index = open_people_ordered({3, 1, 2});
  ASSERT_NE(index, nullptr);
  WorkArea& a = areas.current();
  EXPECT_EQ(a.recno, 3u);  // the area opens on the top of its order
  // End of file is still record 4, whatever the order. From there a skip of -2 counts 2 and then
  // 1.
  run_steps(a, {
                   {Op::skip, 1, 1, false, false, "ann  "},
                   {Op::skip, 1, 2, false, false, "bob  "},
                   {Op::skip, 1, 4, true, false, "     "},
                   {Op::skip, 1, 4, true, false, "     "},
                   {Op::skip, -1, 2, false, false, "bob  "},  // the last in the order
                   {Op::skip, -5, 3, false, true, "cy   "},   // the first in the order
                   {Op::skip, -1, 3, false, true, "cy   "},
                   {Op::skip, 2, 2, false, false, "bob  "},
                   {Op::bottom, 0, 2, false, false, "bob  "},
                   {Op::top, 0, 3, false, false, "cy   "},
                   {Op::skip, 3, 4, true, false, "     "},
                   {Op::skip, -2, 1, false, false, "ann  "},
               });
  // A walk by skips alone never asks the order to find its place again.
  EXPECT_EQ(index->order.positionings, 0);
  // After a GOTO the order positions itself on that record before moving on from it.
  run_steps(a, {
                   {Op::go, 1, 1, false, false, "ann  "},
                   {Op::skip, 1, 2, false, false, "bob  "},
                   {Op::go, 3, 3, false, false, "cy   "},
                   {Op::skip, -1, 3, false, true, "cy   "},
                   {Op::go, 7, 4, true, false, "     "},
                   {Op::skip, -1, 2, false, false, "bob  "},
               });
  // One call each for the skips after going to 1 and to 3. Going to 7 ends at end of file, and the
  // step back from there takes the last record of the order without a lookup.
  EXPECT_EQ(index->order.positionings, 2);

  // Natural order again from where the area stands, and back to the order.
  index->on = false;
  // With the order off, the neighbours of record 2 are those in the file, so the steps go to 1 and
  // back to 2.
  run_steps(a, {{Op::skip, -1, 1, false, false, "ann  "}, {Op::skip, 1, 2, false, false, "bob  "}});
  index->on = true;
  // Record 2 is the last in the order, so one step forward reaches the end, although record 3
  // follows it in the file.
  run_steps(a, {{Op::skip, 1, 4, true, false, "     "}});
  a.go_to(1);
  index->on = false;
  a.skip(1);
  index->on = true;
  run_steps(a, {{Op::skip, -1, 1, false, false, "ann  "}});  // 2 comes after 1 in the order
  // Two more than before: one for each skip that uses the order again after the area has moved
  // without it.
  EXPECT_EQ(index->order.positionings, 4);
}

TEST_F(WorkAreasTest, AnOrderHoldingSomeOrNoRecords) {
  // The order holds one of three records. End of file is still record 4, because it follows from
  // the table's size and not from the order's.
  TestIndex* index = open_people_ordered({2});
  WorkArea& a = areas.current();
  run_steps(a, {
                   {Op::top, 0, 2, false, false, "bob  "},
                   {Op::skip, 1, 4, true, false, "     "},
                   {Op::skip, -1, 2, false, false, "bob  "},
                   {Op::skip, -1, 2, false, true, "bob  "},
               });
  areas.close_all();
  index = open_people_ordered({});
  ASSERT_NE(index, nullptr);
  WorkArea& b = areas.current();
  // An order without entries sets both flags at once, even though the table itself has records.
  EXPECT_TRUE(b.eof && b.bof);
  run_steps(b, {
                   {Op::top, 0, 4, true, true, "     "},
                   {Op::bottom, 0, 4, true, true, "     "},
                   {Op::skip, 1, 4, true, true, "     "},
                   {Op::skip, -1, 4, true, true, "     "},
               });
  // An order settled on nothing (a seek that failed) is end of file.
  b.settle(0);
  EXPECT_TRUE(b.eof);
  EXPECT_EQ(b.recno, 4u);
}

TEST_F(WorkAreasTest, ASharedReaderReachesRecordsAppendedSinceItOpened) {
  std::string path = table("people.dbf", people());
  ASSERT_TRUE(areas.use(path, false, "", 1, true));
  // A second open of the same file needs its own alias, since PEOPLE is taken by area 1. This one
  // is not read-only, so it can append.
  ASSERT_TRUE(areas.use(path, true, "WRITER", 1, false));
  WorkArea& reader = areas.area(1);
  // The reader stands on the phantom record 4 before the append, so the same number must
  // afterwards give a real record.
  reader.go_bottom();
  reader.skip(1);
  EXPECT_EQ(reader.recno, 4u);
  areas.area(2).table->append({Value::of_text("dan"), Value::of_number(40, 3, 0)});
  reader.go_to(4);
  Value v;
  ASSERT_TRUE(reader.value("NAME", v));
  EXPECT_FALSE(reader.eof);
  // The three letters come back padded to the field width of five.
  EXPECT_EQ(v.text, "dan  ");
  reader.skip(1);
  EXPECT_TRUE(reader.eof);
  EXPECT_EQ(reader.recno, 5u);
  reader.skip(-1);
  EXPECT_EQ(reader.recno, 4u);
}

TEST_F(WorkAreasTest, EmptyTableIsEndAndBeginningAtOnce) {
  ASSERT_TRUE(
      areas.use(table("empty.dbf", dbf_bytes(0x03, people_fields, {})), false, "", 1, true));
  WorkArea& a = areas.current();
  EXPECT_EQ(a.lastrec(), 0u);
  // With no records the phantom is record 1, so even going to 1 lands on it with both flags set.
  run_steps(a, {
                   {Op::top, 0, 1, true, true, "     "},
                   {Op::bottom, 0, 1, true, true, "     "},
                   {Op::skip, 1, 1, true, true, "     "},
                   {Op::skip, -1, 1, true, true, "     "},
                   {Op::go, 1, 1, true, true, "     "},
               });
  // The condition accepts anything, so the failure shows that the phantom record does not count as
  // a match.
  EXPECT_FALSE(a.locate([] { return true; }));
  EXPECT_FALSE(a.found);
}

TEST_F(WorkAreasTest, LocateAndContinue) {
  ASSERT_TRUE(areas.use(table("people.dbf", people()), false, "", 1, true));
  WorkArea& a = areas.current();
  Value qty;
  // The quantities are 5, 20 and 30, so records 2 and 3 match; record 2 is deleted and still
  // counts. The lambda reads whichever record the area is on when it is called.
  auto over_ten = [&] {
    a.value("QTY", qty);
    return qty.number > 10;
  };
  a.go_to(3);
  EXPECT_TRUE(a.locate(over_ten));  // from the top, whatever the position
  EXPECT_EQ(a.recno, 2u);
  EXPECT_TRUE(a.found);
  // A skip of 0 stays on record 2 but clears found; the search below still continues after record
  // 2 and reaches 3.
  a.skip(0);
  EXPECT_FALSE(a.found);  // any movement clears it
  EXPECT_TRUE(a.continue_locate(over_ten));
  EXPECT_EQ(a.recno, 3u);
  EXPECT_TRUE(a.found);
  EXPECT_FALSE(a.continue_locate(over_ten));
  EXPECT_TRUE(a.eof);
  EXPECT_FALSE(a.found);
  EXPECT_FALSE(a.continue_locate(over_ten));

  a.go_to(3);
  // With false the search starts at the current record. From the top it would have stopped at
  // record 2.
  EXPECT_TRUE(a.locate(over_ten, false));  // the current record counts
  EXPECT_EQ(a.recno, 3u);
}

TEST_F(WorkAreasTest, LocateFollowsTheOrder) {
  open_people_ordered({3, 1, 2});
  WorkArea& a = areas.current();
  Value qty;
  auto over_ten = [&] {
    a.value("QTY", qty);
    return qty.number > 10;
  };
  // In the order 3, 1, 2 the quantities are 30, 5 and 20, so the matches are record 3 and then
  // record 2.
  EXPECT_TRUE(a.locate(over_ten));
  EXPECT_EQ(a.recno, 3u);
  EXPECT_TRUE(a.continue_locate(over_ten));
  EXPECT_EQ(a.recno, 2u);
  EXPECT_FALSE(a.continue_locate(over_ten));
  EXPECT_TRUE(a.eof);
}

TEST_F(WorkAreasTest, AreasAliasesAndSelection) {
  std::string people_path = table("people.dbf", people());
  std::string stock_path = table("Stock.DBF", dbf_bytes(0x03, people_fields, {}));
  ASSERT_TRUE(areas.use(people_path, false, "", 1, true));
  EXPECT_EQ(areas.current().alias, "PEOPLE");
  // No extension: ".DBF" is added, and the file is found in any letter case.
  ASSERT_TRUE(areas.use((dir.path() / "STOCK").string(), true, "", 1, true));
  EXPECT_EQ(areas.selected(), 2);
  EXPECT_EQ(areas.current().alias, "STOCK");
  ASSERT_TRUE(areas.use(people_path, true, "again", 1, true));
  EXPECT_EQ(areas.selected(), 3);
  EXPECT_EQ(areas.current().alias, "AGAIN");

  EXPECT_EQ(areas.find_alias("people"), 1);
  EXPECT_EQ(areas.find_alias("Stock"), 2);
  EXPECT_EQ(areas.find_alias("NONE"), 0);
  EXPECT_EQ(areas.find_alias(""), 0);

  // An alias in use elsewhere is refused; the area is left empty.
  std::string why;
  ASSERT_TRUE(areas.select(7));
  // With no alias given, the name comes from the file, and PEOPLE already belongs to area 1.
  EXPECT_FALSE(areas.use(people_path, false, "", 1, true, &why));
  EXPECT_TRUE(areas.neterr());
  EXPECT_EQ(why, people_path + ": the alias PEOPLE is already in use in work area 1");
  EXPECT_FALSE(areas.area(7).used());
  EXPECT_EQ(areas.find_alias("PEOPLE"), 1);

  // The lowest free area; numbers out of range change nothing.
  EXPECT_TRUE(areas.select(0));
  EXPECT_EQ(areas.selected(), 4);
  EXPECT_FALSE(areas.select(max_work_areas + 1));
  EXPECT_FALSE(areas.select(-1));
  EXPECT_EQ(areas.selected(), 4);
  EXPECT_TRUE(areas.select(max_work_areas));
  // Zero asks select for a free area, but it is no valid area number here.
  EXPECT_THROW(areas.area(0), std::out_of_range);
  EXPECT_THROW(areas.area(max_work_areas + 1), std::out_of_range);

  // Opening in a used area closes what it held first.
  ASSERT_TRUE(areas.select(2));
  ASSERT_TRUE(areas.use(people_path, false, "P2", 1, true));
  EXPECT_EQ(areas.find_alias("STOCK"), 0);
  EXPECT_EQ(areas.area(2).lastrec(), 3u);

  areas.close(1);
  EXPECT_FALSE(areas.area(1).used());
  EXPECT_EQ(areas.area(1).alias, "");
  EXPECT_EQ(areas.find_alias("PEOPLE"), 0);
  ASSERT_TRUE(areas.select(5));
  // Area 5 is selected and empty, yet the open goes to area 1, the lowest one free.
  ASSERT_TRUE(areas.use(people_path, true, "", 1, true));  // lowest free is 1 again
  EXPECT_EQ(areas.selected(), 1);

  areas.close_all();
  EXPECT_EQ(areas.selected(), 1);
  for (int n : {1, 2, 3}) EXPECT_FALSE(areas.area(n).used());
}

TEST_F(WorkAreasTest, EveryAreaCanHoldATable) {
  std::string path = table("people.dbf", people());
  // Areas fill from 1 upwards, so alias A250 ends up in area 250, as the last check expects. The
  // aliases have to differ, or the second open would be refused.
  for (int n = 1; n <= max_work_areas; ++n)
    ASSERT_TRUE(areas.use(path, true, "A" + std::to_string(n), 1, true)) << n;
  std::string why;
  EXPECT_FALSE(areas.use(path, true, "ONEMORE", 1, true, &why));
  EXPECT_EQ(why, path + ": no free work area");
  EXPECT_FALSE(areas.select(0));
  EXPECT_EQ(areas.find_alias("A250"), 250);
}

TEST_F(WorkAreasTest, FailedOpensSetNeterrAndLeaveTheAreaEmpty) {
  std::string path = table("people.dbf", people());
  std::string why;
  std::string missing = (dir.path() / "NONE.DBF").string();
  EXPECT_FALSE(areas.use(missing, false, "", 1, true, &why));
  EXPECT_TRUE(areas.neterr());
  EXPECT_NE(why.find("NONE.DBF"), std::string::npos) << why;
  EXPECT_FALSE(areas.current().used());

  std::string junk = table("junk.dbf", "not a table at all, not even close to one");
  EXPECT_FALSE(areas.use(junk, false, "", 1, true, &why));
  EXPECT_TRUE(areas.neterr());
  EXPECT_NE(why.find("junk.dbf"), std::string::npos) << why;

  // Setting 8 decides when the caller does not: exclusive, so a second open is refused.
  settings.exclusive = true;
  // The -1 leaves the choice to settings.exclusive, while 1 asks for a shared open.
  ASSERT_TRUE(areas.use(path, false, "", -1, true, &why)) << why;
  EXPECT_FALSE(areas.neterr());
  EXPECT_FALSE(areas.current().table->shared());
  // Asking for a shared open does not help while area 1 holds the file exclusively. The refusal
  // leaves area 2 empty and area 1 open.
  EXPECT_FALSE(areas.use(path, true, "SECOND", 1, true, &why));
  EXPECT_TRUE(areas.neterr());
  EXPECT_FALSE(areas.area(2).used());
  EXPECT_NE(why.find("people.dbf"), std::string::npos) << why;
  EXPECT_TRUE(areas.area(1).used());
  areas.close_all();
  settings.exclusive = false;
  ASSERT_TRUE(areas.use(path, false, "", -1, true));
  EXPECT_TRUE(areas.current().table->shared());

  // A damaged index fails the open too, naming its file.
  areas.close_all();
  // The return type is spelled out because a body that only throws would be deduced as void.
  areas.set_index_opener([](Table&) -> std::unique_ptr<AttachedIndex> {
    throw IndexError("people.cdx", "node 3 lies outside the file");
  });
  EXPECT_FALSE(areas.use(path, false, "", 1, true, &why));
  // The exception does not reach the caller: use returns false, and the file name and text arrive
  // joined in why.
  EXPECT_EQ(why, "people.cdx: node 3 lies outside the file");
  EXPECT_TRUE(areas.neterr());
  EXPECT_FALSE(areas.current().used());
}

TEST_F(WorkAreasTest, FieldsByNameAndPosition) {
  ASSERT_TRUE(areas.use(table("people.dbf", people()), false, "", 1, true));
  WorkArea& a = areas.current();
  // Positions count from 1, unlike the table's own field indexes, so 0 can mean "not found".
  EXPECT_EQ(a.field_count(), 2);
  EXPECT_EQ(a.field_name(1), "NAME");
  EXPECT_EQ(a.field_name(2), "QTY");
  EXPECT_EQ(a.field_name(0), "");
  EXPECT_EQ(a.field_name(3), "");
  EXPECT_EQ(a.field_position("qty"), 2);
  EXPECT_EQ(a.field_position("NONE"), 0);

  a.go_to(3);
  Value v;
  ASSERT_TRUE(a.value_at(2, v));
  EXPECT_EQ(v.number, 30);
  ASSERT_TRUE(a.value("name", v));
  EXPECT_EQ(v.text, "cy   ");
  // A failed lookup must leave the caller's value as it was.
  v = Value::of_text("untouched");
  EXPECT_FALSE(a.value("NONE", v));
  EXPECT_FALSE(a.value_at(3, v));
  EXPECT_EQ(v.text, "untouched");

  // An area that was never opened answers with empty results and needs no check by the caller.
  WorkArea& empty = areas.area(9);
  EXPECT_EQ(empty.field_count(), 0);
  EXPECT_EQ(empty.field_name(1), "");
  EXPECT_TRUE(empty.afields().empty());
  EXPECT_EQ(empty.lastrec(), 0u);
}

TEST_F(WorkAreasTest, AfieldsShowsTheTypesTheSystemKnows) {
  // The widths add up to 52 bytes, and the data below has to match them field by field.
  std::vector<TestField> fields = {
      {"NAME", 'C', 4},    {"PRICE", 'F', 6, 2},
      {"COUNT", 'I', 4},   {"COST", 'Y', 8},
      {"RATE", 'B', 8, 3}, {"STAMP", 'T', 8},
      {"NOTES", 'M', 4},   {"SEEN", 'D', 8},
      {"OK", 'L', 1},      {"_NullFlags", '0', 1, 0, 0x05},
  };
  // Zero bytes are added as counted strings, because a zero inside a literal would cut the text
  // short when it becomes a std::string.
  std::string data =
      "abcd"
      "  1.50" +
      std::string(4, '\0') + std::string(8, '\0') + std::string(8, '\0') + std::string(8, '\0') +
      std::string(4, '\0') +
      "20240102"
      "T" +
      std::string(1, '\0');
  ASSERT_TRUE(
      areas.use(table("vfp.dbf", dbf_bytes(0x30, fields, {{false, data}})), false, "", 1, true));
  WorkArea& a = areas.current();
  EXPECT_EQ(a.field_count(), 9);  // the hidden null-flags field is not counted
  EXPECT_EQ(a.field_name(10), "");
  EXPECT_EQ(a.field_position("_NULLFLAGS"), 0);
  // The hidden field cannot be reached by reference either, so hiding it is more than leaving it
  // out of the count.
  EXPECT_FALSE(areas.field_ref(1, "_NullFlags"));

  // Widths are those shown to programs, not those stored: COUNT takes 4 bytes but shows 11, and
  // NOTES takes 4 and shows 10. COST gets 4 decimals although its descriptor says 0, while RATE
  // keeps its 3.
  struct Row {
    const char* name;
    char type;
    int width;
    int decimals;
  } expected[] = {
      {"NAME", 'C', 4, 0},   {"PRICE", 'N', 6, 2}, {"COUNT", 'N', 11, 0},
      {"COST", 'N', 21, 4},  {"RATE", 'N', 20, 3}, {"STAMP", 'T', 8, 0},
      {"NOTES", 'M', 10, 0}, {"SEEN", 'D', 8, 0},  {"OK", 'L', 1, 0},
  };
  auto rows = a.afields();
  // Stops the test on a different count, so the loop cannot read past the end of expected.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].type, expected[i].type) << expected[i].name;
    EXPECT_EQ(rows[i].width, expected[i].width) << expected[i].name;
    EXPECT_EQ(rows[i].decimals, expected[i].decimals) << expected[i].name;
  }
}

TEST_F(WorkAreasTest, AliasFieldReferencesFromAnyArea) {
  std::string path = table("people.dbf", people());
  ASSERT_TRUE(areas.use(path, false, "", 1, true));
  ASSERT_TRUE(areas.use(table("other.dbf", people()), true, "", 1, true));
  // Moves area 1 while area 2 stays selected; a reference has to follow its own area.
  areas.area(1).go_to(3);
  EXPECT_EQ(areas.selected(), 2);

  auto ref = areas.field_ref("people", "qty");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->area, 1);
  Value v;
  ASSERT_TRUE(areas.field_value(*ref, v));
  EXPECT_EQ(v.number, 30);
  areas.area(1).skip(-1);
  // The reference holds no value: after the step back from record 3 to 2 it gives 20 instead of
  // 30.
  ASSERT_TRUE(areas.field_value(*ref, v));
  EXPECT_EQ(v.number, 20);

  EXPECT_FALSE(areas.field_ref("people", "NONE"));
  EXPECT_FALSE(areas.field_ref("NOBODY", "QTY"));
  EXPECT_FALSE(areas.field_ref(0, "QTY"));
  EXPECT_TRUE(areas.field_ref(2, "NAME"));

  // Once the area is closed, or holds another open of a table, the reference is stale.
  areas.close(1);
  EXPECT_FALSE(areas.field_value(*ref, v));
  ASSERT_TRUE(areas.select(1));
  ASSERT_TRUE(areas.use(path, false, "", 1, true));
  // The file, area number and field are the same as before, but the reference belongs to the
  // earlier open and is refused. A new one reads 5 from record 1.
  EXPECT_FALSE(areas.field_value(*ref, v));
  auto fresh = areas.field_ref("PEOPLE", "QTY");
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(areas.field_value(*fresh, v));
  EXPECT_EQ(v.number, 5);
}

}  // namespace
}  // namespace kaveld::platform
