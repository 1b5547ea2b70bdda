// The report definition file: the bytes the writer makes against hand-made files, loading
// them back, what the writer refuses and what the reader refuses (leaving the state as it
// was).
#include "definitions/definition_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "definitions/definition_file.h"
#include "definitions/definition_state.h"
#include "support/test_support.h"

namespace kaveld::definitions {
namespace {

using engine::ReportDefinition;
using testing::saved_members;

// Returns the file as stored, including the final 0x1A. Tests that need the bare content take that
// byte off themselves.
std::string fixture_bytes(const std::string& name) {
  return kaveld::testing::read_file(kaveld::testing::fixture("definitions/" + name));
}

// Pairs a hand-made file with the function that builds the state it stands for. A function rather
// than a stored state gives each use a fresh copy.
struct SavedReport {
  const char* file;
  ReportDefinition (*state)();
};

// The three entries cover a one-table report and both relational kinds. The writing test and the
// loading test share this list, so a new entry is checked in both directions.
const SavedReport saved_reports[] = {
    {"ONETABLE.RPC", testing::one_table},
    {"RELONE.RPC", testing::relational_one},
    {"RELTWO.RPC", testing::relational_two},
};

TEST(DefinitionFile, WritesTheHandMadeFilesByteForByte) {
  kaveld::testing::ScratchDir dir;
  for (const SavedReport& r : saved_reports) {
    SCOPED_TRACE(r.file);
    const std::string path = (dir / r.file).string();
    // The writer puts the 0x1A after the content itself; definition_content leaves it out, as the
    // next test shows by adding it.
    ASSERT_TRUE(write_definition(path, r.state()).ok());
    EXPECT_EQ(kaveld::testing::read_file(path), fixture_bytes(r.file));
  }
}

// Loading a file and saving the state again gives the same file: an "R1" file still
// starts with "3".
TEST(DefinitionFile, LoadsTheHandMadeFilesAndSavesThemAgainUnchanged) {
  kaveld::testing::ScratchDir dir;
  for (const SavedReport& r : saved_reports) {
    SCOPED_TRACE(r.file);
    ReportDefinition loaded;
    const platform::Status read = read_definition(
        kaveld::testing::fixture("definitions/" + std::string(r.file)).string(), loaded);
    ASSERT_TRUE(read.ok()) << read.message();
    // Comparing the state as well as the bytes catches a value loaded into the wrong member, which
    // could still be written back to the right place if the writer made the same mistake.
    EXPECT_EQ(saved_members(loaded), saved_members(r.state()));
    EXPECT_EQ(definition_content(loaded) + '\x1A', fixture_bytes(r.file));
  }
}

TEST(DefinitionFile, RelationalOneLoadsAsTwoTablesMarkedThree) {
  ReportDefinition s;
  ASSERT_EQ(load_definition(fixture_bytes("RELONE.RPC"), s), "");
  EXPECT_EQ(s.rtype, "R1");
  EXPECT_EQ(s.db_count, 2);
  EXPECT_EQ(s.db_kount, 3);
  // While an "R1" is designed the count is 3; it saves the same way.
  s.db_kount = 0;
  s.db_count = 3;
  // The first character is still "3" with db_kount at 0, so in this state the writer does not take
  // it from db_kount.
  EXPECT_EQ(definition_content(s)[0], '3');
}

// The single numbers are written as the numbers they are, whole or not, and read back so.
TEST(DefinitionFile, SingleNumbersKeepTheirDecimalPart) {
  ReportDefinition s = testing::one_table();
  s.paglen = 10.5;
  s.lmargin = 0;
  s.memwide = 35.25;
  s.padding = 1;
  s.rwidth = 999;
  const std::string content = definition_content(s);
  // The five numbers stand next to each other in the file, so one search checks their order, their
  // tags and their form: 10.5 keeps its point, while 0 and 999 are written without one.
  EXPECT_NE(content.find("~PAG10.5~LMR0~MEM35.25~PAD1~WID999~"), std::string::npos) << content;
  ReportDefinition loaded;
  // An empty string from load_definition means success; otherwise the string is the problem found.
  ASSERT_EQ(load_definition(content, loaded), "");
  EXPECT_EQ(loaded.paglen, 10.5);
  EXPECT_EQ(loaded.memwide, 35.25);
  EXPECT_EQ(loaded.rwidth, 999);
  EXPECT_EQ(definition_content(loaded), content);
}

// The state as the reset leaves it: blank texts write nothing and read back empty.
TEST(DefinitionFile, BlankTextsWriteNothingAndReadBackEmpty) {
  ReportDefinition s;
  s.db_count = 1;
  // The blanks around the name test trimming: the file gets "T.DBF", and that is also what is read
  // back.
  s.dbf01 = "  T.DBF ";
  const std::string content = definition_content(s);
  // Empty texts and lists still write their tags, since the reader refuses a file with a tag
  // missing. The closing N is the compressed-print flag, which follows the index tag's text
  // directly with no tag of its own.
  EXPECT_EQ(content,
            "1~RDE~RT1~RT2~PAG56~LMR4~MEM35~PAD1~WID80~LBKN~FN1~FT1~FD1~DN1~DW1~DT1~DD1"
            "~QUY~DB1T.DBF~ND1N");
  ReportDefinition loaded;
  ASSERT_EQ(load_definition(content, loaded), "");
  EXPECT_EQ(loaded.rdesc, "");
  EXPECT_EQ(loaded.mtitle1, "");
  EXPECT_EQ(loaded.mquery, "");
  EXPECT_EQ(loaded.dbf01, "T.DBF");
  EXPECT_EQ(loaded.ndx_01, "");
  // The file has no entry for this switch; it comes out true when the text after ~ND1 is empty
  // apart from the flag.
  EXPECT_TRUE(loaded.no_ndx1);
  EXPECT_FALSE(loaded.compress);
}

// Values read as the format has them: without the final 0x1A, a page length and a field
// width with a decimal part (the single number keeps it, the list entry is cut to its
// whole part), an entry holding only blanks, a query holding commas and an earlier tag.
TEST(DefinitionFile, ReadsWhatTheFormatAllows) {
  std::string content = fixture_bytes("ONETABLE.RPC");
  // Takes off the final 0x1A, which makes the compressed-print flag the last character.
  content.pop_back();
  ReportDefinition plain;
  ASSERT_EQ(load_definition(content, plain), "");
  EXPECT_EQ(saved_members(plain), saved_members(testing::one_table()));

  ReportDefinition s;
  // A value runs up to the next tag in the fixed order, so a tag already passed is plain text
  // inside it. That is why the second ~RDE becomes the description and the ~RT1 inside the query
  // does not end it.
  ASSERT_EQ(load_definition("1~RDE~RDE~RT1~RT2~PAG56.9~LMR4~MEM35~PAD1~WID80~LBKY~FN1,A,  ,B"
                            "~FT1,B~FD1,H1,H2~DN1,A,B~DW1,6.7,30.2~DT1,C,N~DD1,0,2"
                            "~QUYA = \"x,y\" .OR. \"~RT1\" $ A~DB1T.DBF~ND1TAGY",
                            s),
            "");
  EXPECT_EQ(s.rdesc, "~RDE");
  EXPECT_EQ(s.paglen, 56.9);
  EXPECT_TRUE(s.lbreak);
  EXPECT_EQ(s.fldnam_01[0], "A");
  EXPECT_EQ(s.fldnam_01[1], "B");
  // The blank entry is dropped and B moves up to the second place. The columns then count two,
  // matching the two headings; counted as three, they would be out of step and the file refused.
  EXPECT_EQ(s.fldnam_01[2], std::nullopt);
  EXPECT_EQ(s.db01wide[0], 6);
  EXPECT_EQ(s.db01wide[1], 30);
  // The 1 matches the single entry under ~FT1, while the other lists hold two. Totals may
  // therefore be fewer than columns without the file being refused.
  EXPECT_EQ(s.dbf01_num, 1);
  EXPECT_EQ(s.mquery, "A = \"x,y\" .OR. \"~RT1\" $ A");
  // The last character of "TAGY" is the compressed-print flag, so the tag name is what stands
  // before it, and compress is true.
  EXPECT_EQ(s.ndx_01, "TAG");
  EXPECT_FALSE(s.no_ndx1);
  EXPECT_TRUE(s.compress);
}

TEST(DefinitionFile, OneTableFileLeavesTheSecondaryMembersAsTheyWere) {
  // Starts from a filled two-table state so that leftovers can be seen. After the load db_count is
  // 1, yet the secondary members still hold the earlier report's values, so code that uses them
  // must go by db_count.
  ReportDefinition s = testing::relational_two();
  s.db_kount = 3;
  ASSERT_EQ(load_definition(fixture_bytes("ONETABLE.RPC"), s), "");
  EXPECT_EQ(s.rtype, "S1");
  EXPECT_EQ(s.db_count, 1);
  EXPECT_EQ(s.dbf02, "INVOICE.DBF");
  EXPECT_EQ(s.ndx_02, "CUSTINV");
  EXPECT_EQ(s.fldnam_02[1], "AMOUNT");
  EXPECT_EQ(s.db02wide[1], 10);
  EXPECT_EQ(s.dbf02_num, 1);
}

// Full lists round-trip: 33 entries in every table of both sides.
TEST(DefinitionFile, FullListsRoundTrip) {
  ReportDefinition s = testing::relational_two();
  for (std::size_t i = 0; i < list_entries; ++i) {
    const std::string n = "F" + std::to_string(i);
    // Goes through the eight text tables by pointer, so both sides get the same entries and no two
    // lists that must agree in length differ. A new text table has to be added here to be covered.
    for (auto* t : {&s.fldnam_01, &s.fldesc_01, &s.ftot_01, &s.db01name, &s.fldnam_02, &s.fldesc_02,
                    &s.ftot_02, &s.db02name})
      (*t)[i] = n;
    s.db01type[i] = s.db02type[i] = "N";
    // Widths and decimals take the largest values allowed, so the test covers the upper limits of
    // the numbers as well as of the list length.
    s.db01wide[i] = s.db02wide[i] = field_width_limit;
    s.db01decm[i] = s.db02decm[i] = field_decimals_limit;
  }
  s.dbf01_num = s.dbf02_num = static_cast<int>(list_entries);
  // Checked before the round trip, so that a refusal is reported as such and not as a load that
  // went wrong.
  ASSERT_EQ(definition_problem(s), "");
  ReportDefinition loaded;
  ASSERT_EQ(load_definition(definition_content(s), loaded), "");
  EXPECT_EQ(saved_members(loaded), saved_members(s));
}

// --- What the writer refuses ---------------------------------------------------------

struct Refusal {
  // One way to spoil a state that can otherwise be saved, with the exact text definition_problem
  // must give for it.
  const char* name;
  std::function<void(ReportDefinition&)> change;
  const char* problem;
};

// Indexes in the state start at 0 and entries in the messages at 1, so a change to fldesc_01[1] is
// reported as entry 2. The changes rely on the base state having four primary columns and two
// secondary field names: clearing the fourth heading gives "4" against "3", and a third width
// gives "2" against "3".
const Refusal refusals[] = {
    {"heading with a comma", [](ReportDefinition& s) { s.fldesc_01[1] = "A,B"; },
     "the primary headings: entry 2, \"A,B\", holds a \",\""},
    {"calculation with a comma", [](ReportDefinition& s) { s.fldnam_01[3] = "MAX(AMOUNT,1)"; },
     "the primary columns: entry 4, \"MAX(AMOUNT,1)\", holds a \",\""},
    {"name with a tilde", [](ReportDefinition& s) { s.fldnam_02[0] = "N~ME"; },
     "the secondary columns: entry 1, \"N~ME\", holds a \"~\""},
    {"blank heading", [](ReportDefinition& s) { s.fldesc_01[0] = "   "; },
     "the primary headings: entry 1, \"   \", is blank"},
    {"gap in a table", [](ReportDefinition& s) { s.fldnam_01[1].reset(); },
     "the primary columns: entry 2 is empty, and later ones are used"},
    {"34 field names",
     [](ReportDefinition& s) {
       // Fills indexes 0 to 33, one more than a list may hold. The names are then also out of step
       // with their widths, so the expected message fixes the order of the checks: length first,
       // agreement between lists later.
       for (std::size_t i = 0; i < 34; ++i) s.db02name[i] = "F";
     },
     "the secondary field names have 34 entries, more than the 33 a list holds"},
    {"field type of two letters", [](ReportDefinition& s) { s.db01type[0] = "CC"; },
     "the primary field types: entry 1, \"CC\", is not one letter"},
    {"field decimals too large", [](ReportDefinition& s) { s.db02decm[0] = 256; },
     "the secondary field decimals: entry 1, 256, is not a whole number from 0 to 255"},
    {"page length too large", [](ReportDefinition& s) { s.paglen = 1000; },
     "the page length, 1000, is not a number from 0 to 999"},
    {"negative margin", [](ReportDefinition& s) { s.lmargin = -1; },
     "the left margin, -1, is not a number from 0 to 999"},
    {"page width above the limit by its decimal part",
     [](ReportDefinition& s) { s.rwidth = 999.5; },
     "the page width, 999.5, is not a number from 0 to 999"},
    {"query holding a later tag", [](ReportDefinition& s) { s.mquery = " \"~DB1\" $ NAME "; },
     "the query, \"\"~DB1\" $ NAME\", holds \"~DB1\", a tag of the file"},
    {"description holding a later tag", [](ReportDefinition& s) { s.rdesc = "SEE ~QUY"; },
     "the description, \"SEE ~QUY\", holds \"~QUY\", a tag of the file"},
    {"title holding the secondary tag's tag", [](ReportDefinition& s) { s.mtitle2 = "~ND2"; },
     "the second title, \"~ND2\", holds \"~ND2\", a tag of the file"},
    {"headings out of step", [](ReportDefinition& s) { s.fldesc_01[3].reset(); },
     "the primary columns (4) and the primary headings (3) do not have the same number of "
     "entries"},
    {"field widths out of step", [](ReportDefinition& s) { s.db02wide[2] = 5; },
     "the secondary field names (2) and the secondary field widths (3) do not have the same "
     "number of entries"},
    {"no primary table", [](ReportDefinition& s) { s.dbf01 = "  "; },
     "the report has no primary table"},
    {"no secondary table", [](ReportDefinition& s) { s.dbf02 = ""; },
     "the report has no secondary table"},
    {"no tables at all", [](ReportDefinition& s) { s.db_count = 0; },
     "the report has 0 tables, not 1 or 2"},
};

TEST(DefinitionFile, RefusesToSaveWhatTheFileCannotHold) {
  // The unchanged state must pass, or the refusals below could come from the base state and not
  // from the change made to it.
  EXPECT_EQ(definition_problem(testing::relational_one()), "");
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // Each case changes its own copy, so one case's damage does not reach the next.
    ReportDefinition s = testing::relational_one();
    r.change(s);
    EXPECT_EQ(definition_problem(s), r.problem);
  }
}

// What the format keeps apart on its own is not refused: an earlier tag in a value, a
// second table's tags in a one-table report, commas outside the lists.
TEST(DefinitionFile, SavesValuesThatLoadBackInTheirPlace) {
  ReportDefinition s = testing::one_table();
  // ~RDE is the description's own tag, already passed when its value is read. ~FN2 and ~ND2 are
  // not looked for when the report has one table. The comma is plain text, because a description
  // is not a list.
  s.rdesc = "~RDE AND ~FN2, ~ND2";
  // Both tags here are at or before the query's own place in the order, so neither can be taken
  // for the query's end, which is ~DB1.
  s.mquery = "NAME $ \"~RT1,~QUY\"";
  ASSERT_EQ(definition_problem(s), "");
  ReportDefinition loaded;
  ASSERT_EQ(load_definition(definition_content(s), loaded), "");
  EXPECT_EQ(saved_members(loaded), saved_members(s));
}

TEST(DefinitionFile, EntryAndTextChecksForTheDesigner) {
  // Both checks return the end of a sentence without naming the item, so a caller can put its own
  // description in front. An empty string means the text can be used.
  EXPECT_EQ(entry_problem("AMOUNT / 100"), "");
  EXPECT_EQ(entry_problem("A,B"), "holds a \",\"");
  EXPECT_EQ(entry_problem("A~B"), "holds a \"~\"");
  EXPECT_EQ(entry_problem(""), "is blank");
  // The second argument is the place in the tag order from which later tags are barred, and the
  // third is the number of tables. ~PAG comes after ~RT1 and is refused, ~RDE comes before it and
  // is not, and ~DB2 counts only when there are two tables.
  EXPECT_EQ(text_problem("X ~PAG", "~RT1", 1), "holds \"~PAG\", a tag of the file");
  EXPECT_EQ(text_problem("X ~RDE", "~RT1", 1), "");
  EXPECT_EQ(text_problem("~DB2", "~QUY", 1), "");
  EXPECT_EQ(text_problem("~DB2", "~QUY", 2), "holds \"~DB2\", a tag of the file");
}

TEST(DefinitionFile, RefusedSaveLeavesTheOldFile) {
  kaveld::testing::ScratchDir dir;
  const std::string path = (dir / "OLD.RPC").string();
  // The old content has to survive, so the state must be checked before the file is opened for
  // writing; opening it first would already have emptied it.
  kaveld::testing::write_file(path, "old");
  ReportDefinition s = testing::one_table();
  s.fldesc_01[0] = "A,B";
  const platform::Status r = write_definition(path, s);
  // The message is the path, a fixed phrase and then the text from definition_problem.
  EXPECT_EQ(r.message(),
            path + ": cannot be saved: the primary headings: entry 1, \"A,B\", holds a \",\"");
  EXPECT_EQ(kaveld::testing::read_file(path), "old");
}

// --- What the reader refuses ---------------------------------------------------------

std::string one_table_text() {
  std::string content = fixture_bytes("ONETABLE.RPC");
  // Without the 0x1A the text ends in the compressed-print flag, so the cases below can cut or
  // replace that flag by working on the last character.
  content.pop_back();
  return content;
}

// Replaces the first occurrence only. If the text to replace is not there the test fails, since a
// fixture that had changed would otherwise leave the file well formed and the case without
// meaning.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // EXPECT is used because gtest's ASSERT macros need a function that returns void. The check
  // after it keeps replace from being called with npos, which would throw.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The content is a std::string and not a C string because one case begins with a zero byte, which
// would end a C string at once.
struct Malformed {
  const char* name;
  std::string content;
  const char* problem;
};

// Built by a function because the cases are made from the fixture files at run time, most by a
// single edit to a good file, so the problem reported can be traced to that edit.
std::vector<Malformed> malformed_files() {
  const std::string good = one_table_text();
  const std::string two = fixture_bytes("RELTWO.RPC");
  std::string entries34 = ",A";
  // The string starts with one entry and the loop adds 33, giving 34, one more than a list holds.
  for (int i = 1; i < 34; ++i) entries34 += ",A";
  // The binary case gives its length, 7, so that the zero byte at the front is kept: three bytes
  // and then the four of ~RDE. The last case is one character followed by content_limit more,
  // 65537 bytes in all, the smallest size that is refused.
  return {
      {"empty", "", "it is empty"},
      {"only the end byte", "\x1A", "it is empty"},
      {"code 4", "4" + good.substr(1), "its first character, \"4\", is not \"1\", \"2\" or \"3\""},
      {"code 0", "0", "its first character, \"0\", is not \"1\", \"2\" or \"3\""},
      {"binary", std::string("\x00\xff\xfe~RDE", 7),
       "its first character, \"\\x00\", is not \"1\", \"2\" or \"3\""},
      {"text before the first tag", "1x" + good.substr(1),
       "the tag ~RDE does not follow the first character"},
      {"tag missing", replaced(good, "~PAG56", ""), "the tag ~PAG is missing"},
      {"tags out of order", replaced(good, "~PAG56~LMR4", "~LMR4~PAG56"),
       "the tag ~LMR comes before ~PAG"},
      {"tag inside an earlier value", replaced(good, "~RT1CUSTOMER", "~RT1~WID"),
       "the tag ~WID comes before ~PAD"},
      {"truncated in a list", good.substr(0, good.find("~FT1")), "the tag ~FT1 is missing"},
      {"truncated before the flag", good.substr(0, good.size() - 1),
       "the compressed-print flag after ~ND1 is missing"},
      {"flag not Y or N", good.substr(0, good.size() - 1) + "CUSTNOx",
       "its last character, the compressed-print flag, is \"x\", not Y or N"},
      {"one-table file marked two", "2" + good.substr(1), "the tag ~FN2 is missing"},
      {"two-table file cut at ~DB2", two.substr(0, two.find("~DB2")) + "N",
       "the tag ~DB2 is missing"},
      {"number not digits", replaced(good, "~PAG56", "~PAGabc"),
       "~PAG (the page length) holds \"abc\", not a number from 0 to 999"},
      {"number empty", replaced(good, "~PAG56", "~PAG"),
       "~PAG (the page length) holds \"\", not a number from 0 to 999"},
      {"number negative", replaced(good, "~LMR4", "~LMR-4"),
       "~LMR (the left margin) holds \"-4\", not a number from 0 to 999"},
      {"number too large", replaced(good, "~WID80", "~WID99999999999999999999999"),
       "~WID (the page width) holds \"99999999999999999999999\", not a number from 0 to "
       "999"},
      {"number above the limit by its decimal part", replaced(good, "~MEM35", "~MEM999.01"),
       "~MEM (the memo width) holds \"999.01\", not a number from 0 to 999"},
      {"number with two points", replaced(good, "~PAG56", "~PAG5.6.1"),
       "~PAG (the page length) holds \"5.6.1\", not a number from 0 to 999"},
      {"switch not Y or N", replaced(good, "~LBKN", "~LBKyes"),
       "~LBK (the subtotal switch) holds \"yes\", not Y or N"},
      {"list without its comma", replaced(good, "~FN1,", "~FN1"),
       "~FN1 (the primary columns) does not begin with \",\""},
      {"list with a stray tilde", replaced(good, ",NAME,NOTES~FT1", ",NA~ME,NOTES~FT1"),
       "~FN1 (the primary columns) holds a \"~\" that is no tag"},
      {"list of 34 entries", replaced(good, "~FT1~", "~FT1" + entries34 + "~"),
       "~FT1 (the primary totals) has 34 entries, more than the 33 a list holds"},
      {"width not a number", replaced(good, "~DW1,6,30", "~DW1,6,3O"),
       "~DW1 (the primary field widths): entry 2, \"3O\", is not a whole number from 0 to "
       "65535"},
      {"type of two letters", replaced(good, "~DT1,C,C,M", "~DT1,C,CH,M"),
       "~DT1 (the primary field types): entry 2, \"CH\", is not one letter"},
      {"headings out of step", replaced(good, ",NO.,NAME,NOTES", ",NO.,NAME"),
       "the primary columns (3) and the primary headings (2) do not have the same number of "
       "entries"},
      {"decimals out of step", replaced(good, "~DD1,0,0,0", "~DD1,0,0"),
       "the primary field names (3) and the primary field decimals (2) do not have the same "
       "number of entries"},
      {"no primary table", replaced(good, "~DB1CUSTOMER.DBF", "~DB1 "),
       "it names no primary table"},
      {"no secondary table", replaced(two, "~DB2INVOICE.DBF", "~DB2"),
       "it names no secondary table"},
      {"larger than a definition", "1" + std::string(content_limit, 'x'),
       "it is 65537 bytes long, more than a definition can be (65536)"},
  };
}

TEST(DefinitionFile, RefusesMalformedFilesAndLoadsNothing) {
  // The starting state has two tables filled in, so a stray change to either side would show.
  const ReportDefinition before = testing::relational_two();
  for (const Malformed& m : malformed_files()) {
    SCOPED_TRACE(m.name);
    ReportDefinition s = before;
    EXPECT_EQ(load_definition(m.content, s), m.problem);
    // Some problems come to light only after many values have been read, such as lists out of step
    // or a missing table name. A loader that filled the state as it went would fail here on those
    // cases.
    EXPECT_EQ(saved_members(s), saved_members(before));
  }
}

TEST(DefinitionFile, ReadMessagesNameTheFile) {
  kaveld::testing::ScratchDir dir;
  const std::string bad = (dir / "BAD.RPC").string();
  kaveld::testing::write_file(bad, replaced(one_table_text(), "~PAG56", ""));
  ReportDefinition s;
  // The text after the fixed phrase is the one load_definition gives for the same content.
  EXPECT_EQ(read_definition(bad, s).message(),
            bad + ": not a report definition: the tag ~PAG is missing");

  const std::string huge = (dir / "HUGE.RPC").string();
  // The good text is 183 bytes, so the file has 100183. The message must give that full size, even
  // though it is well above the limit.
  kaveld::testing::write_file(huge, one_table_text() + std::string(100000, 'N'));
  EXPECT_EQ(read_definition(huge, s).message(),
            huge +
                ": not a report definition: it is 100183 bytes long, more than a "
                "definition can be (65536)");

  const std::string missing = (dir / "NONE.RPC").string();
  const platform::Status r = read_definition(missing, s);
  EXPECT_FALSE(r.ok());
  // Only the path at the start is compared; the wording of the reason after it is left open.
  EXPECT_EQ(r.message().rfind(missing, 0), 0u) << r.message();
}

}  // namespace
}  // namespace kaveld::definitions
