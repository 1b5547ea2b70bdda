// The index services of a work area: opening with the table, choosing the order, walking
// it through the area, FOR tags, DBSEEK on text, numbers and dates, soft seek, and tags
// that cannot be followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/base/date.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/area_index.h"
#include "platform/index/cdx_builder.h"
#include "platform/index/key_encoding.h"
#include "platform/tables/create_table.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using testing::BuiltTag;

// One record of the table and, at the same time, the source of the keys expected in the tags. Its
// record number is its index in rows plus one. The day is a number from julian_day; 0 stands for
// no date and sorts before the real days.
struct Row {
  const char* code;
  double amount;
  std::int32_t day;
};

// Records 1 and 4 share this day, so the DAY tag holds a duplicate key. It must stand above rows,
// whose initialiser reads it: namespace-scope objects of one file are initialised in the order
// written.
const std::int32_t jan5 = julian_day(2000, 1, 5);
// The record numbers expected in the IndexServices tests follow from these values and their order.
// B10 stands in records 1 and 3 and the amount 12.00 in records 3 and 4, which gives equal keys;
// the amounts also include a negative one and zero.
const Row rows[] = {
    {"B10", 5.00, jan5},
    {"A20", -3.50, 0},
    {"B10", 12.00, julian_day(1999, 12, 31)},
    {"C05", 12.00, jan5},
    {"B2", 100.00, julian_day(2001, 6, 1)},
    {"AA", 0, julian_day(2000, 1, 1)},
};
// With six records the area reports record 7 once it is past the end, so a row added above changes
// this number too.
constexpr std::uint32_t eof_recno = 7;

// A tag over `rows`: keys computed here, sorted by key and record as the format keeps them.
BuiltTag tag_over(
    const char* name, const char* key_text, KeyType type, int length, const char* for_text = "",
    bool (*holds)(const Row&) = [](const Row&) { return true; }) {
  BuiltTag tag;
  tag.name = name;
  tag.key_text = key_text;
  tag.for_text = for_text;
  tag.key_length = length;
  tag.pad = CdxTag::pad_for(type);
  // The bit 0x08 marks a tag with a FOR condition. An empty for_text starts with its terminating
  // zero, which counts as false and gives 0x60.
  tag.options = *for_text ? 0x68 : 0x60;
  tag.leaf_capacity = 2;  // several levels even for six records
  for (std::uint32_t i = 0; i < std::size(rows); ++i) {
    // A row left out does not shift the numbers of the others: BIG takes the rows at indexes 2, 3
    // and 4 and enters them as records 3, 4 and 5.
    if (!holds(rows[i])) continue;
    const Row& r = rows[i];
    // The key type picks the member of the row, whatever key_text says. WIDE relies on this: its
    // text is amount, but its type is character, so it holds 6-byte keys made from the code.
    Value v = type == KeyType::character ? Value::of_text(r.code)
              : type == KeyType::date    ? Value::of_date(r.day)
                                         : Value::of_number(r.amount, 8, 2);
    std::string key;
    encode_key(v, type, length, key);
    tag.entries.push_back({key, i + 1});
  }
  // std::string compares bytes as unsigned values, so an encoded key whose first byte has its high
  // bit set sorts after those without it. Equal keys fall back on the record number, which puts
  // B10 of record 1 before B10 of record 3.
  std::sort(tag.entries.begin(), tag.entries.end(), [](const auto& a, const auto& b) {
    return a.key != b.key ? a.key < b.key : a.recno < b.recno;
  });
  return tag;
}

