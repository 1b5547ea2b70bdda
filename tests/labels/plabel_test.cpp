// Label printing line for line against golden files: rows across with a partial last row,
// copies, a count with copies, blank lines squeezed out or kept, a condition and tagged
// records, the test pattern; Escape stopping after the row in progress; a label line that
// fails on a record stopping with its text named.
#include "labels/plabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"
#include "ui/tag_list.h"

namespace kaveld::labels {
namespace {

namespace fs = std::filesystem;
using ui::testing::number;
using ui::testing::text;

fs::path golden(const std::string& name) {
  return fs::path(KAVELD_SOURCE_DIR) / "tests" / "labels" / "golden" / (name + ".txt");
}

class Plabel : public ::testing::Test {
 protected:
  // PEOPLE.DBF: seven people; the fourth has no city, the sixth owes.
  void SetUp() override {
    const char* names[] = {"ADAMS, ANN", "BAKER, BOB", "COLE,   CY", "DIAZ, DAN",
                           "EVANS, EVE", "FOX, FAY",   "GRAY, GUS"};
    const char* cities[] = {"AUSTIN", "BOSTON", "CHICAGO", "", "EL PASO", "FRESNO", "GARY"};
    std::vector<std::vector<platform::Value>> rows;
    for (int k = 0; k < 7; ++k)
      rows.push_back({text(names[k]), text(cities[k]), text(k % 2 ? "MA" : "TX"),
                      platform::Value::of_logical(k == 5), number(k + 1, 3)});
    ui::testing::make_table(d.runtime(), "PEOPLE.DBF",
                            {{"NAME", 'C', 12, 0},
                             {"CITY", 'C', 10, 0},
                             {"STATE", 'C', 2, 0},
                             {"OWES", 'L', 1, 0},
                             {"NO", 'N', 3, 0}},
                            rows);
    platform::OutputRouter& output = d.runtime().output();
    output.set_console(false);
    output.set_alternate_file("OUT.TXT");
    output.set_alternate(true);
  }
  // What was sent, the alternate file closed.
  std::string sent() {
    d.runtime().output().close_all();
    return testing::read_file("OUT.TXT");
  }
  LabelLayout layout(const Dimensions& dims, const std::vector<std::string>& lines) {
    LabelLayout l;
    l.dims = dims;
    for (std::size_t k = 0; k < lines.size(); ++k) l.line(static_cast<int>(k) + 1) = lines[k];
    return l;
  }
  ui::testing::DialogueRuntime d;
};

const std::vector<std::string> address = {"NAME", "trim(CITY)+', '+STATE", "str(NO)"};

TEST_F(Plabel, GoldenOutput) {
  struct Case {
    const char* name;
    Dimensions dims;
    std::vector<std::string> lines;
    PrintRequest request;
    std::uint64_t labels, rows;
  };
  const Case cases[] = {
      // Seven records three across: the last row holds one label and two blank ones.
      {"three_across", {3, 14, 2, 1, 2, 3}, address, {}, 7, 3},
      // Each record's label twice in succession.
      {"two_copies", {3, 20, 0, 1, 0, 1}, address, {.copies = 2}, 14, 14},
      // Five records, three copies each: fifteen labels, the last row partial.
      {"count_5_copies_3", {1, 10, 0, 0, 1, 2}, {"NAME"}, {.copies = 3, .count = 5}, 15, 8},
      // An empty second line and a blank city: the lines under them move up.
      {"squeezed", {4, 16, 0, 2, 0, 1}, {"NAME", "", "CITY", "iif(OWES,'OWES','')"}, {}, 7, 7},
      // The same with blank lines allowed: every line where it stands.
      {"blank_lines_kept",
       {4, 16, 0, 2, 0, 1},
       {"NAME", "", "CITY", "iif(OWES,'OWES','')"},
       {.allow_blank = true},
       7,
       7},
      // Only the records the condition takes.
      {"condition", {3, 14, 0, 1, 1, 2}, address, {.condition = "STATE = 'MA'"}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.runtime().areas().current().go_top();
    d.runtime().output().set_alternate_file("OUT.TXT");
    const PrintResult result = plabel(d.runtime(), layout(c.dims, c.lines), c.request);
    EXPECT_EQ(result.labels, c.labels);
    EXPECT_EQ(result.rows, c.rows);
    EXPECT_FALSE(result.escaped);
    EXPECT_EQ(sent(), testing::read_file(golden(c.name)));
  }
}

TEST_F(Plabel, StartsAtTheCurrentRecordAndTakesTaggedRecords) {
  ui::TagList tags(100);
  tags.tag(2);
  tags.tag(6);
  tags.tag(3);
  ui::ScopedTagTest scope(d.runtime().expr(), tags);
  d.runtime().areas().current().go_to(3);
  const PrintResult result = plabel(d.runtime(), layout({1, 12, 0, 0, 0, 1}, {"NAME"}),
                                    {.condition = "is_it_tag(recno())"});
  EXPECT_EQ(result.labels, 2u);
  EXPECT_EQ(sent(), "\r\nCOLE, CY    \r\nFOX, FAY    ");
}

TEST_F(Plabel, TestPattern) {
  plabel_sample(d.runtime(), {3, 4, 2, 1, 1, 2});
  const std::string line = "\r\n  XXXX XXXX";
  EXPECT_EQ(sent(), line + line + line + "\r\n");
}

TEST_F(Plabel, EscapeStopsAfterTheRowInProgress) {
  // Escape waits when the first record is done: its row goes out, partial, then nothing.
  d.runtime().keyboard().push(platform::keys::escape);
  const PrintResult result =
      plabel(d.runtime(), layout({1, 12, 0, 1, 1, 3}, {"NAME"}), PrintRequest{});
  EXPECT_TRUE(result.escaped);
  EXPECT_EQ(result.labels, 1u);
  EXPECT_EQ(sent(), "\r\nADAMS, ANN  \r\n");
}

TEST_F(Plabel, FailingLineNamesItsText) {
  // NAME + NO is a type mismatch on every record; the output so far is left as it is.
  const LabelLayout bad = layout({2, 12, 0, 0, 0, 1}, {"NAME", "NAME + NO"});
  try {
    plabel(d.runtime(), bad, {});
    ADD_FAILURE() << "no error";
  } catch (const platform::EvalError& e) {
    EXPECT_EQ(e.expression(), "NAME + NO");
  }
  EXPECT_EQ(unfit_line(d.runtime(), bad), 0);  // its type is only known from a record
  EXPECT_EQ(unfit_line(d.runtime(), layout({2, 12, 0, 0, 0, 1}, {"NAME", "NOSUCH"})), 2);
  EXPECT_EQ(unfit_line(d.runtime(), layout({2, 12, 0, 0, 0, 1}, {"NAME", "trim("})), 2);
  EXPECT_THROW(plabel(d.runtime(), layout({1, 12, 0, 0, 0, 1}, {"NO"}), {}), platform::EvalError);
  EXPECT_THROW(plabel(d.runtime(), layout({1, 12, 0, 0, 0, 1}, {"NAME"}), {.condition = "NO"}),
               platform::EvalError);
}

TEST(Trim21, TrimsAndMakesRunsOfBlanksOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"   ", ""},
      {"  A  ", "A"},
      {"A    B  C", "A B C"},
      {"AUSTIN    , TX", "AUSTIN , TX"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trim21(in), out) << in;
}

}  // namespace
}  // namespace kaveld::labels
