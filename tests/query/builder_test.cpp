// The query builder driven by keys, as the operator uses it: its frame, each menu entry,
// value entry with F2 and F3, the limits and refusals, and what it leaves behind.
#include "query/query_builder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "platform/tables/table.h"
#include "query/saved_queries.h"
#include "query_fixture.h"
#include "support/test_support.h"

namespace kaveld::query {
namespace {

namespace keys = platform::keys;
using ui::testing::text_at;

// Keys: a text types its characters; numbers are key codes.
struct Key {
  Key(int code) : codes{code} {}
  Key(const char* text) {
    for (const char* p = text; *p; ++p) codes.push_back(static_cast<unsigned char>(*p));
  }
  std::deque<int> codes;
};

class Builder : public ::testing::Test {
 protected:
  void SetUp() override { testing::make_customers(d); }
  std::string run(std::initializer_list<Key> keys, std::string start = " ", bool savq = true) {
    for (const Key& k : keys)
      d.backend().keys.insert(d.backend().keys.end(), k.codes.begin(), k.codes.end());
    QueryContext context{d.runtime(), d.toolkit(), savq};
    std::string result = query(context, std::move(start));
    EXPECT_TRUE(d.backend().keys.empty()) << d.backend().keys.size() << " keys left";
    return result;
  }
  // How many screens shown had a message box with `line` on its first row (row 9), and
  // `second` on the row below.
  int told(std::string_view line, std::string_view second = {}) {
    int n = 0;
    for (const platform::Screen& s : d.backend().shown)
      if (s.row_text(9).find(line) != std::string::npos &&
          s.row_text(10).find(second) != std::string::npos)
        ++n;
    return n;
  }
  // The screen shown when the n-th wait from the end began.
  const platform::Screen& at(std::size_t back = 0) { return d.waited_on(back); }
  ui::testing::DialogueRuntime d;
};

TEST_F(Builder, BuildsTwoConditionsJoinedByAnd) {
  const std::string q = run({keys::enter,                          // Build a new Query
                             keys::down, keys::enter,              // CITY
                             keys::enter,                          // =
                             "NEW YORK", keys::enter,              // the value
                             "A",                                  // AND
                             keys::down, keys::down, keys::enter,  // AMTDUE
                             keys::enter,                          // =
                             "500", keys::enter,                   // the value
                             "D",                                  // DONE
                             "Q"});
  EXPECT_EQ(q, "  (CITY=\"NEW YORK\").AND.(AMTDUE=500.00)");
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_TRUE(d.screen().cursor_visible());
}

TEST_F(Builder, FrameAndMenuAsDrawn) {
  run({"Q"});
  const platform::Screen& s = at();
  EXPECT_EQ(text_at(s, 1, 5, 22), "[Online Query Builder]");
  const char* const prompts[] = {"Build a new Query",
                                 "Add to current query",
                                 "Count # records which match current Query",
                                 "Zap (remove) existing Query",
                                 "Save current Query to disk",
                                 "Restore Query from disk",
                                 "Edit current Query",
                                 "View records which match current Query",
                                 "Quit"};
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(text_at(s, 2 + k, 3, static_cast<int>(std::string(prompts[k]).size())), prompts[k]);
  const std::string definition =
      "Definition:  A Query is a CONDITION to be met when selecting records";
  const std::string example =
      "                  Example: CITY = NEW YORK .AND. AMTDUE = 500.00    ";
  EXPECT_EQ(text_at(s, 14, 2, static_cast<int>(definition.size())), definition);
  EXPECT_EQ(text_at(s, 15, 2, static_cast<int>(example.size())), example);
  EXPECT_EQ(text_at(s, 18, 2, 8), "[Query:]");
  EXPECT_EQ(s.cell(1, 1).ch, 0xDA);
  EXPECT_EQ(s.cell(23, 78).ch, 0xD9);
  // The screen behind the builder is dimmed.
  EXPECT_EQ(s.cell(0, 0).attr, 8);
  EXPECT_EQ(s.cell(24, 79).attr, 8);
  EXPECT_FALSE(s.cursor_visible());
}

TEST_F(Builder, NoTableOpenReturnsEmptyShowingNothing) {
  d.runtime().areas().close_all();
  d.mark_screen();
  EXPECT_EQ(run({}), "");
  EXPECT_TRUE(d.backend().shown.empty());
  EXPECT_TRUE(d.screen_as_before());
}

// Each kind of condition as the operator enters it: the keys after "Build a new Query"
// up to the connector menu, and the query they give.
TEST_F(Builder, ConditionsEnteredByKeys) {
  struct Case {
    std::initializer_list<Key> keys;
    std::string query;
  };
  const Key down = keys::down, enter = keys::enter, esc = keys::escape;
  const Case cases[] = {
      // CITY, "=", a blank value; "<>" and ">" with a blank value.
      {{down, enter, enter, enter}, "  (EMPTY(CITY))"},
      {{down, enter, down, enter, enter}, "  (!EMPTY(CITY))"},
      {{down, enter, down, down, down, enter, enter}, "  (CITY>\"\")"},
      // NAME contains / is similar to.
      {{enter, down, down, down, down, down, down, enter, "MIT", enter}, "  (\"MIT\"$NAME)"},
      {{enter, down, down, down, down, down, down, down, enter, "SMYTH", enter},
       "  (QLIKE(NAME,\"SMYTH\"))"},
      // A value typed with a double quote in it.
      {{down, enter, enter, "SAY \"HI\"", enter}, "  (CITY='SAY \"HI\"')"},
      // AMTDUE (N 8,2) "=" 500.00; QTY (N 3) "<" 3.
      {{down, down, enter, enter, "500", enter}, "  (AMTDUE=500.00)"},
      {{down, down, down, enter, down, down, enter, "3", enter}, "  (QTY<3)"},
      // DUE "=" 12/31/99 (typing to the end of a field ends the read).
      {{down, down, down, down, down, down, enter, enter, "123199"}, "  (DUE=CTOD(\"12/31/99\"))"},
      // ACTIVE answered T, F, and left with Escape.
      {{down, down, down, down, down, down, down, down, enter, "T"}, "  (ACTIVE)"},
      {{down, down, down, down, down, down, down, down, enter, "F"}, "  (!ACTIVE)"},
      {{down, down, down, down, down, down, down, down, enter, esc}, "  (!ACTIVE)"},
      // Escape leaves the value as it was: a blank character value.
      {{enter, enter, esc}, "  (EMPTY(NAME))"},
  };
  for (const Case& c : cases) {
    std::vector<Key> all{keys::enter};
    all.insert(all.end(), c.keys.begin(), c.keys.end());
    for (const Key& k : all)
      d.backend().keys.insert(d.backend().keys.end(), k.codes.begin(), k.codes.end());
    EXPECT_EQ(run({"D", "Q"}), c.query);
  }
}

TEST_F(Builder, F2TakesAFieldOfTheSameType) {
  // NAME "=" F2: the list of character fields; CITY chosen.
  EXPECT_EQ(
      run({keys::enter, keys::enter, keys::enter, keys::f2, keys::down, keys::enter, "D", "Q"}),
      "  (NAME=CITY)");
  // The list the F2 key showed: the character fields in its window at (5, 30)-(15, 60).
  bool listed = false;
  for (const platform::Screen& s : d.backend().shown)
    if (text_at(s, 5, 34, 12) == "[Pick Field]" && text_at(s, 6, 34, 4) == "NAME" &&
        text_at(s, 7, 34, 4) == "CITY" && text_at(s, 8, 34, 6) == "      ")
      listed = true;
  EXPECT_TRUE(listed);
  // ACTIVE with F2 OK2.
  EXPECT_EQ(
      run({keys::enter, keys::down, keys::down, keys::down, keys::down, keys::down, keys::down,
           keys::down, keys::down, keys::enter, keys::f2, keys::down, keys::enter, "D", "Q"}),
      "  (ACTIVE=OK2)");
}

TEST_F(Builder, F3TypesAValueFromARecord) {
  // CITY "=" F3: the records' CITY values; the second (BOSTON) chosen.
  EXPECT_EQ(run({keys::enter, keys::down, keys::enter, keys::enter, keys::f3, keys::down,
                 keys::enter, keys::enter, "D", "Q"}),
            "  (CITY=\"BOSTON\")");
  // AMTDUE "=" F3 on the first record: its number typed as text.
  EXPECT_EQ(run({keys::enter, keys::down, keys::down, keys::enter, keys::enter, keys::f3,
                 keys::enter, keys::enter, "D", "Q"}),
            "  (AMTDUE=500.00)");
}

// A ";" in the chosen value is typed as a ";": it neither ends the value nor leaves keys
// behind for the screens after it.
TEST_F(Builder, F3TypesASemicolonAsItStands) {
  using ui::testing::text;
  const platform::Value none = platform::Value::of_date(0);
  d.runtime().areas().area(1).table->append(
      {text("LEE"), text("A;B"), testing::money(1), platform::Value::of_number(1, 3, 0),
       platform::Value::of_number(1, 6, 2), testing::money(1), none, none,
       platform::Value::of_logical(false), platform::Value::of_logical(false)});
  EXPECT_EQ(run({keys::enter, keys::down, keys::enter, keys::enter, keys::f3, keys::end,
                 keys::enter, keys::enter, "D", "Q"}),
            "  (CITY=\"A;B\")");
}

TEST_F(Builder, ArithmeticChainsAnotherNumericField) {
  // PRICE "*" QTY, then "=" and F2 PAID.
  const Key d8[] = {keys::down, keys::down, keys::down, keys::down,
                    keys::down, keys::down, keys::down, keys::down};
  (void)d8;
  EXPECT_EQ(
      run({keys::enter, keys::down,  keys::down,  keys::down, keys::down,  keys::enter,  // PRICE
           keys::down,  keys::down,  keys::down,  keys::down, keys::down,  keys::down,
           keys::down,  keys::down,  keys::enter,                           // *
           keys::down,  keys::enter,                                        // QTY
           keys::enter,                                                     // =
           keys::f2,    keys::down,  keys::down,  keys::down, keys::enter,  // PAID
           "D",         "Q"}),
      "  (PRICE*QTY=PAID)");
  // AMTDUE "-" PAID ">" 100.
  EXPECT_EQ(run({keys::enter, keys::down,  keys::down, keys::enter, keys::down, keys::down,
                 keys::down,  keys::down,  keys::down, keys::down,  keys::down, keys::enter,
                 keys::down,  keys::down,  keys::down, keys::enter, keys::down, keys::down,
                 keys::down,  keys::enter, "100",      keys::enter, "D",        "Q"}),
            "  (AMTDUE-PAID>100.00)");
}

TEST_F(Builder, ConnectorsWithNot) {
  EXPECT_EQ(run({keys::enter, keys::down,  keys::enter, keys::enter, "BOSTON",
                 keys::enter, keys::down,  keys::down,  keys::down,  keys::enter,  // AND NOT
                 keys::down,  keys::down,  keys::down,  keys::down,  keys::down,
                 keys::down,  keys::down,  keys::down,  keys::enter, "T",          // ACTIVE
                 keys::down,  keys::down,  keys::down,  keys::down,  keys::enter,  // OR NOT
                 keys::down,  keys::down,  keys::down,  keys::enter, keys::enter,
                 "1",         keys::enter, "D",         "Q"}),
            "  (CITY=\"BOSTON\").AND.!(ACTIVE).OR.!(QTY=1)");
}

TEST_F(Builder, AddToCurrentQueryAsksTheConnectorFirst) {
  EXPECT_EQ(run({"A", "O", keys::down, keys::down, keys::down, keys::enter, keys::enter, "1",
                 keys::enter, "D", "Q"},
                " (ACTIVE)"),
            " (ACTIVE).OR.(QTY=1)");
  // DONE or Escape at the connector menu adds nothing.
  EXPECT_EQ(run({"A", "D", "A", keys::escape, "Q"}, " (ACTIVE)"), " (ACTIVE)");
}

TEST_F(Builder, EscapeAtTheFirstFieldPickerKeepsTheOldQuery) {
  EXPECT_EQ(run({keys::enter, keys::escape, "Q"}, " (ACTIVE)"), " (ACTIVE)");
}

TEST_F(Builder, ChoicesNeedingAQueryDoNothingWhileItIsBlank) {
  // Add, Count, Save and View, and Escape, bring the menu back at once: had any of them
  // opened a window, the keys after it would have been taken by it.
  EXPECT_EQ(run({"A", "C", "S", "V", keys::escape, "Q"}, "   "), "   ");
  for (std::size_t back = 0; back < 6; ++back)
    EXPECT_EQ(text_at(at(back), 5, 20, 3), "tin") << back;  // no window over the menu
}

TEST_F(Builder, MemoFieldsAreRefused) {
  // NOTES is the eleventh field.
  std::vector<Key> to_notes{keys::enter};
  for (int k = 0; k < 10; ++k) to_notes.push_back(keys::down);
  for (const Key& k : to_notes)
    d.backend().keys.insert(d.backend().keys.end(), k.codes.begin(), k.codes.end());
  EXPECT_EQ(run({keys::enter, keys::enter, keys::escape, "Q"}), " ");
  EXPECT_GT(told("Fields of type MEMO not allowed in query"), 0);
}

TEST_F(Builder, FieldsWithoutOperatorsAreRefusedByTheirType) {
  // CALL_DATE, the third field of a table another program wrote, holds dates with times.
  for (const char* file : {"calls.dbf", "calls.FPT", "calls.CDX"})
    std::filesystem::copy_file(
        kaveld::testing::interop_fixture(std::string("vfp-foxprodb/") + file), file);
  std::string message;
  ASSERT_TRUE(d.runtime().areas().use("calls.dbf", false, "", 0, false, &message)) << message;
  EXPECT_EQ(run({keys::enter, keys::down, keys::down, keys::enter, keys::enter, keys::escape, "Q"}),
            " ");
  EXPECT_GT(told("Fields of type DATETIME not allowed in query"), 0);
}

TEST_F(Builder, ADamagedIndexOfTheOrderIsToldOnceAndTheBuilderGoesOn) {
  // The tag's root leaf claims 300 keys: the top of its order cannot be found. The builder
  // says so once, on entry, and its menu still works (a count walks in natural order).
  d.runtime().areas().close_all();
  ui::testing::make_table(d.runtime(), "TAGGED.DBF", {{"NAME", 'C', 10, 0}},
                          {{ui::testing::text("B")}, {ui::testing::text("A")}}, {{"NAME", "NAME"}});
  d.runtime().areas().close_all();
  std::string cdx = kaveld::testing::read_file("TAGGED.CDX");
  ASSERT_EQ(cdx.size(), 3072u);  // the file's header and tag list, the tag's header, its leaf
  cdx[2560 + 2] = 0x2C;
  cdx[2560 + 3] = 0x01;
  kaveld::testing::write_file("TAGGED.CDX", cdx);
  std::string message;
  ASSERT_TRUE(d.runtime().areas().use("TAGGED.DBF", false, "", 0, false, &message)) << message;
  ASSERT_TRUE(platform::dbsetorder(d.runtime().areas(), "NAME").ok());
  EXPECT_EQ(run({keys::enter, "C", keys::enter, "Q"}, " (NAME>\"A\")"), " (NAME>\"A\")");
  EXPECT_GT(told("TAGGED.CDX: tag NAME:"), 0);
  EXPECT_EQ(text_at(at(1), 7, 35, 26), "         1 matches found  ");
}

TEST_F(Builder, LengthLimit) {
  // 200 characters: NAME="ABCDEFGHIJ" after .AND. (24 characters) is refused with the
  // message and the query stays; NAME="A" (15) is taken.
  const std::string base = " " + std::string(197, 'x') + "()";
  ASSERT_EQ(base.size(), 200u);
  const std::string refused = run(
      {"A", "A", keys::enter, keys::enter, "ABCDEFGHIJ", keys::enter, keys::enter, "D", "Q"}, base);
  EXPECT_EQ(refused, base);
  EXPECT_GT(told("QUERY HAS REACHED LENGTH LIMIT"), 0);
  EXPECT_EQ(run({"A", "A", keys::enter, keys::enter, "A", keys::enter, "D", "Q"}, base),
            base + ".AND.(NAME=\"A\")");
}

TEST_F(Builder, ZapRemovesTheQuery) {
  EXPECT_EQ(run({"Z", "Q"}, " (ACTIVE)"), "");
}

TEST_F(Builder, QueryShownInItsFrame) {
  std::string long_query = " ";
  while (long_query.size() < 215) long_query += "(QTY>1).OR.";
  long_query.resize(219);
  run({"Q"}, long_query);
  const platform::Screen& s = at();
  for (int row = 0; row < 4; ++row) {
    const std::string slice = long_query.substr(static_cast<std::size_t>(row) * 70, 70);
    EXPECT_EQ(text_at(s, 19 + row, 3, static_cast<int>(slice.size())), slice);
  }
  EXPECT_EQ(text_at(s, 22, 12, 66), std::string(66, ' '));
}

TEST_F(Builder, EditChecksTheTextWithTheTableLayer) {
  // A condition typed over the blank text is taken, trimmed.
  EXPECT_EQ(run({"E", "QTY>1 .AND. ACTIVE", keys::enter, keys::enter, "Q"}, ""),
            "QTY>1 .AND. ACTIVE");
  const platform::Screen& s = at(1);  // the Save ? prompt over the edit window
  EXPECT_EQ(text_at(s, 13, 2, 12), "[Edit Query]");
  EXPECT_EQ(text_at(s, 15, 2, 6), "Query:");
  // A syntax error, an unknown name and a text that is no condition are refused with the
  // two lines; NO keeps the query too.
  for (const char* bad : {"QTY>", "NOSUCH>1", "NAME"}) {
    EXPECT_EQ(run({"E", bad, keys::enter, keys::enter, keys::enter, "Q"}, ""), "") << bad;
    EXPECT_GT(told("That query doesn't seem to match this database",
                   "Or an invalid expression has been used"),
              0)
        << bad;
  }
  EXPECT_EQ(run({"E", "QTY>1", keys::enter, "N", "Q"}, " (ACTIVE)"), " (ACTIVE)");
}

TEST_F(Builder, CountShowsTheMatches) {
  EXPECT_EQ(run({"C", keys::enter, "Q"}, " (ACTIVE)"), " (ACTIVE)");
  const platform::Screen& s = at(1);
  EXPECT_EQ(text_at(s, 5, 22, 26), "[Count matches for Query:]");
  EXPECT_EQ(text_at(s, 6, 22, 10), "Counting  ");
  // The last match was record 5, the second.
  EXPECT_EQ(text_at(s, 6, 35, 26), "         5 records counted");
  EXPECT_EQ(text_at(s, 7, 35, 26), "         2 matches found  ");
  EXPECT_EQ(text_at(s, 8, 22, 11), "Press a key");
  // The index order is back afterwards.
  EXPECT_EQ(d.runtime().areas().current().recno, 1u);
}

TEST_F(Builder, AQueryFailingOnARecordIsReportedAndTheBuilderGoesOn) {
  // Record 5 alone has QTY > 5: there NAME > 1 compares a text with a number.
  const std::string failing = " (IIF(QTY>5,NAME>1,.F.))";
  EXPECT_EQ(run({"C", keys::enter, "V", keys::enter, "Q"}, failing), failing);
  EXPECT_GE(told("The query fails on record 5"), 2);
}

TEST_F(Builder, AMemoFileFaultWhileCountingOrViewingIsReportedAndTheBuilderGoesOn) {
  // Record 5's NOTES points at block 99 of a memo file that has one block.
  d.runtime().areas().close(d.runtime().areas().selected());
  const std::size_t header = 32 + 32 * 11 + 1, record = 76, notes = 66;
  {
    std::fstream dbf("CUSTOMER.DBF", std::ios::in | std::ios::out | std::ios::binary);
    dbf.seekp(static_cast<std::streamoff>(header + 4 * record + notes));
    dbf << "        99";
  }
  std::string message;
  ASSERT_TRUE(d.runtime().areas().use("CUSTOMER.DBF", false, "", 0, false, &message)) << message;
  const std::string query = " (\"X\"$NOTES)";
  EXPECT_EQ(run({"C", keys::enter, "V", keys::enter, "Q"}, query), query);
  EXPECT_GE(told("The query fails on record 5", "past the end of the memo file"), 2);
}

}  // namespace
}  // namespace kaveld::query