// Each test gets its own folder with T.DBF and t.cdx, opened together in one work area with no
// order chosen. The members are declared in the order they depend on each other: areas takes
// settings, and context takes areas, variables and settings.
class IndexServices : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<FieldDesc> fields{{"CODE", 'C', 6, 0}, {"AMOUNT", 'N', 8, 2}, {"DAY", 'D', 8, 0}};
    ASSERT_TRUE(create_table((dir / "T.DBF").string(), fields).ok());
    {
      // The inner block ends the life of this writing table before the index is written and the
      // work area opens the same file.
      auto opened = Table::open((dir / "T.DBF").string(), false, false);
      ASSERT_TRUE(opened.table) << opened.message();
      for (const Row& r : rows)
        opened.table->append(
            {Value::of_text(r.code), Value::of_number(r.amount, 8, 2), Value::of_date(r.day)});
    }
    // The position here is the tag number the tests use: CODE is 1, AMOUNT 2, DAY 3 and BIG 4. The
    // last three are well-formed tags on disk that dbsetorder refuses, for an unknown function, a
    // FOR condition that is a number, and a key length that does not fit the expression.
    std::vector<BuiltTag> tags{
        tag_over("CODE", "code", KeyType::character, 6),
        tag_over("AMOUNT", "amount", KeyType::numeric, 8),
        tag_over("DAY", "day", KeyType::date, 8),
        tag_over("BIG", "code", KeyType::character, 6, "amount > 10",
                 [](const Row& r) { return r.amount > 10; }),
        tag_over("UNKNOWN", "nosuch(code)", KeyType::character, 6),
        tag_over("NOTLOGIC", "code", KeyType::character, 6, "amount"),
        tag_over("WIDE", "amount", KeyType::character, 6),
    };
    // Lower-case name on disk: the table finds its index in any letter case.
    testing::write_file(dir / "t.cdx", testing::build_cdx(tags));
    // This comes before use, so that the index layer is in place when the table is opened and
    // t.cdx is opened with it.
    install_index_support(areas, context);
    std::string message;
    ASSERT_TRUE(areas.use((dir / "T.DBF").string(), false, "", 1, true, &message)) << message;
  }

  WorkArea& area() { return areas.current(); }

  // Collects the record numbers from top to end in the order now in force, or in record order when
  // there is none. It moves the area and leaves it at the end of the file, so a test that needs a
  // position must set it again.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> out;
    for (area().go_top(); !area().eof; area().skip(1)) out.push_back(area().recno);
    return out;
  }

  testing::ScratchDir dir;
  Settings settings;
  MemoryVariables variables;
  WorkAreas areas{settings};
  ExprContext context{areas, variables, settings};
};

TEST_F(IndexServices, OpensWithTheTableInNaturalOrder) {
  // The count includes the three tags that cannot be followed, as opening the index does not turn
  // them away.
  EXPECT_EQ(ix_tagcoun(areas), 7);
  EXPECT_EQ(ix_indexna(areas), "t.cdx");
  EXPECT_EQ(indexext(), ".CDX");
  EXPECT_EQ(indexord(areas), 0);
  // Number 0 asks for the key of the controlling order, which is empty while no order is set.
  // Other numbers name a tag counted from one, so 4 is BIG, the element at index 3 of the list
  // below.
  EXPECT_EQ(indexkey(areas, 0), "");
  EXPECT_EQ(indexkey(areas, 4), "code");
  auto info = ix_taginfo(areas);
  ASSERT_EQ(info.size(), 7u);
  EXPECT_EQ(info[3].name, "BIG");
  EXPECT_EQ(info[3].key, "code");
  EXPECT_EQ(info[3].filter, "amount > 10");
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(IndexServices, OrdersByNumberAndName) {
  ASSERT_TRUE(dbsetorder(areas, 1));
  EXPECT_EQ(indexord(areas), 1);
  EXPECT_EQ(indexkey(areas, 0), "code");
  // The keys run A20, AA, B10, B10, B2, C05: digits sort before letters, and B10 before B2 because
  // the comparison goes byte by byte and not by the number in the code.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 6, 1, 3, 5, 4}));
  ASSERT_TRUE(dbsetorder(areas, "amount"));
  EXPECT_EQ(indexord(areas), 2);
  // The amounts run -3.50, 0, 5, 12, 12, 100, so the negative key must sort below zero, and the
  // two equal ones stay in record order.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 6, 1, 3, 4, 5}));
  ASSERT_TRUE(dbsetorder(areas, 3));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 3, 6, 1, 4, 5}));
  area().go_bottom();
  EXPECT_EQ(area().recno, 5u);
  // The last three records in day order are 1, 4 and 5, so two steps back from 5 lead over 4 to 1.
  area().skip(-2);
  EXPECT_EQ(area().recno, 1u);
  ASSERT_TRUE(dbsetorder(areas, 0));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  auto missing = dbsetorder(areas, 9);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(), (dir / "t.cdx").string() + ": no tag number 9");
  EXPECT_FALSE(dbsetorder(areas, "NOSUCH"));
}

TEST_F(IndexServices, TheOrderFindsTheRecordTheAreaStandsOn) {
  ASSERT_TRUE(dbsetorder(areas, "CODE"));
  area().go_to(3);  // B10, the second of two equal keys
  // The place in the order is found by key and record together. A search by the key B10 alone
  // would stop at record 1 and step to 3 instead of 5.
  area().skip(1);
  EXPECT_EQ(area().recno, 5u);
  area().go_to(1);
  area().skip(-1);
  EXPECT_EQ(area().recno, 6u);
  // Changing the order keeps the record: from 6 (AA, amount 0) on in amount order.
  ASSERT_TRUE(dbsetorder(areas, "AMOUNT"));
  // The amount 0 of record 6 is followed by 5.00 in record 1, so the step starts from the record
  // kept and not from the top.
  area().skip(1);
  EXPECT_EQ(area().recno, 1u);
}

TEST_F(IndexServices, ForTagsHoldOnlyTheRecordsTheyAdmit) {
  ASSERT_TRUE(dbsetorder(areas, "BIG"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{3, 5, 4}));
  area().go_to(5);
  // In the CODE tag record 5 is followed by record 4 as well, but here the entry is found in a tag
  // of just three keys.
  area().skip(1);
  EXPECT_EQ(area().recno, 4u);
  // Record 1 is not in the tag: moving on from it finds no place in the order.
  area().go_to(1);
  area().skip(1);
  EXPECT_TRUE(area().eof);
}

// One search and where it must leave the area. There is no member for the end of the file, because
// a record number equal to eof_recno already says it.
struct SeekCase {
  const char* tag;
  Value value;
  // An empty value leaves the choice to the softseek setting, which is off in these cases; true
  // lands a miss on the next higher key.
  std::optional<bool> soft;
  bool found;
  std::uint32_t recno;
};

TEST_F(IndexServices, SeekFindsTheFirstMatchingKey) {
  // A text longer than the key cannot match, even when the key is its beginning: B10, four blanks
  // and X has 8 bytes against 6, misses both B10 entries and, sought softly, lands on B2 in record
  // 5. Lower-case b10 sorts above the capitals and so runs off the end. An empty text begins every
  // key and matches the first, A20 in record 2.
  const SeekCase cases[] = {
      // Text: the first key that begins with the value, the lowest record among equals.
      {"CODE", Value::of_text("B10"), std::nullopt, true, 1},
      {"CODE", Value::of_text("B"), std::nullopt, true, 1},
      {"CODE", Value::of_text("B2"), std::nullopt, true, 5},
      {"CODE", Value::of_text("B2 "), std::nullopt, true, 5},
      {"CODE", Value::of_text("B10   "), std::nullopt, true, 1},
      {"CODE", Value::of_text(""), std::nullopt, true, 2},
      {"CODE", Value::of_text("B3"), std::nullopt, false, eof_recno},
      {"CODE", Value::of_text("B3"), true, false, 4},
      {"CODE", Value::of_text("b10"), true, false, eof_recno},
      {"CODE", Value::of_text("B10    X"), std::nullopt, false, eof_recno},
      {"CODE", Value::of_text("B10    X"), true, false, 5},
      // Numbers and dates by value.
      {"AMOUNT", Value::of_number(12, 10, 0), std::nullopt, true, 3},
      {"AMOUNT", Value::of_number(-3.5, 5, 1), std::nullopt, true, 2},
      {"AMOUNT", Value::of_number(0, 1, 0), std::nullopt, true, 6},
      {"AMOUNT", Value::of_number(11.99, 5, 2), std::nullopt, false, eof_recno},
      {"AMOUNT", Value::of_number(11.99, 5, 2), true, false, 3},
      {"AMOUNT", Value::of_number(-10, 3, 0), true, false, 2},
      {"AMOUNT", Value::of_number(1000, 4, 0), true, false, eof_recno},
      {"DAY", Value::of_date(jan5), std::nullopt, true, 1},
      {"DAY", Value::of_date(0), std::nullopt, true, 2},
      {"DAY", Value::of_date(julian_day(2000, 1, 2)), true, false, 1},
      {"DAY", Value::of_date(julian_day(2002, 1, 1)), true, false, eof_recno},
      // A FOR tag seeks among the records it holds.
      {"BIG", Value::of_text("A"), true, false, 3},
      {"BIG", Value::of_text("C05"), std::nullopt, true, 4},
      {"BIG", Value::of_text("A20"), std::nullopt, false, eof_recno},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(dbsetorder(areas, c.tag));
    // Each case starts from the same record, so a search that leaves the area alone is not covered
    // by where the previous case ended.
    area().go_to(2);
    bool found = dbseek(areas, c.value, c.soft);
    std::string what = std::string(c.tag) + " " + c.value.text + std::to_string(c.value.number);
    EXPECT_EQ(found, c.found) << what;
    EXPECT_EQ(area().found, c.found) << what;
    EXPECT_EQ(area().recno, c.recno) << what;
    EXPECT_EQ(area().eof, c.recno == eof_recno) << what;
  }
}

TEST_F(IndexServices, SoftSeekSettingAndFoundLifetime) {
  ASSERT_TRUE(dbsetorder(areas, "CODE"));
  // The setting is changed after the areas were built and still takes effect, so it is read when
  // the search is made.
  settings.softseek = true;
  EXPECT_FALSE(dbseek(areas, Value::of_text("B3")));
  EXPECT_EQ(area().recno, 4u);
  // An argument given outright overrides the setting, here turning a soft search into an exact
  // one.
  EXPECT_FALSE(dbseek(areas, Value::of_text("B3"), false));
  EXPECT_TRUE(area().eof);
  settings.softseek = false;
  EXPECT_TRUE(dbseek(areas, Value::of_text("AA")));
  EXPECT_TRUE(area().found);
  // Moving the area clears found, even though the step from AA lands on a valid record, 1.
  area().skip(1);
  EXPECT_EQ(area().recno, 1u);
  EXPECT_FALSE(area().found);
}

// The same key sought again, after the area moved in the order or by record number, or
// after a soft seek that missed, finds the same entry as the first time.
TEST_F(IndexServices, SeekingTheSameKeyAgainFindsItAgain) {
  ASSERT_TRUE(dbsetorder(areas, "CODE"));
  // Returns the result and the position together, so that one comparison checks both.
  const auto seek = [&](const char* text, bool soft = false) {
    bool found = dbseek(areas, Value::of_text(text), soft);
    return std::pair{found, area().recno};
  };
  using Outcome = std::pair<bool, std::uint32_t>;
  EXPECT_EQ(seek("B10"), (Outcome{true, 1}));
  EXPECT_EQ(seek("B10"), (Outcome{true, 1}));
  area().skip(1);
  EXPECT_EQ(area().recno, 3u);
  // Record 3 also has the key B10, so a search that stayed on a matching entry would answer 3; it
  // must go back to the first.
  EXPECT_EQ(seek("B10"), (Outcome{true, 1}));
  area().go_to(4);
  EXPECT_EQ(seek("B10"), (Outcome{true, 1}));
  EXPECT_EQ(seek("B3", true), (Outcome{false, 4}));
  area().skip(-1);
  EXPECT_EQ(seek("B3", true), (Outcome{false, 4}));
  // The soft search before this left the area on record 4. The exact search for the same text must
  // not reuse that place and has to end past the last record.
  EXPECT_EQ(seek("B3"), (Outcome{false, eof_recno}));
  EXPECT_EQ(seek("B3"), (Outcome{false, eof_recno}));
  EXPECT_EQ(seek("B"), (Outcome{true, 1}));
}

TEST_F(IndexServices, SeekWithoutAnOrderOrWithAValueOfAnotherType) {
  area().go_to(3);
  EXPECT_FALSE(dbseek(areas, Value::of_text("B10")));
  EXPECT_EQ(area().recno, 3u);  // no controlling order: no effect
  ASSERT_TRUE(dbsetorder(areas, "AMOUNT"));
  std::string problem;
  // Softness does not help when the types differ: there is no next higher key to land on, so the
  // area goes to the end and the reason is handed back.
  EXPECT_FALSE(dbseek(areas, Value::of_text("B10"), true, &problem));
  EXPECT_TRUE(area().eof);
  EXPECT_EQ(problem, (dir / "t.cdx").string() +
                         ": tag AMOUNT has numeric keys; the value sought is character");
}

TEST_F(IndexServices, TagsThatCannotBeFollowedAreRefusedWhenChosen) {
  ASSERT_TRUE(dbsetorder(areas, "CODE"));
  const std::string file = (dir / "t.cdx").string();
  struct Case {
    const char* tag;
    std::string message;
  };
  // The messages are compared as beginnings, because the one for UNKNOWN goes on with the reason
  // the expression gave.
  const Case cases[] = {
      {"UNKNOWN", file + ": tag UNKNOWN has the key expression nosuch(code): "},
      {"NOTLOGIC", file + ": tag NOTLOGIC has the FOR condition amount, which is not logical"},
      {"WIDE", file + ": tag WIDE holds keys of 6 bytes, which no numeric key has"},
  };
  for (const auto& c : cases) {
    Status r = dbsetorder(areas, c.tag);
    EXPECT_FALSE(r.ok()) << c.tag;
    EXPECT_EQ(r.message().substr(0, c.message.size()), c.message) << c.tag;
    EXPECT_EQ(indexord(areas), 1) << c.tag;  // the order in force stays
  }
}

TEST_F(IndexServices, SetIndexAndClearIndex) {
  dbclearind(areas);
  EXPECT_EQ(ix_tagcoun(areas), 0);
  EXPECT_EQ(ix_indexna(areas), "");
  EXPECT_FALSE(dbsetorder(areas, 1));
  // Order 0 asks for record order and needs no index, so it succeeds where order 1 has just
  // failed.
  EXPECT_TRUE(dbsetorder(areas, 0));
  ASSERT_TRUE(dbsetindex(context, (dir / "T.CDX").string()));
  EXPECT_EQ(ix_tagcoun(areas), 7);
  // Opening an index does not choose an order; that takes a dbsetorder call.
  EXPECT_EQ(indexord(areas), 0);
  Status bad = dbsetindex(context, (dir / "T.DBF").string());
  EXPECT_FALSE(bad.ok());
  // The size follows from the table: a header of 32 + 3 * 32 + 1 = 129 bytes, six records of 1 + 6
  // + 8 + 8 = 23 bytes and one end byte make 268. A change to the fields or rows changes it.
  EXPECT_EQ(bad.message(), (dir / "T.DBF").string() +
                               ": file is 268 bytes, too short for a compound index (truncated?)");
  EXPECT_EQ(ix_tagcoun(areas), 7);  // the index that was open stays
}

// Work areas with the index layer installed.
struct IndexedAreas {
  Settings settings;
  MemoryVariables variables;
  WorkAreas areas{settings};
  ExprContext context{areas, variables, settings};
  // The body runs after the members are built, so areas and context exist when the layer is
  // installed, and a table opened later brings its index with it.
  IndexedAreas() { install_index_support(areas, context); }
};

// The fixture tables of other tools: their tags through our expression language.
TEST(IndexServicesOnFixtures, FixtureTagsAsControllingOrders) {
  struct Case {
    const char* table;
    const char* tag;
    std::vector<std::uint32_t> order;
  };
  // The issue115 index holds one key for a table of nine records, and the walk must give that
  // single record and not fill in the rest.
  const Case cases[] = {
      {"fox-rooms/rooms.dbf", "AUDIO", {23, 28, 24, 18, 19, 20, 21, 22, 33, 34, 35, 39, 25}},
      {"fox-rooms/rooms.dbf", "FILM", {36, 37, 29, 30, 31, 32}},
      {"vfp-foxprodb/contacts.dbf", "TYPE_ID", {2, 4, 5, 1, 3}},
      {"foxpro2-fpt/issue115.dbf", "DENUMIRE", {1}},
  };
  for (const auto& c : cases) {
    IndexedAreas indexed;
    WorkAreas& areas = indexed.areas;
    std::string message;
    ASSERT_TRUE(areas.use(testing::interop_fixture(c.table).string(), false, "", 1, true, &message))
        << message;
    Status r = dbsetorder(areas, c.tag);
    ASSERT_TRUE(r.ok()) << r.message();
    std::vector<std::uint32_t> order;
    WorkArea& a = areas.current();
    for (a.go_top(); !a.eof; a.skip(1)) order.push_back(a.recno);
    EXPECT_EQ(order, c.order) << c.table << " " << c.tag;
  }
}

TEST(IndexServicesOnFixtures, IntegerAndNullableKeysAreSought) {
  IndexedAreas indexed;
  WorkAreas& areas = indexed.areas;
  ASSERT_TRUE(
      areas.use(testing::interop_fixture("vfp-foxprodb/calls.dbf").string(), false, "", 1, true));
  ASSERT_TRUE(dbsetorder(areas, "CALL_ID"));
  EXPECT_TRUE(dbseek(areas, Value::of_number(7, 11, 0)));
  EXPECT_EQ(areas.current().recno, 7u);
  // The value 6.5 has no integer key. It must be neither cut to 6 nor rounded to 7 and reported as
  // found; the soft search passes on to the next key, 7.
  EXPECT_FALSE(dbseek(areas, Value::of_number(6.5, 11, 1), true));
  EXPECT_EQ(areas.current().recno, 7u);
  ASSERT_TRUE(areas.use(testing::interop_fixture("vfp-xsource/employees.dbf").string(), false, "",
                        1, true));
  ASSERT_TRUE(dbsetorder(areas, "LASTNAME"));
  // The text is given without a marker byte, though nullable keys carry one in front, and its
  // three letters are enough to match a longer name.
  EXPECT_TRUE(dbseek(areas, Value::of_text("Dav")));
  EXPECT_EQ(areas.current().recno, 1u);
}

// A tag a database program made on a date-time field: walked in the order of its keys,
// and sought with a date-time or a date.
TEST(IndexServicesOnFixtures, DateTimeKeysAreWalkedAndSought) {
  IndexedAreas indexed;
  WorkAreas& areas = indexed.areas;
  std::string message;
  ASSERT_TRUE(areas.use(
      testing::shared_fixture("foreign-tables/go-dbase-database/expense reports.dbf").string(),
      false, "", 1, true, &message))
      << message;
  Status r = dbsetorder(areas, "DATESUBMIT");
  ASSERT_TRUE(r.ok()) << r.message();
  WorkArea& a = areas.current();
  std::vector<std::uint32_t> order;
  for (a.go_top(); !a.eof; a.skip(1)) order.push_back(a.recno);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 1, 3}));  // January, March, April 1995
  order.clear();
  // The backward walk ends on bof, which the step before the first entry sets, as eof ends the
  // forward one.
  for (a.go_bottom(); !a.bof; a.skip(-1)) order.push_back(a.recno);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 1, 2}));

  // Built by hand from a day and a time. With millis not set, the value stands for midnight, which
  // is what the index stores for this record.
  Value march;
  march.type = ValueType::datetime;
  march.day = julian_day(1995, 3, 1);
  EXPECT_TRUE(dbseek(areas, march));
  EXPECT_EQ(a.recno, 1u);
  march.millis = 1;  // a moment after the stored midnight: the next key, April's
  EXPECT_FALSE(dbseek(areas, march, true));
  EXPECT_EQ(a.recno, 3u);
  // A plain date is accepted on date-time keys and matches the entry at midnight of that day.
  EXPECT_TRUE(dbseek(areas, Value::of_date(julian_day(1995, 1, 31))));
  EXPECT_EQ(a.recno, 2u);
}

}  // namespace
}  // namespace kaveld::platform
